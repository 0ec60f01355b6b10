// pagolin-convert IN OUT on real files: each side's format follows its
// extension; failures give a German message, a non-zero exit and never a
// half-written OUT.

#include "tst_konverter.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Outcome of one run of the program: 0 for success, 1 for a failed conversion, 2 for a wrong call,
// and -1 where it did not exit normally.
struct Run {
    int exitCode;
    // Standard error decoded as UTF-8, since the messages looked for hold umlauts.
    QString err;
};

// Starts the built program, whose path comes in through the macro PAGOLIN_CONVERT, and waits up to
// a minute. A hang ends the whole test run through qFatal, because a helper that returns a value
// cannot use the QVERIFY macros.
Run convert(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(PAGOLIN_CONVERT), args);
    if (!p.waitForFinished(60000))
        qFatal("pagolin-convert hängt");
    // A crashed process has no meaningful exit code; -1 matches none of the expected codes, so the
    // comparison in the test fails.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

// The file is closed when the function returns, so the bytes are on disk before the converter is
// started.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("kann %s nicht schreiben", qPrintable(path));
    f.write(bytes);
}

// Gives empty bytes when the file cannot be opened, so a missing output fails wherever text is
// expected.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TestKonverter::converts_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QByteArray>("contains");

    // Umlauts are written as cp1252 escapes here, while the text output is expected in UTF-8, so
    // the first row checks the change of encoding as well.
    const QByteArray rtf = R"({\rtf1\ansi Gr\'fc\'dfe, {\b fett}\par Zeile 2})";
    QTest::addRow("rtf to text") << "a.rtf" << rtf << "a.txt" << QByteArray("Grüße, fett\nZeile 2");
    // The upper-case extension must select RTF just as the lower-case one does.
    QTest::addRow("rtf to rtf keeps bold") << "a.RTF" << rtf << "b.rtf" << QByteArray("\\b fett");
    QTest::addRow("text to rtf") << "a.txt" << QByteArray("Grüße\nzwei") << "a.rtf"
                                 << QByteArray("Gr\\'fc\\'dfe\\par");
    // The literal is split before the e because e is a hex digit and would otherwise be taken into
    // the \xdf escape. The lone bytes fc and df are not valid UTF-8, yet must come out as ü and ß.
    QTest::addRow("cp1252 text to rtf") << "a.txt" << QByteArray("Gr\xfc\xdf" "e") << "a.rtf"
                                        << QByteArray("Gr\\'fc\\'dfe");
    QTest::addRow("rtf name holding plain text") << "a.rtf" << QByteArray("nur Text") << "a.txt"
                                                 << QByteArray("nur Text");
    // The name decides, not the content: under a text name the markup is ordinary text, and an
    // output extension other than rtf gets plain text.
    QTest::addRow("text name holding rtf shows the markup") << "a.txt" << rtf << "a.txt.out"
                                                            << QByteArray("{\\rtf1\\ansi Gr");
}

void TestKonverter::converts()
{
    QFETCH(QString, in);
    QFETCH(QByteArray, input);
    QFETCH(QString, out);
    QFETCH(QByteArray, contains);
    QTemporaryDir dir;
    write(dir.filePath(in), input);
    const Run r = convert({dir.filePath(in), dir.filePath(out)});
    QCOMPARE(r.exitCode, 0);
    const QByteArray written = read(dir.filePath(out));
    // Looks for a part of the output, so the rows need not spell out the header the RTF writer
    // puts in front.
    QVERIFY2(written.contains(contains), written.constData());
}

// Text to RTF and back gives the same lines, the final line end (or its
// absence) and empty lines included; every line end comes back as LF.
void TestKonverter::textThroughRtfKeepsItsLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("zurueck");
    QTest::addRow("ohne Zeilenende") << QByteArray("a\nb") << QByteArray("a\nb");
    QTest::addRow("mit Zeilenende") << QByteArray("a\nb\n") << QByteArray("a\nb\n");
    QTest::addRow("zwei am Schluss") << QByteArray("a\n\n") << QByteArray("a\n\n");
    QTest::addRow("nur Zeilenenden") << QByteArray("\n\n\n") << QByteArray("\n\n\n");
    // CR LF counts as one line end and a lone CR as one too, so the three line ends of the input
    // give three LF.
    QTest::addRow("CR LF und CR") << QByteArray("a\r\nb\rc\r\n") << QByteArray("a\nb\nc\n");
    QTest::addRow("leer") << QByteArray() << QByteArray();
}

// Two separate runs of the program, so nothing but the RTF file carries the lines from one to the
// other. Both exit codes are checked before the text is compared.
void TestKonverter::textThroughRtfKeepsItsLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, zurueck);
    QTemporaryDir dir;
    write(dir.filePath("a.txt"), text);
    QCOMPARE(convert({dir.filePath("a.txt"), dir.filePath("a.rtf")}).exitCode, 0);
    QCOMPARE(convert({dir.filePath("a.rtf"), dir.filePath("b.txt")}).exitCode, 0);
    QCOMPARE(read(dir.filePath("b.txt")), zurueck);
}

void TestKonverter::failsClearlyAndKeepsOldOutput_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("message");

    QTest::addRow("missing input") << "fehlt.rtf" << "alt.txt" << "kann nicht gelesen werden";
    QTest::addRow("input is a folder") << "ordner.rtf" << "alt.txt" << "kann nicht gelesen werden";
    QTest::addRow("output folder missing") << "gut.rtf" << "nichtda/neu.txt" << "kann nicht erstellt werden";
    QTest::addRow("output is a folder") << "gut.rtf" << "ordner.rtf" << "kann nicht erstellt werden";
}

// The same small folder serves every row: a good input, an old output file, and a folder with an
// RTF name that serves once as the input and once as the output.
void TestKonverter::failsClearlyAndKeepsOldOutput()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(QString, message);
    QTemporaryDir dir;
    write(dir.filePath(QStringLiteral("gut.rtf")), R"({\rtf1 neu})");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ordner.rtf")));
    write(dir.filePath(QStringLiteral("alt.txt")), "alter Inhalt");

    const Run r = convert({dir.filePath(in), dir.filePath(out)});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.startsWith(QStringLiteral("Fehler: ")) && r.err.contains(message), qPrintable(r.err));
    // Two of the rows name this file as their output; its old content must survive the failed run.
    QCOMPARE(read(dir.filePath(QStringLiteral("alt.txt"))), QByteArray("alter Inhalt"));
    // No temporary file is left behind either.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    // The list is sorted by name, which is Qt's default order, and leaves folders out, so
    // ordner.rtf is not expected in it.
    QCOMPARE(left, QStringList({QStringLiteral("alt.txt"), QStringLiteral("gut.rtf")}));
}

void TestKonverter::usage()
{
    const Run r = convert({QStringLiteral("nur-eins.rtf")});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.contains(QStringLiteral("Aufruf: pagolin-convert EINGABE AUSGABE")));
    // A damaged document converts as far as it goes, with a warning.
    QTemporaryDir dir;
    // Both groups are left open, which the reader reports as damage while keeping the text it has
    // seen.
    write(dir.filePath(QStringLiteral("kaputt.rtf")), R"({\rtf1 Anfang {\b fett)");
    const Run d = convert({dir.filePath(QStringLiteral("kaputt.rtf")), dir.filePath(QStringLiteral("k.txt"))});
    // Damage is a warning on standard error and not a failure, so the exit code stays 0 and the
    // output is written.
    QCOMPARE(d.exitCode, 0);
    QVERIFY(d.err.contains(QStringLiteral("beschädigt")));
    QCOMPARE(read(dir.filePath(QStringLiteral("k.txt"))), QByteArray("Anfang fett"));
}

QTEST_MAIN(TestKonverter)

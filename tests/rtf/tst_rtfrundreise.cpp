// Every RTF file of the shared corpus reads the same in LibreOffice after
// pagolin-convert wrote it again: LibreOffice exports the original and the
// written file as HTML, and both are compared on what a reader sees (the
// words in both directions, so added text counts as much as lost text;
// tables with their rows, cells, spans and cell borders; list items with
// their levels and kinds; the amount of bold, italic, underlined, raised
// and lowered text). The goal is 95 % of the files reading the same and no
// file losing text; the bounds below are where the engine stands now.
// Every file that differs is printed with how. Originals that LibreOffice
// itself misreads are listed with the reason and not counted as losing.
//
// LibreOffice converts many files per start, with a prepared profile, so a
// start costs about half a second; the originals are converted while
// pagolin-convert writes the files, by a second LibreOffice with a profile of
// its own. Skips when LibreOffice is missing, except
// on a CI machine (CI=true), where a missing corpus or LibreOffice fails.

#include "tst_rtfrundreise.h"

#include "CorpusFolder.h"
#include "LibreOffice.h"
#include "ReaderView.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <thread>

namespace {

// Share of the original's words a written file must keep; below it the file
// counts as losing text.
constexpr double keptWordsAtLeast = 0.99;
// At least 95 % of the files must read the same. Before lists, cell
// borders and raised text were written back, 67.5 % of the files read the
// same and 23 lost text; no file loses text any more.
constexpr double sameFilesAtLeast = 95.0;
constexpr int losingFilesAtMost = 0;

// Originals that LibreOffice itself reads other than they are written, so
// that the written file, read right, cannot read the same: printed with
// the others that differ, but not counted as losing text.
const QHash<QString, const char *> &originalsLibreOfficeMisreads()
{
    // {\rtf1\ansi\pard\plain\b0\ab\rtlch\ltrch\loch text\par}: Latin text
    // in a left-to-right run takes \b0; \ab is the bold of the associated
    // (right-to-left, East Asian) text.
    static const char *const associatedBoldTakenAsBold =
        "LibreOffice makes \\ltrch\\loch text bold by \\ab after \\b0 (\\ab is the bold of right-to-left and "
        "East Asian text; it does so unless a \\hich comes before it)";
    static const QHash<QString, const char *> misread = {
        {QStringLiteral("rtfparserkit/parser/standard/data/testJapaneseUtf8Encoding.rtf"),
         "LibreOffice shows the UTF-8 bytes of a font with \\cpg65001 as cp1252"},
        {QStringLiteral("tika/testRTFTableCellSeparation2.rtf"),
         "LibreOffice joins the text of two \\cell outside any table row without a blank"},
        {QStringLiteral("node-unrtf/test-rtf-complex.rtf"),
         associatedBoldTakenAsBold},
        {QStringLiteral("rtf-parser-rs/file-sample_100kB.rtf"),
         associatedBoldTakenAsBold},
        {QStringLiteral("rtf-parser-rs/file-sample_500kB.rtf"),
         associatedBoldTakenAsBold},
        {QStringLiteral("pandoc/rtf/list_legacy.rtf"),
         "LibreOffice drops the old-style numbering (\\pn) of paragraphs whose \\ls names no list of the file"},
        {QStringLiteral("striprtf-py/rtf/issue_63.rtf"),
         "LibreOffice never shows a \\listtext, so a paragraph whose \\ls names no list of the file loses the only number it has"},
    };
    return misread;
}

// Converts each file into outDir/NAME.html, many files per LibreOffice
// start; a file that hangs LibreOffice or takes it down is given up without
// costing the others their turn. Conversions of unchanged files come from
// the build folder's cache.
void convertToHtml(const QString &soffice, const QString &profile, const QStringList &files, const QString &outDir)
{
    convertWithLibreOffice(soffice, profile, QStringLiteral("html"), files, outDir,
                           QStringLiteral(PAGOLIN_LIBREOFFICE_CACHE));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TestRtfRundreise::initTestCase()
{
    m_soffice = sofficeProgram();
    PAGOLIN_REQUIRE_LIBREOFFICE(m_soffice);
    QVERIFY(m_work.isValid());
    for (const char *profile : {"profil-a", "profil-b"})
        QVERIFY(prepareLibreOfficeProfile(m_work.filePath(QLatin1String(profile))));
}

void TestRtfRundreise::readerViewOfLibreOfficeHtml_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("tables");
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("emphasis"); // bold italic underline super sub

    const QByteArray head = "<html><head><title>Titel</title><style type=\"text/css\">"
                            "p { margin-bottom: 0.1in } h1.western { font-weight: normal } .fett { font-weight: bold }"
                            "</style></head><body lang=\"de-DE\">";
    QTest::addRow("words across inline tags, not across paragraphs")
        << head + "<p>Fe<b>tt</b> &amp; <font face=\"X\">mehr</font></p><p>Neu&nbsp;da</p></body></html>"
        << "Fett & mehr Neu da" << "" << "" << "2 0 0 0 0";
    QTest::addRow("emphasis from tags, styles and the style sheet")
        << head + "<p><i>ab</i> <u>cd</u> <sup>1</sup><sub>2</sub> <span style=\"font-weight: 700\">ef</span>"
                  "<b><span style=\"font-weight: normal\">gh</span></b></p><h2>Kopf</h2><h1 class=\"western\">Nicht</h1>"
                  "<p class=\"fett\">ij</p></body></html>"
        << "ab cd 12 efgh Kopf Nicht ij" << "" << "" << "8 2 2 1 1";
    QTest::addRow("tables with spans, borders and a nested table")
        << head + "<table><tr><td colspan=\"2\" style=\"border: 1px solid #000000; padding: 0in\"><p>a</p></td></tr>"
                  "<tr><td style=\"border-top: 2.00pt solid #ff3333; border-bottom: none\"><p>b</p>"
                  "<table><tr><td rowspan=\"2\"><p>c</p></td></tr></table></td><td style=\"border: none\">d</td></tr>"
                  "</table></body></html>"
        << "a b c d"
        << "0:[2x1 1px solid #000000|1px solid #000000|1px solid #000000|1px solid #000000] "
           "[1x1 2.00pt solid #ff3333|none|none|none,1x1 none|none|none|none] "
           "1:[1x2 none|none|none|none]"
        << "" << "0 0 0 0 0";
    QTest::addRow("list items with levels and kinds, left open")
        << head + "<ol><li><p>eins</p><li><p>zwei</p><ul><li><p>drei</p></ul></ol><ol type=\"a\"><ol type=\"i\">"
                  "<li><p>vier</p></ol></ol></body></html>"
        << "eins zwei drei vier" << "" << "1 ol 1,1 ol 1,2 ul,2 ol i" << "0 0 0 0 0";
    QTest::addRow("field marks are no text")
        << head + "<p>a \x07\x03" "Feld\x08 b</p></body></html>" << "a Feld b" << "" << "" << "0 0 0 0 0";
    QTest::addRow("a symbol font's private-use characters are its symbols")
        << head + "<p><font face=\"Symbol, serif\">&#xf061;&#xf062;</font> <span style=\"font-family: Wingdings\">"
                  "&#xf0fc;</span> &#xf0b7;</p></body></html>"
        << "αβ ✓ •" << "" << "" << "0 0 0 0 0";
}

void TestRtfRundreise::readerViewOfLibreOfficeHtml()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, words);
    QFETCH(QString, tables);
    QFETCH(QString, items);
    QFETCH(QString, emphasis);
    const ReaderView v = readerViewOfHtml(html);
    QCOMPARE(v.words.join(u' '), words);
    QStringList seenTables;
    for (const ReaderView::Table &t : v.tables) {
        QStringList rows;
        for (const auto &r : t.rows) {
            QStringList cells;
            for (const ReaderView::Cell &c : r)
                cells << QStringLiteral("%1x%2 %3").arg(c.columnSpan).arg(c.rowSpan).arg(c.borders);
            rows << u'[' + cells.join(u',') + u']';
        }
        seenTables << QString::number(t.depth) + u':' + rows.join(u' ');
    }
    QCOMPARE(seenTables.join(u' '), tables);
    QStringList seenItems;
    for (const ReaderView::ListItem &i : v.listItems)
        seenItems << QStringLiteral("%1 %2").arg(i.level).arg(i.kind);
    QCOMPARE(seenItems.join(u','), items);
    QStringList counts;
    for (int k = 0; k < ReaderView::EmphasisCount; ++k)
        counts << QString::number(v.emphasis[k]);
    QCOMPARE(counts.join(u' '), emphasis);
}

void TestRtfRundreise::differencesNameWhatChanged_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("differences");

    QTest::addRow("same") << QByteArray("<body><p>a <b>b</b></p></body>") << QByteArray("<body><p>a</p><p><b>b</b></p></body>")
                          << "";
    QTest::addRow("added text counts too")
        << QByteArray("<body><ul><li>eins</ul></body>") << QByteArray("<body><p>• eins</p></body>")
        << "Text: 1 Wörter hinzugekommen: \"•\"|Listen: 0 Einträge statt 1";
    QTest::addRow("lost text, lost bold")
        << QByteArray("<body><p><b>ein zwei</b> drei</p></body>") << QByteArray("<body><p>ein zwei</p></body>")
        << "Text: 1 von 3 Wörtern fehlen: \"drei\"|fett: 0 statt 7 Zeichen";
    QTest::addRow("borders")
        << QByteArray("<body><table><tr><td style=\"border: none\">a</td></tr></table></body>")
        << QByteArray("<body><table><tr><td style=\"border: 1px solid #000000\">a</td></tr></table></body>")
        << "Tabelle 1, Zeile 1, Zelle 1: Rahmen \"1px solid #000000|1px solid #000000|1px solid #000000|1px solid "
           "#000000\" statt \"none|none|none|none\"";
    QTest::addRow("merged cell flattened")
        << QByteArray("<body><table><tr><td colspan=2>a</td></tr><tr><td>b</td><td>c</td></tr></table></body>")
        << QByteArray("<body><table><tr><td>a</td><td></td></tr><tr><td>b</td><td>c</td></tr></table></body>")
        << "Tabelle 1: Tiefe 0, Zellen je Zeile 2,2 statt Tiefe 0, Zellen je Zeile 1,2";
    QTest::addRow("list level")
        << QByteArray("<body><ul><li>a<ul><li>b</ul></ul></body>") << QByteArray("<body><ul><li>a<li>b</ul></body>")
        << "Listeneintrag 2: Ebene 1 ul statt Ebene 2 ul";
}

void TestRtfRundreise::differencesNameWhatChanged()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, written);
    QFETCH(QString, differences);
    QCOMPARE(readerViewDifferences(readerViewOfHtml(original), readerViewOfHtml(written)).join(u'|'), differences);
}

void TestRtfRundreise::tablesReadTheSameAfterSaving_data()
{
    QTest::addColumn<QByteArray>("rtf");

    const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n";
    // LibreOffice gives a merged cell that ends on the boundary of the cell
    // it is merged with a column of its own.
    QTest::addRow("cells merged on one boundary")
        << head + "\\trowd\\trgaph0\\trleft0\\cellx216\\cellx3744\\cellx7272\\cellx10800"
                  "\\pard\\intbl a\\cell b\\cell c\\cell d\\cell\\row\r\n"
                  "\\trowd\\trgaph0\\trleft0\\cellx216\\clmgf\\cellx7272\\clmrg\\cellx7272\\cellx10800"
                  "\\pard\\intbl e\\cell f\\cell\\cell g\\cell\\row\r\n\\pard\\par}";
    QTest::addRow("rows of other widths and left edges")
        << head + "\\trowd\\trgaph108\\trleft-108\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row\r\n"
                  "\\trowd\\trgaph108\\trleft500\\cellx2500\\cellx4500\\pard\\intbl c\\cell d\\cell\\row\r\n"
                  "\\trowd\\trgaph108\\trleft0\\cellx3000\\cellx6000\\pard\\intbl e\\cell f\\cell\\row\r\n\\pard\\par}";
    QTest::addRow("two tables apart by a hidden paragraph")
        << head + "\\trowd\\cellx3000\\pard\\intbl a\\cell\\row\r\n\\pard\\v\\par\r\n"
                  "\\trowd\\cellx3000\\pard\\plain\\intbl b\\cell\\row\r\n\\pard\\plain ende\\par}";
    QTest::addRow("a narrow first column without cell spacing")
        << head + "\\trowd\\trgaph0\\trpaddl0\\trpaddfl3\\trpaddr0\\trpaddfr3\\cellx216\\cellx10800"
                  "\\pard\\intbl\\cell breit\\cell\\row\r\n"
                  "\\trowd\\trgaph0\\cellx216\\cellx5000\\cellx10800\\pard\\intbl\\cell x\\cell y\\cell\\row\r\n\\pard\\par}";
}

// Table shapes that LibreOffice reads in its own way read the same in it
// after pagolin-convert wrote them.
void TestRtfRundreise::tablesReadTheSameAfterSaving()
{
    QFETCH(QByteArray, rtf);
    const QString dir = m_work.filePath(QStringLiteral("tabellen/") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
    for (const char *side : {"/original", "/geschrieben"})
        QVERIFY(QDir().mkpath(dir + QLatin1String(side)));
    const QString original = dir + QStringLiteral("/original/t.rtf");
    const QString written = dir + QStringLiteral("/geschrieben/t.rtf");
    QFile f(original);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(rtf) == rtf.size());
    f.close();
    QProcess convert;
    convert.start(QStringLiteral(PAGOLIN_CONVERT), {original, written});
    QVERIFY(convert.waitForFinished(60000));
    QCOMPARE(convert.exitCode(), 0);
    convertToHtml(m_soffice, m_work.filePath(QStringLiteral("profil-a")), {original}, dir + QStringLiteral("/original"));
    convertToHtml(m_soffice, m_work.filePath(QStringLiteral("profil-b")), {written}, dir + QStringLiteral("/geschrieben"));
    const QByteArray before = readAll(dir + QStringLiteral("/original/t.html"));
    const QByteArray after = readAll(dir + QStringLiteral("/geschrieben/t.html"));
    QVERIFY(!before.isEmpty() && !after.isEmpty());
    const QStringList differences = readerViewDifferences(readerViewOfHtml(before), readerViewOfHtml(after));
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n') + u'\n' + QString::fromLatin1(readAll(written))));
}

void TestRtfRundreise::corpusReadsTheSameAfterSaving()
{
    const QString folder = corpusFolder();
    PAGOLIN_REQUIRE_CORPUS(folder);
    QStringList files = corpusFiles(folder);
    QVERIFY(files.size() > 100);
    // For a closer look at a few files: PAGOLIN_KORPUS_AUSWAHL, a regular
    // expression their paths must match.
    const QString only = qEnvironmentVariable("PAGOLIN_KORPUS_AUSWAHL");
    if (!only.isEmpty())
        files = files.filter(QRegularExpression(only));
    // PAGOLIN_KONVERTER measures another build's converter (a figure before
    // and after a change).
    const QString converter = qEnvironmentVariableIsEmpty("PAGOLIN_KONVERTER")
        ? QStringLiteral(PAGOLIN_CONVERT)
        : qEnvironmentVariable("PAGOLIN_KONVERTER");

    // Originals and written files under neutral names, so that files of the
    // same name in different folders do not meet; an original and its
    // written file have the same name in folders of their own, so that a
    // field showing the file's name reads the same in both.
    const QString flat = m_work.filePath(QStringLiteral("dateien"));
    const QString html = m_work.filePath(QStringLiteral("html"));
    for (const char *side : {"/original", "/geschrieben"})
        QVERIFY(QDir().mkpath(flat + QLatin1String(side)) && QDir().mkpath(html + QLatin1String(side)));
    QElapsedTimer timer;
    timer.start();
    QStringList originals;
    for (qsizetype i = 0; i < files.size(); ++i) {
        originals << flat + QStringLiteral("/original/d%1.rtf").arg(i, 3, 10, QChar(u'0'));
        QVERIFY(QFile::copy(files[i], originals.last()));
    }
    std::thread readOriginals(convertToHtml, m_soffice, m_work.filePath(QStringLiteral("profil-a")), originals,
                              html + QStringLiteral("/original"));
    QStringList written;
    QHash<QString, QString> convertMessages;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString out = flat + QStringLiteral("/geschrieben/d%1.rtf").arg(i, 3, 10, QChar(u'0'));
        QProcess convert;
        convert.start(converter, {originals[i], out});
        if (!convert.waitForFinished(60000)) {
            convert.kill();
            convert.waitForFinished(5000);
        }
        convertMessages.insert(files[i], QString::fromUtf8(convert.readAllStandardError()).trimmed());
        if (QFile::exists(out))
            written << out;
    }
    const qint64 convertMs = timer.elapsed();
    convertToHtml(m_soffice, m_work.filePath(QStringLiteral("profil-b")), written, html + QStringLiteral("/geschrieben"));
    readOriginals.join();
    qInfo("pagolin-convert: %.1f s, mit LibreOffice zusammen: %.1f s", convertMs / 1000.0, timer.elapsed() / 1000.0);

    int judged = 0, same = 0;
    QStringList losing;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString name = QDir(folder).relativeFilePath(files[i]);
        const QByteArray originalHtml =
            readAll(html + QStringLiteral("/original/d%1.html").arg(i, 3, 10, QChar(u'0')));
        if (originalHtml.isEmpty())
            continue; // LibreOffice cannot read the original: nothing to judge by
        ++judged;
        // A field showing the file's path shows the written file's folder:
        // read as the original's, the only difference the test makes.
        const QByteArray writtenHtml =
            readAll(html + QStringLiteral("/geschrieben/d%1.html").arg(i, 3, 10, QChar(u'0')))
                .replace(QFile::encodeName(flat + QStringLiteral("/geschrieben/")),
                         QFile::encodeName(flat + QStringLiteral("/original/")));
        const ReaderView before = readerViewOfHtml(originalHtml);
        QStringList differences;
        double kept = 0;
        if (writtenHtml.isEmpty()) {
            differences << QStringLiteral("LibreOffice liest die geschriebene Datei nicht");
        } else {
            const ReaderView after = readerViewOfHtml(writtenHtml);
            differences = readerViewDifferences(before, after);
            kept = wordShare(before.words, after.words);
        }
        if (differences.isEmpty()) {
            ++same;
            continue;
        }
        const char *misread = originalsLibreOfficeMisreads().value(name, nullptr);
        if (kept < keptWordsAtLeast && !misread)
            losing << name;
        if (misread)
            differences << QStringLiteral("bekannt: ") + QLatin1String(misread);
        qInfo("abweichend: %s (%.1f %% der Wörter erhalten)\n    %s%s", qPrintable(name), kept * 100,
              qPrintable(differences.join(QStringLiteral("\n    "))),
              qPrintable(convertMessages.value(files[i]).isEmpty()
                             ? QString()
                             : QStringLiteral("\n    pagolin-convert: ") + convertMessages.value(files[i])
                                                                                .replace(u'\n', QStringLiteral(" / "))));
    }
    const double figure = judged ? 100.0 * same / judged : 0;
    qInfo("Liest sich nach dem Speichern gleich: %d von %d Dateien (%.1f %%)", same, judged, figure);
    QVERIFY(judged > (only.isEmpty() ? 100 : 0));
    qInfo("Text verloren: %d Dateien %s", int(losing.size()), qPrintable(losing.join(u' ')));
    QVERIFY2(losing.size() <= losingFilesAtMost, qPrintable(QStringLiteral("Text verloren: ") + losing.join(u' ')));
    QVERIFY2(figure >= sameFilesAtLeast, qPrintable(QString::number(figure, 'f', 1) + QStringLiteral(" %")));
}

int main(int argc, char *argv[])
{
    // LibreOffice reads the corpus twice: more than Qt Test's usual five
    // minutes per test function on a slow machine; CTest's own timeout
    // still ends a hang.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "1800000");
    QCoreApplication app(argc, argv);
    TestRtfRundreise test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

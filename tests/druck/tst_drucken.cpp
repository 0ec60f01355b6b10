// Printing a document to PDF files: pages, text, job name, layout area,
// copies, failures, and the caller's document left as it was.

#include "Drucken.h"
#include "Fehler.h"
#include "PdfWerkzeug.h"
#include "Voraussetzung.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>

namespace {

// Builds numbered lines so that a test can tell from the start or end of a page which part of the
// text it holds. The lines are joined without a closing newline, so langerText(100) gives a
// document of exactly 100 paragraphs.
QString langerText(int zeilen)
{
    QStringList z;
    for (int i = 1; i <= zeilen; ++i)
        z << QStringLiteral("Zeile %1 des langen Textes").arg(i);
    return z.join(u'\n');
}

// One paragraph far wider than any page: 120 words of seven characters from Wort001 to Wort120
// with blanks between them, then a blank and 400 times x, 1360 characters in all. The words can
// break at blanks; the x run has none, so it only fits on paper if a break inside a word is
// allowed.
QString breiteZeile()
{
    QStringList w;
    for (int i = 1; i <= 120; ++i)
        w << QStringLiteral("Wort%1").arg(i, 3, 10, QLatin1Char('0'));
    return w.join(u' ') + u' ' + QString(400, u'x');
}

// Sends the job to a file instead of a device. The page counts the tests expect rest on A4, so a
// test that wants another size must set it after this call, as kopien() does.
void aufPdf(QPrinter &printer, const QString &pfad)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pfad);
    printer.setPageSize(QPageSize(QPageSize::A4));
}

} // namespace

// Qt Test runs the private slots as tests, in the order declared and after initTestCase(). A slot
// ending in _data supplies the rows for the slot of the same name, which then runs once per row.
class TestDrucken : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void seitenUndText_data();
    void seitenUndText();
    void ganzerDruckbereich();
    void schriftDesEditors_data();
    void schriftDesEditors();
    void auftragsNameAusTitel_data();
    void auftragsNameAusTitel();
    void auftragsNameImPdf();
    void kopien_data();
    void kopien();
    void dokumentBleibtUnberuehrt();
    void fehler_data();
    void fehler();
    void abbruchDurchFortschritt();

private:
    // Shared by all tests and deleted with its contents when the test object in main() goes away.
    // Each test, and each row that prints, needs its own file name here, or it could read another
    // one's PDF.
    QTemporaryDir m_dir;
};

void TestDrucken::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Without the tools ausfuehren() returns empty text and seiten() returns 0, so the checks
    // would fail for a reason that has nothing to do with printing.
    PAGOLIN_BRAUCHT(pdf::werkzeugeDa(), "pdftotext/pdfinfo are missing (Debian package poppler-utils)");
}

void TestDrucken::seitenUndText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("umbruchAus");
    QTest::addColumn<int>("minSeiten");
    QTest::addColumn<int>("maxSeiten");
    QTest::addColumn<int>("minZeilen");

    QTest::addRow("kurz") << QStringLiteral("Hallo Welt\nÄrger über Öl und Straße") << false << 1 << 1 << 2;
    // 5 to 20 pages for 400 lines leaves room for 20 to 80 lines a page, so the row doesn't hang
    // on the exact default font.
    QTest::addRow("lang") << langerText(400) << false << 5 << 20 << 400;
    // Both wide rows expect the same result: a document set not to wrap must still be broken on
    // paper. Unbroken, the paragraph would come back as one line instead of at least 5.
    QTest::addRow("breit, umbruch aus") << breiteZeile() << true << 1 << 1 << 5;
    QTest::addRow("breit, umbruch an") << breiteZeile() << false << 1 << 1 << 5;
    QTest::addRow("leer") << QString() << false << 1 << 1 << 0;
}

// Every character reaches paper once and in order, lines wider than the page
// break at its width, and an empty text gives one empty page.
void TestDrucken::seitenUndText()
{
    QFETCH(QString, text);
    QFETCH(bool, umbruchAus);
    QFETCH(int, minSeiten);
    QFETCH(int, maxSeiten);
    QFETCH(int, minZeilen);

    QTextDocument doc;
    doc.setPlainText(text);
    if (umbruchAus) {
        // defaultTextOption() returns a copy, so the changed option has to be set again to take
        // effect.
        QTextOption option = doc.defaultTextOption();
        option.setWrapMode(QTextOption::NoWrap);
        doc.setDefaultTextOption(option);
    }
    // The row's tag becomes the file name, so tags must be unique within the test and hold no
    // slash.
    const QString pfad = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".pdf");
    QPrinter printer(QPrinter::HighResolution);
    aufPdf(printer, pfad);
    QVERIFY(druckeDokument(printer, doc, QStringLiteral("Dokument: Test")));

    const int seiten = pdf::seiten(pfad);
    QVERIFY2(seiten >= minSeiten && seiten <= maxSeiten, qPrintable(QString::number(seiten)));
    const QString gedruckt = pdf::text(pfad);
    // Wrapping adds line ends and pdftotext adds form feeds between pages, also in the middle of
    // the x run. With all white space removed from both sides, only lost, doubled or reordered
    // characters make a difference.
    QCOMPARE(pdf::ohneLeerraum(gedruckt), pdf::ohneLeerraum(text));
    const int zeilen = gedruckt.split(u'\n', Qt::SkipEmptyParts).size();
    QVERIFY2(zeilen >= minZeilen, qPrintable(QString::number(zeilen)));
    if (text.isEmpty())
        QVERIFY(pdf::ohneLeerraum(gedruckt).isEmpty());
    // Each page goes on where the last one ended.
    if (seiten > 1) {
        QVERIFY(pdf::text(pfad, 1).trimmed().startsWith(QStringLiteral("Zeile 1 des")));
        QVERIFY(pdf::text(pfad, seiten).trimmed().endsWith(QStringLiteral("Zeile 400 des langen Textes")));
    }
}

// The text starts in the top-left corner of the printable area; the job adds
// no margin of its own (a PDF page is printable to its edges).
void TestDrucken::ganzerDruckbereich()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Oben links"));
    const QString pfad = m_dir.filePath("ecke.pdf");
    QPrinter printer(QPrinter::HighResolution);
    aufPdf(printer, pfad);
    druckeDokument(printer, doc, QStringLiteral("Ecke"));

    // With -bbox, pdftotext writes each word with its box in points, measured from the top-left
    // corner of the page.
    const QString html = pdf::ausfuehren(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pfad, QStringLiteral("-")});
    // The raw string needs the delimiter re because the pattern itself contains a closing bracket
    // followed by a quote, which would end a plain raw string.
    const QRegularExpression wort(QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>Oben</word>)re"));
    const QRegularExpressionMatch m = wort.match(html);
    QVERIFY2(m.hasMatch(), qPrintable(html));
    // The limits are in points: a margin of 1 cm, about 28 points, would fail both checks.
    QVERIFY2(m.captured(1).toDouble() < 2.0, qPrintable(m.captured(1)));
    QVERIFY2(m.captured(2).toDouble() < 4.0, qPrintable(m.captured(2)));
}

void TestDrucken::schriftDesEditors_data()
{
    QTest::addColumn<bool>("einfacherText");
    QTest::addRow("rich-text-seite") << false;
    QTest::addRow("nur-text-seite") << true;
}

// The page prints in the editor's font and size, from rich pages and from
// plain pages (whose editor lays its document out without pages).
void TestDrucken::schriftDesEditors()
{
    QFETCH(bool, einfacherText);
    QPlainTextEdit einfach;
    QTextEdit reich;
    // The two editor pointers have no common type for the conditional operator; casting one to
    // QWidget lets the other convert.
    QWidget *editor = einfacherText ? static_cast<QWidget *>(&einfach) : &reich;
    QTextDocument *doc = einfacherText ? einfach.document() : reich.document();
    // The font is set on the widget, not on the document. The editor hands it on as its document's
    // default font, and that is what the print has to pick up.
    editor->setFont(QFont(QStringLiteral("DejaVu Serif"), 20));
    if (einfacherText)
        einfach.setPlainText(langerText(100));
    else
        reich.setPlainText(langerText(100));

    const QString pfad = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".pdf");
    QPrinter printer(QPrinter::HighResolution);
    aufPdf(printer, pfad);
    druckeDokument(printer, *doc, QStringLiteral("Schrift"));

    // Font names in a PDF carry no blanks and may have a subset prefix, hence the joined spelling
    // and contains(). A substituted font would show up here.
    QVERIFY(pdf::ausfuehren(QStringLiteral("pdffonts"), {pfad}).contains(QStringLiteral("DejaVuSerif")));
    // 100 lines of 20 pt (about 23 pt apart) on A4's 842 pt: 3 pages.
    QCOMPARE(pdf::seiten(pfad), 3);
    QCOMPARE(pdf::ohneLeerraum(pdf::text(pfad)), pdf::ohneLeerraum(langerText(100)));
    const QString bbox = pdf::ausfuehren(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pfad, QStringLiteral("-")});
    const QRegularExpression wort(QStringLiteral(R"re(<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">Zeile</word>)re"));
    const QRegularExpressionMatch m = wort.match(bbox);
    QVERIFY(m.hasMatch());
    const double hoehe = m.captured(2).toDouble() - m.captured(1).toDouble();
    // The box of a 20 pt word is about as high as its 23 pt line; at 10 pt it would be about half
    // that and fall below 17.
    QVERIFY2(hoehe > 17 && hoehe < 30, qPrintable(QString::number(hoehe)));
}

void TestDrucken::auftragsNameAusTitel_data()
{
    QTest::addColumn<QString>("dateiname");
    QTest::addColumn<QString>("titel");
    QTest::addColumn<QString>("auftrag");

    QTest::addRow("unbenannt") << "Unbenannt" << "Dokument: Unbenannt 14.12.1998 17:23:45"
                               << "Dokument: Unbenannt 14.12.1998 ";
    QTest::addRow("windows-pfad") << "C:\\Windows\\Win.ini" << "Dokument: C:\\Windows\\Win.ini 14.12.1998 17:23:45"
                                  << "Dokument: C:\\Windows\\Win.ini 14";
    // "Dokument: a 14.12.1998 17:23:45" has exactly 31 characters, the longest title that is not
    // cut.
    QTest::addRow("kurz") << "a" << "Dokument: a 14.12.1998 17:23:45" << "Dokument: a 14.12.1998 17:23:45";
    // The emoji is the 31st character and stays whole (32 UTF-16 units).
    QTest::addRow("zeichen aus zwei einheiten") << "12345678901234567890\U0001F600x"
                                               << "Dokument: 12345678901234567890\U0001F600x 14.12.1998 17:23:45"
                                               << "Dokument: 12345678901234567890\U0001F600";
}

void TestDrucken::auftragsNameAusTitel()
{
    QFETCH(QString, dateiname);
    QFETCH(QString, titel);
    QFETCH(QString, auftrag);
    QCOMPARE(druckTitel(dateiname, QStringLiteral("14.12.1998"), QStringLiteral("17:23:45")), titel);
    QCOMPARE(auftragsName(titel), auftrag);
}

// Qt writes the job name into the PDF's title: the same 31 characters.
void TestDrucken::auftragsNameImPdf()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("x"));
    const QString pfad = m_dir.filePath("titel.pdf");
    QPrinter printer(QPrinter::HighResolution);
    aufPdf(printer, pfad);
    druckeDokument(printer, doc, QStringLiteral("Dokument: Unbenannt 14.12.1998 17:23:45"));
    // The full title goes in, so druckeDokument() does the cutting. The 31st character is the
    // blank after the date, which info() keeps.
    QCOMPARE(pdf::info(pfad, QStringLiteral("Title")), QStringLiteral("Dokument: Unbenannt 14.12.1998 "));
    QCOMPARE(printer.docName(), QStringLiteral("Dokument: Unbenannt 14.12.1998 "));
}

void TestDrucken::kopien_data()
{
    QTest::addColumn<bool>("sortiert");
    QTest::addColumn<QStringList>("seitenAnfang");
    // Collated copies give pages 1, 2, 1, 2, uncollated ones 1, 1, 2, 2. "Zeile 1 " with its blank
    // marks the first page; "Zeile " stands for the second, whatever line it starts with.
    QTest::addRow("sortiert") << true << QStringList{"Zeile 1 ", "Zeile ", "Zeile 1 ", "Zeile "};
    QTest::addRow("nicht sortiert") << false << QStringList{"Zeile 1 ", "Zeile 1 ", "Zeile ", "Zeile "};
}

// Two copies of a two-page text on a device that cannot make copies itself.
void TestDrucken::kopien()
{
    QFETCH(bool, sortiert);
    QFETCH(QStringList, seitenAnfang);

    QTextDocument doc;
    doc.setPlainText(langerText(80));
    const QString pfad = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + "-kopien.pdf");
    QPrinter printer(QPrinter::HighResolution);
    aufPdf(printer, pfad);
    // Must follow aufPdf(), which sets A4. On the smaller page the 80 lines take two pages, so two
    // copies make four.
    printer.setPageSize(QPageSize(QPageSize::A5));
    printer.setCopyCount(2);
    printer.setCollateCopies(sortiert);
    druckeDokument(printer, doc, QStringLiteral("Kopien"));

    QCOMPARE(pdf::seiten(pfad), 4);
    for (int s = 1; s <= 4; ++s) {
        const QString seite = pdf::text(pfad, s).trimmed();
        QVERIFY2(seite.startsWith(seitenAnfang.at(s - 1)), qPrintable(seite.left(40)));
        // "Zeile " is also a prefix of the first page's text, so the second page must be told
        // apart explicitly.
        if (seitenAnfang.at(s - 1) == QStringLiteral("Zeile "))
            QVERIFY2(!seite.startsWith(QStringLiteral("Zeile 1 ")), qPrintable(seite.left(40)));
    }
}

// Printing lays out a copy: the document, its layout settings, its undo
// history and the view's selection and scroll position stay as they were.
void TestDrucken::dokumentBleibtUnberuehrt()
{
    QTextEdit edit;
    edit.setLineWrapMode(QTextEdit::NoWrap);
    edit.resize(300, 200);
    edit.setPlainText(langerText(200) + u'\n' + breiteZeile());
    edit.show();
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(30);
    cursor.setPosition(55, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    // Replaces the selected characters 30 to 55 and leaves an undo step. setPlainText() clears the
    // history, so without this edit there would be nothing in it to lose.
    edit.insertPlainText(QStringLiteral("eingefügt"));
    cursor.setPosition(100);
    cursor.setPosition(120, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    QTextDocument *doc = edit.document();
    // Comes after the edit, which marks the document as modified; the later isModified() check
    // relies on this reset.
    doc->setModified(false);

    const QString vorherText = doc->toRawText();
    const QSizeF vorherSeite = doc->pageSize();
    const qreal vorherRand = doc->documentMargin();
    const QTextOption::WrapMode vorherUmbruch = doc->defaultTextOption().wrapMode();
    const int vorherUndo = doc->availableUndoSteps();
    const int vorherScroll = edit.verticalScrollBar()->value();

    QPrinter printer(QPrinter::HighResolution);
    const QString pfad = m_dir.filePath("unberuehrt.pdf");
    aufPdf(printer, pfad);
    druckeDokument(printer, *doc, QStringLiteral("Unberührt"));

    // The editor does not wrap; the paper does.
    const QString gedruckt = pdf::text(pfad);
    // toRawText() separates paragraphs with U+2029, which counts as white space and so drops out
    // of the comparison.
    QCOMPARE(pdf::ohneLeerraum(gedruckt), pdf::ohneLeerraum(vorherText));
    for (const QString &zeile : gedruckt.split(u'\n'))
        QVERIFY2(zeile.size() < 150, qPrintable(zeile));

    QCOMPARE(doc->toRawText(), vorherText);
    QCOMPARE(doc->pageSize(), vorherSeite);
    QCOMPARE(doc->documentMargin(), vorherRand);
    QCOMPARE(doc->defaultTextOption().wrapMode(), vorherUmbruch);
    QCOMPARE(doc->availableUndoSteps(), vorherUndo);
    QVERIFY(!doc->isModified());
    // Anchor and position are checked separately, so a selection turned round would be noticed
    // too.
    QCOMPARE(edit.textCursor().anchor(), 100);
    QCOMPARE(edit.textCursor().position(), 120);
    QCOMPARE(edit.verticalScrollBar()->value(), vorherScroll);
    QCOMPARE(edit.lineWrapMode(), QTextEdit::NoWrap);
}

void TestDrucken::fehler_data()
{
    QTest::addColumn<QString>("ausgabe");
    QTest::addColumn<QString>("meldung");
    QTest::addRow("ordner fehlt") << "/gibt/es/nicht/aus.pdf" << "Datei /gibt/es/nicht/aus.pdf kann nicht erstellt werden";
    QTest::addRow("kein drucker, keine datei") << "" << "Zur Zeit ist kein Standard-Drucker gewählt";
}

// A printer that cannot be used fails with a German text and leaves no file.
void TestDrucken::fehler()
{
    QFETCH(QString, ausgabe);
    QFETCH(QString, meldung);
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Text"));
    // No scheduler answers in this test (main() points CUPS elsewhere): the
    // printer has no system printer behind it.
    QPrinter printer;
    if (!ausgabe.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(ausgabe);
    }
    try {
        druckeDokument(printer, doc, QStringLiteral("Fehler"));
        // QFAIL records the failure and returns, so a job that wrongly succeeds can't pass as a
        // caught error.
        QFAIL("no error");
    } catch (const Fehler &f) {
        QCOMPARE(f.text(), meldung);
    }
}

// A cancel from the progress callback ends the job and leaves no half PDF.
void TestDrucken::abbruchDurchFortschritt()
{
    QTextDocument doc;
    doc.setPlainText(langerText(400));
    const QString pfad = m_dir.filePath("abbruch.pdf");
    QPrinter printer(QPrinter::HighResolution);
    aufPdf(printer, pfad);
    QList<int> gemeldet;
    // The callback returns true to go on. Page 1 gives true as long as the total is above 2, page
    // 2 gives false, so the list must end up as 1, 2: no report follows the cancel. A cancel is a
    // false result, not an exception.
    const bool fertig = druckeDokument(printer, doc, QStringLiteral("Abbruch"), [&](int seite, int gesamt) {
        gemeldet << seite;
        return seite < 2 && gesamt > 2;
    });
    QVERIFY(!fertig);
    // The brackets keep the macro from taking the comma in the list as an argument separator.
    QCOMPARE(gemeldet, (QList<int>{1, 2}));
    QVERIFY(!QFile::exists(pfad));
}

// Written out instead of using QTEST_MAIN so that the environment is set before QApplication or
// any printer code can read it. The exit code is that of qExec(), zero only if no test failed.
int main(int argc, char **argv)
{
    // Keep every test away from the machine's printers.
    qputenv("CUPS_SERVER", "/nonexistent/pagolin-test/cups.sock");
    QApplication app(argc, argv);
    TestDrucken test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_drucken.moc"

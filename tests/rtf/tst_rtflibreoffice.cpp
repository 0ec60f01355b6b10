// LibreOffice reads what the writer writes with the same text and
// formatting: documents written by writeRtf are converted by LibreOffice
// (headless) into its own RTF, which the reader reads back; text, bold,
// italic, underline, sizes, colours and tables must match what was written.
// Skips with a message when soffice is not installed, except on a CI
// machine (CI=true), where it fails.

#include "tst_rtflibreoffice.h"

#include "CorpusFolder.h"
#include "LibreOffice.h"
#include "Klartext.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "Voraussetzung.h"

#include <QFile>
#include <QProcess>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

namespace {

// One word and the formatting of its first character.
struct Word {
    // Characters up to the next space, object or paragraph end, even where the formatting changes
    // inside the word.
    QString text;
    bool bold, italic, underline;
    // An int in RTF's own unit, so 8.5 pt is 17 and sizes compare exactly.
    int halfPoints;
    // Colour as #rrggbb, empty for black as well as for text without a colour of its own.
    QString colour;
    bool operator==(const Word &) const = default;
};

// Turns the words into one string, so that a failed QCOMPARE prints both sides readably. A bold
// word of 12 pt without colour reads Fett[b 24 ].
QString show(const QList<Word> &words)
{
    QStringList out;
    for (const Word &w : words)
        out << QStringLiteral("%1[%2%3%4 %5 %6]")
                   .arg(w.text, w.bold ? QStringLiteral("b") : QString(), w.italic ? QStringLiteral("i") : QString(),
                        w.underline ? QStringLiteral("u") : QString())
                   .arg(w.halfPoints)
                   .arg(w.colour);
    return out.join(u' ');
}

// Walks the fragments of every paragraph and cuts the text into words. Table cells are paragraphs
// of the document too, so their text is included.
QList<Word> wordsOf(const QTextDocument &doc)
{
    QList<Word> out;
    bool inWord = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // Paragraphs have no separator character in their fragments; without this reset the last
        // word of one would run into the first of the next.
        inWord = false;
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const QTextCharFormat f = fr.charFormat();
            for (const QChar ch : fr.text()) {
                if (ch.isSpace() || ch == QChar::ObjectReplacementCharacter) {
                    inWord = false;
                    continue;
                }
                // The format is taken at a word's first character. A fragment border inside a word
                // therefore starts no new entry, and it does not matter how finely either document
                // splits its runs.
                if (!inWord) {
                    // A file that states black and one that states nothing look the same, so both
                    // give an empty colour.
                    const QString colour =
                        f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().color() != Qt::black
                        ? f.foreground().color().name()
                        : QString();
                    // The word starts empty; its characters, the first included, are added below.
                    out << Word{QString(), f.fontWeight() >= QFont::Bold, f.fontItalic(), f.fontUnderline(),
                                qRound(f.fontPointSize() * 2), colour};
                    inWord = true;
                }
                out.last().text += ch;
            }
        }
    }
    return out;
}

} // namespace

// The profile is prepared once in the temporary folder, and the conversions of all tests here use
// it through the same path.
void TestRtfLibreOffice::initTestCase()
{
    m_soffice = sofficeProgram();
    PAGOLIN_REQUIRE_LIBREOFFICE(m_soffice);
    QVERIFY(m_work.isValid());
    QVERIFY(prepareLibreOfficeProfile(m_work.filePath(QStringLiteral("profil"))));
}

// Writes doc, lets LibreOffice turn it into its own RTF and reads that.
static bool throughLibreOffice(const QString &soffice, const QString &work, const QTextDocument &doc,
                               QTextDocument &back, const QString &name)
{
    // The name is used for both the file written and the result expected in outDir. Each call
    // passes its own, so a result left by an earlier conversion cannot be taken for this one's.
    const QString in = work + u'/' + name + QStringLiteral(".rtf");
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(writeRtf(doc));
    // Closed before LibreOffice starts, so that it finds the complete file.
    f.close();
    const QString outDir = work + QStringLiteral("/lo");
    QProcess p;
    p.start(soffice, libreOfficeConversion(work + QStringLiteral("/profil"), QStringLiteral("rtf"), outDir) << in);
    // Two minutes leave room for a slow start. The process is killed after that, and the caller
    // sees false.
    if (!p.waitForFinished(120000)) {
        p.kill();
        qWarning("LibreOffice hängt");
        return false;
    }
    QFile result(outDir + u'/' + name + QStringLiteral(".rtf"));
    // Success is judged by the result file and not by the exit code; the program's own messages go
    // into the warning.
    if (!result.open(QIODevice::ReadOnly)) {
        qWarning("LibreOffice hat nichts geschrieben: %s", p.readAllStandardError().constData());
        return false;
    }
    // A result that reads as damaged counts as a failure too, not just one that is no RTF.
    return readRtf(result.readAll(), back).status == RtfReadResult::Status::Ok;
}

void TestRtfLibreOffice::readsOurFormatting()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    // Each piece starts from a fresh format with font and size stated, so nothing carries over
    // from the piece before and the comparison does not hang on default sizes.
    auto put = [&](const QString &text, const std::function<void(QTextCharFormat &)> &set) {
        QTextCharFormat f;
        f.setFontFamilies({QStringLiteral("DejaVu Sans")});
        f.setFontPointSize(12);
        set(f);
        c.insertText(text, f);
    };
    put(QStringLiteral("Normal "), [](QTextCharFormat &) {});
    put(QStringLiteral("Fett "), [](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); });
    put(QStringLiteral("Kursiv "), [](QTextCharFormat &f) { f.setFontItalic(true); });
    put(QStringLiteral("Unterstrichen "), [](QTextCharFormat &f) { f.setFontUnderline(true); });
    put(QStringLiteral("Groß "), [](QTextCharFormat &f) { f.setFontPointSize(20); });
    // A half-point size, which is the finest step RTF's \fs can state: \fs17.
    put(QStringLiteral("Klein "), [](QTextCharFormat &f) { f.setFontPointSize(8.5); });
    put(QStringLiteral("Rot "), [](QTextCharFormat &f) { f.setForeground(QColor(0xc0, 0, 0)); });
    put(QStringLiteral("Blau-fett-kursiv"), [](QTextCharFormat &f) {
        f.setForeground(QColor(0, 0x70, 0xc0));
        f.setFontWeight(QFont::Bold);
        f.setFontItalic(true);
    });
    c.insertBlock();
    // Characters inside and outside cp1252, and an emoji that takes a surrogate pair, so both ways
    // of writing characters are exercised.
    put(QStringLiteral("Umlaute äöüß € – Ж 日本 😀"), [](QTextCharFormat &) {});

    QTextDocument back;
    QVERIFY(throughLibreOffice(m_soffice, m_work.path(), doc, back, QStringLiteral("formate")));
    QCOMPARE(show(wordsOf(back)), show(wordsOf(doc)));
}

void TestRtfLibreOffice::readsOurTables()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Vor der Tabelle"));
    // Inserting the table moves the cursor into its first cell.
    QTextTable *t = c.insertTable(3, 2);
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 2; ++col) {
            QTextCharFormat f;
            f.setFontWeight(r == 0 ? QFont::Bold : QFont::Normal);
            f.setFontPointSize(12);
            t->cellAt(r, col).firstCursorPosition().insertText(QStringLiteral("Z%1S%2").arg(r).arg(col), f);
        }
    // Leaves the table; without this the closing text would land in the first cell.
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("Nach der Tabelle"));

    QTextDocument back;
    QVERIFY(throughLibreOffice(m_soffice, m_work.path(), doc, back, QStringLiteral("tabelle")));
    // The cast sets the pointer to null again for a frame that is no table, so after the loop it
    // is set only if a table was found.
    QTextTable *table = nullptr;
    for (QTextFrame *f : back.rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable *>(f)))
            break;
    QVERIFY2(table, qPrintable(klartext(back)));
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->columns(), 2);
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 2; ++col) {
            const QTextTableCell cell = table->cellAt(r, col);
            QTextCursor cur = cell.firstCursorPosition();
            cur.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            QCOMPARE(cur.selectedText(), QStringLiteral("Z%1S%2").arg(r).arg(col));
            QTextCursor first = cell.firstCursorPosition();
            // A cursor reports the format of the character before it, so it must step over the
            // first letter to see that letter's weight.
            first.movePosition(QTextCursor::NextCharacter);
            QCOMPARE(first.charFormat().fontWeight() >= QFont::Bold, r == 0);
        }
    const QString text = klartext(back).simplified();
    QVERIFY2(text.startsWith(QStringLiteral("Vor der Tabelle")) && text.endsWith(QStringLiteral("Nach der Tabelle")),
             qPrintable(text));
}

void TestRtfLibreOffice::readsCorpusDocumentsWeWrote()
{
    const QString folder = corpusFolder();
    PAGOLIN_REQUIRE_CORPUS(folder);
    // A few documents of different producers, rewritten by us.
    const QStringList names = {QStringLiteral("tika/testRTFWord2010CzechCharacters.rtf"),
                               QStringLiteral("rtfpipe/RtfParserTest_1.rtf"),
                               QStringLiteral("striprtf-py/rtf/sample_3.rtf"),
                               QStringLiteral("pandoc/rtf/heading.rtf")};
    // Counts the files that were compared and also numbers their work files.
    int checked = 0;
    for (const QString &name : names) {
        QFile f(folder + u'/' + name);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QTextDocument doc;
        if (readRtf(f.readAll(), doc).status != RtfReadResult::Status::Ok)
            continue;
        QTextDocument back;
        QVERIFY2(throughLibreOffice(m_soffice, m_work.path(), doc, back, QStringLiteral("korpus%1").arg(checked)),
                 qPrintable(name));
        // The text is compared first, so a lost or added word shows up here and not as a row of
        // shifted formats below.
        QCOMPARE(klartext(back).simplified(), klartext(doc).simplified());
        const QList<Word> ours = wordsOf(doc), theirs = wordsOf(back);
        // Word by word, so a failure names the one word that differs instead of printing two whole
        // documents.
        for (qsizetype i = 0; i < qMin(ours.size(), theirs.size()); ++i)
            QCOMPARE(show({theirs[i]}), show({ours[i]}));
        ++checked;
    }
    // Files that are missing or do not read as Ok are passed over; at least one must have been
    // compared, or the test would pass without testing.
    PAGOLIN_BRAUCHT(checked > 0, "keine der ausgewählten Korpusdateien vorhanden");
}

QTEST_MAIN(TestRtfLibreOffice)

// Every RTF file of the shared corpus loads without crash or hang, and its
// plain text (Klartext.h: what a save under a text name and pagolin-convert
// write) equals LibreOffice's text export (NAME.lo.txt) once runs of white
// space are folded to one blank: for at least 93 % of the files LibreOffice
// read (274 of 294 with the list items' markers in the text),
// and every file shares at least 95 % of LibreOffice's words and LibreOffice
// at least 95 % of ours, except where
// the difference is LibreOffice's (listed below with the reason). The test
// prints the figure and every file that differs.

#include "tst_rtfcorpus.h"

#include "CorpusFolder.h"
#include "Klartext.h"
#include "RtfCodePages.h"
#include "RtfKept.h"
#include "RtfReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

namespace {

// Files whose difference from LibreOffice's text was looked at and found to
// be LibreOffice's, not ours.
const QHash<QString, const char *> &knownDifferences()
{
    static const QHash<QString, const char *> known = {
        {QStringLiteral("rtfparserkit/parser/standard/data/testJapaneseUtf8Encoding.rtf"),
         "LibreOffice shows the UTF-8 bytes as cp1252 (mojibake); the file declares \\ansicpg65001"},
        {QStringLiteral("rtfpipe/rtf2xml/fields_simple_format_switch.rtf"),
         "LibreOffice recomputes the fields; we show the results stored in the file, as Word does"},
        {QStringLiteral("rtfpipe/phprtflite/formfields.rtf"),
         "LibreOffice shows a drop-down form field as a control; we show its stored result"},
        {QStringLiteral("tika/testRTFInvalidUnicode.rtf"),
         "LibreOffice drops the blank after an unpaired surrogate"},
        {QStringLiteral("tika/testRTFTableCellSeparation2.rtf"),
         "LibreOffice joins the text of two table cells without a blank"},
        {QStringLiteral("rtf2latex2e/twoEqn.rtf"),
         "LibreOffice shows the instruction of a MACROBUTTON field without result (macro name and switches); "
         "we keep the field as the file has it"},
        {QStringLiteral("pandoc/rtf/table_simple.rtf"),
         "LibreOffice drops the text of cells beyond the row's \\cellx definitions"},
        {QStringLiteral("pandoc/rtf/list_legacy.rtf"),
         "LibreOffice ignores the old-style numbering (\\pn) of a paragraph that names a list (\\ls) the file "
         "does not define; we number it as \\pn says"},
        {QStringLiteral("striprtf-py/rtf/issue_63.rtf"),
         "LibreOffice drops the number text (\\listtext) of a paragraph whose list (\\ls) the file does not define; "
         "we show it"},
    };
    return known;
}

// LibreOffice writes a character of a symbol font as U+F0xx, the font's
// own byte, where the reader gives what the byte stands for in the Symbol
// font. Both texts are compared with U+F0xx read that way.
QString symbolsAsUnicode(QString text)
{
    for (QChar &ch : text)
        if (ch.unicode() >= 0xF020 && ch.unicode() <= 0xF0FF)
            ch = QChar(rtf::symbolFontCharacter(static_cast<unsigned char>(ch.unicode() & 0xFF)));
    return text;
}

// Runs of white space as one blank; a list item's bullet, which LibreOffice
// draws from its own list definition, left out on both sides (a lone sign
// that is no letter or digit).
QString folded(const QString &text)
{
    QString t = text;
    t.remove(QChar(0xFEFF));
    QStringList words = t.simplified().split(u' ', Qt::SkipEmptyParts);
    words.removeIf([](const QString &w) { return w.size() == 1 && !w.at(0).isLetterOrNumber(); });
    return words.join(u' ');
}

QStringList words(const QString &folded)
{
    return folded.split(u' ', Qt::SkipEmptyParts);
}

// Share of LibreOffice's words (with repetitions) that our text has too.
double sharedWords(const QStringList &ours, const QStringList &theirs)
{
    if (theirs.isEmpty())
        return ours.isEmpty() ? 1.0 : 0.0;
    QHash<QString, int> count;
    for (const QString &w : ours)
        ++count[w];
    int common = 0;
    for (const QString &w : theirs) {
        int &c = count[w];
        if (c > 0) {
            --c;
            ++common;
        }
    }
    return double(common) / double(theirs.size());
}

} // namespace

void TestRtfCorpus::initTestCase()
{
    m_folder = corpusFolder();
    PAGOLIN_REQUIRE_CORPUS(m_folder);
}

void TestRtfCorpus::everyFileLoads()
{
    int count = 0;
    for (const QString &path : corpusFiles(m_folder)) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument doc;
        QElapsedTimer timer;
        timer.start();
        readRtf(file.readAll(), doc);
        ++count;
        // Not a speed test: a generous bound that only a hang would pass.
        QVERIFY2(timer.elapsed() < 20000, qPrintable(path));
    }
    QVERIFY(count > 100);
    qInfo("%d Korpusdateien gelesen", count);
}

void TestRtfCorpus::textMatchesLibreOffice()
{
    int compared = 0, equal = 0;
    QStringList belowShare;
    for (const QString &path : corpusFiles(m_folder)) {
        const QString reference = path.chopped(4) + QStringLiteral(".lo.txt");
        QFile ref(reference);
        if (!ref.open(QIODevice::ReadOnly))
            continue; // LibreOffice could not read this one
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QTextDocument doc;
        // What is not RTF the editor shows as plain text.
        const bool rtf = readRtf(bytes, doc).status != RtfReadResult::Status::NotRtf;
        ++compared;
        const QString ours = folded(symbolsAsUnicode(rtf ? klartext(doc) : QString::fromUtf8(bytes)));
        const QString theirs = folded(symbolsAsUnicode(QString::fromUtf8(ref.readAll())));
        if (ours == theirs) {
            ++equal;
            continue;
        }
        const QString name = QDir(m_folder).relativeFilePath(path);
        // For a closer look: PAGOLIN_KORPUS_AUSGABE names a folder that
        // receives both texts of every file that differs.
        const QString dump = qEnvironmentVariable("PAGOLIN_KORPUS_AUSGABE");
        if (!dump.isEmpty()) {
            const QString base = dump + u'/' + QString(name).replace(u'/', u'_');
            QFile o(base + QStringLiteral(".unser.txt")), t(base + QStringLiteral(".lo.txt"));
            if (o.open(QIODevice::WriteOnly) && t.open(QIODevice::WriteOnly)) {
                o.write(ours.split(u' ').join(u'\n').toUtf8());
                t.write(theirs.split(u' ').join(u'\n').toUtf8());
            }
        }
        // Both ways: text we add counts as much as text we lose.
        const double share = qMin(sharedWords(words(ours), words(theirs)), sharedWords(words(theirs), words(ours)));
        const char *reason = knownDifferences().value(name, nullptr);
        qInfo("abweichend: %s (%.1f %% der Wörter gemeinsam)%s%s", qPrintable(name), share * 100,
              reason ? " – bekannt: " : "", reason ? reason : "");
        if (share < 0.95 && !reason)
            belowShare << name;
    }
    const double figure = compared ? 100.0 * equal / compared : 0;
    qInfo("Text gleich LibreOffice: %d von %d Dateien (%.1f %%)", equal, compared, figure);
    QVERIFY(compared > 100);
    QVERIFY2(figure >= 93.0, qPrintable(QString::number(figure)));
    QVERIFY2(belowShare.isEmpty(), qPrintable(belowShare.join(u' ')));
}

QTEST_MAIN(TestRtfCorpus)

// The RTF reader on small hand-made documents, one table per feature group:
// characters and code pages, \uc skipping, destinations, formatting, lists,
// tables, fields, pictures, what is kept without being shown, and broken
// input.

#include "tst_rtfreader.h"

#include "RtfKept.h"
#include "RtfLoss.h"
#include "Klartext.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

// Lets the loss flags travel in a column of test data, which stores values as QVariant. The macro
// has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(rtf::Losses)

namespace {

// Reads into a document that is dropped afterwards and gives its plain text. The read result is
// copied out only if the caller passes a place for it.
QString textOf(const QByteArray &rtf, RtfReadResult *result = nullptr)
{
    QTextDocument doc;
    const RtfReadResult r = readRtf(rtf, doc);
    if (result)
        *result = r;
    return klartext(doc);
}

// The character format at a position of the visible text (object
// characters count too, as in the document).
QTextCharFormat formatAt(const QTextDocument &doc, int position)
{
    // QTextCursor asks for a non-const document even for reading; nothing is changed through it
    // here.
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    // A cursor reports the format of the character before it, hence the step of one: for the
    // character at position 0 the cursor stands at 1.
    c.setPosition(position + 1);
    return c.charFormat();
}

// Searches the raw text, which has one character for each document position, so the index can be
// used with a cursor. The plain text would not do, as list markers shift it. Finds the first match
// and gives -1 if there is none, so a needle must not occur earlier in the document.
int positionOf(const QTextDocument &doc, const QString &needle)
{
    return int(doc.toRawText().indexOf(needle));
}

// RTF stores picture data as hex digits unless \bin introduces raw bytes.
QByteArray hex(const QByteArray &bytes)
{
    return bytes.toHex();
}

// Encodes a one-coloured image in memory, so the picture rows need no files beside the test.
QByteArray pngBytes(int w, int h, QColor colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// Looks at the tables directly in the text and not at those nested in cells. Gives null if there
// is none, which callers have to check.
QTextTable *firstTable(const QTextDocument &doc)
{
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            return t;
    return nullptr;
}

// Like firstTable, but with the tables in the text's own order; nested ones stay out here too.
QList<QTextTable *> tablesOf(const QTextDocument &doc)
{
    QList<QTextTable *> out;
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            out << t;
    return out;
}

// Paragraphs inside the cell appear separated by U+2029, as QTextCursor::selectedText gives them.
// Callers here compare cells of a single paragraph.
QString cellText(QTextTable *t, int row, int column)
{
    const QTextTableCell cell = t->cellAt(row, column);
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

} // namespace



// Rows for turning bytes, escapes and control words into characters. Expected strings hold the
// text as klartext() gives it, so \line is a line end and a private character that stays private
// is still there.
void TestRtfReader::characters_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::addRow("cp1252 hex") << QByteArray(R"({\rtf1\ansi \'e4\'f6\'fc\'df\'80\'93x\'94})")
                                << QStringLiteral("äöüß€“x”");
    QTest::addRow("raw 8-bit in cp1252") << QByteArray("{\\rtf1\\ansi \xe4\xf6\x80}")
                                         << QStringLiteral("äö€");
    QTest::addRow("ansicpg 1251") << QByteArray(R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8})")
                                  << QStringLiteral("При");
    // The same byte e4 is read three times: as ä with charset 0, as д with 204 and as δ with 161.
    // The font in force decides, not the document's code page.
    QTest::addRow("fcharset beats ansicpg")
        << QByteArray(R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset0 A;}{\f1\fcharset204 B;}{\f2\fcharset161 C;}}\f0 \'e4 \f1 \'e4 \f2 \'e4})")
        << QStringLiteral("ä д δ");
    // Charset 0 alone would make e1 an á; the font's \cpg1253 takes precedence and gives α.
    QTest::addRow("cpg beats fcharset")
        << QByteArray(R"({\rtf1\ansi{\fonttbl{\f0\fcharset0\cpg1253 A;}}\f0 \'e1})") << QStringLiteral("α");
    QTest::addRow("mac") << QByteArray(R"({\rtf1\mac \'8a\'a5})") << QStringLiteral("ä•");
    QTest::addRow("pc") << QByteArray(R"({\rtf1\pc \'84\'94})") << QStringLiteral("äö");
    // In cp932 two bytes make one character, so the six escapes give three characters. The reader
    // has to hold the first byte until the second arrives.
    QTest::addRow("cp932 pairs")
        << QByteArray(R"({\rtf1\ansi\ansicpg932{\fonttbl{\f0\fcharset128 MS Gothic;}}\f0 \'93\'fa\'96\'7b\'8c\'ea})")
        << QStringLiteral("日本語");
    // The second byte may stand as a plain letter: \'83 followed by e is テ, and \'83 followed by L
    // is キ. The waiting byte must survive the change from escape to text.
    QTest::addRow("cp932 trail byte written raw")
        << QByteArray(R"({\rtf1\ansi\ansicpg932{\fonttbl{\f0\fcharset128 MS Gothic;}}\f0 \'83e\'83L})")
        << QStringLiteral("テキ");
    QTest::addRow("cp936 pairs")
        << QByteArray(R"({\rtf1\ansi\ansicpg936{\fonttbl{\f0\fcharset134 SimSun;}}\f0 \'d6\'d0\'ce\'c4})")
        << QStringLiteral("中文");
    // The font entry has no group of its own, and its charset 78 has to select the Japanese Mac
    // encoding.
    QTest::addRow("mac japanese")
        << QByteArray(R"({\rtf1\mac\ansicpg10001{\fonttbl\f0\fnil\fcharset78 Hira;}\f0 \'82\'a8})")
        << QStringLiteral("お");
    QTest::addRow("unicode") << QByteArray(R"({\rtf1\ansi \u8364?\u1046?})") << QStringLiteral("€Ж");
    QTest::addRow("negative unicode") << QByteArray(R"({\rtf1\ansi \u-3913?})") << QStringLiteral("\uF0B7");
    QTest::addRow("surrogate pair") << QByteArray(R"({\rtf1\ansi \u-10179?\u-8704?})")
                                    << QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::addRow("symbol words")
        << QByteArray(R"({\rtf1\ansi a\~b\-c\_d\emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote\tab\line e\{\}\\})")
        << QStringLiteral("a\u00A0b\u00ADc\u2011d—–•‘’“”\t\ne{}\\");
    // Line breaks in the file are layout of the markup; paragraphs come from \par alone, so the
    // word joins up again.
    QTest::addRow("CR and LF ignored") << QByteArray("{\\rtf1\\ansi ei\r\nns\rzw\nei}")
                                       << QStringLiteral("einszwei");
    // The literal is split because c is a hex digit and would be read into \x1f.
    static const char withNul[] = "{\\rtf1\\ansi a\0b\x01\x1f" "c\td}";
    // The length is given explicitly, since the text would otherwise end at the NUL. The
    // subtraction leaves out the terminator of the literal.
    QTest::addRow("NUL and control bytes dropped") << QByteArray(withNul, sizeof withNul - 1)
                                                  << QStringLiteral("abc\td");
    // Exactly one blank belongs to a control word. Of the two after \b the second is text, while
    // the one after \b0 vanishes.
    QTest::addRow("control word delimiter")
        << QByteArray(R"({\rtf1\ansi\b  zwei\b0 x\par y})") << QStringLiteral(" zweix\ny");
    // In a symbol font plain letters are mapped as well: a becomes α and b7 becomes a bullet.
    // After \f0 the same letter is an a again.
    QTest::addRow("symbol font")
        << QByteArray(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}\f1 a\'b7\f0 a})")
        << QStringLiteral("α•a");
    // The field has no usable result, so its instruction is worked out: code 97 in the Symbol font
    // is α, and 169 without a font is ©.
    QTest::addRow("symbol field without result")
        << QByteArray(R"({\rtf1{\field{\*\fldinst SYMBOL 97 \\f "Symbol" \\s 12}{\fldrslt }}{\field{\*\fldinst SYMBOL 169}}x})")
        << QStringLiteral("α©x");
    // Bytes with a Unicode counterpart are translated. The last one, 24, has none here and becomes
    // F000 + 24, so the character is kept rather than lost.
    QTest::addRow("wingdings signs in Unicode, the rest kept private")
        << QByteArray(R"({\rtf1\ansi{\fonttbl{\f0\fnil\fcharset2 Wingdings;}}\f0 \'ab\'fc\'8c\'5e\'46\'f0\'24})")
        << QStringLiteral("★✓❶♈☞⇨\uF024");
    QTest::addRow("wingdings bullet")
        << QByteArray(R"({\rtf1\ansi{\fonttbl{\f0\fcharset2 Wingdings;}}\f0 \'a7})") << QStringLiteral("▪");
}

// Checks the status as well as the text: none of these inputs counts as damaged, odd as some are.
void TestRtfReader::characters()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    RtfReadResult r;
    QCOMPARE(textOf(rtf, &r), text);
    QCOMPARE(r.status, RtfReadResult::Status::Ok);
}

void TestRtfReader::unicodeSkipping_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::addRow("default uc1") << QByteArray(R"({\rtf1 \u8364?x})") << QStringLiteral("€x");
    QTest::addRow("uc0") << QByteArray(R"({\rtf1{\uc0 \u8364\u8211 }})") << QStringLiteral("€–");
    // A hex escape counts as one character, not four, so both \'80 go and the x stays.
    QTest::addRow("uc2 with hex") << QByteArray(R"({\rtf1{\uc2 \u8364\'80\'80x}})") << QStringLiteral("€x");
    QTest::addRow("uc2 with text") << QByteArray(R"({\rtf1{\uc2 \u8364abx}})") << QStringLiteral("€x");
    // The count of 2 ends with its group. Outside, the default of 1 holds again, so the question
    // mark is skipped and the b is shown.
    QTest::addRow("uc is group scoped") << QByteArray(R"({\rtf1{\uc2 a}\u252?b})") << QStringLiteral("aüb");
    // The whole word \tab with its blank is the one fallback character, so no tab appears.
    QTest::addRow("control word counts one") << QByteArray(R"({\rtf1 \u252\tab x})") << QStringLiteral("üx");
    // The fallback may sit in a group of its own; opening that group does not use up the count.
    QTest::addRow("fallback into a group") << QByteArray(R"({\rtf1 \u246{\'f6}x})") << QStringLiteral("öx");
    // Three characters are due, but the group closes first, and the rest of the count must not eat
    // into the text behind it.
    QTest::addRow("group end stops skipping") << QByteArray(R"({\rtf1{\uc3 \u246}abc})")
                                              << QStringLiteral("öabc");
    // An absurd count swallows the rest of its group and no more, so the text after the closing
    // brace is still there.
    QTest::addRow("absurd uc") << QByteArray(R"({\rtf1{\uc99999 \u246 abc}d})") << QStringLiteral("öd");
}

void TestRtfReader::unicodeSkipping()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(textOf(rtf), text);
}

// Groups that hold no body text. Whatever the reader let through by mistake would appear beside
// the expected letters, so a bare x or ab is the whole check.
void TestRtfReader::destinations_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // The groups nested in the font entry carry names and numbers too; none of that may end up in
    // the text.
    QTest::addRow("grouped font table with falt and panose")
        << QByteArray(R"({\rtf1{\fonttbl{\f0\fswiss{\*\panose 020b0604}Arial{\*\falt Helvetica};}{\f1 Times;}}\f0 x})")
        << QStringLiteral("x");
    QTest::addRow("ungrouped font table")
        << QByteArray(R"({\rtf1{\fonttbl\f0\fswiss Helvetica;\f1\fmodern Courier;}\f1 x})") << QStringLiteral("x");
    QTest::addRow("colour table") << QByteArray(R"({\rtf1{\colortbl;\red255\green0\blue0;}x})")
                                  << QStringLiteral("x");
    QTest::addRow("style sheet")
        << QByteArray(R"({\rtf1{\stylesheet{\s0 Normal;}{\*\cs10 Default Font;}}x})") << QStringLiteral("x");
    QTest::addRow("info") << QByteArray(R"({\rtf1{\info{\title Titel}{\author Jemand}}x})")
                          << QStringLiteral("x");
    QTest::addRow("header and footer")
        << QByteArray(R"({\rtf1{\header Kopf}{\footerl Fuss}{\headerf K2}x})") << QStringLiteral("x");
    QTest::addRow("unknown ignorable group") << QByteArray(R"({\rtf1{\*\foo bar{\baz qux}}x})")
                                             << QStringLiteral("x");
    // Known destinations have to be skipped even without the \* that marks a group as ignorable.
    QTest::addRow("known groups without star")
        << QByteArray(R"({\rtf1{\pgdsctbl a}{\listtable b}{\listoverridetable c}{\rsidtbl d}{\themedata e}{\latentstyles f}{\datastore g}{\xmlnstbl h}{\generator i}x})")
        << QStringLiteral("x");
    // The four bytes after \bin4 are braces that belong to the data. Counted as markup they would
    // close the wrong groups; skipped, the x still lies in the ignored group and y is the first
    // text.
    QTest::addRow("bin inside skipped group")
        << QByteArray("{\\rtf1{\\*\\foo\\bin4 }}}{x}y}") << QStringLiteral("y");
    QTest::addRow("bin in text") << QByteArray("{\\rtf1 a\\bin2 {}b}") << QStringLiteral("ab");
    // An unknown control word is dropped together with its number and blank, but the text around
    // it stays, unlike in a group marked with \*.
    QTest::addRow("unknown word keeps text") << QByteArray(R"({\rtf1 \foo x\bar2 y})") << QStringLiteral("xy");
    QTest::addRow("nonshppict skipped")
        << QByteArray(R"({\rtf1 a{\nonshppict{\pict\wmetafile8 0102}}b})") << QStringLiteral("ab");
    QTest::addRow("bookmarks skipped")
        << QByteArray(R"({\rtf1 a{\*\bkmkstart m}b{\*\bkmkend m}c})") << QStringLiteral("abc");
}

void TestRtfReader::destinations()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(textOf(rtf), text);
}

void TestRtfReader::formatting_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("at");       // the text whose first character is checked
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");

    // Common head with fonts and colours. Its outermost group stays open, and the closing brace is
    // added per row. Colour numbers start at 1, because entry 0 of the table is the automatic
    // colour.
    const QByteArray head = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}{\f1 Courier New;}}{\colortbl;\red255\green0\blue0;\red0\green0\blue255;})";
    // The letter in at must be the first of its kind in the body, as the test finds its position
    // by searching for it.
    auto row = [&](const char *name, const char *body, const char *at, const char *prop, QVariant v) {
        QTest::addRow("%s", name) << (head + body + "}") << QString::fromUtf8(at) << QString::fromLatin1(prop)
                                  << v;
    };
    row("bold on", R"(a\b B\b0 c)", "B", "bold", true);
    row("bold off", R"(a\b B\b0 c)", "c", "bold", false);
    row("italic", R"({\i I}x)", "I", "italic", true);
    row("group restores", R"({\i I}x)", "x", "italic", false);
    row("underline", R"(\ul U\ul0 x)", "U", "underline", true);
    row("ul0 ends it", R"(\ul U\ul0 x)", "x", "underline", false);
    row("ulnone ends it", R"(\uldb U\ulnone x)", "x", "underline", false);
    row("underline styles", R"(\ulwave W)", "W", "underline", true);
    row("strike", R"(\strike S)", "S", "strike", true);
    row("plain resets", R"(\b\i\fs40 a\plain P)", "P", "bold", false);
    // RTF's default size is 24 half points, so 12 pt must come back, not the 20 pt set before.
    row("plain resets size", R"(\b\i\fs40 a\plain P)", "P", "size", 12.0);
    // \fs counts half points, so 28 is 14 pt.
    row("font size", R"(\fs28 G)", "G", "size", 14.0);
    row("default size", R"(D)", "D", "size", 12.0);
    row("font", R"(\f1 C)", "C", "family", QStringLiteral("Courier New"));
    row("default font", R"(\f1 a\plain D)", "D", "family", QStringLiteral("Arial"));
    row("colour", R"(\cf1 R)", "R", "fg", QStringLiteral("#ff0000"));
    // Colour 0 means automatic: the reader must take the colour property away and not set black,
    // so the expected name is empty.
    row("automatic colour", R"(\cf1 a\cf0 A)", "A", "fg", QString());
    row("background cb", R"(\cb2 B)", "B", "bg", QStringLiteral("#0000ff"));
    row("highlight", R"(\highlight1 H)", "H", "bg", QStringLiteral("#ff0000"));
    row("chcbpat", R"(\chcbpat2 H)", "H", "bg", QStringLiteral("#0000ff"));
    row("super", R"(\super S)", "S", "vertical", int(QTextCharFormat::AlignSuperScript));
    row("sub", R"(\sub S)", "S", "vertical", int(QTextCharFormat::AlignSubScript));
    // Raised and lowered by a distance of their own, not superscript.
    row("up", R"(\up6 S)", "S", "vertical", int(QTextCharFormat::AlignNormal));
    row("up raises by its distance", R"(\fs24\up6 S)", "S", "baselineOffset", 25.0);
    // Lowering is negative: \dn4 is 2 pt, and 2 of 10 pt gives -20 %.
    row("dn lowers by its distance", R"(\fs20\dn4 S)", "S", "baselineOffset", -20.0);
    row("wavy underline drawn wavy", R"(\ulwave W)", "W", "underlineStyle", int(QTextCharFormat::WaveUnderline));
    row("dotted underline drawn dotted", R"(\uld W)", "W", "underlineStyle", int(QTextCharFormat::DotLine));
    row("ulnone ends a kind", R"(\ulwave a\ulnone W)", "W", "underline", false);
    row("nosupersub", R"(\super a\nosupersub N)", "N", "vertical", int(QTextCharFormat::AlignNormal));
    row("centre", R"(\pard\qc C\par)", "C", "align", int(Qt::AlignHCenter));
    row("right", R"(\pard\qr R\par)", "R", "align", int(Qt::AlignRight));
    row("justify", R"(\pard\qj J\par)", "J", "align", int(Qt::AlignJustify));
    row("pard resets", R"(\pard\qc a\par\pard L\par)", "L", "align", int(Qt::AlignLeft));
    // Twips become pixels at 96 to the inch, 15 twips to a pixel: 720 / 15 is 48. The other
    // indents, the spacings and the tab stop below follow the same rule.
    row("left indent", R"(\pard\li720 L\par)", "L", "leftMargin", 48.0);
    row("right indent", R"(\pard\ri1440 R\par)", "R", "rightMargin", 96.0);
    row("first line", R"(\pard\fi-360\li720 F\par)", "F", "textIndent", -24.0);
    row("space before", R"(\pard\sb240 S\par)", "S", "topMargin", 16.0);
    row("space after", R"(\pard\sa120 S\par)", "S", "bottomMargin", 8.0);
    // With \slmult1 the value is relative to 240 for a single line: 360 / 240 is 150 %.
    row("line spacing multiple", R"(\pard\sl360\slmult1 S\par)", "S", "lineHeight", 150.0);
    // A negative value is an exact height, here 300 twips or 20 pixels; the sign is not part of
    // the height.
    row("line spacing exact", R"(\pard\sl-300\slmult0 S\par)", "S", "lineHeight", 20.0);
    row("tab stop", R"(\pard\tqr\tx1440 T\par)", "T", "tab", 96.0);
    // A paragraph takes the properties in force at its \par, so \qc after the text still centres
    // that text.
    row("properties of the paragraph at its end", R"(\pard a\qc\par)", "a", "align", int(Qt::AlignHCenter));
    // Style 2 builds on style 1 and adds italic, and style 3 is a character style. The rows below
    // use them to tell what is inherited and what is not.
    const QByteArray styles = R"({\stylesheet{\s1\qc\b\fs32 Titel;}{\s2\sbasedon1\i Unter;}{\*\cs3\ul Betont;}})";
    // A style gives a paragraph its paragraph properties; text has the
    // character formatting the file states with it, not the style's.
    QTest::addRow("style alignment") << (head + styles + R"(\pard\plain\s1 T\par})") << QStringLiteral("T")
                                     << QStringLiteral("align") << QVariant(int(Qt::AlignHCenter));
    // Style 2 states no alignment itself; the \qc has to come through \sbasedon1.
    QTest::addRow("alignment of the style based on") << (head + styles + R"(\pard\plain\s2 U\par})") << QStringLiteral("U")
                                                     << QStringLiteral("align") << QVariant(int(Qt::AlignHCenter));
    QTest::addRow("no bold from a paragraph style") << (head + styles + R"(\pard\plain\s1 T\par})") << QStringLiteral("T")
                                                    << QStringLiteral("bold") << QVariant(false);
    QTest::addRow("no size from a paragraph style") << (head + styles + R"(\pard\plain\s1 T\par})") << QStringLiteral("T")
                                                    << QStringLiteral("size") << QVariant(12.0);
    QTest::addRow("no italic from the style based on") << (head + styles + R"(\pard\plain\s2 U\par})") << QStringLiteral("U")
                                                       << QStringLiteral("italic") << QVariant(false);
    QTest::addRow("bold as the text states it") << (head + styles + R"(\pard\plain\s1\b T\par})") << QStringLiteral("T")
                                                << QStringLiteral("bold") << QVariant(true);
    QTest::addRow("no underline from a character style") << (head + styles + R"(a{\cs3 B}c})") << QStringLiteral("B")
                                                         << QStringLiteral("underline") << QVariant(false);
    // The style says \itap0, which outside a style would take the paragraph out of the table.
    // Applied as it stands, it would tear the cell's text out of its cell.
    QTest::addRow("a style keeps the paragraph in its table")
        << (head + R"({\stylesheet{\s4\itap0\qr Zelle;}}\trowd\cellx1000\pard\intbl\s4 Z\cell\row})")
        << QStringLiteral("Z") << QStringLiteral("inTable") << QVariant(true);
}

// Each row names one property, and the chain below reads it from the document. A new kind of
// property needs a branch here as well as its row.
void TestRtfReader::formatting()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, at);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);

    QTextDocument doc;
    QCOMPARE(readRtf(rtf, doc).status, RtfReadResult::Status::Ok);
    // One position serves both lookups: the character's format comes from it directly, the
    // paragraph's through the block that holds it.
    const int pos = positionOf(doc, at);
    QVERIFY2(pos >= 0, qPrintable(doc.toRawText()));
    const QTextCharFormat f = formatAt(doc, pos);
    const QTextBlockFormat b = doc.findBlock(pos).blockFormat();
    // Stays invalid if no branch matches, so a misspelt property name fails the comparison instead
    // of passing.
    QVariant actual;
    if (property == u"bold")
        actual = f.fontWeight() >= QFont::Bold;
    else if (property == u"italic")
        actual = f.fontItalic();
    else if (property == u"underline")
        actual = f.fontUnderline() || f.underlineStyle() != QTextCharFormat::NoUnderline;
    else if (property == u"underlineStyle")
        actual = int(f.underlineStyle());
    else if (property == u"baselineOffset")
        actual = f.baselineOffset();
    else if (property == u"strike")
        actual = f.fontStrikeOut();
    else if (property == u"size")
        actual = f.fontPointSize();
    else if (property == u"family")
        actual = f.fontFamilies().toStringList().value(0);
    else if (property == u"fg")
        actual = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : QString();
    else if (property == u"bg")
        actual = f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name() : QString();
    else if (property == u"vertical")
        actual = int(f.verticalAlignment());
    else if (property == u"align")
        actual = int(b.alignment() & Qt::AlignHorizontal_Mask);
    else if (property == u"leftMargin")
        actual = b.leftMargin();
    else if (property == u"rightMargin")
        actual = b.rightMargin();
    else if (property == u"textIndent")
        actual = b.textIndent();
    else if (property == u"topMargin")
        actual = b.topMargin();
    else if (property == u"bottomMargin")
        actual = b.bottomMargin();
    else if (property == u"lineHeight")
        actual = b.lineHeight();
    else if (property == u"tab")
        actual = b.tabPositions().value(0).position;
    else if (property == u"inTable")
        actual = QTextCursor(doc.findBlock(pos)).currentTable() != nullptr;
    // Compared as QVariant, so a row should give its value in the type the matching branch sets,
    // such as double for margins and int for alignments.
    QCOMPARE(actual, expected);
}

// Paragraphs whose marker is stored as text but which have no usable list behind them. The stored
// text is then all there is, so it must be shown as it stands.
void TestRtfReader::lists_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::addRow("listtext bullet in symbol font")
        << QByteArray(R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}\pard{\listtext\f1\'b7\tab}eins\par{\listtext\f1\'b7\tab}zwei\par})")
        << QStringLiteral("•\teins\n•\tzwei\n");
    QTest::addRow("listtext numbers")
        << QByteArray(R"({\rtf1\pard{\listtext 1.\tab}eins\par{\listtext 2.\tab}zwei})")
        << QStringLiteral("1.\teins\n2.\tzwei");
    QTest::addRow("pntext of a paragraph without numbering")
        << QByteArray(R"({\rtf1\pard{\pntext\f0 a)\tab}eins\par})") << QStringLiteral("a)\teins\n");
    // \ls23 points to no list in the file. The number cannot be worked out, so the stored 10. is
    // kept and not counted anew from 1.
    QTest::addRow("listtext of a list the file does not define")
        << QByteArray(R"({\rtf1\pard{\listtext 10.\tab}\ls23\ilvl0 eins\par})") << QStringLiteral("10.\teins\n");
    QTest::addRow("listtext of list number 0 the file does not define")
        << QByteArray(R"({\rtf1\pard{\listtext 1.\tab}\ls0\ilvl0 eins\par})") << QStringLiteral("1.\teins\n");
    // 61623 is U+F0B7, the private code of the Symbol bullet. It has to become a real bullet, and
    // \'3f after it is just the fallback.
    QTest::addRow("bullet as private-use symbol")
        << QByteArray(R"({\rtf1\pard{\listtext\u61623\'3f\tab}eins})") << QStringLiteral("•\teins");
}

void TestRtfReader::lists()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(textOf(rtf), text);
}

// Lists of many items: every paragraph stays an item of its kind and
// level, numbers count on through the whole list, and all of it comes back
// the same after writing.
void TestRtfReader::longLists_data()
{
    // One paragraph's RTF, which the test repeats; the numbers in it must come from counting, as
    // the row gives no number itself.
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("lastNumber"); // empty for bullets

    QTest::addRow("bullets of the list table")
        << QByteArray(R"(\pard\ls1\ilvl0 Punkt\par)") << int(QTextListFormat::ListDisc) << QString();
    QTest::addRow("numbers of the list table")
        << QByteArray(R"(\pard\ls2\ilvl0 Zahl\par)") << int(QTextListFormat::ListDecimal) << QStringLiteral("300.");
    QTest::addRow("old-style bullets")
        << QByteArray(R"({\pntext\'b7\tab}\pard{\*\pn\pnlvlblt{\pntxtb\'b7}}Alt\par)")
        << int(QTextListFormat::ListDisc) << QString();
}

// Builds one document of 300 equal items and checks it twice, once as read and once after writing
// and reading again.
void TestRtfReader::longLists()
{
    QFETCH(QByteArray, item);
    QFETCH(int, style);
    QFETCH(QString, lastNumber);
    constexpr int items = 300;
    // Defines a bullet list and a numbered list, reached as \ls1 and \ls2 through the override
    // table. The old-style row uses neither; its definitions stand in the paragraph.
    QByteArray rtf = R"({\rtf1{\*\listtable{\list\listtemplateid1{\listlevel\levelnfc23{\leveltext\'01\u8226 ?;}{\levelnumbers;}}\listid7})"
                     R"({\list\listtemplateid2{\listlevel\levelnfc0{\leveltext\'02\'00.;}{\levelnumbers\'01;}}\listid8}})"
                     R"({\*\listoverridetable{\listoverride\listid7\listoverridecount0\ls1}{\listoverride\listid8\listoverridecount0\ls2}})";
    for (int i = 0; i < items; ++i)
        rtf += item + '\n';
    // A paragraph outside the list at the end, so that the last item is followed by something and
    // the count must stop at 300.
    rtf += "\\pard Ende}";

    // Gives an empty string if the document is right and otherwise a message naming the first
    // fault. A QCOMPARE against an empty string then prints that message.
    const auto check = [&](QTextDocument &doc) {
        int found = 0;
        QString last;
        // -1 until the first item has been seen; from then on all items must have the indent of
        // the one before.
        int indent = -1;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            QTextList *list = b.textList();
            if (!list)
                continue;
            ++found;
            if (list->format().style() != style)
                return QStringLiteral("Absatz %1: Art %2").arg(b.blockNumber()).arg(list->format().style());
            if (indent >= 0 && list->format().indent() != indent)
                return QStringLiteral("Absatz %1: Ebene %2").arg(b.blockNumber()).arg(list->format().indent());
            indent = list->format().indent();
            // Overwritten by every item, so after the loop it holds the marker of the last one.
            // For the numbered list that must be 300., which shows that the count never started
            // over.
            last = list->itemText(b);
        }
        if (found != items)
            return QStringLiteral("%1 Punkte statt %2").arg(found).arg(items);
        // Bullets have no number to compare, so their rows leave it empty and skip this step.
        if (!lastNumber.isEmpty() && last != lastNumber)
            return QStringLiteral("letzte Nummer %1").arg(last);
        return QString();
    };
    QTextDocument doc;
    readRtf(rtf, doc);
    QCOMPARE(check(doc), QString());
    QTextDocument again;
    // The second document comes from the writer's output alone, so whatever the writer leaves out
    // of a list shows here.
    readRtf(writeRtf(doc), again);
    QCOMPARE(check(again), QString());
}

namespace {

// Every paragraph as "text:level/style/number" (its list's indent, its
// QTextListFormat::Style and the number or bullet shown, with "@first"
// where the list's first number is not 1), "text:-" outside lists, apart
// by "|".
QString listsOf(const QTextDocument &doc)
{
    // The last \par of a file leaves an empty paragraph behind it, which is why the expected
    // strings end in |:-.
    QStringList seen;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextList *l = b.textList();
        // Paragraphs outside lists get a default format; its values are not shown, since the
        // expression below prints a dash for them.
        const QTextListFormat f = l ? l->format() : QTextListFormat();
        seen << b.text() + u':'
                + (l ? QStringLiteral("%1/%2/%3").arg(f.indent()).arg(int(f.style())).arg(l->itemText(b))
                           + (f.hasProperty(rtf::ListStart) ? QStringLiteral("@%1").arg(f.intProperty(rtf::ListStart))
                                                            : QString())
                     : QStringLiteral("-"));
    }
    return seen.join(u'|');
}

} // namespace

// Lists become the editor's lists with their levels, kinds and numbers (not
// numbers typed as text), and come back the same from what the writer made.
void TestRtfReader::listStructure_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("lists");

    // A list of three levels: decimal, bullet and lower-case letter. The third level's text names
    // level 0, a dot, its own number and a dot, so it shows the outer number too. The outermost
    // group stays open for the rows to close.
    const QByteArray listTables = R"({\rtf1{\*\listtable{\list\listtemplateid1{\listlevel\levelnfc0{\leveltext\'02\'00.;}{\levelnumbers\'01;}}"
                                  R"({\listlevel\levelnfc23{\leveltext\'01\u8226 ?;}{\levelnumbers;}}{\listlevel\levelnfc4{\leveltext\'04\'00.\'02.;}{\levelnumbers;}}\listid7}})"
                                  R"({\*\listoverridetable{\listoverride\listid7\listoverridecount0\ls3}})";
    // The styles are Qt's numbers: -4 decimal, -1 disc, -5 lower-case letters. The item tief comes
    // after zwei, so its marker is 2.a., and a bullet's marker text is just the dot. The stored
    // \listtext must not appear in the paragraph text as well.
    QTest::addRow("list table: levels and kinds, numbers not as text")
        << listTables + R"(\pard\ls3\ilvl0\li720\fi-360{\listtext 1.\tab}eins\par\pard\ls3\ilvl1{\listtext\'b7\tab}unter\par\pard\ls3\ilvl0{\listtext 2.\tab}zwei\par\pard\ls3\ilvl2{\listtext 2.a.\tab}tief\par})"
        << "eins:1/-4/1.|unter:2/-1/.|zwei:1/-4/2.|tief:3/-5/2.a.|:-";
    // The level has neither number nor text. The paragraph still belongs to a list, with the
    // undefined style 0 and an empty marker, so its level is not lost.
    QTest::addRow("list table: a level without a number has no marker")
        << QByteArray(R"({\rtf1{\*\listtable{\list\listtemplateid1{\listlevel\levelnfc255{\leveltext \'00;}{\levelnumbers;}}\listid1}})"
                      R"({\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls1}})"
                      R"(\pard\ls1\ilvl0{\listtext\tab}Kapitel\par\pard Text\par})")
        << "Kapitel:1/0/|Text:-|:-";
    // Number 0 is a list like any other if the override table defines it. The second paragraph has
    // no \pard, so it stays in the list and counts on to 2.
    QTest::addRow("list number 0 of the override table is a list")
        << QByteArray(R"({\rtf1{\*\listtable{\list\listtemplateid1{\listlevel\levelnfc0{\leveltext\'02\'00.;}{\levelnumbers\'01;}}\listid1}})"
                      R"({\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls0}})"
                      R"(\pard{\listtext 1.\tab}\ls0\ilvl0 eins\par{\listtext 2.\tab}zwei\par\pard Text\par})")
        << "eins:1/-4/1.|zwei:1/-4/2.|Text:-|:-";
    // The first override replaces a whole level, turning numbers into a bullet. The third changes
    // just the start of list 9 from 3 to 7, and \ls2 uses that list unchanged. The marker text
    // counts from 1 while the first number is kept beside it, so the third item reads 1.@3; the
    // level below, however, shows the real 3 in 3.a).
    QTest::addRow("an override's own level and first numbers take the list's place")
        << QByteArray(R"({\rtf1{\*\listtable{\list\listtemplateid1\listsimple{\listlevel\levelnfc0\levelstartat0{\leveltext\'01*;}{\levelnumbers;}}\listid-2})"
                      R"({\list\listtemplateid2{\listlevel\levelnfc0\levelstartat3{\leveltext\'02\'00.;}{\levelnumbers\'01;}})"
                      R"({\listlevel\levelnfc4{\leveltext\'04\'00.\'01);}{\levelnumbers\'01\'03;}}\listid9}})"
                      R"({\*\listoverridetable{\listoverride\listid-2\listoverridecount1{\lfolevel\listoverrideformat{\listlevel\levelnfc23)"
                      R"(\levelstartat1{\leveltext\'01\u-3913 ?;}{\levelnumbers;}\f3\fi-283\li283}}\ls1})"
                      R"({\listoverride\listid9\listoverridecount0\ls2})"
                      R"({\listoverride\listid9\listoverridecount2{\lfolevel\listoverridestartat\levelstartat7}{\lfolevel}\ls3}})"
                      R"(\pard\ls1\ilvl0 Punkt\par\pard\ls2\ilvl0 drei\par\pard\ls2\ilvl1 unter\par\pard\ls3\ilvl0 sieben\par})")
        << "Punkt:1/-1/.|drei:1/-4/1.@3|unter:2/-5/3.a)|sieben:1/-4/1.@7|:-";
    // The inner level starts over under each outer item: after zwei it is 2.1. and then 2.2., not
    // 2.2. and 2.3. The writer must not break this by making separate lists of the levels.
    QTest::addRow("numbers of the levels above count on in the written file")
        << QByteArray(R"({\rtf1{\*\listtable{\list\listtemplateid1{\listlevel\levelnfc0{\leveltext\'02\'00.;}{\levelnumbers\'01;}})"
                      R"({\listlevel\levelnfc0{\leveltext\'04\'00.\'01.;}{\levelnumbers\'01\'03;}}\listid5}})"
                      R"({\*\listoverridetable{\listoverride\listid5\listoverridecount0\ls1}})"
                      R"(\pard\ls1\ilvl0 eins\par\pard\ls1\ilvl1 unter\par\pard\ls1\ilvl0 zwei\par\pard\ls1\ilvl1 darunter\par)"
                      R"(\pard\ls1\ilvl1 daneben\par})")
        << "eins:1/-4/1.|unter:2/-4/1.1.|zwei:1/-4/2.|darunter:2/-4/2.1.|daneben:2/-4/2.2.|:-";
    // Numbering stated in the paragraph itself by \pn. A paragraph without \pard keeps it, so
    // weiter is number 3. \pnlvl2 moves to the second level with brackets around the letter, and
    // \pnlvlcont marks a paragraph without a number, which ends up outside the list.
    QTest::addRow("old-style numbering")
        << QByteArray(R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Symbol;}}\pard{\pntext\f1 \'b7\tab}{\*\pn\pnlvlblt\pnf1{\pntxtb \'b7}}eins\par)"
                      R"(\pard{\*\pn\pnlvlblt\pnf1{\pntxtb \'b7}}zwei\par\pard{\pntext 1.\tab}{\*\pn\pnlvlbody\pndec{\pntxta .}}drei\par)"
                      R"(\pard{\*\pn\pnlvlbody\pndec{\pntxta .}}vier\par{\pntext 3.\tab}weiter\par)"
                      R"(\pard{\*\pn\pnlvl2\pnlcltr{\pntxtb (}{\pntxta )}}tief\par{\*\pn\pnlvlcont}ohne\par)"
                      R"(\pard normal\par})")
        << "eins:1/-1/.|zwei:1/-1/.|drei:1/-4/1.|vier:1/-4/2.|weiter:1/-4/3.|tief:2/-5/(a)|ohne:-|normal:-|:-";
    // The start 4 is stored beside the list, so the markers read i. and ii. with @4, and the
    // stored v. is not used as text.
    QTest::addRow("old-style numbering from a first number")
        << QByteArray(R"({\rtf1\pard{\*\pn\pnlvlbody\pnlcrm\pnstart4{\pntxta .}}vier\par{\pntext v.\tab}weiter\par})")
        << "vier:1/-7/i.@4|weiter:1/-7/ii.@4|:-";
}

// The same expected string is used before and after writing. A list that comes back with another
// level, kind, marker or first number fails in the second half.
void TestRtfReader::listStructure()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, lists);
    QTextDocument doc;
    QCOMPARE(readRtf(rtf, doc).status, RtfReadResult::Status::Ok);
    QCOMPARE(listsOf(doc), lists);
    QTextDocument again;
    QCOMPARE(readRtf(writeRtf(doc), again).status, RtfReadResult::Status::Ok);
    QCOMPARE(listsOf(again), lists);
}

// What the file gives that the editor now shows or keeps: each case a small
// file and what must hold of the document read from it.
void TestRtfReader::showsWhatTheFileGives_data()
{
    // The check is a function in the test data, since each case looks at something different. It
    // returns an empty string when right and otherwise a short message of what it found.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<std::function<QString(QTextDocument &)>>("check"); // empty when right

    using Check = std::function<QString(QTextDocument &)>;
    // A width of 30 twips is 2 pixels. The left side names no border and must be drawn without
    // one, and the table's own frame has to be 0 or it would draw lines around every cell.
    QTest::addRow("cell borders, widths and colours")
        << QByteArray(R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;}\trowd\clbrdrt\brdrs\brdrw30\brdrcf1\clbrdrb\brdrdb\brdrw10\clcbpat2\clvertalc\cellx1000\pard\intbl a\cell\row})")
        << Check([](QTextDocument &doc) -> QString {
               QTextTable *t = firstTable(doc);
               if (!t)
                   return QStringLiteral("keine Tabelle");
               const QTextTableCellFormat f = t->cellAt(0, 0).format().toTableCellFormat();
               if (t->format().border() != 0)
                   return QStringLiteral("Tabellenrahmen %1").arg(t->format().border());
               if (f.topBorder() != 2 || f.topBorderStyle() != QTextFrameFormat::BorderStyle_Solid
                   || f.topBorderBrush().color() != QColor(255, 0, 0))
                   return QStringLiteral("oben %1 %2 %3").arg(f.topBorder()).arg(f.topBorderStyle()).arg(f.topBorderBrush().color().name());
               if (f.bottomBorderStyle() != QTextFrameFormat::BorderStyle_Double)
                   return QStringLiteral("unten %1").arg(f.bottomBorderStyle());
               if (f.leftBorderStyle() != QTextFrameFormat::BorderStyle_None)
                   return QStringLiteral("links %1").arg(f.leftBorderStyle());
               if (f.background().color() != QColor(0, 0, 255) || f.verticalAlignment() != QTextCharFormat::AlignMiddle)
                   return QStringLiteral("Schattierung/Ausrichtung");
               return {};
           });
    // Qt has no triple, thick-thin or wavy lines, so these are drawn as double or solid. The
    // file's own words are kept beside them, and the second half of the check looks for those
    // words in the written file.
    QTest::addRow("border styles drawn as the nearest line keep their words")
        << QByteArray(R"({\rtf1\trowd\clbrdrt\brdrtriple\clbrdrb\brdrtnthlg\brdrw30\clbrdrl\brdrwavy\clbrdrr\brdrdashsm\cellx1000\pard\intbl a\cell\row})")
        << Check([](QTextDocument &doc) -> QString {
               QTextTable *t = firstTable(doc);
               if (!t)
                   return QStringLiteral("keine Tabelle");
               const QTextTableCellFormat f = t->cellAt(0, 0).format().toTableCellFormat();
               if (f.topBorderStyle() != QTextFrameFormat::BorderStyle_Double
                   || f.bottomBorderStyle() != QTextFrameFormat::BorderStyle_Double
                   || f.leftBorderStyle() != QTextFrameFormat::BorderStyle_Solid
                   || f.rightBorderStyle() != QTextFrameFormat::BorderStyle_Dashed)
                   return QStringLiteral("Linien %1 %2 %3 %4").arg(f.topBorderStyle()).arg(f.bottomBorderStyle())
                       .arg(f.leftBorderStyle()).arg(f.rightBorderStyle());
               const QByteArray out = writeRtf(doc);
               for (const char *w : {"\\clbrdrt\\brdrtriple", "\\clbrdrb\\brdrtnthlg\\brdrw30", "\\clbrdrl\\brdrwavy",
                                     "\\clbrdrr\\brdrdashsm"})
                   if (!out.contains(w))
                       return QString::fromLatin1(w) + QStringLiteral(" fehlt");
               return {};
           });
    // The cells begin with an empty paragraph, in one of them inside a group that changes the
    // formatting. The border belongs to the cell and must still be there after such a start, so
    // all three cells are looked at.
    QTest::addRow("cells beginning with an empty paragraph keep their lines")
        << QByteArray(R"({\rtf1\trowd\clbrdrb\brdrs\brdrw10\cellx1000\clbrdrb\brdrs\brdrw10\cellx2000\clbrdrb\brdrs\brdrw10\cellx3000)"
                      R"(\pard\intbl\par\cell\pard\intbl{\b\par}{\cell}\pard\intbl\par x\cell\row})")
        << Check([](QTextDocument &doc) -> QString {
               QTextTable *t = firstTable(doc);
               if (!t || t->columns() != 3)
                   return QStringLiteral("keine Tabelle");
               for (int c = 0; c < 3; ++c) {
                   const QTextTableCellFormat f = t->cellAt(0, c).format().toTableCellFormat();
                   if (f.bottomBorderStyle() != QTextFrameFormat::BorderStyle_Solid || f.bottomBorder() <= 0)
                       return QStringLiteral("Zelle %1 ohne Linie unten").arg(c + 1);
               }
               return {};
           });
    QTest::addRow("a table without lines has none")
        << QByteArray(R"({\rtf1\trowd\cellx1000\cellx2000\pard\intbl a\cell b\cell\row})")
        << Check([](QTextDocument &doc) -> QString {
               QTextTable *t = firstTable(doc);
               if (!t)
                   return QStringLiteral("keine Tabelle");
               const QTextTableCellFormat f = t->cellAt(0, 1).format().toTableCellFormat();
               return t->format().border() == 0 && f.topBorderStyle() == QTextFrameFormat::BorderStyle_None
                   ? QString()
                   : QStringLiteral("Linien gezeichnet");
           });
    // A negative \trrh means an exact height and a positive one a minimum, so the sign has to be
    // kept with the number.
    QTest::addRow("row height kept")
        << QByteArray(R"({\rtf1\trowd\trrh-400\cellx1000\pard\intbl a\cell\row})")
        << Check([](QTextDocument &doc) -> QString {
               QTextTable *t = firstTable(doc);
               return t && t->cellAt(0, 0).format().intProperty(rtf::RowHeight) == -400 ? QString()
                                                                                         : QStringLiteral("Zeilenhöhe fehlt");
           });
    // Boundaries are measured from each row's left edge: 1000 + 108 is 1108 and 2000 + 108 is
    // 2108, the same as in the second row. Taken without the edge, the two rows would give more
    // than two columns.
    QTest::addRow("rows begin at their left edge")
        << QByteArray(R"({\rtf1\trowd\trleft-108\cellx1000\cellx2000\pard\intbl a\cell b\cell\row)"
                      R"(\trowd\cellx1108\cellx2108\pard\intbl c\cell d\cell\row})")
        << Check([](QTextDocument &doc) -> QString {
               // The first row's first cell is 1,108 twips wide: both rows
               // have the same cells.
               QTextTable *t = firstTable(doc);
               if (!t || t->columns() != 2)
                   return QStringLiteral("Spalten %1").arg(t ? t->columns() : 0);
               // Column widths are in pixels, 1108 / 15 or about 73.87, so a small tolerance
               // replaces an exact comparison.
               const double first = t->format().columnWidthConstraints().value(0).rawValue();
               if (qAbs(first - 1108 / 15.0) > 0.01)
                   return QStringLiteral("erste Spalte %1").arg(first);
               // The edge is stored on the row that states one; the second row must not inherit it
               // from the first.
               if (t->cellAt(0, 0).format().intProperty(rtf::RowLeft) != -108
                   || t->cellAt(1, 0).format().hasProperty(rtf::RowLeft))
                   return QStringLiteral("linker Rand");
               return writeRtf(doc).contains("\\trleft-108") ? QString() : QStringLiteral("\\trleft fehlt");
           });
    // A page break becomes a property of the paragraph that follows it. The control character
    // written as \'01 is kept as text, whereas a raw control byte in the file is dropped.
    QTest::addRow("page break, capitals, tab leaders, control characters")
        << QByteArray(R"({\rtf1\pard a\page\pard\tldot\tx720 {\caps b}{\scaps c}\'01\par})")
        << Check([](QTextDocument &doc) -> QString {
               const QTextBlock second = doc.begin().next();
               if (!(second.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
                   return QStringLiteral("kein Seitenumbruch");
               if (second.blockFormat().stringProperty(rtf::TabLeaders) != QStringLiteral("."))
                   return QStringLiteral("Füllzeichen");
               if (second.text() != QStringLiteral("bc\u0001"))
                   return second.text();
               QTextCursor c(second);
               // After one step the cursor reports the first letter's format and after the next
               // step the second letter's.
               c.movePosition(QTextCursor::NextCharacter);
               if (c.charFormat().fontCapitalization() != QFont::AllUppercase)
                   return QStringLiteral("Großbuchstaben");
               c.movePosition(QTextCursor::NextCharacter);
               return c.charFormat().fontCapitalization() == QFont::SmallCaps ? QString() : QStringLiteral("Kapitälchen");
           });
    // The characters turned into Unicode must leave the symbol font, while the private one needs
    // that font to be drawn at all.
    QTest::addRow("symbol font text drawn in a font that has its characters")
        << QByteArray(R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}{\f2\fcharset2 Wingdings;}}\pard\f0 x{\f1 ab}{\f2 \'fc}{\f2 \'24}\par})")
        << Check([](QTextDocument &doc) -> QString {
               // The Symbol font and Wingdings have no glyphs at the Unicode
               // characters (and none at all on most systems); a character
               // that stayed private keeps its font.
               QString text;
               for (QTextBlock::iterator it = doc.begin().begin(); !it.atEnd(); ++it) {
                   const QString family = it.fragment().charFormat().fontFamilies().toStringList().value(0);
                   const bool symbolFont = family == QLatin1String("Symbol") || family == QLatin1String("Wingdings");
                   // A fragment has to be in a symbol font exactly if it holds the private
                   // character; either one without the other is a fault.
                   if (symbolFont != it.fragment().text().contains(QChar(0xF024)))
                       return it.fragment().text() + QStringLiteral(" in ") + family;
                   text += it.fragment().text();
               }
               return text == QStringLiteral("xαβ✓\uF024") ? QString() : text;
           });
    // A plain section break gives a page break, while \sbknone and \sbkcol do not. After c a \par
    // comes before the \sect, so the mark of that section stands in an empty paragraph of its own.
    QTest::addRow("a section starts a new page unless it goes on on the same one")
        << QByteArray(R"({\rtf1\ftnrstpg\aftnnrlc\pard a\sect\sectd b\sect\sectd\sbknone c\par\sect\sectd\sbkcol d\sect})")
        << Check([](QTextDocument &doc) -> QString {
               QStringList seen;
               for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
                   seen << b.text() + ((b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                                           ? QStringLiteral("/Seite") : QString());
               // Each section's last paragraph ends in the mark that keeps the break.
               if (seen.join(u' ') != QStringLiteral("a\uFFFC b\uFFFC/Seite c \uFFFC d\uFFFC "))
                   return seen.join(u' ');
               // How footnotes are numbered goes with the page layout.
               const QByteArray layout = doc.rootFrame()->frameFormat().property(rtf::PageLayout).toByteArray();
               return layout.contains("\\ftnrstpg") && layout.contains("\\aftnnrlc") ? QString() : QString::fromLatin1(layout);
           });
    // Qt draws a list marker in the character format of the paragraph itself, not of its first
    // letter. That format must therefore have the 18 pt and the font of the text, even where the
    // file gives the \listtext first.
    QTest::addRow("bullets in the size of their item's text, the first one too")
        << QByteArray(R"({\rtf1{\fonttbl{\f0 Arial;}}{\*\listtable{\list\listtemplateid1{\listlevel\levelnfc23{\leveltext\'01\u8226 ?;}{\levelnumbers;}}\listid1}})"
                      R"({\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls1}})"
                      R"(\pard\ls1\ilvl0\f0\fs36 {\listtext\'95\tab}eins\par\pard\ls1\ilvl0 zwei\par})")
        << Check([](QTextDocument &doc) -> QString {
               for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
                   // Paragraphs outside the list and the empty one at the end have no item text to
                   // compare with.
                   if (!b.textList() || b.begin() == b.end())
                       continue;
                   const QTextCharFormat marker = b.charFormat();
                   if (marker.fontPointSize() != 18 || !marker.fontFamilies().toStringList().contains(QStringLiteral("Arial")))
                       return QStringLiteral("%1: Zeichen in %2 pt %3")
                           .arg(b.text())
                           .arg(marker.fontPointSize())
                           .arg(marker.fontFamilies().toStringList().join(u','));
               }
               return {};
           });
    // The numbers of paragraph and character styles stay with the text, and the style sheet goes
    // back into the file unchanged. The heading's style is bold but its text does not say so,
    // hence it must not be shown bold.
    QTest::addRow("styles of paragraphs and runs kept with the style sheet")
        << QByteArray(R"({\rtf1{\stylesheet{\s0 Normal;}{\s1\qc\sb240\b\fs32 heading 1;}{\*\cs5\i Betont;}})"
                      R"(\pard\plain\s1\qc\sb240\fs32 Kopf\par\pard\plain Text {\cs5\i schr\'e4g}\par})")
        << Check([](QTextDocument &doc) -> QString {
               const QTextBlock head = doc.begin();
               if (head.blockFormat().intProperty(rtf::ParagraphStyle) != 1 || head.next().blockFormat().hasProperty(rtf::ParagraphStyle))
                   return QStringLiteral("Absatzvorlagen");
               if (head.charFormat().fontWeight() >= QFont::Bold)
                   return QStringLiteral("fett aus der Vorlage");
               QTextCursor c(head.next());
               // At the end of the paragraph the cursor reports the last letter, which lies in the
               // run with the character style.
               c.movePosition(QTextCursor::EndOfBlock);
               if (c.charFormat().intProperty(rtf::CharacterStyle) != 5 || !c.charFormat().fontItalic())
                   return QStringLiteral("Zeichenvorlage");
               const QByteArray out = writeRtf(doc);
               // The paragraph states what it has where its style has
               // more: a reader takes the style's properties otherwise.
               for (const char *w : {"{\\stylesheet{\\s0 Normal;}{\\s1\\qc\\sb240\\b\\fs32 heading 1;}",
                                     "\\s1\\qc\\li0\\ri0\\fi0\\sb240\\sa0\\sl240\\slmult1", "\\plain\\cs5"})
                   if (!out.contains(w))
                       return QString::fromLatin1(w) + QStringLiteral(" fehlt in ") + QString::fromLatin1(out);
               return {};
           });
    // The editor counts 9, 10 without the leading zero. The numbering kind, the start and the
    // blank after the number are kept beside the list, so the writer can give them back; the last
    // string looked for is the stored marker of the second item.
    QTest::addRow("numbers the editor shows as plain numbers keep their kind and what follows them")
        << QByteArray(R"({\rtf1{\*\listtable{\list\listtemplateid1{\listlevel\levelnfc22\levelfollow1\levelstartat9)"
                      R"({\leveltext\'02\'00.;}{\levelnumbers\'01;}}\listid1}})"
                      R"({\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls1}})"
                      R"(\pard\ls1\ilvl0{\listtext 09. }neun\par\pard\ls1\ilvl0{\listtext 10. }zehn\par})")
        << Check([](QTextDocument &doc) -> QString {
               const QByteArray out = writeRtf(doc);
               for (const char *w : {"\\levelnfc22\\levelnfcn22", "\\levelfollow1", "\\levelstartat9", "10. }"})
                   if (!out.contains(w))
                       return QString::fromLatin1(w) + QStringLiteral(" fehlt in ") + QString::fromLatin1(out);
               return {};
           });
    // The size stands before the \par of a paragraph without text, so no character can carry it;
    // it has to be found in the paragraph's own character format, \fs40 being 20 pt.
    QTest::addRow("an empty paragraph keeps its own size")
        << QByteArray(R"({\rtf1\pard\fs40\par\fs20 text\par})")
        << Check([](QTextDocument &doc) -> QString {
               return doc.begin().charFormat().fontPointSize() == 20 ? QString()
                                                                     : QString::number(doc.begin().charFormat().fontPointSize());
           });
}

// Runs the row's check on the document as read and on the one read from the writer's output. A
// check must therefore look at things that survive writing, and may call writeRtf itself.
void TestRtfReader::showsWhatTheFileGives()
{
    QFETCH(QByteArray, rtf);
    QFETCH(std::function<QString(QTextDocument &)>, check);
    QTextDocument doc;
    QCOMPARE(readRtf(rtf, doc).status, RtfReadResult::Status::Ok);
    // Kept in a variable so that the message of the check becomes the failure text.
    const QString fault = check(doc);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Written and read again, the document is the same.
    QTextDocument again;
    readRtf(writeRtf(doc), again);
    QCOMPARE(check(again), QString());
}

void TestRtfReader::tables()
{
    // The line breaks inside this string are ignored by the reader; they are there for legibility.
    const QByteArray rtf = R"({\rtf1\ansi vor\par
\trowd\cellx1440\cellx2880\cellx4320
\pard\intbl A\cell\pard\intbl {\b B}\cell\pard\intbl C1\par C2\cell\row
\trowd\cellx1440\cellx2880\cellx4320
\pard\intbl D\cell\pard\intbl E\cell\pard\intbl F\cell\row
\pard nach\par})";
    QTextDocument doc;
    QCOMPARE(readRtf(rtf, doc).status, RtfReadResult::Status::Ok);
    QTextTable *table = firstTable(doc);
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 3);
    // Stands in for the helper of the same name within this test: it uses the table found above
    // and turns paragraph separators into |, so a cell with two paragraphs reads C1|C2.
    auto cellText = [&](int r, int c) {
        QTextCursor cur = table->cellAt(r, c).firstCursorPosition();
        cur.setPosition(table->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cur.selectedText().replace(QChar::ParagraphSeparator, u'|');
    };
    QCOMPARE(cellText(0, 0), QStringLiteral("A"));
    QCOMPARE(cellText(0, 1), QStringLiteral("B"));
    QCOMPARE(cellText(0, 2), QStringLiteral("C1|C2"));
    QCOMPARE(cellText(1, 2), QStringLiteral("F"));
    QVERIFY(formatAt(doc, table->cellAt(0, 1).firstPosition()).fontWeight() >= QFont::Bold);
    // Column widths follow \cellx (1440 twips = 96 pixels).
    QCOMPARE(table->format().columnWidthConstraints().value(1).rawValue(), 96.0);
    // The text around the table stays outside it.
    const QString text = klartext(doc);
    // The table must neither swallow the paragraph before it nor the one after, even though \pard
    // is all that ends the table.
    QVERIFY2(text.startsWith(u"vor\n") && text.contains(u"\nnach"), qPrintable(text));
    QVERIFY(!table->cellAt(0, 0).isValid() || doc.find(QStringLiteral("nach")).position() > table->lastPosition());

    // Rows with more cells than the definition, and \cell without \intbl.
    QTextDocument grown;
    // One boundary but three cells: the table grows to the cells, so no text is dropped.
    readRtf(R"({\rtf1\trowd\cellx1000\intbl a\cell b\cell c\cell\row\pard x})", grown);
    QTextTable *t2 = qobject_cast<QTextTable *>(grown.rootFrame()->childFrames().value(0));
    QVERIFY(t2);
    QCOMPARE(t2->columns(), 3);
    // Outside a table \cell has no cell to end, so it becomes a tab and keeps the two texts apart.
    QCOMPARE(textOf(R"({\rtf1 a\cell b})"), QStringLiteral("a\tb"));

    // A very long table goes on in further tables, every row in order.
    QByteArray longTable = "{\\rtf1 ";
    for (int r = 0; r < 2500; ++r)
        longTable += "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a" + QByteArray::number(r) + "\\cell b\\cell\\row\n";
    longTable += "\\pard ende}";
    QTextDocument big;
    const RtfReadResult r = readRtf(longTable, big);
    QCOMPARE(r.status, RtfReadResult::Status::Ok);
    // Splitting a long table is reported as a loss, as the document no longer has the one table of
    // the file. It must be the sole loss, so the rows themselves are complete.
    QCOMPARE(r.losses, rtf::Losses(rtf::Loss::LongTablesSplit));
    // The rows are summed over all the tables, as the split is allowed but no row may be missing
    // or doubled.
    int rows = 0;
    for (QTextFrame *f : big.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            rows += t->rows();
    QCOMPARE(rows, 2500);
    // Two cells per row, one line each: the first cell of row r is at 2 * r, so a1999 is at 3998
    // and the last b at 2 * 2499 + 1 = 4999. A wrong order around a split would shift these.
    const QStringList cells = klartext(big).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(cells.value(0), QStringLiteral("a0"));
    QCOMPARE(cells.value(2 * 1999), QStringLiteral("a1999"));
    QCOMPARE(cells.value(2 * 2499 + 1), QStringLiteral("b"));
    QCOMPARE(cells.last(), QStringLiteral("ende"));
}

// Tables far larger than real ones. The reader keeps columns, rows and cells within fixed bounds,
// puts the rest in as text, and names in the losses which bound was met.
void TestRtfReader::hostileTablesAreBounded_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("cells");        // cells of text in the file, "z0" ...
    QTest::addColumn<int>("tables");
    QTest::addColumn<int>("columns");      // of the first table
    QTest::addColumn<rtf::Losses>("losses");

    // Each row of cells z0, z1, ... with the row's own \cellx or none.
    auto rows = [](int rowCount, int cellsPerRow, int cellxPerRow) {
        // The cell number runs on through all rows, so every cell has its own text and the test
        // can check order and completeness by counting.
        QByteArray r = "{\\rtf1\\ansi ";
        int n = 0;
        for (int row = 0; row < rowCount; ++row) {
            r += "\\trowd";
            for (int i = 1; i <= cellxPerRow; ++i)
                r += "\\cellx" + QByteArray::number(i * 100);
            r += "\\pard\\intbl ";
            for (int i = 0; i < cellsPerRow; ++i)
                r += "z" + QByteArray::number(n++) + "\\cell ";
            r += "\\row\n";
        }
        return r + "\\pard Ende}";
    };
    // The table stops at rtf::maxColumns; the cells beyond go into the last cell as text, which
    // the loss flag reports.
    QTest::addRow("a row of 3,000 cells, each with its boundary")
        << rows(1, 3000, 3000) << 3000 << 1 << rtf::maxColumns << rtf::Losses(rtf::Loss::WideRowsAsText);
    // The bound must hold for the cells themselves and not only for the boundaries a row defines.
    QTest::addRow("5,000 \\cell in a row of one boundary")
        << rows(1, 5000, 1) << 5000 << 1 << rtf::maxColumns << rtf::Losses(rtf::Loss::WideRowsAsText);
    QTest::addRow("wide rows, one after the other")
        << rows(30, 300, 0) << 9000 << 1 << rtf::maxColumns << rtf::Losses(rtf::Loss::WideRowsAsText);
    // 1700 rows of 128 make 217,600 cells. Each row is within the column bound, so the rows are
    // split into two tables first and what exceeds the number of cells for a document follows as
    // text; both losses are named.
    QTest::addRow("more cells than a document may have in tables")
        << rows(1700, 128, 128) << 1700 * 128 << 2 << 128
        << (rtf::Loss::LongTablesSplit | rtf::Loss::CellsAsText);
    // The exact limit is still allowed: the same width as the bound gives a whole table and no
    // loss.
    QTest::addRow("a row at the bound stays whole")
        << rows(2, rtf::maxColumns, 0) << 2 * rtf::maxColumns << 1 << rtf::maxColumns << rtf::Losses();
}

void TestRtfReader::hostileTablesAreBounded()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, cells);
    QFETCH(int, tables);
    QFETCH(int, columns);
    QFETCH(rtf::Losses, losses);

    QTextDocument doc;
    const RtfReadResult r = readRtf(rtf, doc);
    QCOMPARE(r.status, RtfReadResult::Status::Ok);
    QCOMPARE(r.losses, losses);
    const QList<QTextTable *> all = tablesOf(doc);
    QCOMPARE(all.size(), tables);
    QCOMPARE(all.first()->columns(), columns);
    for (QTextTable *t : all)
        QVERIFY(t->columns() <= rtf::maxColumns && t->rows() <= rtf::maxRowsPerTable);
    // No cell's text is lost, and the text keeps the file's order.
    const QString text = klartext(doc);
    // Each search starts behind the previous hit, so it proves the order as well as the presence,
    // and the text is passed over once instead of once per cell.
    qsizetype from = 0;
    for (int i = 0; i < cells; ++i) {
        const qsizetype at = text.indexOf(QStringLiteral("z%1").arg(i), from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("z%1").arg(i)));
        from = at + 1;
    }
    // Text after the tables must come out after all the cells, even those that were put in as
    // text.
    QVERIFY(text.endsWith(QStringLiteral("Ende")));
    if (losses & rtf::Loss::WideRowsAsText) {
        // The cells past the bound went into the row's last cell, apart by tabs.
        const QString last = cellText(all.first(), 0, rtf::maxColumns - 1);
        // Cells are numbered from 0, so the last column begins with the cell numbered maxColumns -
        // 1, followed by a tab and the first cell that found no column.
        QVERIFY2(last.startsWith(QStringLiteral("z%1\tz%2\t").arg(rtf::maxColumns - 1).arg(rtf::maxColumns)),
                 qPrintable(last.left(40)));
    }
}

void TestRtfReader::tableShapeFollowsItsRows()
{
    // Rows wider than the ones before widen the table once; a long table's
    // last row keeps its cells' own paragraph formats after the rows made
    // ahead are removed; in a row narrower than the table its last cell
    // spans the rest, as word processors show it.
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int row = 0; row < 37; ++row) {
        // Row 5 has six cells though its definition has three boundaries, so the table must widen
        // in the middle of the reading.
        const int width = row == 5 ? 6 : 3;
        rtf += "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl ";
        for (int c = 0; c < width; ++c)
            rtf += "r" + QByteArray::number(row) + "c" + QByteArray::number(c) + "\\cell ";
        rtf += "\\row\n";
    }
    // A last row with one boundary and six cells, three of them empty. Centre and right alternate,
    // so a format that slipped into a neighbouring cell would be noticed.
    rtf += "\\trowd\\cellx1000\\pard\\intbl\\qc L1\\cell\\pard\\intbl\\qr L2\\cell\\cell\\cell\\cell"
           "\\pard\\intbl\\qc L6\\cell\\row\\pard danach}";
    QTextDocument doc;
    QCOMPARE(readRtf(rtf, doc).status, RtfReadResult::Status::Ok);
    QTextTable *t = firstTable(doc);
    QVERIFY(t);
    // 37 rows and the last one; spare rows the reader made ahead must be gone.
    QCOMPARE(t->rows(), 38);
    QCOMPARE(t->columns(), 6);
    QCOMPARE(cellText(t, 5, 5), QStringLiteral("r5c5"));
    // Asking for a position covered by a span gives the cell that spans it. Row 4 has three cells
    // in six columns, so column 5 belongs to the cell that starts at 2 and spans 2 to 5, which is
    // four columns.
    QCOMPARE(t->cellAt(4, 5).column(), 2);
    QCOMPARE(t->cellAt(4, 2).columnSpan(), 4);
    QCOMPARE(cellText(t, 37, 0), QStringLiteral("L1"));
    QCOMPARE(cellText(t, 37, 1), QStringLiteral("L2"));
    // The alignment belongs to the cell's paragraph. It is checked after the spare rows were
    // removed, since that step must not carry paragraph formats from one cell to another.
    QCOMPARE(t->cellAt(37, 0).firstCursorPosition().blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(t->cellAt(37, 1).firstCursorPosition().blockFormat().alignment(), Qt::AlignRight);
    QCOMPARE(cellText(t, 37, 5), QStringLiteral("L6"));
    QCOMPARE(t->cellAt(37, 5).firstCursorPosition().blockFormat().alignment(), Qt::AlignHCenter);
    QVERIFY(klartext(doc).endsWith(QStringLiteral("danach")));
}

namespace {

// The tables of a frame and the tables nested in their cells: "[a|b(2x1) / c|d]"
// (cells by their first paragraph's text, spans where they span), nested
// tables in braces after their table.
QString shapeOf(QTextFrame *frame)
{
    // Walks the tables of the frame and calls itself for each table, whose own child frames are
    // the tables in its cells.
    QStringList out;
    for (QTextFrame *f : frame->childFrames()) {
        auto *t = qobject_cast<QTextTable *>(f);
        if (!t)
            continue;
        QStringList rows;
        for (int r = 0; r < t->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                // A spanned cell is returned for every position it covers. Only the one where it
                // starts is written, so merged cells appear once.
                if (cell.row() != r || cell.column() != c)
                    continue;
                // Just the first paragraph, so a cell that begins with a nested table shows as
                // empty.
                QString s = cell.firstCursorPosition().block().text();
                if (cell.columnSpan() > 1 || cell.rowSpan() > 1)
                    s += QStringLiteral("(%1x%2)").arg(cell.columnSpan()).arg(cell.rowSpan());
                cells << s;
            }
            rows << cells.join(u'|');
        }
        out << u'[' + rows.join(QStringLiteral(" / ")) + u']';
        // Called on the table itself, since a table is a frame too; braces are added only where
        // something is nested.
        if (const QString inner = shapeOf(t); !inner.isEmpty())
            out << u'{' + inner + u'}';
    }
    return out.join(u' ');
}

} // namespace

void TestRtfReader::tableShapes_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("text"); // the whole text, cells apart by line ends

    // \clmgf starts a merge across and \clmrg continues it. The continued cell still has its own
    // \cell in the text, which must be read as part of the merge and not as a further cell.
    QTest::addRow("cells merged across")
        << QByteArray(R"({\rtf1\trowd\clmgf\cellx2000\clmrg\cellx4000\cellx6000\pard\intbl a\cell\cell b\cell\row)"
                      R"(\trowd\cellx2000\cellx4000\cellx6000\pard\intbl c\cell d\cell e\cell\row\pard nach\par})")
        << "[a(2x1)|b / c|d|e]" << "a\nb\nc\nd\ne\nnach\n";
    // The middle rows continue the cell above. The z typed into a continued cell is not lost but
    // joins the text of the merged cell, so it comes out before the x.
    QTest::addRow("cells merged down, text of a merged cell kept")
        << QByteArray(R"({\rtf1\trowd\clvmgf\cellx2000\cellx4000\pard\intbl a\cell x\cell\row)"
                      R"(\trowd\clvmrg\cellx2000\cellx4000\pard\intbl\cell d\cell\row)"
                      R"(\trowd\clvmrg\cellx2000\cellx4000\pard\intbl z\cell e\cell\row)"
                      R"(\trowd\cellx2000\cellx4000\pard\intbl f\cell g\cell\row})")
        << "[a(1x3)|x / d / e / f|g]" << "a\nz\nx\nd\ne\nf\ng\n";
    QTest::addRow("a block merged across and down")
        << QByteArray(R"({\rtf1\trowd\clmgf\clvmgf\cellx2000\clmrg\clvmgf\cellx4000\cellx6000\pard\intbl a\cell\cell b\cell\row)"
                      R"(\trowd\clmgf\clvmrg\cellx2000\clmrg\clvmrg\cellx4000\cellx6000\pard\intbl\cell\cell c\cell\row)"
                      R"(\trowd\cellx2000\cellx4000\cellx6000\pard\intbl d\cell e\cell f\cell\row})")
        << "[a(2x2)|b / c / d|e|f]" << "a\nb\nc\nd\ne\nf\n";
    // The columns come from all boundaries together: 1000, 2000, 3000, 4000 and 6000 make five.
    // The cell a reaches to 3000 and spans three, b the other two, and g from 1000 to 6000 spans
    // four.
    QTest::addRow("rows with other boundaries share the columns")
        << QByteArray(R"({\rtf1\trowd\cellx3000\cellx6000\pard\intbl a\cell b\cell\row)"
                      R"(\trowd\cellx2000\cellx4000\cellx6000\pard\intbl c\cell d\cell e\cell\row)"
                      R"(\trowd\cellx1000\cellx6000\pard\intbl f\cell g\cell\row})")
        << "[a(3x1)|b(2x1) / c(2x1)|d(2x1)|e / f|g(4x1)]" << "a\nb\nc\nd\ne\nf\ng\n";
    QTest::addRow("a row with fewer cells spans the table")
        << QByteArray(R"({\rtf1\trowd\cellx3000\pard\intbl breit\cell\row\trowd\cellx1000\cellx2000\cellx3000\pard\intbl a\cell b\cell c\cell\row})")
        << "[breit(3x1) / a|b|c]" << "breit\na\nb\nc\n";
    // The second row reaches 6000, so the first is stretched from 4000 to that width: its boundary
    // 2000 becomes 3000. With 2000, 3000, 4000 and 6000 there are four columns, and a and b span
    // two each. The last row is not stretched; its g simply takes the remaining three.
    QTest::addRow("a wider row stretches the rows before, a narrower one ends with a wide cell")
        << QByteArray(R"({\rtf1\trowd\cellx2000\cellx4000\pard\intbl a\cell b\cell\row)"
                      R"(\trowd\cellx2000\cellx4000\cellx6000\pard\intbl c\cell d\cell e\cell\row)"
                      R"(\trowd\cellx2000\cellx3000\pard\intbl f\cell g\cell\row})")
        << "[a(2x1)|b(2x1) / c|d(2x1)|e / f|g(3x1)]" << "a\nb\nc\nd\ne\nf\ng\n";
    // The second row's definition comes after its cells, just before \row. Until the row ends the
    // reader cannot know its boundaries, so cells must not be placed for good when they are read.
    QTest::addRow("a row definition after the cells places them")
        << QByteArray(R"({\rtf1\trowd\cellx3000\cellx6000\pard\intbl a\cell b\cell\row)"
                      R"(\pard\intbl c\cell d\cell e\cell\trowd\cellx1000\cellx3000\cellx6000\row})")
        << "[a(2x1)|b / c|d|e]" << "a\nb\nc\nd\ne\n";
    // The row is defined twice, before and after its first cell. The later definition holds for
    // the whole row, including the cell already read, so a ends at 1000 and not at 3000.
    QTest::addRow("the last row definition before the row's end places its cells")
        << QByteArray(R"({\rtf1\trowd\cellx3000\cellx6000\pard\intbl a\cell)"
                      R"(\trowd\cellx1000\cellx2000\cellx6000\pard\intbl b\cell c\cell\row)"
                      R"(\trowd\cellx2000\cellx6000\pard\intbl d\cell e\cell\row})")
        << "[a|b|c / d(2x1)|e]" << "a\nb\nc\nd\ne\n";
    // Three cells share a width of 4000 with just two boundaries, so they end at 1333, 2667 and
    // 4000. Together with the 2000 of the last row that makes four columns: b spans the two around
    // 2000, and c and d two each.
    QTest::addRow("a row with more cells than boundaries shares its width evenly")
        << QByteArray(R"({\rtf1\trowd\cellx2000\cellx4000\pard\intbl a\cell)"
                      R"(\trowd\cellx2000\cellx4000\pard\intbl b\cell\cell\row)"
                      R"(\trowd\cellx2000\cellx4000\pard\intbl c\cell d\cell\row})")
        << "[a|b(2x1)| / c(2x1)|d(2x1)]" << "a\nb\nc\nd\n";
    // An empty first cell must still count as a cell, or the row would have two and match its
    // boundaries.
    QTest::addRow("the same with the row's first cell empty")
        << QByteArray(R"({\rtf1\trowd\cellx2000\cellx4000\pard\intbl\cell)"
                      R"(\trowd\cellx2000\cellx4000\pard\intbl b\cell\cell\row)"
                      R"(\trowd\cellx2000\cellx4000\pard\intbl c\cell d\cell\row})")
        << "[|b(2x1)| / c(2x1)|d(2x1)]" << "b\nc\nd\n";
    // Nested rows give their boundaries in \nesttableprops after the cells. The \nonesttables
    // group repeats the cells for readers without nested tables and must be skipped, or A and B
    // would appear twice.
    QTest::addRow("a nested table with its definition after its cells")
        << QByteArray(R"({\rtf1\trowd\cellx5000\cellx7000\pard\intbl vor\par)"
                      R"(\pard\intbl\itap2 A\nestcell B\nestcell{\*\nesttableprops\trowd\cellx2000\cellx4000\nestrow})"
                      R"({\nonesttables A B\par})"
                      R"(\pard\intbl\itap2 C\nestcell D\nestcell{\*\nesttableprops\trowd\cellx2000\cellx4000\nestrow})"
                      R"(\pard\intbl nach\cell rechts\cell\row\pard ende\par})")
        << "[vor|rechts] {[A|B / C|D]}" << "vor\nA\nB\nC\nD\nnach\nrechts\nende\n";
    // The outer cell begins with the nested table, so its own first paragraph is empty and the
    // shape starts with []. The second cell of the level 2 table likewise begins with a table, and
    // the y behind that table still belongs to it.
    QTest::addRow("a table nested two deep, first in its cell")
        << QByteArray(R"({\rtf1\trowd\cellx5000\pard\intbl\itap2 x\nestcell{\*\nesttableprops\trowd\cellx3000\nestrow})"
                      R"(\pard\intbl\itap3 tief\nestcell{\*\nesttableprops\trowd\cellx1000\nestrow})"
                      R"(\pard\intbl\itap2 y\nestcell{\*\nesttableprops\trowd\cellx3000\nestrow})"
                      R"(\pard\intbl\itap1 a\cell\row})")
        << "[] {[x / ] {[tief]}}" << "x\ntief\ny\na\n";
    QTest::addRow("a table nested in the second cell of a nested row")
        << QByteArray(R"({\rtf1\trowd\cellx8000\pard\intbl\itap1 oben\par\pard\intbl\itap2 x\nestcell y\par)"
                      R"(\pard\intbl\itap3 p\nestcell q\nestcell{\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow})"
                      R"(\pard\intbl\itap2 z\nestcell{\*\nesttableprops\trowd\cellx3000\cellx6000\nestrow})"
                      R"(\pard\intbl\itap1 unten\cell\row})")
        << "[oben] {[x|y] {[p|q]}}" << "oben\nx\ny\np\nq\nz\nunten\n";
    // The \row right after \trowd ends a row without cells, which must not become an empty table
    // row. The cells that follow belong to the table even without \intbl.
    QTest::addRow("cells without \\intbl after a row definition")
        << QByteArray(R"({\rtf1 vor\par\trowd \row\cellx1000\cellx2000 AAA \cell {\b BBB}\cell\row\pard danach\par})")
        << "[AAA |BBB]" << "vor\nAAA \nBBB\ndanach\n";
    QTest::addRow("\\intbl after the cell's text")
        << QByteArray(R"({\rtf1\trowd\cellx1000\cellx2000 eins\intbl\cell zwei\intbl\cell\row})")
        << "[eins|zwei]" << "eins\nzwei\n";
    // The hidden paragraph shows nothing, yet it keeps the rows from joining into one table.
    QTest::addRow("a hidden paragraph between two tables parts them")
        << QByteArray(R"({\rtf1\trowd\cellx1000\pard\intbl a\cell\row\pard{\v\par})"
                      R"(\trowd\cellx1000\pard\intbl b\cell\row})")
        << "[a] [b]" << "a\nb\n";
    // Without \intbl a \par after the row definition closes an ordinary paragraph, so frei stands
    // before the table and only drin is in the cell.
    QTest::addRow("a paragraph mark before the cell end ends a paragraph outside")
        << QByteArray(R"({\rtf1\trowd\cellx1000 frei\par drin\cell\row})")
        << "[drin]" << "frei\ndrin\n";
}

// Merged cells, nested tables and cells without \intbl are read as word
// processors show them, and come back the same from what the writer made.
void TestRtfReader::tableShapes()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, shape);
    QFETCH(QString, text);
    QTextDocument doc;
    const RtfReadResult r = readRtf(rtf, doc);
    QCOMPARE(r.status, RtfReadResult::Status::Ok);
    // None of these shapes may count as a loss, even where the reader had to adjust the cells.
    QCOMPARE(r.losses, rtf::Losses());
    QCOMPARE(shapeOf(doc.rootFrame()), shape);
    QString plain = klartext(doc);
    // Rows whose file does not end in a paragraph get a line end here, so the expected texts can
    // all end in one.
    if (!plain.endsWith(u'\n'))
        plain += u'\n';
    // Leading and repeated line ends are folded: the editor needs paragraphs around tables that
    // the file does not have, and they show as blank lines.
    QCOMPARE(plain.remove(QRegularExpression(QStringLiteral("^\n+"))).replace(QRegularExpression(QStringLiteral("\n+")), QStringLiteral("\n")), text);

    const QByteArray written = writeRtf(doc);
    QTextDocument again;
    QCOMPARE(readRtf(written, again).status, RtfReadResult::Status::Ok);
    QCOMPARE(shapeOf(again.rootFrame()), shape);
    // The paragraph the editor keeps before a table that comes first is
    // not written as one of the file's.
    QVERIFY2(!written.contains("\\intbl\\par") && !written.contains("\\intbl\\itap2\\par"), written.constData());
    // Writing what was just read from the writer's own output has to give the same bytes, so
    // repeated saving does not change the file.
    QCOMPARE(writeRtf(again), written);
}

void TestRtfReader::rowsKeepTheirDefinition_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("shape");
    // Pieces that have to be in the written file. Some end in a blank, so a definition with a
    // further boundary behind it would not match.
    QTest::addColumn<QByteArrayList>("written"); // row and cell definitions the file must have again
    // Pieces that must be missing, chosen as the values the writer would give if it worked from
    // the table's shared columns instead of the file's rows.
    QTest::addColumn<QByteArrayList>("lacks");

    // From its own left edge the second row is 5500 wide with a boundary at 2500. The first row is
    // stretched to that width for display, which moves its boundary from 2000 to 2750. That value
    // must not reach the file.
    QTest::addRow("rows of other widths and left edges keep their boundaries")
        << QByteArray(R"({\rtf1\trowd\trleft0\cellx2000\cellx4000\pard\intbl a\cell b\cell\row)"
                      R"(\trowd\trleft500\cellx3000\cellx6000\pard\intbl c\cell d\cell\row})")
        << "[a(2x1)|b / c|d(2x1)]"
        << QByteArrayList{"\\trowd\\trgaph108\\cellx2000\\cellx4000 ", "\\trowd\\trgaph108\\trleft500\\cellx3000\\cellx6000 "}
        << QByteArrayList{"\\cellx2750"};
    // The first row is 4108 wide from its edge, the second 4000. The last cell is drawn out to
    // 4108, which with its left edge of 500 would be written as 4608; the file said 4500, and that
    // has to come back.
    QTest::addRow("a narrower row's last cell ends where the file says")
        << QByteArray(R"({\rtf1\trowd\trleft-108\cellx2000\cellx4000\pard\intbl a\cell b\cell\row)"
                      R"(\trowd\trleft500\cellx2500\cellx4500\pard\intbl c\cell d\cell\row})")
        << "[a(2x1)|b(2x1) / c|d(3x1)]"
        << QByteArrayList{"\\trleft-108\\cellx2000\\cellx4000 ", "\\trleft500\\cellx2500\\cellx4500 "}
        << QByteArrayList{"\\cellx4608"};
    // The first row states a gap of 0 and must not be given the 108 that the writer uses for rows
    // without one. Padding words come back with their units, the \trpaddf and \clpadf words.
    QTest::addRow("spacing and padding of rows and cells")
        << QByteArray(R"({\rtf1\trowd\trgaph0\trpaddl0\trpaddfl3\trpaddr15\trpaddfr3\clpadt40\clpadft3\cellx2000)"
                      R"(\cellx4000\pard\intbl a\cell b\cell\row)"
                      R"(\trowd\trgaph70\cellx2000\cellx4000\pard\intbl c\cell d\cell\row})")
        << "[a|b / c|d]"
        << QByteArrayList{"\\trowd\\trgaph0\\trpaddl0\\trpaddfl3\\trpaddr15\\trpaddfr3\\clpadt40\\clpadft3\\cellx2000\\cellx4000 ",
                          "\\trowd\\trgaph70\\cellx2000\\cellx4000 "}
        << QByteArrayList{"\\trgaph108"};
    // The merged pair has both boundaries at 7272, so the second cell has no width of its own. In
    // the grid it disappears into f, but its definition and its empty \cell must both be written
    // again.
    QTest::addRow("cells merged on one boundary stay the file's cells")
        << QByteArray(R"({\rtf1\trowd\trgaph0\cellx216\cellx3744\cellx7272\cellx10800\pard\intbl a\cell b\cell c\cell d\cell\row)"
                      R"(\trowd\trgaph0\cellx216\clmgf\cellx7272\clmrg\cellx7272\cellx10800\pard\intbl e\cell f\cell\cell g\cell\row})")
        << "[a|b|c|d / e|f(2x1)|g]"
        << QByteArrayList{"\\trowd\\trgaph0\\cellx216\\clmgf\\cellx7272\\clmrg\\cellx7272\\cellx10800 ",
                          "f\\cell\\pard\\intbl\\cell"}
        << QByteArrayList{};
    QTest::addRow("cells merged across boundaries stay the file's cells")
        << QByteArray(R"({\rtf1\trowd\clmgf\cellx2000\clmrg\cellx4000\cellx6000\pard\intbl a\cell\cell b\cell\row)"
                      R"(\trowd\cellx2000\cellx4000\cellx6000\pard\intbl c\cell d\cell e\cell\row})")
        << "[a(2x1)|b / c|d|e]"
        << QByteArrayList{"\\clmgf\\cellx2000\\clmrg\\cellx4000\\cellx6000 "}
        << QByteArrayList{};
    // The hidden paragraph is written directly before the second table; a further \par there would
    // add a visible empty paragraph with every save.
    QTest::addRow("a hidden paragraph before a table adds no paragraph")
        << QByteArray(R"({\rtf1\trowd\cellx1000\pard\intbl a\cell\row\pard{\v\par})"
                      R"(\trowd\cellx1000\pard\intbl b\cell\row})")
        << "[a] [b]" << QByteArrayList{"{\\v\\par}\r\n\\trowd"} << QByteArrayList{"{\\v\\par}\\par"};
}

// What the file gives each row (its cells' boundaries and left edge, the
// space and padding of its cells, the cells it merged) is written back as
// the file had it, and reads the same again.
void TestRtfReader::rowsKeepTheirDefinition()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, shape);
    QFETCH(QByteArrayList, written);
    QFETCH(QByteArrayList, lacks);
    QTextDocument doc;
    QCOMPARE(readRtf(rtf, doc).status, RtfReadResult::Status::Ok);
    QCOMPARE(shapeOf(doc.rootFrame()), shape);
    const QByteArray out = writeRtf(doc);
    // The whole output is added to the message, because the piece alone would not show what was
    // written in its place.
    for (const QByteArray &w : written)
        QVERIFY2(out.contains(w), qPrintable(QString::fromLatin1(w + " fehlt in:\n" + out)));
    for (const QByteArray &w : lacks)
        QVERIFY2(!out.contains(w), qPrintable(QString::fromLatin1(w + " in:\n" + out)));
    QTextDocument again;
    QCOMPARE(readRtf(out, again).status, RtfReadResult::Status::Ok);
    QCOMPARE(shapeOf(again.rootFrame()), shape);
    // The definitions must also be stable: writing the document read from the output gives the
    // output again.
    QCOMPARE(writeRtf(again), out);
}

// A table whose rows the editor changed takes its boundaries from its
// columns again: each row has as many boundaries as cells.
void TestRtfReader::reshapedTableFollowsItsColumns()
{
    QTextDocument doc;
    // Both rows have boundaries the writer would normally give back, and the first has a merged
    // pair without width, so stale definitions would be easy to see.
    QCOMPARE(readRtf(R"({\rtf1\trowd\trgaph0\cellx2000\clmgf\cellx4000\clmrg\cellx4000\pard\intbl a\cell b\cell\cell\row)"
                     R"(\trowd\trleft500\cellx3000\cellx6000\pard\intbl c\cell d\cell\row})",
                     doc)
                 .status,
             RtfReadResult::Status::Ok);
    QTextTable *t = firstTable(doc);
    QVERIFY(t);
    // A column put in through the editor leaves the stored boundaries with one cell too few, so
    // they can no longer be used.
    t->insertColumns(0, 1);
    const QByteArray out = writeRtf(doc);
    // The writer puts each row definition at the start of a line, which lets the loop below pick
    // them out.
    const QList<QByteArray> rows = out.split('\n');
    int definitions = 0;
    for (const QByteArray &line : rows) {
        if (!line.startsWith("\\trowd"))
            continue;
        ++definitions;
        // The merge belonged to the file's old cells; kept after the change it would swallow a
        // cell of the new row.
        QVERIFY2(!line.contains("\\clmrg"), line.constData());
        QCOMPARE(line.count("\\cellx"), qsizetype(3)); // the column put in first, and the two cells of the row
    }
    QCOMPARE(definitions, 2);
    QVERIFY2(out.contains("\\trowd\\trgaph0"), out.constData()); // the spacing stays the row's
    QTextDocument again;
    QCOMPARE(readRtf(out, again).status, RtfReadResult::Status::Ok);
    QCOMPARE(klartext(again).simplified(), QStringLiteral("a b c d"));
}

void TestRtfReader::nestedTableKeepsCellTextInOrder()
{
    // Text before the nested table, the table, and the \cell after it all belong to the first
    // outer cell, so its text must come out in that order and before the second cell.
    const QByteArray rtf = R"({\rtf1\trowd\cellx3000\cellx6000
\pard\intbl\itap1 aussen1\par
\pard\intbl\itap2 innen1\nestcell innen2\nestcell{\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow}{\nonesttables\par}
\pard\intbl\itap1 \cell aussen2\cell\row\pard ende})";
    // Simplified, since only the order counts here and not how cells and paragraphs are parted.
    const QString text = textOf(rtf).simplified();
    QCOMPARE(text, QStringLiteral("aussen1 innen1 innen2 aussen2 ende"));
}

namespace {

// How deep tables are nested in a frame: 1 for a table in it, 2 for a
// table in one of its cells ...
int nestingDepth(QTextFrame *frame)
{
    // Frames that are no tables are searched too but add nothing to the depth. A frame without
    // children gives 0.
    int deepest = 0;
    for (QTextFrame *f : frame->childFrames())
        deepest = qMax(deepest, nestingDepth(f) + (qobject_cast<QTextTable *>(f) ? 1 : 0));
    return deepest;
}

} // namespace

void TestRtfReader::tablesNestedTooDeepKeepTheirText()
{
    // A table nested 20 deep, as word processors write one: the cell of
    // level N holds "eN", the table of level N + 1, then cells "zN" and
    // "yN" (the row of level N has two).
    constexpr int depth = 20;
    auto n = [](int i) { return QByteArray::number(i); };
    QByteArray rtf = "{\\rtf1\\ansi\\trowd\\cellx4000\\cellx9000\n";
    // On the way in, each level gets a paragraph before the next table begins, so all 20 cells are
    // open at once.
    for (int i = 1; i <= depth; ++i)
        rtf += "\\pard\\intbl\\itap" + n(i) + " e" + n(i) + "\\par\n";
    // Filled in step with the RTF, so it lists the texts in the order in which they stand in the
    // file.
    QStringList order;
    for (int i = 1; i <= depth; ++i)
        order << QStringLiteral("e%1").arg(i);
    // On the way out the innermost row is finished first. Boundaries shrink by 100 a level, so
    // level 20 ends at 2000 and 7000 and fits into its outer cell.
    for (int i = depth; i >= 2; --i) {
        rtf += "\\pard\\intbl\\itap" + n(i) + " z" + n(i) + "\\nestcell y" + n(i) + "\\nestcell"
            + "{\\*\\nesttableprops\\trowd\\cellx" + n(4000 - 100 * i) + "\\cellx" + n(9000 - 100 * i)
            + "\\nestrow}{\\nonesttables\\par}\n";
        order << QStringLiteral("z%1").arg(i) << QStringLiteral("y%1").arg(i);
    }
    // The outermost row ends with \cell and \row, since the nested words are for level 2 and
    // deeper.
    rtf += "\\pard\\intbl\\itap1 z1\\cell y1\\cell\\row\\pard Ende\\par}";
    order << QStringLiteral("z1") << QStringLiteral("y1") << QStringLiteral("Ende");

    QTextDocument doc;
    const RtfReadResult r = readRtf(rtf, doc);
    QCOMPARE(r.status, RtfReadResult::Status::Ok);
    QCOMPARE(r.losses, rtf::Losses(rtf::Loss::DeepTables));
    // Nesting must reach the bound exactly: less would flatten tables that could have been kept.
    QCOMPARE(nestingDepth(doc.rootFrame()), rtf::maxNesting);
    // Every cell's text is kept, in the file's order: the deeper tables'
    // cells apart by tabs, their rows as paragraphs of the deepest cell kept.
    auto words = [](const QTextDocument &d) {
        // Splits at any white space, so cells, tabs and paragraphs all part the words, and
        // flattened tables compare like kept ones.
        return klartext(d).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    };
    QCOMPARE(words(doc), order);
    // Level 9 is among those turned into text, so its two cells stand in one paragraph with a tab
    // between them.
    QVERIFY2(klartext(doc).contains(QStringLiteral("z9\ty9")), qPrintable(klartext(doc)));
    // Each table kept has its one row of two cells: the deeper tables'
    // cells and rows are not taken for the deepest one's.
    QTextFrame *outer = doc.rootFrame();
    // Goes one level down per turn by taking the table just found as the next frame to search.
    for (int level = 1; level <= rtf::maxNesting; ++level) {
        QTextTable *table = nullptr;
        for (QTextFrame *f : outer->childFrames())
            if ((table = qobject_cast<QTextTable *>(f)))
                break;
        QVERIFY2(table, qPrintable(QStringLiteral("level %1").arg(level)));
        QCOMPARE(table->rows(), 1);
        QCOMPARE(table->columns(), 2);
        QCOMPARE(cellText(table, 0, 1), QStringLiteral("y%1").arg(level));
        outer = table;
    }

    // What is written reads back the same, and is no longer too deep.
    QTextDocument again;
    const RtfReadResult back = readRtf(writeRtf(doc), again);
    // The written file holds only tables within the bound, so a second read has nothing to report.
    QCOMPARE(back.losses, rtf::Losses());
    QCOMPARE(nestingDepth(again.rootFrame()), rtf::maxNesting);
    QCOMPARE(words(again), order);
}

void TestRtfReader::fields()
{
    // Four fields, parted by single letters: a link, a jump within the document, a page number
    // with a stored result, and one whose result is empty. The doubled backslashes are RTF's own
    // escape.
    const QByteArray rtf = R"({\rtf1 a{\field{\*\fldinst HYPERLINK "https://example.org/x"}{\fldrslt Link}}b{\field{\*\fldinst {HYPERLINK \\l "marke"}}{\fldrslt Sprung}}c{\field{\*\fldinst PAGE \\* MERGEFORMAT}{\fldrslt 7}}d{\field{\*\fldinst TOC}{\fldrslt }}e})";
    QTextDocument doc;
    QCOMPARE(readRtf(rtf, doc).status, RtfReadResult::Status::Ok);
    QCOMPARE(klartext(doc), QStringLiteral("aLinkbSprungc7de"));
    const QTextCharFormat link = formatAt(doc, positionOf(doc, QStringLiteral("Link")));
    QVERIFY(link.isAnchor());
    QCOMPARE(link.anchorHref(), QStringLiteral("https://example.org/x"));
    // The \l switch names a place in the document, which the editor shows as an address beginning
    // with #.
    QCOMPARE(formatAt(doc, positionOf(doc, QStringLiteral("Sprung"))).anchorHref(), QStringLiteral("#marke"));
    const QTextCharFormat page = formatAt(doc, positionOf(doc, QStringLiteral("7")));
    // A field that is no link shows its stored result as ordinary text. The instruction travels
    // with that text as a property, so it can be written again.
    QVERIFY(!page.isAnchor());
    QVERIFY(page.property(rtf::FieldInstruction).toByteArray().contains("PAGE"));
    // A field without result keeps its instruction on an invisible character.
    const int obj = int(doc.toRawText().indexOf(QChar::ObjectReplacementCharacter));
    // The object character stands for the empty field; without it there would be no text to attach
    // the instruction to. The plain text above does not show it.
    QVERIFY(obj > 0);
    QVERIFY(formatAt(doc, obj).property(rtf::FieldInstruction).toByteArray().contains("TOC"));

    // Each instruction has to come back as it was, the links rebuilt as fields and the others from
    // what was kept.
    const QByteArray out = writeRtf(doc);
    QVERIFY(out.contains(R"({\*\fldinst HYPERLINK "https://example.org/x"})"));
    QVERIFY(out.contains(R"(HYPERLINK \\l "marke")"));
    QVERIFY(out.contains(R"({\*\fldinst PAGE \\* MERGEFORMAT})"));
    QVERIFY(out.contains(R"({\*\fldinst TOC})"));
}

// A field inside another field's instruction, and words the reader does not
// know after it, belong to that instruction: the outer field is kept whole,
// the text after it shown. The macro button shows its text with the nested
// field's result.
void TestRtfReader::fieldInsideAnInstruction()
{
    // The outer field has no result of its own. Inside its instruction there are a field with an
    // empty result, an unknown word, and a field with the result 1 between two brackets in groups.
    const QByteArray button = R"({\field\flddirty{\*\fldinst {MACROBUTTON X \\* MERGEFORMAT }{\field{\*\fldinst {SEQ A \\h}})"
                              R"({\fldrslt }}\sectd\unbekannt {(}{\field{\*\fldinst SEQ B}{\fldrslt 1}}{)}}})";
    const QByteArray rtf = "{\\rtf1 vor " + button + " nach\\par}";
    QTextDocument doc;
    QCOMPARE(readRtf(rtf, doc).status, RtfReadResult::Status::Ok);
    // The text shown is put together from the bracket, the nested result 1 and the other bracket.
    // The macro's name X and the switch are left out.
    QCOMPARE(klartext(doc), QStringLiteral("vor (1) nach\n"));
    const QByteArray out = writeRtf(doc);
    // Compared from the instruction on; the cut at the end drops the brace that closes the field
    // itself, as the writer adds a result group before it.
    QVERIFY2(out.contains(button.mid(button.indexOf("{\\*\\fldinst")).chopped(1)), out.constData());
    // Only the outer field is in the text: written and read again, it is
    // still one field.
    QTextDocument again;
    readRtf(out, again);
    QCOMPARE(writeRtf(again), out);
}

// Rows of macro button fields and what the text shows for them. An object character means that the
// field is kept but nothing is visible.
void TestRtfReader::macroButtonShowsItsText_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("shown");
    QTest::addRow("text after the macro's name")
        << QByteArray(R"({\field{\*\fldinst MACROBUTTON NoMacro [Namen eingeben]}})") << QStringLiteral("[Namen eingeben]");
    // The field's name is matched without regard to case, and the text may be spread over groups
    // with escapes and formatting in between.
    QTest::addRow("lower case, text in groups and formatted")
        << QByteArray(R"({\field{\*\fldinst {macrobutton Abc }{\b Stra\'dfe} {\i 12}}})") << QStringLiteral("Straße 12");
    // The first nested field is hidden by \h and has an empty result. What remains are the
    // bracket, 2, the dot, 7 and the other bracket; the switches of the nested fields do not show.
    QTest::addRow("equation number: nested results, hidden field and switches left out")
        << QByteArray(R"({\field{\*\fldinst {MACROBUTTON MTPlaceRef \\* MERGEFORMAT }{\field{\*\fldinst {SEQ MTEqn \\h \\* MERGEFORMAT}})"
                      R"({\fldrslt }}{(}{\field{\*\fldinst SEQ MTSec \\c \\* Arabic}{\fldrslt 2}}{.})"
                      R"({\field{\*\fldinst SEQ MTEqn \\c \\* Arabic \\* MERGEFORMAT}{\fldrslt 7}}{)}}})")
        << QStringLiteral("(2.7)");
    // If the file has a result, that is what was last shown, so the text in the instruction is
    // ignored.
    QTest::addRow("a stored result wins")
        << QByteArray(R"({\field{\*\fldinst MACROBUTTON X Anzeige}{\fldrslt Ergebnis}})") << QStringLiteral("Ergebnis");
    QTest::addRow("no text: kept unseen")
        << QByteArray(R"({\field{\*\fldinst MACROBUTTON NurName \\* MERGEFORMAT}})") << QString(QChar::ObjectReplacementCharacter);
    // The name has a letter more and is thus another field. Comparing just the beginning would
    // show its argument as text.
    QTest::addRow("another field without result shows nothing")
        << QByteArray(R"({\field{\*\fldinst MACROBUTTONS Anzeige}})") << QString(QChar::ObjectReplacementCharacter);
}

// A macro button without a stored result shows the text its instruction
// gives, as word processors do; the field is kept and written back with it.
void TestRtfReader::macroButtonShowsItsText()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, shown);
    QTextDocument doc;
    QCOMPARE(readRtf("{\\rtf1\\ansi vor " + field + " nach}", doc).status, RtfReadResult::Status::Ok);
    // The raw text is used and not the plain one, so that the object character of an unseen field
    // counts.
    QCOMPARE(doc.toRawText(), "vor " + shown + " nach");
    const QByteArray out = writeRtf(doc);
    // The instruction group, nested fields and all, is written back as read.
    const qsizetype begin = field.indexOf("{\\*\\fldinst");
    qsizetype end = begin;
    // Finds the brace that closes the instruction group by counting. A backslash takes the next
    // character with it, so an escaped brace does not count. At the end both bounds lie on braces,
    // hence the + 1 in the length below.
    for (int depth = 0; end < field.size(); ++end) {
        if (field[end] == '\\')
            ++end;   // an escaped character or the first letter of a word
        else if (field[end] == '{')
            ++depth;
        else if (field[end] == '}' && --depth == 0)
            break;
    }
    // The whole group is looked for as one piece, so a nested field that was changed or left out
    // would be noticed.
    QVERIFY2(out.contains(field.mid(begin, end + 1 - begin)), out.constData());
    QTextDocument again;
    QCOMPARE(readRtf(out, again).status, RtfReadResult::Status::Ok);
    QCOMPARE(again.toRawText(), doc.toRawText());
    QCOMPARE(writeRtf(again), out);
}

// Each row gives a picture, whether the editor can show it, and the size in pixels. Rows that are
// not shown leave the size empty, and the test does not look at it.
void TestRtfReader::pictures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QSizeF>("size");

    const QByteArray png = hex(pngBytes(4, 2, Qt::red));
    // The goal size is in twips and wins over the 4 by 2 pixels of the image: 1500 / 15 is 100 and
    // 750 / 15 is 50.
    QTest::addRow("png at goal size")
        << (R"({\rtf1 a{\pict\pngblip\picw4\pich2\picwgoal1500\pichgoal750 )" + png + "}b}") << true
        << QSizeF(100, 50);
    // Scaling in percent is applied to the goal size, separately for each direction: 50 % of 100
    // is 50, and 200 % of 50 is 100.
    QTest::addRow("png scaled") << (R"({\rtf1{\pict\pngblip\picwgoal1500\pichgoal750\picscalex50\picscaley200 )" + png + "}}")
                                << true << QSizeF(50, 100);
    // Without a goal size the picture's own pixels give the size.
    QTest::addRow("png without goal") << (R"({\rtf1{\pict\pngblip )" + png + "}}") << true << QSizeF(4, 2);
    QImage j(8, 8, QImage::Format_RGB32);
    j.fill(Qt::blue);
    QByteArray jpg;
    QBuffer jb(&jpg);
    jb.open(QIODevice::WriteOnly);
    j.save(&jb, "JPEG");
    QTest::addRow("jpeg") << (R"({\rtf1{\pict\jpegblip\picwgoal120\pichgoal120 )" + hex(jpg) + "}}") << true
                          << QSizeF(8, 8);
    // A 2x1 24-bit device-independent bitmap: header, then one padded row.
    QByteArray dib(40, '\0');
    // The header states its own length of 40 bytes, a width of 2, a height of 1, one plane and 24
    // bits per pixel; the rest stays zero.
    dib[0] = 40;
    dib[4] = 2;
    dib[8] = 1;
    dib[12] = 1;
    dib[14] = 24;
    // Two pixels of three bytes make six, and rows are padded to a multiple of four, so two zero
    // bytes follow. The length is given because the data holds NUL bytes.
    dib += QByteArray("\x00\x00\xff\x00\xff\x00\x00\x00", 8);
    QTest::addRow("dibitmap") << (R"({\rtf1{\pict\dibitmap0\picw2\pich1 )" + hex(dib) + "}}") << true
                              << QSizeF(2, 1);
    // Raw bytes follow \bin and its length; they may contain braces and backslashes, so the stated
    // length must match the data exactly.
    QTest::addRow("binary data")
        << (QByteArray(R"({\rtf1{\pict\pngblip\bin)") + QByteArray::number(pngBytes(3, 3, Qt::green).size()) + " "
            + pngBytes(3, 3, Qt::green) + "}}")
        << true << QSizeF(3, 3);
    // The file gives the picture twice, in a modern and an old form. Just one may appear, and it
    // has to be the PNG.
    QTest::addRow("shppict preferred")
        << (R"({\rtf1{\*\shppict{\pict\pngblip )" + png + R"(}}{\nonshppict{\pict\wmetafile8 0102}}})") << true
        << QSizeF(4, 2);
    QTest::addRow("metafile kept, not shown") << QByteArray(R"({\rtf1 a{\pict\wmetafile8\picw10\pich10 0102ab}b})")
                                              << false << QSizeF();
    // Data that cannot be decoded is treated like a format the editor does not know: it is kept
    // for writing and takes up one character.
    QTest::addRow("damaged png kept, not shown") << QByteArray(R"({\rtf1{\pict\pngblip 0102}})") << false
                                                 << QSizeF();
}

void TestRtfReader::pictures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, shown);
    QFETCH(QSizeF, size);

    QTextDocument doc;
    QCOMPARE(readRtf(rtf, doc).status, RtfReadResult::Status::Ok);
    const QString raw = doc.toRawText();
    // One picture gives one object character, shown or not. More than one would mean that both
    // forms of a picture were read.
    QCOMPARE(raw.count(QChar::ObjectReplacementCharacter), 1);
    const QTextCharFormat f = formatAt(doc, int(raw.indexOf(QChar::ObjectReplacementCharacter)));
    QCOMPARE(f.isImageFormat(), shown);
    if (shown) {
        const QTextImageFormat img = f.toImageFormat();
        QCOMPARE(QSizeF(img.width(), img.height()), size);
        // The format holds just a name; the image itself must have been stored in the document
        // under it.
        const QVariant res = doc.resource(QTextDocument::ImageResource, QUrl(img.name()));
        QVERIFY(!res.value<QImage>().isNull());
    } else {
        // An unseen picture carries its whole RTF group as a property, from which the writer can
        // give it back.
        QVERIFY(f.property(rtf::InlineGroup).toByteArray().startsWith("{\\pict"));
    }
    // Whatever it was, the picture goes back into the file.
    QTextDocument again;
    readRtf(writeRtf(doc), again);
    QCOMPARE(again.toRawText().count(QChar::ObjectReplacementCharacter), 1);
    QCOMPARE(formatAt(again, int(again.toRawText().indexOf(QChar::ObjectReplacementCharacter))).isImageFormat(),
             shown);
}

void TestRtfReader::keptMaterialSurvivesEditsAndWriting()
{
    // A file with parts the editor does not show: title, page size, header, footer, hidden text, a
    // footnote and a metafile. The header uses the second font and the first colour, so it depends
    // on those tables.
    const QByteArray rtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}{\f1 Courier;}}{\colortbl;\red10\green20\blue30;}
{\info{\title Der Titel}{\author A. Autor}}\paperw11906\paperh16838\margl1134
{\header \pard\f1\cf1 Kopfzeile\par}{\footer \pard Fusszeile\par}
\pard Vor{\v versteckt}Nach{\footnote \pard Fussnote\par} und {\pict\emfblip 0a0b0c}.\par})";
    QTextDocument doc;
    QCOMPARE(readRtf(rtf, doc).status, RtfReadResult::Status::Ok);
    // Hidden text, footnote and picture leave no trace in the plain text, not even a blank.
    QCOMPARE(klartext(doc), QStringLiteral("VorNach und .\n"));

    // The user edits other parts of the text.
    QTextCursor c(&doc);
    // The edits touch the start and the end, so what lies between keeps its anchors while the
    // positions move.
    c.insertText(QStringLiteral("Neu: "));
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("Ende"));

    const QByteArray out = writeRtf(doc);
    // Each part is looked for word for word, as the file had it.
    for (const char *kept : {R"({\title Der Titel})", R"({\header \pard\f1\cf1 Kopfzeile\par})",
                             R"({\footer \pard Fusszeile\par})", R"({\footnote \pard Fussnote\par})",
                             R"({\pict\emfblip 0a0b0c})", R"(\paperw11906\paperh16838\margl1134)",
                             R"({\v versteckt})"})
        QVERIFY2(out.contains(kept), kept);
    // Fonts and colours used inside kept groups keep their numbers.
    QVERIFY(out.contains(R"({\f1\fnil Courier;})"));
    QVERIFY(out.contains(R"(\red10\green20\blue30;)"));

    QTextDocument again;
    QCOMPARE(readRtf(out, again).status, RtfReadResult::Status::Ok);
    QCOMPARE(klartext(again), QStringLiteral("Neu: VorNach und .\nEnde"));
    // The second round has to be identical, so kept parts are neither doubled nor reordered by
    // saving again.
    QCOMPARE(writeRtf(again), out);
}

void TestRtfReader::droppedIsReported()
{
    RtfReadResult r;
    // Just the result matters here; the returned text is not used. The style sheet must not appear
    // among the losses.
    textOf(R"({\rtf1{\stylesheet{\s0 Normal;}}\pard\brdrb\brdrs x{\object{\*\objdata 01}{\result y}}})", &r);
    QCOMPARE(r.status, RtfReadResult::Status::Ok);
    // The comparison is exact: a loss that is named without reason would fail as much as one that
    // is missing.
    QCOMPARE(r.losses, rtf::Loss::ParagraphBorders | rtf::Loss::EmbeddedObjects);
    textOf(R"({\rtf1{\info{\title T}}\b x})", &r);
    QVERIFY(!r.losses);
    // A section break is kept with what the file says of the section; one
    // inside a table cell is not.
    textOf(R"({\rtf1 a\sect\sectd b})", &r);
    QVERIFY(!r.losses);
    textOf(R"({\rtf1\trowd\cellx1000\pard\intbl a\sect b\cell\row})", &r);
    QCOMPARE(r.losses, rtf::Losses(rtf::Loss::SectionBreaks));
    // 5000 nested groups go beyond what the reader tracks one by one, which it reports.
    textOf("{\\rtf1 " + QByteArray(5000, '{') + "tief" + QByteArray(5000, '}') + "}", &r);
    QCOMPARE(r.losses, rtf::Losses(rtf::Loss::DeepGroups));
}

// Input that ends too soon or has stray braces counts as damaged; odd words and numbers in a
// well-formed file do not. An empty expected text means that the text is not compared.
void TestRtfReader::brokenInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QString>("text");

    QTest::addRow("truncated in a group") << QByteArray(R"({\rtf1 Ein {\b fetter} Satz mit \'e4)") << true
                                          << QStringLiteral("Ein fetter Satz mit ä");
    QTest::addRow("truncated in font table") << QByteArray(R"({\rtf1{\fonttbl{\f0 Ari)") << true << QString();
    // Half an escape gives no character, since its value cannot be known.
    QTest::addRow("truncated in hex") << QByteArray(R"({\rtf1 ab\'e)") << true << QStringLiteral("ab");
    QTest::addRow("truncated after backslash") << QByteArray("{\\rtf1 ab\\") << true << QStringLiteral("ab");
    // The number ends with the file, and what is there counts: 82 is R.
    QTest::addRow("truncated unicode") << QByteArray(R"({\rtf1 ab\u82)") << true << QStringLiteral("abR");
    QTest::addRow("missing closing braces") << QByteArray(R"({\rtf1 {\b eins\par {\i zwei\par )") << true
                                            << QStringLiteral("eins\nzwei\n");
    // The document ends with the brace that closes the outermost group. Further text is not taken
    // in, but it marks the file as damaged.
    QTest::addRow("extra closing brace") << QByteArray(R"({\rtf1 eins\par}}} zwei\par})") << true
                                         << QStringLiteral("eins\n");
    // White space and NUL bytes after the last brace are harmless padding. The length is given so
    // that the NULs are part of the input.
    static const char trailing[] = "{\\rtf1 eins}\r\n\0\0";
    QTest::addRow("trailing white space is fine") << QByteArray(trailing, sizeof trailing - 1) << false
                                                  << QStringLiteral("eins");
    // The stated length goes far beyond the file. Everything left counts as data, so abc is not
    // shown.
    QTest::addRow("bin past the end") << QByteArray(R"({\rtf1 a{\*\x\bin999 abc)") << true << QStringLiteral("a");
    QTest::addRow("absurd bin") << QByteArray(R"({\rtf1 a\bin99999999999999999999 b})") << true
                                << QStringLiteral("a");
    // Lengths of zero and below mean that no data follows; the groups close as usual and b and d
    // are read.
    QTest::addRow("negative and zero bin") << QByteArray(R"({\rtf1 a{\*\x\bin0 }b{\*\y\bin-5 c}d})") << false
                                           << QStringLiteral("abd");
    // Numbers too big for their type must not wrap round into valid ones: the character becomes
    // U+FFFD. The x after it is its fallback and is skipped, so only the y follows.
    QTest::addRow("huge numbers") << QByteArray(R"({\rtf1\fs999999999999999\cf99999999999\li-99999999999\u99999999999 x\f-99999 y\cellx9999999999})")
                                  << false << QStringLiteral("\uFFFDy");
    QTest::addRow("long control word")
        << QByteArray(R"({\rtf1 a\abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz1 b})") << false
        << QStringLiteral("ab");
    // The two characters after \' are used up even if they are no hex digits, so neither z
    // appears.
    QTest::addRow("invalid hex") << QByteArray(R"({\rtf1 a\'zzb})") << false << QStringLiteral("ab");
    QTest::addRow("unknown control symbol") << QByteArray(R"({\rtf1 a\|\:\%b})") << false << QStringLiteral("ab");
    // Words such as \fonttbl that do not stand at the start of a group are ignored; following them
    // would swallow the rest of the text.
    QTest::addRow("destination outside a group") << QByteArray(R"({\rtf1 a\fonttbl b\pict c})") << false
                                                 << QStringLiteral("abc");
    QByteArray deep = "{\\rtf1 ";
    // Far deeper than recursion per group could bear; the text in the middle must still be found,
    // and the braces must balance afterwards.
    deep += QByteArray(100000, '{') + "tief" + QByteArray(100000, '}') + "}";
    QTest::addRow("nesting 100000 deep") << deep << false << QStringLiteral("tief");
    QByteArray deepOpen = "{\\rtf1 " + QByteArray(100000, '{') + "offen";
    QTest::addRow("nesting 100000 deep, never closed") << deepOpen << true << QStringLiteral("offen");
    // Fields, pictures and font tables past the group limit: the text of
    // results and the text after them stay (depths around the limit, where
    // the field, its instruction or its result is the first group too deep).
    for (const int depth : {4093, 4094, 4095, 4100}) {
        // A link, a picture and a font table in a row. Of these only the link's result may show,
        // whichever of the groups is the first beyond the limit.
        const QByteArray field = "{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt Feld}}"
                                 "{\\pict\\pngblip 00}{\\fonttbl{\\f0 X;}} danach";
        QTest::addRow("field %d deep", depth)
            << "{\\rtf1 vor " + QByteArray(depth, '{') + field + QByteArray(depth, '}') + " Ende}" << false
            << QStringLiteral("vor Feld danach Ende");
    }
    // Two thousand repetitions of table words in an order that makes no sense, with no text for a
    // cell. The row asks for a clean status and leaves the text open.
    QByteArray rows = "{\\rtf1 ";
    for (int i = 0; i < 2000; ++i)
        rows += "\\row\\cell\\intbl\\nestcell\\trowd\\cellx1";
    QTest::addRow("table words without a table") << rows + "x}" << false << QString();
}

void TestRtfReader::brokenInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, damaged);
    QFETCH(QString, text);

    QTextDocument doc;
    const RtfReadResult r = readRtf(rtf, doc);
    QCOMPARE(r.status, damaged ? RtfReadResult::Status::Damaged : RtfReadResult::Status::Ok);
    // Skipped for rows without an expected text, where the status and the round trip are the test.
    if (!text.isEmpty())
        QCOMPARE(klartext(doc), text);
    // Whatever was read can be written and read again.
    QTextDocument again;
    QCOMPARE(readRtf(writeRtf(doc), again).status, RtfReadResult::Status::Ok);
    // The second document is compared with the first and not with the row's text, so rows that
    // leave the text open are covered too.
    QCOMPARE(klartext(again).simplified(), klartext(doc).simplified());
}

void TestRtfReader::notRtf_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("rtf");

    QTest::addRow("plain text") << QByteArray("Hallo {\\rtf1}") << false;
    // Empty input is not RTF. The reader must say so, not report a damaged document.
    QTest::addRow("empty") << QByteArray() << false;
    // The signature has to stand at the very start; a blank before it makes the file plain text. A
    // UTF-8 byte order mark is the exception, as a row below shows.
    QTest::addRow("leading blank") << QByteArray(" {\\rtf1 x}") << false;
    QTest::addRow("rtf") << QByteArray("{\\rtf1 x}") << true;
    QTest::addRow("rtf without version") << QByteArray("{\\rtf x}") << true;
    QTest::addRow("rtf after utf-8 bom") << QByteArray("\xEF\xBB\xBF{\\rtf1 x}") << true;
    QTest::addRow("brace only") << QByteArray("{") << false;
}

void TestRtfReader::notRtf()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, rtf);
    // The quick test and the reader have to agree, because callers may ask the one and then use
    // the other.
    QCOMPARE(looksLikeRtf(bytes), rtf);
    QTextDocument doc;
    // Old content in the document shows whether the reader clears it. After input that is no RTF
    // the document is expected to be empty, not to keep the old text.
    doc.setPlainText(QStringLiteral("alt"));
    const RtfReadResult r = readRtf(bytes, doc);
    QCOMPARE(r.status == RtfReadResult::Status::NotRtf, !rtf);
    QCOMPARE(klartext(doc), rtf ? QStringLiteral("x") : QString());
}

void TestRtfReader::progressIsReported()
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    // At least 1.5 MiB, so that several reports are due.
    while (rtf.size() < 1500 * 1024)
        rtf += "Ein Absatz mit \\b fettem\\b0  Text und \\'e4 Umlaut.\\par\n";
    rtf += "}";
    QList<qint64> done;
    QTextDocument doc;
    // The total has to be the size of the input in every call, not an estimate that changes.
    readRtf(rtf, doc, [&](qint64 d, qint64 total) {
        QCOMPARE(total, qint64(rtf.size()));
        done << d;
    });
    // Steps of at most 300 KiB through at least 1500 KiB need five steps, and with the report at 0
    // that makes six.
    QVERIFY2(done.size() >= 6, qPrintable(QString::number(done.size())));
    QCOMPARE(done.first(), 0);
    QCOMPARE(done.last(), qint64(rtf.size()));
    // Progress must not run backwards; equal values in a row are allowed.
    QVERIFY(std::is_sorted(done.begin(), done.end()));
    for (qsizetype i = 1; i < done.size(); ++i)
        QVERIFY(done[i] - done[i - 1] <= 300 * 1024);
}

QTEST_MAIN(TestRtfReader)

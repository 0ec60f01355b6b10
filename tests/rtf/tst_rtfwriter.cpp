// The RTF writer: the document head, character escapes, line lengths, and
// round trips (write, read again, same text and formats) over generated
// documents and over every document of the shared corpus; what it reports
// it cannot keep.

#include "tst_rtfwriter.h"

#include "CorpusFolder.h"
#include "DocumentDescription.h"
#include "RtfKept.h"
#include "Klartext.h"
#include "RtfReader.h"
#include "RtfTextWriter.h"
#include "RtfWriter.h"

#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

namespace {

// Starts from a fixed base of DejaVu Sans at 12 points and lets the callback change only what the
// run is about, so a run never picks up the formatting of the one before it. Rows that look for
// \fs24 rest on the 12 points, as RTF counts in half points. The cursor comes by reference and
// stands behind the new text afterwards, so calls can follow one another.
void insert(QTextCursor &c, const QString &text, const std::function<void(QTextCharFormat &)> &set)
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("DejaVu Sans")});
    f.setFontPointSize(12);
    set(f);
    c.insertText(text, f);
}

// A document with every kind of formatting the writer carries.
void buildSample(QTextDocument &doc)
{
    QTextCursor c(&doc);
    QTextBlockFormat title;
    title.setAlignment(Qt::AlignHCenter);
    title.setBottomMargin(12);
    // A new document already holds one empty paragraph. Formatting that one, instead of inserting
    // a block, keeps an empty paragraph from standing before the title.
    c.setBlockFormat(title);
    insert(c, QStringLiteral("Überschrift"), [](QTextCharFormat &f) {
        f.setFontWeight(QFont::Bold);
        f.setFontPointSize(18);
        f.setForeground(QColor(0x20, 0x40, 0x80));
    });

    QTextBlockFormat body;
    body.setAlignment(Qt::AlignJustify);
    body.setLeftMargin(48);
    body.setRightMargin(24);
    // A negative indent makes a hanging first line: it starts at 48 - 24 = 24, while the lines
    // after it start at 48. Both values have to come back for the description to match.
    body.setTextIndent(-24);
    body.setTopMargin(6);
    body.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    body.setTabPositions({QTextOption::Tab(96, QTextOption::RightTab)});
    c.insertBlock(body);
    insert(c, QStringLiteral("Normal, "), [](QTextCharFormat &) {});
    insert(c, QStringLiteral("kursiv"), [](QTextCharFormat &f) { f.setFontItalic(true); });
    insert(c, QStringLiteral(" unterstrichen"), [](QTextCharFormat &f) { f.setFontUnderline(true); });
    insert(c, QStringLiteral(" durch"), [](QTextCharFormat &f) { f.setFontStrikeOut(true); });
    insert(c, QStringLiteral("hoch"), [](QTextCharFormat &f) {
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    });
    insert(c, QStringLiteral("tief"), [](QTextCharFormat &f) {
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    });
    insert(c, QStringLiteral(" Courier 9"), [](QTextCharFormat &f) {
        f.setFontFamilies({QStringLiteral("Courier New")});
        f.setFontPointSize(9);
    });
    insert(c, QStringLiteral(" markiert"), [](QTextCharFormat &f) { f.setBackground(QColor(Qt::yellow)); });
    insert(c, QStringLiteral("\tTab"), [](QTextCharFormat &) {});
    insert(c, QStringLiteral(" ein Link"), [](QTextCharFormat &f) {
        // A link is the anchor flag plus the address. Colour and underline are set separately
        // here, while the jump to #marke below has neither, so the round trip also shows that the
        // reader adds no link look of its own.
        f.setAnchor(true);
        f.setAnchorHref(QStringLiteral("https://example.org/a?b=c"));
        f.setForeground(QColor(Qt::blue));
        f.setFontUnderline(true);
    });
    insert(c, QStringLiteral(" Sprung"), [](QTextCharFormat &f) {
        f.setAnchor(true);
        f.setAnchorHref(QStringLiteral("#marke"));
    });

    QTextBlockFormat exact;
    exact.setLineHeight(20, QTextBlockFormat::FixedHeight);
    exact.setAlignment(Qt::AlignRight);
    c.insertBlock(exact);
    // One character for each way of writing: escaped syntax characters, Windows-1252 bytes,
    // Unicode beyond that code page, a surrogate pair, and the non-breaking blank and hyphen.
    insert(c, QStringLiteral("Zeichen: \\ { } € ä Ж 日本 😀 \u00A0 \u2011"), [](QTextCharFormat &) {});
    // U+2028 breaks the line inside the paragraph, so this must come back as one block and not as
    // two.
    insert(c, QStringLiteral("Zeile\u2028zwei"), [](QTextCharFormat &) {});

    c.insertBlock(QTextBlockFormat());
    QImage img(6, 3, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    // The image format below holds only a name. The pixels are found through the resource stored
    // under the same name, so the two strings must stay equal.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("bild:1")), img);
    QTextImageFormat imgFormat;
    imgFormat.setName(QStringLiteral("bild:1"));
    // The shown size of 60 by 30 differs from the 6 by 3 pixels, so a writer that derived one from
    // the other would be caught.
    imgFormat.setWidth(60);
    imgFormat.setHeight(30);
    c.insertImage(imgFormat);

    c.insertBlock(QTextBlockFormat());
    QTextTable *t = c.insertTable(2, 3);
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 3; ++col) {
            // Each cell gets a cursor of its own, as c stays in the table's first cell after
            // insertTable.
            QTextCursor cell = t->cellAt(r, col).firstCursorPosition();
            insert(cell, QStringLiteral("Z%1S%2").arg(r).arg(col), [r](QTextCharFormat &f) {
                if (r == 0)
                    f.setFontWeight(QFont::Bold);
            });
            // The last cell, Z1S2, gets a second paragraph, so a paragraph end inside a cell has
            // to be told from the end of the cell.
            if (r == 1 && col == 2) {
                cell.insertBlock();
                insert(cell, QStringLiteral("zweiter Absatz"), [](QTextCharFormat &) {});
            }
        }
    // Leaves the table for the paragraph that follows it. Without this step the closing text would
    // land in the first cell.
    c.movePosition(QTextCursor::End);
    insert(c, QStringLiteral("Ende"), [](QTextCharFormat &) {});
}

} // namespace

void TestRtfWriter::header()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("x"));
    const QByteArray out = writeRtf(doc);
    QVERIFY2(out.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n"), out.constData());
    QVERIFY(out.contains("{\\fonttbl{\\f0\\fnil "));
    QVERIFY(out.contains("{\\colortbl;}"));
    QVERIFY(out.endsWith("}\r\n"));
    QVERIFY(looksLikeRtf(out));
}

// Each row gives a text and the bytes it must turn into. The bytes are a fragment, looked for
// anywhere in the file, so they need no head or font words around them unless the row is about
// those.
void TestRtfWriter::characters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");

    QTest::addRow("backslash and braces") << QStringLiteral("a\\b{c}") << QByteArray("a\\\\b\\{c\\}");
    QTest::addRow("cp1252 letters") << QStringLiteral("äßÿ") << QByteArray("\\'e4\\'df\\'ff");
    QTest::addRow("cp1252 upper range") << QStringLiteral("€„“”–—") << QByteArray("\\'80\\'84\\'93\\'94\\'96\\'97");
    QTest::addRow("outside cp1252") << QStringLiteral("Ж") << QByteArray("\\u1046?");
    QTest::addRow("negative unicode") << QStringLiteral("\uF0B7") << QByteArray("\\u-3913?");
    QTest::addRow("surrogate pair") << QString::fromUtf8("\xF0\x9F\x98\x80") << QByteArray("\\u-10179?\\u-8704?");
    // The blank after \tab ends the control word and is not text. Without it the reader would see
    // the unknown word \tabb. \~ and \- further down are control symbols and need no such blank.
    QTest::addRow("tab") << QStringLiteral("a\tb") << QByteArray("a\\tab b");
    QTest::addRow("line break") << QStringLiteral("a\u2028b") << QByteArray("a\\line b");
    QTest::addRow("non-breaking space") << QStringLiteral("a\u00A0b") << QByteArray("a\\~b");
    QTest::addRow("soft hyphen") << QStringLiteral("a\u00ADb") << QByteArray("a\\-b");
    // Two blanks are expected: the first ends \fs24, the second is the text's own. With a single
    // one the reader would swallow the text's blank.
    QTest::addRow("text after a word keeps its blank") << QStringLiteral(" x") << QByteArray("\\fs24  x");
}

// Checks both directions: the expected bytes are in the file, and reading the file gives the text
// back. The comparison uses toRawText because toPlainText turns non-breaking blanks and U+2028
// into ordinary ones, which would hide their loss.
void TestRtfWriter::characters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    QTextDocument doc;
    QTextCursor c(&doc);
    insert(c, text, [](QTextCharFormat &) {});
    const QByteArray out = writeRtf(doc);
    QVERIFY2(out.contains(written), out.constData());
    QTextDocument again;
    QCOMPARE(readRtf(out, again).status, RtfReadResult::Status::Ok);
    QCOMPARE(again.toRawText(), doc.toRawText());
}

void TestRtfWriter::linesAreShortWithCrLf()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QString longWord(1000, u'x');
    insert(c, longWord + u' ' + QString(300, u'ä') + QString(300, QChar(0x416)), [](QTextCharFormat &) {});
    QImage img(200, 200, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("b")), img);
    QTextImageFormat f;
    f.setName(QStringLiteral("b"));
    c.insertImage(f);
    const QByteArray out = writeRtf(doc);
    const QList<QByteArray> lines = out.split('\n');
    for (const QByteArray &line : lines) {
        // Splitting at the line feed leaves the carriage return on the line, so 201 allows 200
        // bytes of content plus that one.
        QVERIFY2(line.size() <= 201, line.left(80).constData());
        // What follows the final line feed is the last entry and has no carriage return. It is
        // recognised by its address, which works because the loop runs over references into the
        // same constant list.
        QVERIFY(line.isEmpty() || line.endsWith('\r') || &line == &lines.last());
    }
    // A doubled carriage return would mean that a line end had been converted twice.
    QVERIFY(!out.contains("\r\r"));
    QTextDocument again;
    readRtf(out, again);
    // The raw text holds the picture as one object replacement character, so a lost picture fails
    // here as well.
    QCOMPARE(again.toRawText(), doc.toRawText());
}

// Writes the sample, reads it and compares the descriptions of both documents. The picture's
// pixels are checked separately, and then the bytes are checked for stability over a further
// round.
void TestRtfWriter::generatedDocumentRoundTrip()
{
    QTextDocument doc;
    buildSample(doc);
    const QByteArray out = writeRtf(doc);
    QTextDocument again;
    QCOMPARE(readRtf(out, again).status, RtfReadResult::Status::Ok);
    QCOMPARE(describeDocument(again), describeDocument(doc));
    // The image keeps its pixels.
    const QTextBlock imageBlock = again.findBlock(int(again.toRawText().indexOf(QChar::ObjectReplacementCharacter)));
    // The sample puts the picture alone in its paragraph, so the block's first fragment is the
    // picture. Its name is taken from the document that was read, as nothing here requires it to
    // be bild:1 again.
    const QTextImageFormat img = imageBlock.begin().fragment().charFormat().toImageFormat();
    QCOMPARE(again.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>().pixelColor(1, 1),
             QColor(Qt::darkGreen));
    // From then on, writing what was read gives the same bytes again.
    const QByteArray out2 = writeRtf(again);
    // The stable state is asked for from the second file on: out2 is compared with what its own
    // reading gives, while out, made from the hand-built document, is not compared byte for byte.
    QTextDocument third;
    readRtf(out2, third);
    const QList<QByteArray> first = out2.split('\n'), second = writeRtf(third).split('\n');
    // Going line by line makes a failure show the first differing line instead of two whole files.
    // value() returns an empty array past the end of the shorter list, so the loop may run to the
    // longer length.
    for (qsizetype i = 0; i < qMax(first.size(), second.size()); ++i)
        QCOMPARE(second.value(i), first.value(i));
}

// Each corpus file is read, written and read again, and the two readings are compared by
// description. The first reading is the yardstick, not the file itself. Differences are collected
// and judged after the loop, so one run names the files concerned instead of stopping at the
// first.
void TestRtfWriter::corpusRoundTrip()
{
    const QString folder = corpusFolder();
    PAGOLIN_REQUIRE_CORPUS(folder);
    int files = 0;
    QStringList differing;
    for (const QString &path : corpusFiles(folder)) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument doc;
        // Only input that is no RTF at all is left out, and it is not counted. A file read with
        // any other status stays in, since whatever was read from it has to survive writing.
        if (readRtf(file.readAll(), doc).status == RtfReadResult::Status::NotRtf)
            continue;
        ++files;
        const QByteArray out = writeRtf(doc);
        QTextDocument again;
        const RtfReadResult r = readRtf(out, again);
        const QString a = describeDocument(doc), b = describeDocument(again);
        // The written file must read with Ok even where the original did not, because it comes
        // from the writer.
        if (r.status != RtfReadResult::Status::Ok || a != b) {
            differing << QDir(folder).relativeFilePath(path);
            // The path has been appended already, so this prints details for the first twelve
            // differing files. Later ones appear by name in the final message.
            if (differing.size() <= 12) {
                const QStringList la = a.split(u'\n'), lb = b.split(u'\n');
                for (int i = 0; i < qMax(la.size(), lb.size()); ++i)
                    if (la.value(i) != lb.value(i)) {
                        qInfo("erste Abweichung in %s:\n  gelesen:      %s\n  wieder-gelesen: %s",
                              qPrintable(path), qPrintable(la.value(i)), qPrintable(lb.value(i)));
                        // One missing line shifts the ones after it, so only the first deviation
                        // tells anything.
                        break;
                    }
            }
        }
    }
    // Printed on success too, so the log shows how many files the result rests on.
    qInfo("Rundreise über %d Korpusdateien, %d mit Abweichung", files, int(differing.size()));
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(u' ')));
}

// rtfLosses returns flags for what the RTF file cannot hold, and tests as false when there is
// nothing to report. Three cases: a document read from RTF, one with a list, and one with a text
// frame.
void TestRtfWriter::losses()
{
    QTextDocument plain;
    // Title, header, hidden text and a metafile picture come from the file itself and must not be
    // reported as lost.
    readRtf(R"({\rtf1{\info{\title T}}{\header H}\b fett{\v weg}\par{\pict\wmetafile8 01}})", plain);
    QVERIFY(!rtfLosses(plain));

    QTextDocument listed;
    QTextCursor c(&listed);
    c.insertText(QStringLiteral("eins"));
    c.createList(QTextListFormat::ListDecimal);
    // Lists are written as lists.
    QVERIFY(!rtfLosses(listed));

    QTextDocument framed;
    QTextCursor f(&framed);
    // insertFrame moves the cursor into the new frame, so the text that follows lands inside it.
    f.insertFrame(QTextFrameFormat());
    f.insertText(QStringLiteral("im Rahmen"));
    // Compared for equality, so a second flag raised alongside TextFrames fails too.
    QCOMPARE(rtfLosses(framed), rtf::Losses(rtf::Loss::TextFrames));
    QTextDocument again2;
    readRtf(writeRtf(framed), again2);
    // What gets lost is the frame; the text inside it has to survive.
    QVERIFY(klartext(again2).contains(QStringLiteral("im Rahmen")));
}

// Numbers at the ends of the range: font numbers in a file's font table (the
// file is written back with its fonts, and a font added in the editor gets a
// number of its own; the number after the highest used to overflow), and
// lengths far beyond any page.
void TestRtfWriter::extremeFontNumbers()
{
    // 2147483647 is the largest 32-bit signed integer, so adding one to find the next free font
    // number leaves the range. The entry with -5 covers the other side of zero.
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f2147483647 Courier New;}{\\f-5 Times;}}"
                           "\\f2147483647 fest \\f0 normal\\par}";
    QTextDocument doc;
    readRtf(rtf, doc);
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    // The final \par leaves an empty paragraph at the end, which takes this text; hence the line
    // end in the expected result. The helper's DejaVu Sans is not in the file's font table, which
    // forces the writer to find a new number.
    insert(c, QStringLiteral(" neu"), [](QTextCharFormat &) {});
    const QByteArray geschrieben = writeRtf(doc);
    QVERIFY(geschrieben.contains("Courier New"));
    QVERIFY(geschrieben.contains("DejaVu Sans"));
    QTextDocument again;
    readRtf(geschrieben, again);
    QCOMPARE(klartext(again), QStringLiteral("fest normal\n neu"));

    // Column widths and margins far beyond any page, as a damaged file may
    // give them: written within range, the table's text kept.
    QTextDocument breit;
    QTextCursor t(&breit);
    QTextTableFormat format;
    // Columns of 100 come out as 1500 in the merged cells row, a factor of 15. One column of 1e9
    // would thus be 1.5e10, already beyond a 32-bit integer, and \cellx adds up the widths from
    // the left.
    format.setColumnWidthConstraints(QList<QTextLength>(3, QTextLength(QTextLength::FixedLength, 1e9)));
    t.insertTable(1, 3, format);
    t.insertText(QStringLiteral("Zelle"));
    QTextBlockFormat rand;
    // Margin and indent are pushed out in opposite directions, so both ends of the number range
    // are met in one paragraph.
    rand.setLeftMargin(1e12);
    rand.setTextIndent(-1e12);
    // insertTable left the cursor in the first cell, where the text above went. The wide paragraph
    // has to stand outside the table.
    t.movePosition(QTextCursor::End);
    t.insertBlock(rand);
    t.insertText(QStringLiteral("weit"));
    const QByteArray tabelle = writeRtf(breit);
    QVERIFY(tabelle.contains("\\cellx"));
    QTextDocument wieder;
    readRtf(tabelle, wieder);
    QVERIFY(klartext(wieder).contains(QStringLiteral("Zelle")));
    QVERIFY(klartext(wieder).contains(QStringLiteral("weit")));
}

// Each feature the writer puts into the file, in the words other readers
// know: a document built as the editor or the reader builds it, and what
// must (and must not) be in the file.
void TestRtfWriter::writesWhatOtherReadersKeep_data()
{
    // A row holds a function that fills an empty document, the fragments the file must contain and
    // those it must not. The functions are wrapped in Build because QTest takes a value's type
    // from the argument, and a bare lambda would not match the column.
    QTest::addColumn<std::function<void(QTextDocument &)>>("build");
    QTest::addColumn<QByteArrayList>("contains");
    QTest::addColumn<QByteArrayList>("lacks");

    using Build = std::function<void(QTextDocument &)>;
    // The end of raised and lowered text is stated by \nosupersub directly before \plain, not left
    // to \plain alone.
    QTest::addRow("raised text ends before \\plain")
        << Build([](QTextDocument &doc) {
               QTextCursor c(&doc);
               insert(c, QStringLiteral("E=mc"), [](QTextCharFormat &) {});
               insert(c, QStringLiteral("2"), [](QTextCharFormat &f) {
                   f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
               });
               insert(c, QStringLiteral(" H"), [](QTextCharFormat &) {});
               insert(c, QStringLiteral("2"), [](QTextCharFormat &f) {
                   f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
               });
               insert(c, QStringLiteral("O"), [](QTextCharFormat &) {});
           })
        << QByteArrayList{"\\super 2\\nosupersub\\plain", "\\sub 2\\nosupersub\\plain"} << QByteArrayList{};
    // Here no \plain stands between the raised text and the end of the paragraph, so \nosupersub
    // has to come before \par, or the paragraph mark would be raised too.
    QTest::addRow("raised text ends before the paragraph mark")
        << Build([](QTextDocument &doc) {
               QTextCursor c(&doc);
               insert(c, QStringLiteral("hoch"), [](QTextCharFormat &f) {
                   f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
               });
               c.insertBlock();
               insert(c, QStringLiteral("normal"), [](QTextCharFormat &) {});
           })
        << QByteArrayList{"\\super hoch\\nosupersub\\par"} << QByteArrayList{};
    // The forbidden fragment is a field that closes after its first paragraph. The last
    // paragraph's \par is expected inside the field's braces, although the source has it behind
    // them.
    QTest::addRow("a field's result over several paragraphs stays one field")
        << Build([](QTextDocument &doc) {
               readRtf(R"({\rtf1\pard vor{\field{\*\fldinst { TOA \\h }}{\fldrslt Eins\par\pard Zwei\par\pard Drei}}\par\pard nach\par})", doc);
           })
        << QByteArrayList{"{\\fldrslt", "Eins\\par", "Zwei\\par", "Drei\\par}}"} << QByteArrayList{"}}\\par \r\n\\pard Zwei"};
    QTest::addRow("control characters keep their byte")
        << Build([](QTextDocument &doc) {
               QTextCursor c(&doc);
               insert(c, QStringLiteral("a\u0001b\u001fc\u000bd"), [](QTextCharFormat &) {});
           })
        << QByteArrayList{"a\\'01b\\'1fc\\'0bd"} << QByteArrayList{};
    // The letters go out as typed, in lower case, with the capitals as a format. Writing GROSS
    // would look the same but change the text.
    QTest::addRow("capitals and small capitals")
        << Build([](QTextDocument &doc) {
               QTextCursor c(&doc);
               insert(c, QStringLiteral("gross"), [](QTextCharFormat &f) { f.setFontCapitalization(QFont::AllUppercase); });
               insert(c, QStringLiteral("klein"), [](QTextCharFormat &f) { f.setFontCapitalization(QFont::SmallCaps); });
           })
        << QByteArrayList{"\\caps gross", "\\scaps klein"} << QByteArrayList{};
    // With no text to carry a format, the size sits in the format of the paragraph's own mark. 20
    // points give \fs40, which must stand right before \par.
    QTest::addRow("empty paragraph keeps its own size")
        << Build([](QTextDocument &doc) {
               QTextCursor c(&doc);
               insert(c, QStringLiteral("vorher"), [](QTextCharFormat &) {});
               QTextCharFormat big;
               big.setFontFamilies({QStringLiteral("DejaVu Sans")});
               big.setFontPointSize(20);
               c.insertBlock(QTextBlockFormat(), big);
               c.insertBlock(QTextBlockFormat());
               insert(c, QStringLiteral("nachher"), [](QTextCharFormat &) {});
           })
        << QByteArrayList{"\\fs40\\par"} << QByteArrayList{};
    QTest::addRow("lists with levels and kinds")
        << Build([](QTextDocument &doc) {
               QTextCursor c(&doc);
               insert(c, QStringLiteral("eins"), [](QTextCharFormat &) {});
               QTextListFormat numbered;
               numbered.setStyle(QTextListFormat::ListDecimal);
               // The indent counts from 1 and \ilvl from 0, so indent 1 is \ilvl0 and the bullets'
               // indent 2 is \ilvl1.
               numbered.setIndent(1);
               c.createList(numbered);
               c.insertBlock();
               insert(c, QStringLiteral("unter"), [](QTextCharFormat &) {});
               QTextListFormat bullets;
               bullets.setStyle(QTextListFormat::ListCircle);
               bullets.setIndent(2);
               c.createList(bullets);
               c.insertBlock();
               insert(c, QStringLiteral("zwei"), [](QTextCharFormat &) {});
               // The new paragraph continued the bullet list and is moved back into the first one.
               // As that list's second item it must read "2.", with the paragraph between them not
               // counted.
               doc.begin().textList()->add(c.block());
           })
        << QByteArrayList{"{\\*\\listtable", "\\levelnfc0", "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}",
                          "\\levelnfc23", "{\\leveltext\\'01\\u9702?;}", "{\\*\\listoverridetable{\\listoverride",
                          "\\ls1\\ilvl0", "\\ls2\\ilvl1", "{\\listtext", "2.\\tab}"}
        << QByteArrayList{};
    // The start value has to reach two places: \levelstartat for readers that count themselves,
    // and the \listtext of the items for those that show the stored text. Starting at 5, the items
    // read V. and VI.
    QTest::addRow("a list's first number, also in the items' text")
        << Build([](QTextDocument &doc) {
               QTextCursor c(&doc);
               insert(c, QStringLiteral("fünf"), [](QTextCharFormat &) {});
               QTextListFormat numbered;
               numbered.setStyle(QTextListFormat::ListUpperRoman);
               numbered.setProperty(rtf::ListStart, 5);
               c.createList(numbered);
               c.insertBlock();
               insert(c, QStringLiteral("sechs"), [](QTextCharFormat &) {});
           })
        << QByteArrayList{"\\levelnfc1", "\\levelstartat5", "V.\\tab}", "VI.\\tab}"} << QByteArrayList{};
    // A paragraph finds its list through the override entry with the same \ls number, so both
    // places must change to 1 together.
    QTest::addRow("list number 0 becomes a number other readers take for a list")
        << Build([](QTextDocument &doc) {
               QTextCursor c(&doc);
               insert(c, QStringLiteral("eins"), [](QTextCharFormat &) {});
               QTextListFormat zero;
               zero.setStyle(QTextListFormat::ListDecimal);
               zero.setProperty(rtf::ListNumber, 0);
               zero.setProperty(rtf::ListLevel, 0);
               c.createList(zero);
           })
        << QByteArrayList{"\\ls1\\ilvl0", "\\listid1\\listoverridecount0\\ls1}"} << QByteArrayList{"\\ls0"};
    QTest::addRow("a table without lines has none")
        << Build([](QTextDocument &doc) {
               QTextCursor c(&doc);
               QTextTableFormat tf;
               tf.setBorder(0);
               c.insertTable(2, 2, tf);
           })
        << QByteArrayList{"\\cellx"} << QByteArrayList{"\\clbrdr", "\\brdrs"};
    // Widths are multiplied by 15: a line of 2 becomes \brdrw30, a line of 1 \brdrw15. Colours are
    // numbered by their place in the colour table, where 0 is the automatic one, so the red line
    // is 1 and the shading 2. Left and right have no line and must not be mentioned.
    QTest::addRow("cell lines, shading, alignment, row height")
        << Build([](QTextDocument &doc) {
               QTextCursor c(&doc);
               QTextTableFormat tf;
               tf.setBorder(0);
               QTextTable *t = c.insertTable(1, 2, tf);
               QTextTableCellFormat cf;
               cf.setTopBorder(2);
               cf.setTopBorderStyle(QTextFrameFormat::BorderStyle_Dotted);
               cf.setTopBorderBrush(QColor(0xff, 0, 0));
               cf.setBottomBorder(1);
               cf.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Double);
               cf.setBackground(QColor(0xdd, 0xee, 0xff));
               cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
               // The height belongs to the row but is kept on the cells, so both cells carry it.
               // In RTF a negative \trrh means an exact height, a positive one a minimum, so the
               // sign must survive.
               cf.setProperty(rtf::RowHeight, -400);
               t->cellAt(0, 0).setFormat(cf);
               QTextTableCellFormat second;
               second.setProperty(rtf::RowHeight, -400);
               t->cellAt(0, 1).setFormat(second);
           })
        << QByteArrayList{"\\trrh-400", "\\clvertalc", "\\clbrdrt\\brdrdot\\brdrw30\\brdrcf1", "\\clbrdrb\\brdrdb\\brdrw15",
                          "\\clcbpat2", "\\red255\\green0\\blue0;\\red221\\green238\\blue255;"}
        << QByteArrayList{"\\clbrdrl", "\\clbrdrr"};
    // A default table format has a border of 1, which must appear on the cells' edges as 15 twips.
    QTest::addRow("a table made in the editor keeps its grid")
        << Build([](QTextDocument &doc) {
               QTextCursor c(&doc);
               c.insertTable(1, 1);
           })
        << QByteArrayList{"\\clbrdrt\\brdrs\\brdrw15", "\\clbrdrr\\brdrs\\brdrw15"} << QByteArrayList{};
    QTest::addRow("merged cells")
        << Build([](QTextDocument &doc) {
               QTextCursor c(&doc);
               QTextTableFormat tf;
               tf.setBorder(0);
               // \cellx names a cell's right edge, measured from the left of the table, so three
               // columns of 100 end at 1500, 3000 and 4500.
               tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100),
                                             QTextLength(QTextLength::FixedLength, 100),
                                             QTextLength(QTextLength::FixedLength, 100)});
               QTextTable *t = c.insertTable(3, 3, tf);
               // The joined cell ends where its second column does, so the first row has no
               // \cellx1500 and starts with \cellx3000.
               t->mergeCells(0, 0, 1, 2); // across
               // Cells joined downwards keep an entry in each row: \clvmgf marks the first and
               // \clvmrg the one that continues it.
               t->mergeCells(1, 2, 2, 1); // down
           })
        << QByteArrayList{"\\trowd\\trgaph108\\cellx3000\\cellx4500 \r\n",
                          "\\cellx1500\\cellx3000\\clvmgf\\cellx4500",
                          "\\cellx1500\\cellx3000\\clvmrg\\cellx4500"}
        << QByteArrayList{};
    QTest::addRow("a table in a cell is a nested table")
        << Build([](QTextDocument &doc) {
               QTextCursor c(&doc);
               QTextTableFormat tf;
               tf.setBorder(0);
               QTextTable *outer = c.insertTable(1, 2, tf);
               // The same cursor goes on into the inner table: insertTable places it in that
               // table's first cell, so the last text lands there. Inner cells end with \nestcell
               // and inner rows with \nestrow, while the outer row still closes with \cell\row.
               QTextCursor in = outer->cellAt(0, 1).firstCursorPosition();
               in.insertText(QStringLiteral("davor"));
               in.insertTable(2, 1, tf);
               in.insertText(QStringLiteral("innen"));
           })
        << QByteArrayList{"\\intbl\\itap2", "innen\\nestcell", "{\\*\\nesttableprops\\trowd", "\\nestrow}", "\\cell\\row"}
        << QByteArrayList{};
    // Both entries have the same name, so finding a font by name alone would fold them into one.
    // The same letter, byte DF or number 223, must then go out in two ways depending on the font
    // it came with.
    QTest::addRow("fonts of one name keep their code pages")
        << Build([](QTextDocument &doc) {
               readRtf(R"({\rtf1\ansi{\fonttbl{\f0\fnil\fcharset1 Sylfaen;}{\f1\fnil\fcharset0 Sylfaen;}})"
                       R"(\pard\f0 Stra\'dfe\par\f1 Strau\'df\par})",
                       doc);
           })
        // A font of charset 1 names no code page: readers could take its
        // bytes in any, so its text beyond ASCII goes out as \uN.
        << QByteArrayList{"\\f0\\fs24 Stra\\u223?e", "\\f1\\fs24 Strau\\'df"} << QByteArrayList{};
    QTest::addRow("symbol font text goes back as Unicode with the font's own bytes")
        << Build([](QTextDocument &doc) {
               readRtf(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1 Symbol;}{\f2\fcharset2 Wingdings;}{\f3\fcharset2 Marlett;}})"
                       R"(\pard\f0 x{\f1 \'b7\tab a\'e5}{\f2 \'fc}{\f3 \'62}\par})",
                       doc);
           })
        // The Symbol font's bullet, alpha and sum sign and Wingdings' check
        // mark: each its character, its byte for readers without Unicode.
        // A byte of a symbol font of unknown encoding: its byte again.
        << QByteArrayList{R"(\f1\fs24\u8226\'b7\tab\u945\'61\u8721\'e5)", R"(\f2\fs24\u10003\'fc)", R"(\f3\fs24 b)"}
        << QByteArrayList{"\\u61538", "\\u8226?", "\\u8721?"};
    // PAGEREF finds its target by the name _Toc1, so the bookmark has to come out under that name
    // and around the same word.
    QTest::addRow("bookmarks, table of contents and index entries stay where they were")
        << Build([](QTextDocument &doc) {
               readRtf(R"({\rtf1\ansi\pard Vor {\*\bkmkstart _Toc1}Kapitel{\*\bkmkend _Toc1}{\tc Kapitel eins\tcl1}{\xe {Wort}} nach\par)"
                       R"(Seite {\field{\*\fldinst PAGEREF _Toc1 \\h}{\fldrslt 1}}\par})",
                       doc);
           })
        << QByteArrayList{R"(Vor {\*\bkmkstart _Toc1}Kapitel{\*\bkmkend _Toc1}{\tc Kapitel eins\tcl1}{\xe {Wort}} nach)",
                          R"({\field{\*\fldinst PAGEREF _Toc1 \\h}{\fldrslt 1}})"}
        << QByteArrayList{};
    // The forbidden fragments are what a plain underline would give in place of the double and the
    // wavy one.
    QTest::addRow("outline, shadow, emboss, engrave and underline kinds are kept")
        << Build([](QTextDocument &doc) {
               readRtf(R"({\rtf1\ansi\pard {\outl a} {\shad b} {\embo\impr c} {\uldb d} {\ulwave e} {\ulthdashdd f} {\ul g}\par})",
                       doc);
           })
        << QByteArrayList{"\\outl a", "\\shad b", "\\embo\\impr c", "\\uldb d", "\\ulwave e", "\\ulthdashdd f", "\\ul g"}
        << QByteArrayList{"\\ul d", "\\ul e"};
    QTest::addRow("raised and lowered text keeps its distance")
        << Build([](QTextDocument &doc) {
               readRtf(R"({\rtf1\ansi\pard a{\up6 hoch}b{\dn4 tief}c{\super s}\par})", doc);
           })
        << QByteArrayList{"\\up6 hoch", "\\dn4 tief", "\\super s"} << QByteArrayList{"\\super hoch", "\\sub tief"};
    QTest::addRow("the first section's columns and page borders are kept")
        << Build([](QTextDocument &doc) {
               readRtf(R"({\rtf1\ansi\paperw11906\pgbrdrt\brdrs\brdrw10\brsp20\pgbrdrb\brdrdb\brdrw15\pgbrdropt32)"
                       R"(\sectd\cols2\colsx708\linebetcol\pard Eins\par\sect\sectd\cols3\pgbrdrl\brdrs\brdrw5\pard Zwei\par})",
                       doc);
           })
        << QByteArrayList{"\\pgbrdrt\\brdrs\\brdrw10\\brsp20\\pgbrdrb\\brdrdb\\brdrw15\\pgbrdropt32",
                          "\\cols2\\colsx708\\linebetcol", "\\sect\\sectd\\cols3\\pgbrdrl\\brdrs\\brdrw5"}
        << QByteArrayList{};
    // The replacement byte is worked out from the character, not copied: the source gives \'11
    // behind the sum sign, the file must give \'e5, the sign's place in the Symbol font.
    QTest::addRow("symbol font text given as Unicode stays Unicode with the font's byte")
        << Build([](QTextDocument &doc) {
               readRtf(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f3\fcharset2 Symbol;}}\pard\f0 x{\f3 \u8721\'11}\par})", doc);
           })
        << QByteArrayList{R"(\f3\fs24\u8721\'e5)"} << QByteArrayList{R"(\f3\fs24\'e5)"};
    QTest::addRow("text typed into symbol text is not taken as the font's bytes")
        << Build([](QTextDocument &doc) {
               readRtf(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1 Symbol;}}\pard\f0 x{\f1 \'b7\'b7}\par})", doc);
               QTextCursor c(&doc);
               // Position 3 lies behind the x and the two bullets, so the inserted text takes over
               // the symbol run's format. It has to leave that font on writing, or readers would
               // show Z and z as Greek letters.
               c.setPosition(3);
               c.insertText(QStringLiteral("Zz\u2022"));
           })
        << QByteArrayList{R"(\f1\fs24\u8226\'b7\u8226\'b7)", "Zz"} << QByteArrayList{"\\u90?", R"(\f1\fs24 Zz)"};
    // The source's result holds formatting but no character. The arrow, U+2192 or 8594, would
    // appear in the file if a character supplied on reading were written as the field's result.
    QTest::addRow("a symbol field stored without its result goes back so")
        << Build([](QTextDocument &doc) {
               readRtf(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f3\fcharset2 Symbol;}})"
                       R"(\pard A{\field{\*\fldinst SYMBOL 174 \\f "Symbol" \\s 12}{\fldrslt\f3\fs24}}B\par})",
                       doc);
           })
        << QByteArrayList{R"({\field{\*\fldinst SYMBOL 174 \\f "Symbol" \\s 12}{\fldrslt}})"} << QByteArrayList{"\\u8594"};
    QTest::addRow("text typed behind a symbol field's character is kept")
        << Build([](QTextDocument &doc) {
               readRtf(R"({\rtf1\ansi\pard A{\field{\*\fldinst SYMBOL 97 \\f "Symbol"}{\fldrslt }}B\par})", doc);
               QTextCursor c(&doc);
               // Position 2 is behind the A and the one character that stands for the field. Text
               // inserted there takes that character's format and would vanish if the whole run
               // were written as a field with an empty result.
               c.setPosition(2);
               c.insertText(QStringLiteral("neu"));
           })
        << QByteArrayList{R"(SYMBOL 97 \\f "Symbol"}{\fldrslt}})", "neu"} << QByteArrayList{};
    // Each header stays with its own section, and \sbknone must not become a page break. The group
    // around \sect is gone in the result, and the info group must not follow \titlepg inside the
    // section.
    QTest::addRow("a later section keeps its break, its words and its own header")
        << Build([](QTextDocument &doc) {
               readRtf(R"({\rtf1\ansi{\header Kopf eins\par}\pard eins\par\pard zwei{\b\sect}\sectd\sbknone\linex0)"
                       R"(\pgwsxn11900\titlepg{\headerf Kopf zwei\par}{\info{\title T}}\pard drei\par})",
                       doc);
           })
        << QByteArrayList{"{\\header Kopf eins\\par}", "zwei\\sect\\sectd\\sbknone\\linex0\\pgwsxn11900\\titlepg",
                          "\\titlepg\r\n{\\headerf Kopf zwei\\par}", "{\\info{\\title T}}"}
        << QByteArrayList{"\\pgwsxn11900\\titlepg{\\info", "\\pagebb"};
    QTest::addRow("tab leaders and page breaks")
        << Build([](QTextDocument &doc) {
               QTextCursor c(&doc);
               QTextBlockFormat bf;
               bf.setTabPositions({QTextOption::Tab(50, QTextOption::LeftTab), QTextOption::Tab(100, QTextOption::RightTab)});
               // One character per tab stop in their order: a blank for no leader, a full stop for
               // dots. In the file the leader and the kind come before the \tx they belong to, and
               // the positions 50 and 100 become 750 and 1500.
               bf.setProperty(rtf::TabLeaders, QStringLiteral(" ."));
               bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
               c.setBlockFormat(bf);
               insert(c, QStringLiteral("a\tb\tc"), [](QTextCharFormat &) {});
           })
        << QByteArrayList{"\\pagebb", "\\tx750\\tldot\\tqr\\tx1500"} << QByteArrayList{};
}

// Builds the row's document, writes it and searches the bytes, showing the fragment and the whole
// file on failure. Fragments can be found in any order and place, so a row that cares about order
// has to put it into one fragment.
void TestRtfWriter::writesWhatOtherReadersKeep()
{
    QFETCH(std::function<void(QTextDocument &)>, build);
    QFETCH(QByteArrayList, contains);
    QFETCH(QByteArrayList, lacks);
    QTextDocument doc;
    build(doc);
    const QByteArray out = writeRtf(doc);
    for (const QByteArray &part : contains)
        QVERIFY2(out.contains(part), (part + "\n---\n" + out).constData());
    for (const QByteArray &part : lacks)
        QVERIFY2(!out.contains(part), (part + "\n---\n" + out).constData());
    // Whatever it holds, the file reads again with the same text.
    QTextDocument again;
    QCOMPARE(readRtf(out, again).status, RtfReadResult::Status::Ok);
    // Line ends and tabs are taken out on both sides, so this compares the remaining characters
    // and their order, not how they are divided into paragraphs.
    QCOMPARE(klartext(again).remove(u'\n').remove(u'\t'), klartext(doc).remove(u'\n').remove(u'\t'));
}


// Plain text written straight as RTF gives the bytes the document writer
// gives for a document holding that text, in the same font: every line end
// a paragraph (CR LF one), escapes, long lines and the empty last paragraph
// of a text that ends in a line end. Also when the text comes in pieces that
// split a CR LF or a surrogate pair.
void TestRtfWriter::plainTextAsTheDocumentWouldBe_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QFont>("font");
    const QFont dejaVu(QStringLiteral("DejaVu Sans"), 11);
    QFont inPixeln(QStringLiteral("Noto Sans Mono"));
    // A font sized in pixels reports -1 as its point size, so both ways of writing have to derive
    // the size alike.
    inPixeln.setPixelSize(13);
    const QString sonder = QString::fromUtf8("Grüße {a} \\b\ttab €‚ 中 \u00a0\u00ad\u2011\u2028") + QString::fromUcs4(U"\U0001F600");
    QTest::newRow("leer") << QString() << dejaVu;
    QTest::newRow("eine Zeile") << QStringLiteral("abc") << dejaVu;
    QTest::newRow("Zeilenende am Schluss") << QStringLiteral("a\n") << dejaVu;
    QTest::newRow("nur Zeilenenden") << QStringLiteral("\n\n\n") << dejaVu;
    // The mixed line ends make seven breaks and so eight paragraphs. In the tail, CR, CR LF and LF
    // count as three, not four.
    QTest::newRow("CR, LF, CR LF, U+2029") << QStringLiteral("a\rb\nc\r\nd\u2029e\r\r\n\n") << dejaVu;
    QTest::newRow("Sonderzeichen") << sonder + u'\n' + sonder << dejaVu;
    // A piece of 14 characters grows to 16 bytes through its escaped braces, so 60 of them make
    // 960 bytes, and line breaks fall at varying places in the text.
    QTest::newRow("lange Zeile") << QString(QStringLiteral("Wort{und}Wort ")).repeated(60) << dejaVu;
    QTest::newRow("Schrift in Pixeln") << QStringLiteral("x\ny") << inPixeln;
    QTest::newRow("Schriftname mit Umlaut") << QStringLiteral("x") << QFont(QStringLiteral("Grüne Schrift"), 10);
}

// The document writer's bytes are the reference, and the text goes through both forms of
// writeRtfFromText: once whole, once through a function that hands it over in pieces.
void TestRtfWriter::plainTextAsTheDocumentWouldBe()
{
    QFETCH(QString, text);
    QFETCH(QFont, font);
    QTextDocument doc;
    // The text carries no font of its own, so the default font is how the document learns of the
    // one handed to writeRtfFromText.
    doc.setDefaultFont(font);
    doc.setPlainText(text);
    const QByteArray soll = writeRtf(doc);
    QCOMPARE(writeRtfFromText(text, font), soll);
    // One character per piece.
    const QByteArray stueckweise = writeRtfFromText(
        [&text](const std::function<void(QStringView)> &take) {
            // Pieces of one UTF-16 unit separate each CR from its LF and each surrogate from its
            // partner, so the writer has to remember the previous unit between calls. For the
            // empty text, take is not called at all, and the result must still be the same.
            for (qsizetype i = 0; i < text.size(); ++i)
                take(QStringView(text).mid(i, 1));
        },
        font);
    QCOMPARE(stueckweise, soll);
}

QTEST_MAIN(TestRtfWriter)

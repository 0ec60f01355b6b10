/*
 * Builds documents from small RTF strings with the reader and checks the plain text made from
 * them. In the table-driven test, the data function supplies RTF and expected text, and the test
 * function runs them through a helper that wraps the body in a common head and closing brace. The
 * position test keeps its document instead, because it needs offsets into the raw text to hand to
 * the conversion and compare afterwards.
 */
#include "tst_klartext.h"

#include "Klartext.h"
#include "RtfReader.h"

#include <QTextDocument>
#include <QtTest>

namespace {

// The document's outermost group stays open here; whoever appends a body must also append the
// closing brace, or the reader gets a truncated file.
const char *kopf = R"({\rtf1\ansi{\fonttbl{\f0 Arial;}})";

// The document lives just for this call, so tests see the finished string and no cursor or block
// of it.
QString ausRtf(const QByteArray &rumpf)
{
    QTextDocument doc;
    readRtf(QByteArray(kopf) + rumpf + '}', doc);
    return ::klartext(doc);
}

} // namespace

void TestKlartext::klartext_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addRow("Zeilenumbruch") << QByteArray(R"(Name:\line Anna\par Ende)") << "Name:\nAnna\nEnde";
    QTest::addRow("Tabelle") << QByteArray(R"(\trowd\cellx1000\cellx2000 a\intbl\cell b\intbl\cell\row)"
                                           R"(\trowd\cellx1000\cellx2000 c\intbl\cell d\intbl\cell\row\pard e)")
                             << "a\nb\nc\nd\ne";
    QTest::addRow("Aufzählung") << QByteArray(R"({\*\listtable{\list\listtemplateid1{\listlevel\levelnfc23)"
                                              R"({\leveltext\'01\u8226 ?;}{\levelnumbers;}}\listid1}})"
                                              R"({\*\listoverridetable{\listoverride\listid1\ls1}})"
                                              R"(\pard\ls1 eins\par\pard\ls1 zwei\par\pard drei)")
                                << QStringLiteral("•\teins\n•\tzwei\ndrei");
    // Numbers count from the list's own start, as in the file.
    QTest::addRow("Nummern ab 3") << QByteArray(R"({\*\listtable{\list\listtemplateid1{\listlevel\levelnfc0)"
                                                R"(\levelstartat3{\leveltext\'02\'00.;}{\levelnumbers\'01;}}\listid1}})"
                                                R"({\*\listoverridetable{\listoverride\listid1\ls1}})"
                                                R"(\pard\ls1 eins\par\pard\ls1 zwei\par\pard Ende)")
                                  << "3.\teins\n4.\tzwei\nEnde";
    QTest::addRow("Buchstaben mit Klammer")
        << QByteArray(R"({\*\listtable{\list\listtemplateid1{\listlevel\levelnfc4\levelfollow1)"
                      R"({\leveltext\'02\'00);}{\levelnumbers\'01;}}\listid1}})"
                      R"({\*\listoverridetable{\listoverride\listid1\ls1}})"
                      R"(\pard\ls1 eins\par\pard\ls1 zwei\par\pard Ende)")
        << "a) eins\nb) zwei\nEnde";
    QTest::addRow("verstecktes und Objekt") << QByteArray(R"(a{\v unsichtbar}b{\*\shppict{\pict\pngblip 00}}c)")
                                            << "abc";
}

void TestKlartext::klartext()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    const QString klar = ausRtf(rtf);
    QCOMPARE(klar, text);
    // These are Qt's internal marks: line and paragraph separator, object replacement, and the
    // begin and end of table cells and frames. Plain text must have turned them into line ends or
    // dropped them.
    for (const char16_t c : {0x2028, 0x2029, 0xFFFC, 0xFDD0, 0xFDD1})
        QVERIFY(!klar.contains(QChar(c)));
}

// A position of the document lands on the same character in the plain
// text: behind list markers, before left-out objects.
void TestKlartext::positionen()
{
    QTextDocument doc;
    readRtf(QByteArray(kopf)
                + R"({\*\listtable{\list\listtemplateid1{\listlevel\levelnfc23{\leveltext\'01\u8226 ?;}{\levelnumbers;}}\listid1}})"
                  R"({\*\listoverridetable{\listoverride\listid1\ls1}})"
                  R"(\pard\ls1 eins\par\pard x{\*\shppict{\pict\pngblip 00}}yz})",
            doc);
    const QString roh = doc.toRawText();
    // The raw text has one character per document position: n is at 2, y at 7 and z at 8, the
    // picture taking position 6.
    std::vector<int> stellen{int(roh.indexOf(u'n')), int(roh.indexOf(u'y')), int(roh.indexOf(u'z'))};
    // The vector is read and overwritten: 2 becomes 4 behind the bullet and tab, while 7 and 8
    // become 8 and 9 because the picture drops out. The leading :: is needed, as the bare name
    // would find the test function of this class.
    const QString klar = ::klartext(doc, stellen);
    QCOMPARE(klar.at(stellen[0]), u'n');
    QCOMPARE(klar.at(stellen[1]), u'y');
    QCOMPARE(klar.at(stellen[2]), u'z');
}

QTEST_MAIN(TestKlartext)

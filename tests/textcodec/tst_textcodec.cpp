// The plain-text codec: byte-exact round trips over a folder of fixture
// files, what is detected and how lines are split, how edited text is joined
// again, and that no character is ever replaced silently.

#include "TextCodec.h"
#include "Windows1252.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Checks the plain-text codec with QtTest: bytes go through dekodiere, which gives a text with
// '\n' between lines, a list of line ends and a format, and kodiere must turn these three back
// into the same bytes. The slots ending in _data fill tables whose rows the slots of the same name
// read with QFETCH. The fixture table feeds the round-trip test and also the check that the folder
// holds no file without a row. Expected bytes are mostly written out by hand; for the tests that
// encode in pieces, referenz works them out without calling the encoder.
Q_DECLARE_METATYPE(Kodierung)
Q_DECLARE_METATYPE(Zeilenende)

namespace {

// PAGOLIN_TEST_DATA must be a macro holding a string literal, since it is joined to the folder
// name at compile time.
const QString fixtures = QStringLiteral(PAGOLIN_TEST_DATA "/fixtures");

// Reads a whole fixture as raw bytes, with no text mode that could alter line ends. A missing file
// ends the whole run through qFatal, because QVERIFY returns without a value and so cannot stand
// in a function that returns a QByteArray.
QByteArray lies(const QString &name)
{
    QFile f(fixtures + u'/' + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("Fixture %s fehlt", qPrintable(name));
    return f.readAll();
}

using Enden = QList<Zeilenende>;
constexpr auto K = Zeilenende::Keins;
constexpr auto LF = Zeilenende::LF;
constexpr auto CRLF = Zeilenende::CRLF;
constexpr auto CR = Zeilenende::CR;

// One entry per fixture file: what must be detected in it.
struct FixtureFall
{
    const char *datei;
    Kodierung kodierung;
    bool bom;
    Zeilenende standardEnde;
};

// A row whose file is missing aborts the run in lies, and a .txt or .bin file without a row fails
// jedeFixtureHatEinenFall, so table and folder have to change together. File names pass through
// fromLatin1 and also name the test rows.
const FixtureFall fixtureFaelle[] = {
    {"utf8-ohne-bom.txt", Kodierung::Utf8, false, LF},
    {"utf8-mit-bom-crlf.txt", Kodierung::Utf8, true, CRLF},
    {"utf8-bom-doppelt.txt", Kodierung::Utf8, true, LF},
    {"utf8-vier-byte-zeichen.txt", Kodierung::Utf8, false, LF},
    {"ascii-lf.txt", Kodierung::Utf8, false, LF},
    {"windows1252-umlaute-crlf.txt", Kodierung::Windows1252, false, CRLF},
    {"windows1252-80-bis-ff.txt", Kodierung::Windows1252, false, CRLF},
    {"windows1252-nur-undefinierte.txt", Kodierung::Windows1252, false, LF},
    {"utf16le-bom-crlf.txt", Kodierung::Utf16LE, true, CRLF},
    {"utf16be-bom-lf.txt", Kodierung::Utf16BE, true, LF},
    {"utf16le-ungerade-laenge.txt", Kodierung::Utf16LE, true, LF},
    {"utf16be-ungerade-laenge.txt", Kodierung::Utf16BE, true, LF},
    {"utf16le-einzelne-surrogate.txt", Kodierung::Utf16LE, true, CRLF},
    {"utf16le-nur-bom.txt", Kodierung::Utf16LE, true, LF},
    {"zeilenenden-lf.txt", Kodierung::Utf8, false, LF},
    {"zeilenenden-crlf.txt", Kodierung::Utf8, false, CRLF},
    {"zeilenenden-cr.txt", Kodierung::Utf8, false, CR},
    {"zeilenenden-gemischt.txt", Kodierung::Utf8, false, CRLF},
    {"ohne-schlussumbruch.txt", Kodierung::Utf8, false, CRLF},
    {"leer.txt", Kodierung::Utf8, false, LF},
    {"nur-ein-umbruch.txt", Kodierung::Utf8, false, CRLF},
    {"nur-leerzeilen.txt", Kodierung::Utf8, false, LF},
    {"steuerzeichen.txt", Kodierung::Utf8, false, LF},
    {"nur-nul.txt", Kodierung::Utf8, false, LF},
    {"binaer.bin", Kodierung::Windows1252, false, LF},
    {"ungueltiges-utf8-latin1.txt", Kodierung::Windows1252, false, CRLF},
    {"ungueltiges-utf8-ueberlang.txt", Kodierung::Windows1252, false, LF},
    {"ungueltiges-utf8-surrogate.txt", Kodierung::Windows1252, false, LF},
    {"ungueltiges-utf8-abgeschnitten.txt", Kodierung::Windows1252, false, LF},
    {"ungueltiges-utf8-zu-gross.txt", Kodierung::Windows1252, false, LF},
    {"utf8-bom-dann-ungueltig.txt", Kodierung::Windows1252, false, LF},
};

// How the lines of a text end in the piece-by-piece cases.
enum class EndenArt { LF, CRLF, ErsteCR };

// The bytes a text must become, worked out without the codec's encoder:
// Qt's UTF-8, the code units as they are, the Windows-1252 table one unit at a
// time. For Windows-1252 the position of the first unit without a byte goes
// to fehlerPosition (-1 if none), and the bytes stop before it.
QByteArray referenz(const QString &text, Kodierung k, EndenArt art, qsizetype *fehlerPosition)
{
    *fehlerPosition = -1;
    // Line ends are expanded in a copy, while text keeps one '\n' per break. Error positions are
    // counted in text, so a CR LF before the failing character does not shift them.
    QString mitEnden;
    bool erstes = true;
    for (const QChar c : text) {
        if (c == u'\n') {
            // ErsteCR turns the first break into CR and later ones into LF. This mirrors a list of
            // line ends holding just {CR} with LF as the default.
            mitEnden += art == EndenArt::CRLF ? u"\r\n"_qs : (art == EndenArt::ErsteCR && erstes) ? u"\r"_qs : u"\n"_qs;
            erstes = false;
        } else {
            mitEnden += c;
        }
    }
    QByteArray bytes;
    switch (k) {
    case Kodierung::Utf8:
        return mitEnden.toUtf8();
    case Kodierung::Utf16LE:
    case Kodierung::Utf16BE:
        bytes = k == Kodierung::Utf16LE ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (const QChar c : mitEnden) {
            // Units are split into bytes with no look at surrogates: U+1F600 is D83D DE00 and
            // becomes 3D D8 00 DE in little endian.
            const char hoch = char(c.unicode() >> 8), tief = char(c.unicode() & 0xFF);
            bytes += k == Kodierung::Utf16LE ? tief : hoch;
            bytes += k == Kodierung::Utf16LE ? hoch : tief;
        }
        // This byte must equal the restbyte that stueckweiseWieAmStueck puts into its format.
        return bytes + "A";   // the odd last byte of the file
    case Kodierung::Windows1252:
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A negative result means that the unit has no byte in Windows-1252. Both halves of a
            // surrogate pair count as such, so the position found is that of the high half.
            if (windows1252::byteFuer(text[i].unicode()) < 0) {
                // The text before position i holds nothing but units with a byte, so the recursion
                // goes one level deep and takes the path below. The call resets *fehlerPosition to
                // -1, which is why the position may be stored only after it.
                bytes = referenz(text.left(i), k, art, fehlerPosition);
                *fehlerPosition = i;
                return bytes;
            }
        }
        for (const QChar c : mitEnden)
            bytes += char(windows1252::byteFuer(c.unicode()));
        return bytes;
    }
    return bytes;
}

} // namespace

// Stands outside the unnamed namespace because the macro specialises a template of the global
// namespace, and before the first table column of this type.
Q_DECLARE_METATYPE(EndenArt)

class TestTextCodec : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs the private slots as tests and finds the table of a test by the suffix _data, so
    // a pair must be renamed together.
    void fixtureBleibtByteGleich_data();
    void fixtureBleibtByteGleich();
    void jedeFixtureHatEinenFall();
    void zeilenWerdenGetrennt_data();
    void zeilenWerdenGetrennt();
    void bearbeiteterTextBekommtZeilenenden_data();
    void bearbeiteterTextBekommtZeilenenden();
    void unbenannteSeiteIstUtf8MitLf();
    void windows1252TabelleIstUmkehrbar();
    void textWirdInKodierungGeschrieben_data();
    void textWirdInKodierungGeschrieben();
    void nichtKodierbaresWirdGemeldet_data();
    void nichtKodierbaresWirdGemeldet();
    void restbyteNurInUtf16();
    void stueckweiseWieAmStueck_data();
    void stueckweiseWieAmStueck();
    void aufgegebeneBytesWieBehaltene_data();
    void aufgegebeneBytesWieBehaltene();
};

// Every fixture file: the detection, and decoding and encoding again gives
// the file's bytes.
void TestTextCodec::fixtureBleibtByteGleich_data()
{
    // Column names and types must match the QFETCH lines of the test, and the values streamed into
    // a row must follow the order of the columns.
    QTest::addColumn<QString>("datei");
    QTest::addColumn<Kodierung>("kodierung");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<Zeilenende>("standardEnde");

    for (const FixtureFall &fall : fixtureFaelle) {
        QTest::addRow("%s", fall.datei) << QString::fromLatin1(fall.datei) << fall.kodierung << fall.bom
                                        << fall.standardEnde;
    }
}

void TestTextCodec::fixtureBleibtByteGleich()
{
    QFETCH(QString, datei);
    QFETCH(Kodierung, kodierung);
    QFETCH(bool, bom);
    QFETCH(Zeilenende, standardEnde);

    const QByteArray bytes = lies(datei);
    const DekodierterText d = dekodiere(bytes);
    QCOMPARE(d.format.kodierung, kodierung);
    QCOMPARE(d.format.bom, bom);
    QCOMPARE(d.format.standardEnde, standardEnde);
    // The decoded text knows '\n' alone as a line break; which bytes stood there is kept in
    // zeilenenden.
    QVERIFY(!d.text.contains(u'\r'));
    // One entry per line, the last line included. "a\nb\n" gives the text "a\nb" with one '\n' and
    // two entries, {LF, LF}; an empty file still has one line, with the entry Keins.
    QCOMPARE(d.zeilenenden.size(), d.text.count(u'\n') + 1);
    QCOMPARE(kodiere(d.text, d.zeilenenden, d.format), bytes);
}

// A fixture added to the folder without a row above would prove nothing.
void TestTextCodec::jedeFixtureHatEinenFall()
{
    // Files with other extensions are passed over, so notes can lie in the folder without needing
    // a row.
    const QStringList dateien = QDir(fixtures).entryList(QDir::Files, QDir::Name).filter(QRegularExpression(
        QStringLiteral("\\.(txt|bin)$")));
    QStringList mitFall;
    for (const FixtureFall &fall : fixtureFaelle)
        mitFall.append(QString::fromLatin1(fall.datei));
    for (const QString &datei : dateien)
        QVERIFY2(mitFall.contains(datei), qPrintable(datei + QStringLiteral(" hat keinen Testfall")));
}

void TestTextCodec::zeilenWerdenGetrennt_data()
{
    // A final break closes the last line instead of opening a new one, so it shows up in enden and
    // not in text. "a\n\n" is therefore two lines, "a" and an empty one: the text is "a\n" and the
    // ends are {LF, LF}. Keins marks a last line that has no break behind it.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Enden>("enden");

    QTest::addRow("leer") << QByteArray() << QString() << Enden{K};
    QTest::addRow("nur LF") << QByteArray("\n") << QString() << Enden{LF};
    QTest::addRow("ohne Umbruch") << QByteArray("abc") << u"abc"_qs << Enden{K};
    QTest::addRow("Schlussumbruch schliesst die Zeile") << QByteArray("a\nb\n") << u"a\nb"_qs << Enden{LF, LF};
    QTest::addRow("Leerzeile am Ende") << QByteArray("a\n\n") << u"a\n"_qs << Enden{LF, LF};
    QTest::addRow("gemischt") << QByteArray("a\r\nb\nc\rd") << u"a\nb\nc\nd"_qs << Enden{CRLF, LF, CR, K};
    // The first CR is followed by another CR and ends a line alone; the second one pairs with the
    // LF. That makes three lines, the middle one empty.
    QTest::addRow("CR vor CRLF") << QByteArray("a\r\r\nb") << u"a\n\nb"_qs << Enden{CR, CRLF, K};
    QTest::addRow("LF CR ist zweimal") << QByteArray("a\n\rb") << u"a\n\nb"_qs << Enden{LF, CR, K};
    QTest::addRow("CR am Ende") << QByteArray("a\r") << u"a"_qs << Enden{CR};
    // The length is given because the data holds zero bytes, at which the constructor without a
    // length would stop. The literal is split so that the 'a' is not read as a further hex digit
    // of \xFE.
    QTest::addRow("UTF-16 CRLF") << QByteArray("\xFF\xFE" "a\0\r\0\n\0", 8) << u"a"_qs << Enden{CRLF};
    // A byte 0x0D inside a UTF-16 character is no line end.
    QTest::addRow("UTF-16 0x0D im Zeichen") << QByteArray("\xFF\xFE\x0D\x01\x0A\x02", 6)
                                            << QString::fromUtf16(u"\u010D\u020A") << Enden{K};
    // E4 followed by CR is no valid UTF-8 sequence, so the bytes must be taken as Windows-1252,
    // where 80 is the euro sign.
    QTest::addRow("Windows-1252") << QByteArray("\xE4\r\n\x80") << QString::fromUtf16(u"ä\n€") << Enden{CRLF, K};
}

void TestTextCodec::zeilenWerdenGetrennt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(Enden, enden);

    const DekodierterText d = dekodiere(bytes);
    QCOMPARE(d.text, text);
    QCOMPARE(d.zeilenenden, enden);
    QCOMPARE(kodiere(d.text, d.zeilenenden, d.format), bytes);
}

void TestTextCodec::bearbeiteterTextBekommtZeilenenden_data()
{
    // The list of ends may be shorter or longer than the text after editing. Between two lines
    // there must be a break, so a missing entry or Keins falls back to standardEnde. After the
    // last line a break is written only if the list names one for it, and surplus entries are
    // dropped.
    QTest::addColumn<QString>("text");
    QTest::addColumn<Enden>("enden");
    QTest::addColumn<Zeilenende>("standardEnde");
    QTest::addColumn<QByteArray>("erwartet");

    // a takes CR and b takes LF from the list; c has no entry and gets the default CR LF; d is the
    // last line without an entry and gets nothing.
    QTest::addRow("neue Zeilen nehmen den Standard") << u"a\nb\nc\nd"_qs << Enden{CR, LF} << CRLF
                                                    << QByteArray("a\rb\nc\r\nd");
    // The Keins belonged to b when it was the last line. Now c follows, and without the default
    // the two lines would run together.
    QTest::addRow("alter Schluss mitten im Text") << u"a\nb\nc"_qs << Enden{LF, K} << CRLF
                                                   << QByteArray("a\nb\r\nc");
    QTest::addRow("Schlussumbruch laut Liste") << u"a\nb"_qs << Enden{LF, CR} << LF << QByteArray("a\nb\r");
    QTest::addRow("Liste laenger als Text") << u"a"_qs << Enden{CRLF, CRLF, CRLF} << LF << QByteArray("a\r\n");
    QTest::addRow("leere Liste") << u"a\n\nb"_qs << Enden{} << CR << QByteArray("a\r\rb");
    // Even a default of Keins may not join lines; LF is used instead.
    QTest::addRow("Standard Keins trennt trotzdem") << u"a\nb"_qs << Enden{} << K << QByteArray("a\nb");
    QTest::addRow("leerer Text mit Umbruch") << QString() << Enden{CRLF} << LF << QByteArray("\r\n");
}

void TestTextCodec::bearbeiteterTextBekommtZeilenenden()
{
    QFETCH(QString, text);
    QFETCH(Enden, enden);
    QFETCH(Zeilenende, standardEnde);
    QFETCH(QByteArray, erwartet);

    // The other fields keep their defaults, UTF-8 without a BOM, so the expected bytes differ by
    // line ends alone.
    TextFormat f;
    f.standardEnde = standardEnde;
    QCOMPARE(kodiere(text, enden, f), erwartet);
}

void TestTextCodec::unbenannteSeiteIstUtf8MitLf()
{
    const TextFormat f;
    QCOMPARE(f.kodierung, Kodierung::Utf8);
    QVERIFY(!f.bom);
    QCOMPARE(f.standardEnde, Zeilenende::LF);
    // The list is empty, so the break comes from the default and nothing follows the last line.
    // The literal is split before the e, which would otherwise count as a hex digit of \x9F.
    QCOMPARE(kodiere(u"Grüße\nΩ", {}, f), QByteArray("Gr\xC3\xBC\xC3\x9F" "e\n\xCE\xA9"));
}

// Every byte is a character of its own, and each character goes back to its
// byte: a Windows-1252 file of any content survives unchanged.
void TestTextCodec::windows1252TabelleIstUmkehrbar()
{
    QByteArray alle(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        alle[b] = char(b);
    // CR and LF would be split off as line ends and shift what follows. With them replaced, the
    // index in the text equals the byte value, which the checks with at() rely on.
    alle.replace('\r', 'x').replace('\n', 'y');
    const DekodierterText d = dekodiere(alle);
    QCOMPARE(d.format.kodierung, Kodierung::Windows1252);
    // 256 bytes less the two replaced ones, since x and y already occur in the array.
    QCOMPARE(QSet<QChar>(d.text.begin(), d.text.end()).size(), 254);
    QCOMPARE(d.text.at(0x80), QChar(0x20AC));
    // 81 is undefined in Windows-1252 and maps to the code point of the same number; any shared
    // substitute would lose the byte on the way back.
    QCOMPARE(d.text.at(0x81), QChar(0x0081));
    QCOMPARE(d.text.at(0x9F), QChar(0x0178));
    QCOMPARE(kodiere(d.text, d.zeilenenden, d.format), alle);
}

void TestTextCodec::textWirdInKodierungGeschrieben_data()
{
    QTest::addColumn<Kodierung>("kodierung");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QByteArray>("erwartet");

    // "ä€😀" + CR LF
    QTest::addRow("UTF-8") << Kodierung::Utf8 << false << QByteArray("\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80\r\n");
    QTest::addRow("UTF-8 BOM") << Kodierung::Utf8 << true
                               << QByteArray("\xEF\xBB\xBF\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80\r\n");
    // Two bytes of BOM, two each for ä and €, four for the surrogate pair and four for CR LF make
    // 14; the length is needed because of the zero bytes.
    QTest::addRow("UTF-16 LE") << Kodierung::Utf16LE << true
                               << QByteArray("\xFF\xFE\xE4\x00\xAC\x20\x3D\xD8\x00\xDE\r\0\n\0", 14);
    QTest::addRow("UTF-16 BE") << Kodierung::Utf16BE << true
                               << QByteArray("\xFE\xFF\x00\xE4\x20\xAC\xD8\x3D\xDE\x00\0\r\0\n", 14);
    QTest::addRow("UTF-16 LE ohne BOM") << Kodierung::Utf16LE << false
                                        << QByteArray("\xE4\x00\xAC\x20\x3D\xD8\x00\xDE\r\0\n\0", 12);
}

void TestTextCodec::textWirdInKodierungGeschrieben()
{
    QFETCH(Kodierung, kodierung);
    QFETCH(bool, bom);
    QFETCH(QByteArray, erwartet);

    const TextFormat f{kodierung, bom, CRLF, {}};
    QCOMPARE(kodiere(QString::fromUtf16(u"ä€\U0001F600"), {CRLF}, f), erwartet);
    // Without a BOM the bytes do not state that they are UTF-16, so the way back is tested on the
    // rows that have one.
    if (bom) {
        const DekodierterText d = dekodiere(erwartet);
        QCOMPARE(d.text, QString::fromUtf16(u"ä€\U0001F600"));
        QCOMPARE(d.format, f);
    }
}

void TestTextCodec::nichtKodierbaresWirdGemeldet_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kodierung>("kodierung");
    QTest::addColumn<int>("zeichen");     // -1: everything can be written
    // Counted in UTF-16 units of the text, with a line break as one unit.
    QTest::addColumn<int>("position");

    // Put together from single units, since a string literal cannot hold a lone surrogate.
    const QString einzelnHoch = u"a"_qs + QChar(0xD800) + u"b"_qs;
    const QString einzelnTief = u"ab"_qs + QChar(0xDC00);
    QTest::addRow("Euro in 1252") << u"5 €"_qs << Kodierung::Windows1252 << -1 << -1;
    QTest::addRow("Umlaute in 1252") << u"äöüßÄÖÜ"_qs << Kodierung::Windows1252 << -1 << -1;
    // G, r, u, ß and the break take positions 0 to 4, so Ω is at 5. The Ж further on must not be
    // the one reported.
    QTest::addRow("Omega nicht in 1252") << u"Gruß\nΩ und Ж"_qs << Kodierung::Windows1252 << 0x03A9 << 5;
    // The byte 80 belongs to the euro sign, so U+0080 has no byte of its own; writing it as 80
    // would turn it into € on reading.
    QTest::addRow("U+0080 nicht in 1252") << QString::fromUtf16(u"x\u0080") << Kodierung::Windows1252 << 0x80 << 1;
    QTest::addRow("undefiniertes Byte in 1252") << QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D")
                                                << Kodierung::Windows1252 << -1 << -1;
    // The whole code point is reported, not half of the pair, and the position is that of its
    // first unit.
    QTest::addRow("Smiley nicht in 1252") << QString::fromUtf16(u"ab\U0001F600") << Kodierung::Windows1252 << 0x1F600 << 2;
    QTest::addRow("Smiley in UTF-8") << QString::fromUtf16(u"ab\U0001F600") << Kodierung::Utf8 << -1 << -1;
    QTest::addRow("einzelne hohe Surrogate in UTF-8") << einzelnHoch << Kodierung::Utf8 << 0xD800 << 1;
    QTest::addRow("einzelne tiefe Surrogate in UTF-8") << einzelnTief << Kodierung::Utf8 << 0xDC00 << 2;
    // UTF-16 stores the units as they are, so a lone surrogate survives, whereas UTF-8 has no
    // valid form for it.
    QTest::addRow("einzelne Surrogate in UTF-16") << einzelnHoch << Kodierung::Utf16BE << -1 << -1;
}

void TestTextCodec::nichtKodierbaresWirdGemeldet()
{
    QFETCH(QString, text);
    QFETCH(Kodierung, kodierung);
    QFETCH(int, zeichen);
    QFETCH(int, position);

    const TextFormat f{kodierung, false, LF, {}};
    const std::optional<char32_t> erstes = ersteNichtKodierbare(text, kodierung);
    // The advance check and the encoder must agree: where nothing is found, kodiere has to finish
    // without throwing.
    if (zeichen < 0) {
        QVERIFY(!erstes);
        QVERIFY(!kodiere(text, {}, f).isEmpty());
        return;
    }
    QCOMPARE(erstes, std::optional<char32_t>(char32_t(zeichen)));
    try {
        kodiere(text, {}, f);
        // Reached only if kodiere returned normally, which would mean that the character was lost
        // without notice.
        QFAIL("kodiere hat ein Zeichen ersetzt statt zu melden");
    } catch (const NichtKodierbar &e) {
        QCOMPARE(int(e.zeichen), zeichen);
        QCOMPARE(e.position, qsizetype(position));
        QVERIFY(e.text().contains(kodierungsName(kodierung)));
    }
}

void TestTextCodec::restbyteNurInUtf16()
{
    const DekodierterText d = dekodiere(lies(QStringLiteral("utf16le-ungerade-laenge.txt")));
    QCOMPARE(d.text, u"abgeschnitten"_qs);
    QCOMPARE(d.format.restbyte, QByteArray("A"));

    // Edited, it stays behind the text; saved as UTF-8, it is no character
    // and has no place in the file.
    QCOMPARE(kodiere(u"neu"_qs, {LF}, d.format), QByteArray("\xFF\xFEn\0e\0u\0\n\0A", 11));
    // The copy still carries the restbyte "A"; the encoder has to leave it out because the
    // encoding is no longer UTF-16.
    TextFormat alsUtf8 = d.format;
    alsUtf8.kodierung = Kodierung::Utf8;
    alsUtf8.bom = false;
    QCOMPARE(kodiere(u"neu"_qs, {LF}, alsUtf8), QByteArray("neu\n"));
}

// The encoder hands a file its bytes in small pieces. Whatever the piece
// size, and wherever a character or a line end falls against the pieces and
// against the blocks of eight units the fast path writes, the pieces joined
// give the same bytes as encoding at once, also when the text itself comes
// in pieces; a character the encoding cannot hold stops it with the same
// error, after nothing but correct bytes.
void TestTextCodec::stueckweiseWieAmStueck_data()
{
    QTest::addColumn<QString>("sonder");
    QTest::addColumn<Kodierung>("kodierung");
    QTest::addColumn<EndenArt>("enden");

    // Chosen for their different lengths: ä takes two bytes in UTF-8, € three and the smiley four.
    // In Windows-1252 the smiley, U+0080 and Ω have no byte and so bring in the error path. With
    // four encodings and three kinds of line end this makes 96 rows.
    const std::pair<const char *, QString> sonderzeichen[] = {
        {"ä", u"ä"_qs},
        {"Euro", u"€"_qs},
        {"Smiley", QString::fromUtf16(u"\U0001F600")},
        {"Umbruch", u"\n"_qs},
        {"U+0080", QString::fromUtf16(u"\u0080")},
        {"U+0081", QString::fromUtf16(u"\u0081")},
        {"y mit Trema", QString::fromUtf16(u"\u00FF")},
        {"Omega", u"Ω"_qs},
    };
    const std::pair<const char *, Kodierung> kodierungen[] = {
        {"UTF-8", Kodierung::Utf8}, {"1252", Kodierung::Windows1252},
        {"UTF-16 LE", Kodierung::Utf16LE}, {"UTF-16 BE", Kodierung::Utf16BE}};
    const std::pair<const char *, EndenArt> endenArten[] = {
        {"LF", EndenArt::LF}, {"CR LF", EndenArt::CRLF}, {"erste Zeile CR", EndenArt::ErsteCR}};
    for (const auto &[sName, sonder] : sonderzeichen) {
        for (const auto &[kName, kodierung] : kodierungen) {
            for (const auto &[eName, enden] : endenArten)
                QTest::addRow("%s, %s, %s", sName, kName, eName) << sonder << kodierung << enden;
        }
    }
}

void TestTextCodec::stueckweiseWieAmStueck()
{
    QFETCH(QString, sonder);
    QFETCH(Kodierung, kodierung);
    QFETCH(EndenArt, enden);

    const bool utf16 = kodierung == Kodierung::Utf16LE || kodierung == Kodierung::Utf16BE;
    TextFormat f{kodierung, utf16, enden == EndenArt::CRLF ? CRLF : LF, utf16 ? QByteArray("A") : QByteArray()};
    // The list covers the first line at most, so later breaks take the default, and the last line
    // has no entry and gets no break. referenz assumes the same.
    const Enden liste = enden == EndenArt::ErsteCR ? Enden{CR} : Enden{};

    // The special character at every place within two blocks, a line end
    // right after it, and a second one further on.
    for (int vorher = 0; vorher <= 18; ++vorher) {
        // The run of d shrinks as the run of a grows, so the length stays the same and only the
        // special character and the break behind it move, from position 0 to 18. The Ä puts a
        // non-ASCII character at the very end.
        const QString text = QString(vorher, u'a') + sonder + u"\nbc"_qs + QString(20 - vorher, u'd') + u"\nÄ"_qs;
        qsizetype fehlerPosition = -1;
        const QByteArray erwartet = referenz(text, kodierung, enden, &fehlerPosition);
        for (const qsizetype stueck : {1, 2, 3, 7, 8, 9, 17, 4096}) {
            QByteArray zusammen;
            qsizetype gemeldet = -1;
            try {
                // Pieces are never empty but may exceed the requested size by up to 63 bytes. A
                // failed QVERIFY leaves only the lambda; the encoding goes on, yet the test is
                // still recorded as failed.
                kodiere(text, liste, f, [&](const char *daten, qsizetype laenge) {
                    QVERIFY(laenge > 0 && laenge < stueck + 64);
                    zusammen.append(daten, laenge);
                }, stueck);
            } catch (const NichtKodierbar &e) {
                gemeldet = e.position;
            }
            const QByteArray ort = QStringLiteral("%1 a davor, Stücke von %2").arg(vorher).arg(stueck).toUtf8();
            // Both are -1 when the text can be encoded, so an unexpected error and a missing one
            // fail here alike.
            QVERIFY2(gemeldet == fehlerPosition, ort.constData());
            if (fehlerPosition < 0) {
                QVERIFY2(zusammen == erwartet, ort.constData());
                // Encoding at once does not depend on the piece size, so one comparison per text
                // is enough.
                if (stueck == 1)
                    QVERIFY2(kodiere(text, liste, f) == erwartet, ort.constData());
            } else {
                // How much was handed over before the error depends on the piece size, so the
                // bytes need only be a correct beginning of the expected ones, possibly none.
                QVERIFY2(erwartet.startsWith(zusammen), ort.constData());
            }
        }
        // The text itself in pieces, as an editor's buffer hands it over:
        // cut at every place, inside a surrogate pair too.
        for (const qsizetype teil : {1, 2, 3, 5}) {
            QByteArray zusammen;
            qsizetype gemeldet = -1;
            try {
                // The output pieces stay at size 7 while the cuts in the input vary. With parts of
                // one unit the smiley's halves arrive in separate calls, and the error position
                // must still count from the start of the whole text, not of the part.
                Kodierer kodierer(liste, f, [&](const char *daten, qsizetype laenge) { zusammen.append(daten, laenge); }, 7);
                for (qsizetype i = 0; i < text.size(); i += teil)
                    kodierer.schreibe(QStringView(text).mid(i, teil));
                // The end of the text is known only here, so a high surrogate at the end of a part
                // cannot be judged before the next part or this call. The collected bytes are
                // compared only afterwards.
                kodierer.beende();
            } catch (const NichtKodierbar &e) {
                gemeldet = e.position;
            }
            const QByteArray ort = QStringLiteral("%1 a davor, Text in Teilen von %2").arg(vorher).arg(teil).toUtf8();
            QVERIFY2(gemeldet == fehlerPosition, ort.constData());
            QVERIFY2(fehlerPosition >= 0 ? erwartet.startsWith(zusammen) : zusammen == erwartet, ort.constData());
        }
    }
}

void TestTextCodec::aufgegebeneBytesWieBehaltene_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Decoded in pieces of 4 MB: a three-byte and a four-byte character
    // straddle the first two piece boundaries, lines of umlauts fill the rest.
    constexpr qsizetype stueck = qsizetype(4) << 20;
    const QByteArray zeile = QStringLiteral("Grüße aus der Straße\r\n").toUtf8();
    QByteArray utf8;
    // Adds whole lines while they fit, then pads with 'a' to exactly ende bytes. ende must not lie
    // below the current size, or the padding length would be negative.
    const auto fuelleBis = [&](qsizetype ende) {
        while (utf8.size() + zeile.size() <= ende)
            utf8 += zeile;
        utf8 += QByteArray(ende - utf8.size(), 'a');
    };
    // Leaves one byte before 4 MB: the E2 of the euro sign is the last byte of the first piece,
    // and 82 opens the second.
    fuelleBis(stueck - 1);
    utf8 += "\xE2\x82\xAC";       // €, its second byte at the boundary
    fuelleBis(2 * stueck - 2);
    utf8 += "\xF0\x9F\x98\x80";   // 😀, its third byte at the boundary
    fuelleBis(2 * stueck + stueck / 2);
    QTest::addRow("UTF-8") << utf8;
    QTest::addRow("UTF-8 mit BOM") << QByteArray("\xEF\xBB\xBF") + utf8;
    // Only ü is replaced. The ß keeps its two UTF-8 bytes and is read as two characters, which
    // does no harm because the results are compared with each other and not with the original
    // text.
    QByteArray cp1252 = utf8;
    cp1252.replace("\xC3\xBC", "\xFC");   // ü in Windows-1252: no UTF-8 any more
    QTest::addRow("Windows-1252") << cp1252;
    const QString text = QString::fromUtf8(utf8);
    QByteArray utf16("\xFF\xFE");
    // The units are copied in the byte order of the machine, which agrees with the BOM FF FE on
    // little-endian hosts.
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QTest::addRow("UTF-16 LE, ungerade Länge") << utf16 + QByteArray("x");
}

// Decoding bytes the caller gives up (a file's bytes while it is opened)
// gives the same text, line ends and format as decoding bytes it keeps; bytes
// another holder still shares stay untouched.
void TestTextCodec::aufgegebeneBytesWieBehaltene()
{
    QFETCH(QByteArray, bytes);
    const DekodierterText erwartet = dekodiere(bytes);
    // No character comes from less than one byte, so a text this long proves that the input spans
    // more than one 4 MB piece.
    QVERIFY(erwartet.text.size() > (4 << 20));

    // Copies through pointer and length to get a buffer with a single owner. A plain assignment
    // would share the data with bytes and test the other case.
    QByteArray eigene(bytes.constData(), bytes.size());
    const DekodierterText aufgegeben = dekodiere(std::move(eigene));
    QVERIFY(aufgegeben.text == erwartet.text);
    QVERIFY(aufgegeben.zeilenenden == erwartet.zeilenenden);
    QVERIFY(aufgegeben.format == erwartet.format);

    // Shares its data with bytes, so the decoder is handed an array that it does not own alone.
    QByteArray geteilt = bytes;
    const DekodierterText ausGeteilten = dekodiere(std::move(geteilt));
    QVERIFY(ausGeteilten.text == erwartet.text);
    // bytes is compared after the shared array was given up. Had the decoder written into the
    // common buffer, bytes would no longer match the encoding of the text decoded earlier.
    QVERIFY(kodiere(erwartet.text, erwartet.zeilenenden, erwartet.format) == bytes);
}

// Runs with a QCoreApplication, so the tests need no display. The moc file has to be included
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"

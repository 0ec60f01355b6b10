// Character widths, line wrapping and the display-line tree, checked against
// Qt's own text layout and against plain models.

#include "Voraussetzung.h"
#include "ZeilenMass.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRandomGenerator>
#include <QTest>
#include <QTextLayout>

#include <cmath>

namespace {

// The monospace font lets the tables below state widths and positions in characters, with the
// advance of 'a' as the unit.
QFont monoSchrift()
{
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPointSize(11);
    return f;
}

QFont sansSchrift()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(11);
    return f;
}

// The display lines of zeile as Qt's own layout wraps them at the width.
QStringList qtUmbruch(const QString &zeile, const QFont &schrift, qreal tab, qreal breite)
{
    QTextLayout layout(zeile, schrift);
    QTextOption option;
    // Breaks between words where it can and inside a word only when the word alone is too wide,
    // the same rule the tested wrapping follows.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(tab);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList zeilen;
    // The width has to be set before the next createLine, because it decides where this line ends
    // and the next one starts. An invalid line means the text is used up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(breite);
        zeilen << zeile.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return zeilen;
}

// Width of zeile laid out by Qt on one line, trailing spaces included.
qreal qtBreite(const QString &zeile, const QFont &schrift, qreal tab)
{
    QTextLayout layout(zeile, schrift);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(tab);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough that no test text reaches the edge.
    line.setLineWidth(1e7);
    layout.endLayout();
    // The cursor position behind the last character counts trailing spaces, which the natural
    // width of a line may leave out.
    return line.cursorToX(zeile.size());
}

// Cuts zeile at the break offsets, so n offsets give n + 1 pieces and nothing is lost between
// them. "abcdefghijk" with the offset 10 gives "abcdefghij" and "k"; without offsets the whole
// line, even an empty one, is the single piece.
QStringList teile(const QString &zeile, const std::vector<int> &stellen)
{
    QStringList teile;
    int start = 0;
    for (int stelle : stellen) {
        teile << zeile.mid(start, stelle - start);
        start = stelle;
    }
    teile << zeile.mid(start);
    return teile;
}

const QString deutscherSatz = QStringLiteral(
    "Über Größe und Maß der Straßenbäume im Süden wird geredet, 42 € kostet ein Äpfelkorb; "
    "die Bürger äußern sich öffentlich zur Ölheizung und zum Fußweg am Flussufer.");

// Marks that sit on the character before them and take no width. Spacing combining marks are left
// out, as they have an advance of their own.
bool istMarke(QChar c)
{
    const auto art = c.category();
    return art == QChar::Mark_NonSpacing || art == QChar::Mark_Enclosing;
}

} // namespace

// Tests three layers that build on each other: ZeichenBreiten measures characters and text,
// umbruchStellen and umbruchZeilen use it to wrap a line, and AnzeigeZeilen adds up display lines
// over a document. Measuring and wrapping are held against Qt's layout and against tables written
// by hand, the tree against a vector. Qt Test pairs each function with the one of the same name
// ending in _data and runs it once per row.
class TestZeilenMass : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void breiteWieQtLayout_data();
    void breiteWieQtLayout();
    void einzelneZeichen_data();
    void einzelneZeichen();
    void spalteBei_data();
    void spalteBei();
    void tabAbstandUngueltig();

    void umbruch_data();
    void umbruch();
    void umbruchWieQtLayout_data();
    void umbruchWieQtLayout();
    void umbruchZufall();

    void anzeigeZeilenGegenModell();
    void anzeigeZeilenRaender();
};

void TestZeilenMass::initTestCase()
{
    // Runs once before the other tests. With a substituted font the expected breaks and widths
    // would mean nothing, so both families must be present.
    for (const QFont &f : {monoSchrift(), sansSchrift()}) {
        PAGOLIN_BRAUCHT(QFontDatabase::families().contains(f.family()),
                        "DejaVu fonts (fonts-dejavu-core) are not installed");
    }
    // QFontInfo describes the font really matched, not the one asked for, so this catches a
    // substitute.
    QVERIFY(QFontInfo(monoSchrift()).fixedPitch());
}

// ---------------------------------------------------------------- widths

void TestZeilenMass::breiteWieQtLayout_data()
{
    QTest::addColumn<QFont>("schrift");
    QTest::addColumn<QString>("text");
    // Allowed difference as a share of the width: kerning pairs Qt's layout
    // applies and the table cannot know (German text: about 0.4 %); none for
    // a monospace font.
    QTest::addColumn<qreal>("toleranz");

    const struct
    {
        const char *name;
        QString text;
    } texte[] = {
        {"satz", deutscherSatz},
        {"umlaute", QStringLiteral("ÄÖÜäöüß ẞ €  „Anführung“ – »Guillemets«")},
        {"tabs", QStringLiteral("Name\tWert\t\tEnde\tx")},
        {"tab am anfang", QStringLiteral("\t\teingerückt")},
        {"ziffern", QStringLiteral("0123456789 3,14 1.000.000")},
        {"kombiniert", QStringLiteral("Cafe\u0301 a\u0308b n\u0303")},
        {"emoji", QStringLiteral("Gruß 😀 und 🎉!")},
        {"leer", QString()},
        {"nur leerzeichen", QStringLiteral("     ")},
        {"steuerzeichen", QStringLiteral("a\u0001b\u001bc")},
    };
    // Each text is measured in both fonts: exactly in the monospace one, within one per cent in
    // the proportional one.
    for (const auto &t : texte) {
        QTest::addRow("mono %s", t.name) << monoSchrift() << t.text << 0.0;
        QTest::addRow("sans %s", t.name) << sansSchrift() << t.text << 0.01;
    }
}

void TestZeilenMass::breiteWieQtLayout()
{
    QFETCH(QFont, schrift);
    QFETCH(QString, text);
    QFETCH(qreal, toleranz);

    const qreal tab = 50.0;
    ZeichenBreiten mass(schrift, tab);
    const qreal erwartet = qtBreite(text, schrift, tab);
    const qreal gemessen = mass.breiteVon(text);
    // The tolerance is a share of the expected width: at 400 pixels and 0.01 a difference of 4
    // passes. With a tolerance of 0, and for the empty text with its width of 0, only equality
    // passes.
    if (std::abs(gemessen - erwartet) > toleranz * erwartet)
        QFAIL(qPrintable(QStringLiteral("breiteVon %1, Qt-Layout %2").arg(gemessen).arg(erwartet)));
}

void TestZeilenMass::einzelneZeichen_data()
{
    QTest::addColumn<QString>("zeichen");
    QTest::addColumn<bool>("nullbreit");
    QTest::addRow("a") << QStringLiteral("a") << false;
    QTest::addRow("ß") << QStringLiteral("ß") << false;
    QTest::addRow("cjk aus fallback") << QStringLiteral("中") << false;
    QTest::addRow("emoji außerhalb bmp") << QStringLiteral("😀") << false;
    QTest::addRow("akut kombinierend") << QStringLiteral("\u0301") << true;
    QTest::addRow("umschließend") << QStringLiteral("\u20DD") << true;
    QTest::addRow("nullbreites leerzeichen") << QStringLiteral("\u200B") << true;
    QTest::addRow("zwj") << QStringLiteral("\u200D") << true;
    QTest::addRow("bom") << QStringLiteral("\uFEFF") << true;
    // Unlike the zero-width characters above, a control character must have the width Qt gives it.
    QTest::addRow("steuerzeichen") << QStringLiteral("\u0001") << false;
}

void TestZeilenMass::einzelneZeichen()
{
    QFETCH(QString, zeichen);
    QFETCH(bool, nullbreit);

    ZeichenBreiten mass(sansSchrift());
    // toUcs4 joins a surrogate pair into one code point, so the emoji is looked up as one
    // character and not as two halves.
    const char32_t c = zeichen.toUcs4().constFirst();
    const qreal w = mass.breite(c);
    if (nullbreit) {
        QCOMPARE(w, 0.0);
    } else {
        // Whatever Qt draws for it, font fallback included.
        QCOMPARE(w, qtBreite(zeichen, sansSchrift(), 80.0));
        QVERIFY(w > 0.0);
    }
    // The second lookup comes from the table and gives the same.
    QCOMPARE(mass.breite(c), w);
    // A text of one character must be exactly as wide as that character, zero for a mark with
    // nothing before it.
    QCOMPARE(mass.breiteVon(zeichen), w);
}

void TestZeilenMass::spalteBei_data()
{
    // x in character widths of the monospace font; tab stops every 4.
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("x");
    QTest::addColumn<int>("spalte");
    // The column changes at the middle of a character: in "abc" the position 0.4 is still column
    // 0, while 0.6 is already column 1. Positions outside the text are held to its first or last
    // column.
    const QString abc = QStringLiteral("abc");
    QTest::addRow("links davor") << abc << -3.0 << 0;
    QTest::addRow("null") << abc << 0.0 << 0;
    QTest::addRow("erste hälfte") << abc << 0.4 << 0;
    QTest::addRow("zweite hälfte") << abc << 0.6 << 1;
    QTest::addRow("vor dem ende") << abc << 2.4 << 2;
    QTest::addRow("am ende") << abc << 2.6 << 3;
    QTest::addRow("weit dahinter") << abc << 100.0 << 3;
    QTest::addRow("leer") << QString() << 5.0 << 0;
    // The tab runs from 1 to the stop at 4, so its middle is 2.5: 2.4 gives the column before it,
    // 2.6 the one behind it.
    QTest::addRow("im tab vorn") << QStringLiteral("a\tb") << 2.4 << 1;
    QTest::addRow("im tab hinten") << QStringLiteral("a\tb") << 2.6 << 2;
    // b covers 4 to 5, so 4.6 lies in its right half and gives the end of the text.
    QTest::addRow("nach dem tab") << QStringLiteral("a\tb") << 4.6 << 3;
    // Columns count UTF-16 units. 0.9 is in the right half of the e, and the next column is 2,
    // behind the accent; column 1 would separate the accent from its letter.
    QTest::addRow("nie vor einem akzent") << QStringLiteral("e\u0301x") << 0.9 << 2;
    QTest::addRow("nie vor zwei akzenten") << QStringLiteral("e\u0301\u0308x") << 0.9 << 3;
    // The emoji takes two units, so column 1 would lie inside the pair; the result has to be 0 or
    // 2.
    QTest::addRow("nie im paar") << QStringLiteral("😀a") << 1.2 << 2;
    QTest::addRow("vor dem paar") << QStringLiteral("a😀") << 1.1 << 1;
}

void TestZeilenMass::spalteBei()
{
    QFETCH(QString, text);
    QFETCH(qreal, x);
    QFETCH(int, spalte);

    ZeichenBreiten mass(monoSchrift());
    // The tab distance is given on construction, so a first table measures the character and a
    // second one is built with stops every four of them.
    const qreal zeichen = mass.breite(U'a');
    ZeichenBreiten mitTab(monoSchrift(), 4 * zeichen);
    QCOMPARE(mitTab.spalteBei(text, x * zeichen), spalte);
}

void TestZeilenMass::tabAbstandUngueltig()
{
    // A tab stop distance of zero must not hang or divide by zero.
    for (qreal tab : {0.0, -10.0, qQNaN()}) {
        ZeichenBreiten mass(monoSchrift(), tab);
        QVERIFY(mass.tabAbstand() > 0.0);
        QCOMPARE(mass.breiteVon(QStringLiteral("\t")), mass.tabAbstand());
        // Each tab fills the whole width by itself, so three tabs need three display lines.
        QCOMPARE(umbruchZeilen(QStringLiteral("\t\t\t"), mass, mass.tabAbstand()), 3);
    }
}

// ---------------------------------------------------------------- wrapping

void TestZeilenMass::umbruch_data()
{
    // Monospace font, width in characters, tab stops every 4 characters;
    // the expected display lines are joined with '|'.
    QTest::addColumn<QString>("zeile");
    QTest::addColumn<qreal>("breite");
    QTest::addColumn<QString>("erwartet");

    // An empty line still takes one display line, an empty one.
    QTest::addRow("leere zeile") << QString() << 10.0 << QString();
    QTest::addRow("passt") << QStringLiteral("abc def") << 10.0 << QStringLiteral("abc def");
    QTest::addRow("passt genau") << QStringLiteral("abcdefghij") << 10.0 << QStringLiteral("abcdefghij");
    QTest::addRow("eins zu viel") << QStringLiteral("abcdefghijk") << 10.0 << QStringLiteral("abcdefghij|k");
    // "abc def" fills the 7 characters exactly. The space behind it no longer fits but hangs over
    // the edge, so the next display line starts with "ghi".
    QTest::addRow("am leerzeichen") << QStringLiteral("abc def ghi") << 7.0 << QStringLiteral("abc def |ghi");
    QTest::addRow("jedes wort") << QStringLiteral("abc def ghi") << 6.0 << QStringLiteral("abc |def |ghi");
    // The whole run of six spaces stays on the first display line, which is 9 characters long at a
    // width of 5.
    QTest::addRow("leerzeichen hängen") << QStringLiteral("abc      def") << 5.0 << QStringLiteral("abc      |def");
    // Spaces at the end never open a further display line, however far they hang over.
    QTest::addRow("leerzeichen am ende") << QStringLiteral("abc   ") << 3.0 << QStringLiteral("abc   ");
    QTest::addRow("nur leerzeichen") << QStringLiteral("        ") << 2.0 << QStringLiteral("        ");
    QTest::addRow("langes wort") << QStringLiteral("abcdefghijklmnopqrstuvwxy") << 10.0
                                 << QStringLiteral("abcdefghij|klmnopqrst|uvwxy");
    // The word does not fit behind "x ", so it first moves to a new display line and is cut only
    // there, after 10 characters.
    QTest::addRow("langes wort auf neue zeile") << QStringLiteral("x abcdefghijkl") << 10.0
                                                << QStringLiteral("x |abcdefghij|kl");
    QTest::addRow("einrückung und langes wort") << QStringLiteral("  abcdef") << 4.0 << QStringLiteral("  |abcd|ef");
    QTest::addRow("tab passt") << QStringLiteral("ab\tcd") << 6.0 << QStringLiteral("ab\tcd");
    // a and the tab reach 4, b ends at 5, and the second tab would reach 8, beyond 6. The last
    // chance to break is behind the first tab. On the new display line b, a tab to 4 and c end at
    // 5.
    QTest::addRow("nach dem tab") << QStringLiteral("a\tb\tc") << 6.0 << QStringLiteral("a\t|b\tc");
    // "ab cd" ends at 5 and the tab would reach 8. There is no chance to break directly before a
    // tab, so the break goes back to the space; "cd", a tab to 4 and "ef" then fill 6 exactly.
    QTest::addRow("tab passt nicht") << QStringLiteral("ab cd\tef") << 6.0 << QStringLiteral("ab |cd\tef");
    // The tab would run from 8 to 12, beyond 10, and there is no earlier chance, so the word is
    // broken right before the tab.
    QTest::addRow("tab im langen wort") << QStringLiteral("abcdefgh\tij") << 10.0 << QStringLiteral("abcdefgh|\tij");
    // Tab stops count from the start of the display line, not of the whole line: f ends at 1, the
    // tab goes on to 4, and x ends at 5, just fitting.
    QTest::addRow("tab zählt ab zeilenanfang") << QStringLiteral("abcdef\tx") << 5.0 << QStringLiteral("abcde|f\tx");
    QTest::addRow("ersatzpaare") << QStringLiteral("😀😀") << 3.0 << QStringLiteral("😀|😀");
    // A display line takes at least one character even when that is wider than the width;
    // otherwise wrapping would never advance. The pair counts as one character.
    QTest::addRow("ersatzpaare schmal") << QStringLiteral("😀😀😀") << 0.5 << QStringLiteral("😀|😀|😀");
    // Accents add no width, so two letters with their accents fit into 2, and a break comes only
    // behind an accent.
    QTest::addRow("akzente bleiben") << QStringLiteral("e\u0301e\u0301e\u0301") << 2.0
                                     << QStringLiteral("e\u0301e\u0301|e\u0301");
    QTest::addRow("akzente schmal") << QStringLiteral("e\u0301\u0308e\u0301") << 0.5
                                    << QStringLiteral("e\u0301\u0308|e\u0301");
    // The accent sits on the space, so the break moves behind the accent instead of falling
    // between the two.
    QTest::addRow("akzent auf leerzeichen") << QStringLiteral("ab \u0301cd") << 3.0 << QStringLiteral("ab \u0301|cd");
    // The zero-width space allows a break behind it and stays at the end of its display line,
    // where it takes no room.
    QTest::addRow("nullbreites leerzeichen") << QStringLiteral("abc\u200Bdef") << 3.0
                                             << QStringLiteral("abc\u200B|def");
    QTest::addRow("breite null") << QStringLiteral("abc") << 0.0 << QStringLiteral("a|b|c");
    // A negative width behaves like zero, one character per display line; the space still hangs on
    // the b.
    QTest::addRow("breite negativ") << QStringLiteral("ab c") << -5.0 << QStringLiteral("a|b |c");
    // "Über Größe" is 10 wide and "und" would make it 14. "Straßenbäume" has exactly 12 letters
    // and so fits without being cut.
    QTest::addRow("deutsch") << QStringLiteral("Über Größe und Maß der Straßenbäume") << 12.0
                             << QStringLiteral("Über Größe |und Maß der |Straßenbäume");
}

void TestZeilenMass::umbruch()
{
    QFETCH(QString, zeile);
    QFETCH(qreal, breite);
    QFETCH(QString, erwartet);

    // Used only to measure the character; the table that wraps needs its tab distance on
    // construction.
    ZeichenBreiten eins(monoSchrift());
    const qreal zeichen = eins.breite(U'a');
    ZeichenBreiten mass(monoSchrift(), 4 * zeichen);

    std::vector<int> stellen{-7};       // appended to, never cleared
    umbruchStellen(zeile, mass, breite * zeichen, stellen);
    QCOMPARE(stellen.front(), -7);
    // The leading marker has done its work and would be taken for a break offset by teile.
    stellen.erase(stellen.begin());
    QCOMPARE(teile(zeile, stellen).join(QLatin1Char('|')), erwartet);
    // umbruchZeilen only counts, umbruchStellen gives the places; the count must be one more than
    // the number of breaks.
    QCOMPARE(umbruchZeilen(zeile, mass, breite * zeichen), int(stellen.size()) + 1);
}

void TestZeilenMass::umbruchWieQtLayout_data()
{
    QTest::addColumn<QFont>("schrift");
    QTest::addColumn<qreal>("breite");
    // Widths in characters of the monospace font. Qt's layout also keeps the
    // ink of a line's last glyph inside the width, which the table of
    // advances does not know: the widths lie half a character off the
    // grid, where that never decides.
    for (qreal breite : {0.5, 4.5, 11.5, 20.5, 37.5, 57.5})
        QTest::addRow("mono %g", breite) << monoSchrift() << breite;
    // Fewer widths for the proportional font, where only the number of display lines and their fit
    // are compared.
    for (qreal breite : {11.5, 37.5})
        QTest::addRow("sans %g", breite) << sansSchrift() << breite;
}

void TestZeilenMass::umbruchWieQtLayout()
{
    // Plain German text with spaces as the only break chances wraps where
    // Qt's own layout wraps it (words wider than the width included).
    QFETCH(QFont, schrift);
    QFETCH(qreal, breite);

    // The last word has 58 letters, more than the widest row of 57.5 characters, so in the
    // monospace font each row also has to cut inside a word.
    const QString text = deutscherSatz + QLatin1Char(' ') + deutscherSatz
                         + QStringLiteral(" Donaudampfschifffahrtsgesellschaftskapitänsmützenabzeichen");
    ZeichenBreiten mass(schrift);
    // The unit is the monospace character for both fonts, so a row means the same pixel width in
    // each. The row's value is in characters until here and in pixels afterwards.
    breite *= ZeichenBreiten(monoSchrift()).breite(U'a');
    std::vector<int> stellen;
    umbruchStellen(text, mass, breite, stellen);
    const QStringList unsere = teile(text, stellen);
    // Qt gets the tab distance of our table, so both sides work from the same settings.
    const QStringList qt = qtUmbruch(text, schrift, mass.tabAbstand(), breite);
    if (schrift.fixedPitch() || QFontInfo(schrift).fixedPitch()) {
        QCOMPARE(unsere, qt);
    } else {
        // Kerning may move a break by a character at most; the number of
        // display lines may then differ by one.
        QVERIFY2(std::abs(unsere.size() - qt.size()) <= 1,
                 qPrintable(unsere.join(QLatin1Char('|')) + QStringLiteral("\n") + qt.join(QLatin1Char('|'))));
        // The exact breaks are not compared here, so each display line is at least checked for its
        // width, leaving out the spaces hanging at its end.
        for (const QString &z : unsere)
            QVERIFY(mass.breiteVon(z.trimmed()) <= breite || z.trimmed().size() <= 1);
    }
}

void TestZeilenMass::umbruchZufall()
{
    // Random lines from an alphabet of letters, spaces, tabs, accents and
    // surrogate pairs: both functions agree and every break is a sound one.
    const QStringList alphabet = {
        QStringLiteral("a"), QStringLiteral("ü"), QStringLiteral("W"), QStringLiteral("ß"),
        QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("\u0301"),
        QStringLiteral("😀"), QStringLiteral("中"), QStringLiteral("\u200B"), QStringLiteral("-"),
    };
    // A fixed seed gives the same lines on each run, so the round named in a failure can be found
    // again.
    QRandomGenerator zufall(4711);
    const QFont schriften[] = {monoSchrift(), sansSchrift()};
    for (const QFont &schrift : schriften) {
        ZeichenBreiten mass(schrift, 45.0);
        for (int runde = 0; runde < 400; ++runde) {
            QString zeile;
            const int laenge = int(zufall.bounded(300));
            // The length is only a lower bound: a pair adds two units and a run up to 29
            // repetitions.
            while (zeile.size() < laenge) {
                // Long runs of one kind make long words and wide gaps.
                const QString &teil = alphabet.at(int(zufall.bounded(alphabet.size())));
                // One draw in four becomes a run of 0 to 29 repetitions. A run of 0 adds nothing
                // and the loop just draws again.
                const int wiederholung = zufall.bounded(4) == 0 ? int(zufall.bounded(30)) : 1;
                for (int k = 0; k < wiederholung; ++k)
                    zeile += teil;
            }
            // Goes from -20 to just under 380, so negative widths and ones narrower than a
            // character come up as well.
            const qreal breite = zufall.bounded(400.0) - 20.0;

            std::vector<int> stellen;
            umbruchStellen(zeile, mass, breite, stellen);
            QCOMPARE(umbruchZeilen(zeile, mass, breite), int(stellen.size()) + 1);

            int vorher = 0;
            // One step more than there are breaks: the last step takes the end of the text as its
            // end, so the final display line is checked too.
            for (size_t k = 0; k <= stellen.size(); ++k) {
                const int stelle = k < stellen.size() ? stellen[k] : int(zeile.size());
                // Offsets have to rise strictly. Only an empty line may have a display line
                // without a character.
                QVERIFY2(stelle > vorher || zeile.isEmpty(), "every display line holds a character");
                // Only a real break has a character behind it; in the last step stelle is the
                // length of the line, where at() would be out of range.
                if (k < stellen.size()) {
                    const QChar c = zeile.at(stelle);
                    QVERIFY2(!c.isLowSurrogate(), "never inside a surrogate pair");
                    QVERIFY2(!istMarke(c), "never before a combining mark");
                    QVERIFY2(c != QLatin1Char(' '), "spaces never start a display line");
                }
                // A display line fits, the spaces (and accents on them) at
                // its end aside, unless it holds one character only.
                QString anzeige = zeile.mid(vorher, stelle - vorher);
                // The width test also drops trailing zero-width characters such as U+200B, which
                // are neither spaces nor marks.
                while (!anzeige.isEmpty()
                       && (anzeige.back() == QLatin1Char(' ') || istMarke(anzeige.back())
                           || mass.breiteVon(anzeige.right(1)) == 0.0))
                    anzeige.chop(1);
                // Counts code points that have a width, so a surrogate pair is one and an accent
                // none. One such character may be wider than the width; two or more may not.
                int sichtbar = 0;
                for (char32_t c : anzeige.toUcs4())
                    sichtbar += mass.breite(c) > 0.0 ? 1 : 0;
                if (sichtbar > 1 && k < stellen.size())
                    QVERIFY2(mass.breiteVon(anzeige) <= breite,
                             qPrintable(QStringLiteral("Zeile %1 zu breit bei %2").arg(runde).arg(breite)));
                vorher = stelle;
            }
        }
    }
}

// ---------------------------------------------------------------- display lines

void TestZeilenMass::anzeigeZeilenGegenModell()
{
    // The tree against a plain vector of counts through a fixed random
    // sequence of changes.
    QRandomGenerator zufall(20261215);
    AnzeigeZeilen baum;
    std::vector<int> modell;

    // Compares the tree with sums worked out afresh from the vector. For the counts 2, 0, 3 davor
    // becomes 0, 2, 2 and summe 5. The lines to look up are drawn from the same generator as the
    // changes, so the number of draws here is part of the fixed sequence.
    const auto pruefe = [&]() {
        QCOMPARE(baum.zeilen(), int(modell.size()));
        int summe = 0;
        std::vector<int> davor;
        for (int a : modell) {
            davor.push_back(summe);
            summe += a;
        }
        QCOMPARE(baum.gesamt(), summe);
        // The position one behind the last line is allowed and gives the total.
        QCOMPARE(baum.davor(int(modell.size())), summe);
        for (int k = 0; k < 20 && !modell.empty(); ++k) {
            const int zeile = int(zufall.bounded(int(modell.size())));
            QCOMPARE(baum.anzahl(zeile), modell[size_t(zeile)]);
            QCOMPARE(baum.davor(zeile), davor[size_t(zeile)]);
        }
        for (int k = 0; k < 20 && summe > 0; ++k) {
            const int anzeige = int(zufall.bounded(summe));
            size_t zeile = 0;
            while (davor[zeile] + modell[zeile] <= anzeige)
                ++zeile;
            const auto [z, i] = baum.finde(anzeige);
            QCOMPARE(z, int(zeile));
            QCOMPARE(i, anzeige - davor[zeile]);
        }
        if (summe > 0) {
            // Beyond the end: the last display line.
            const auto [z, i] = baum.finde(summe + 5);
            QCOMPARE(baum.davor(z) + i, summe - 1);
            // The result must be a line that really has display lines, even when the document ends
            // in lines with a count of 0.
            QVERIFY(i < baum.anzahl(z));
        }
    };

    for (int schritt = 0; schritt < 3000; ++schritt) {
        const quint32 wahl = zufall.bounded(100);
        // Out of 100 draws about 2 reset everything, 58 change one count, 20 insert and 20 remove
        // lines.
        if (wahl < 2) {
            const int n = int(zufall.bounded(300));
            // The upper bound is excluded, so each line gets 1 to 3 display lines; n may be 0,
            // which empties the tree.
            const int je = int(zufall.bounded(1, 4));
            baum.setzeAnzahl(n, je);
            modell.assign(size_t(n), je);
        } else if (wahl < 60) {
            if (modell.empty())
                continue;
            const int zeile = int(zufall.bounded(int(modell.size())));
            // Mostly one or a few display lines, now and then many or none.
            const int anzahl = zufall.bounded(20) == 0 ? int(zufall.bounded(10000))
                               : zufall.bounded(40) == 0 ? 0
                                                         : int(zufall.bounded(1, 6));
            baum.setze(zeile, anzahl);
            modell[size_t(zeile)] = anzahl;
        } else if (wahl < 80) {
            // The extra one allows inserting behind the last line, and into an empty tree.
            const int zeile = int(zufall.bounded(int(modell.size()) + 1));
            const int n = int(zufall.bounded(1, 8));
            baum.fuegeEin(zeile, n);
            // Inserted lines start with one display line each.
            modell.insert(modell.begin() + zeile, size_t(n), 1);
        } else {
            if (modell.empty())
                continue;
            const int zeile = int(zufall.bounded(int(modell.size())));
            const int n = int(zufall.bounded(1, 8));
            baum.entferne(zeile, n);
            // The model has to cut the range at its end itself; entferne does the same when n
            // reaches too far.
            modell.erase(modell.begin() + zeile,
                         modell.begin() + std::min<int>(zeile + n, int(modell.size())));
        }
        pruefe();
        // A failed QCOMPARE inside the lambda leaves only the lambda, so the loop has to ask for
        // the failure and stop here.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("nach Schritt %1").arg(schritt)));
    }
}

void TestZeilenMass::anzeigeZeilenRaender()
{
    AnzeigeZeilen leer;
    QCOMPARE(leer.zeilen(), 0);
    QCOMPARE(leer.gesamt(), 0);
    QCOMPARE(leer.davor(3), 0);
    // Without lines there is nothing to find, yet the answer is a plain (0, 0) and not an invalid
    // pair.
    QCOMPARE(leer.finde(5), std::make_pair(0, 0));
    leer.setzeAnzahl(0);
    QCOMPARE(leer.finde(0), std::make_pair(0, 0));

    // A big document: 1.7 million lines, one changed near the end.
    AnzeigeZeilen gross;
    gross.setzeAnzahl(1'700'000);
    QCOMPARE(gross.gesamt(), 1'700'000);
    gross.setze(1'699'998, 5);
    QCOMPARE(gross.gesamt(), 1'700'004);
    QCOMPARE(gross.davor(1'699'999), 1'700'003);
    QCOMPARE(gross.finde(1'700'000), std::make_pair(1'699'998, 2));
    QCOMPARE(gross.finde(-4), std::make_pair(0, 0));
    // Numbers past the end are held to the last display line, those below zero to the first.
    QCOMPARE(gross.finde(1 << 30), std::make_pair(1'699'999, 0));

    // Out-of-range lines change nothing.
    gross.setze(-1, 9);
    gross.setze(1'700'000, 9);
    gross.entferne(1'700'000, 3);
    gross.entferne(5, 0);
    QCOMPARE(gross.zeilen(), 1'700'000);
    QCOMPARE(gross.gesamt(), 1'700'004);
    QCOMPARE(gross.anzahl(-1), 0);
    QCOMPARE(gross.anzahl(1'700'000), 0);

    // Removing past the end removes up to the end.
    gross.entferne(1'699'990, 100);
    QCOMPARE(gross.zeilen(), 1'699'990);
    QCOMPARE(gross.gesamt(), 1'699'990);
}

QTEST_MAIN(TestZeilenMass)
#include "tst_zeilenmass.moc"

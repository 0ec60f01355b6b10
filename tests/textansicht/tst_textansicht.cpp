// The plain-page view: display lines against the line measures, edits,
// scrolling, mouse selection, big texts counted in the background, very
// long lines, and what is painted.
#include <QtTest>

#include "TextAnsicht.h"
#include "TextPuffer.h"
#include "ZeilenMass.h"

#include <QScrollBar>

#include <memory>
#include <vector>

namespace {

// Checks the view against a second, independent calculation: the expected display lines are built
// from the line measures and compared with those the view reports. Each test makes a shown view
// through one factory, changes it by way of its buffer, its own methods or mouse events, and reads
// back positions, scroll bars or grabbed pixels. Expected wraps hold only for the same font, tab
// width, margin and viewport width as in the view, so the width is read at the moment of
// comparison. Big texts need the event loop to run until the view reports exact counts.
QFont testSchrift()
{
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPointSize(10);
    return f;
}

// Has to agree with the margin the view really uses: the wrap width takes it off on both sides,
// and the expected x positions start from it.
constexpr qreal randBreite = 4.0;          // the view's margin
// Must equal the view's tab stop distance, or the expected wraps and x positions in lines with
// tabs will differ from the shown ones.
constexpr qreal tab = 80.0;

// Gives back null if the window does not appear in time, so each caller checks the pointer before
// use. Font and size are set before the text arrives, and wrapping is switched last; after that
// the events are worked off so that the viewport has its final width.
std::unique_ptr<TextAnsicht> neueAnsicht(const QString &text, bool umbruch, QSize groesse = {400, 300})
{
    auto a = std::make_unique<TextAnsicht>();
    a->setzeSchrift(testSchrift());
    a->resize(groesse);
    a->show();
    if (!QTest::qWaitForWindowExposed(a.get()))
        return nullptr;
    a->puffer().setzeText(text);
    a->setzeUmbruch(umbruch);
    // Scroll bars that come or go resize the viewport from the event loop.
    QCoreApplication::processEvents();
    return a;
}

// The display lines as (start, end) positions, worked out from the line
// measures alone: what the view must show.
std::vector<std::pair<int, int>> erwarteteZeilen(const QString &text, bool umbruch, qreal breite, const QFont &schrift)
{
    ZeichenBreiten mass(schrift, tab);
    std::vector<std::pair<int, int>> zeilen;
    int anfang = 0;
    // Empty parts are kept, so an empty text gives one line (0, 0) and a text ending in a line
    // break gets an empty last line: "ab\n" yields (0, 2) and (3, 3).
    for (const QStringView zeile : QStringView(text).split(u'\n')) {
        std::vector<int> stellen;
        if (umbruch)
            umbruchStellen(zeile, mass, breite, stellen);
        int von = 0;
        // The wrap offsets count from the start of the text line. For a line of 12 characters
        // starting at 20 with wraps at 5 and 9, the pieces are (20, 25), (25, 29) and (29, 32).
        for (int s : stellen) {
            zeilen.emplace_back(anfang + von, anfang + s);
            von = s;
        }
        zeilen.emplace_back(anfang + von, anfang + int(zeile.size()));
        // Steps over the line break. After a hard break the next line thus starts one past the
        // previous end, while at a wrap both share the same position.
        anfang += int(zeile.size()) + 1;
    }
    return zeilen;
}

std::vector<std::pair<int, int>> gezeigteZeilen(const TextAnsicht &a)
{
    std::vector<std::pair<int, int>> zeilen;
    for (int i = 0; i < a.anzeigeZeilenAnzahl(); ++i)
        zeilen.emplace_back(a.anzeigeZeilenAnfang(i), a.anzeigeZeilenEnde(i));
    return zeilen;
}

// The viewport's width shrinks when the vertical scroll bar appears, so call this after the layout
// has settled and do not keep the result across a resize or an edit.
qreal wrapBreite(const TextAnsicht &a)
{
    return a.viewport()->width() - 2 * randBreite;
}

// The point depends on the current scroll position, so the caller has to bring pos into view
// first. The vertical middle keeps the click inside the right display line.
QPoint mitte(const TextAnsicht &a, int pos)
{
    // Half a character to the right of the caret position: nearest to pos.
    const QRectF r = a.zeichenRechteck(pos);
    return QPointF(r.left() + 1, r.center().y()).toPoint();
}

// Delivers the event at once, bypassing the queue. A drag needs both button arguments: taste is
// the button that caused the event, none for a move, while gedrueckt is the state held during it,
// which is what marks a move as dragging.
void sendeMaus(QWidget *w, QEvent::Type art, QPoint punkt, Qt::MouseButton taste, Qt::MouseButtons gedrueckt)
{
    QMouseEvent e(art, QPointF(punkt), w->mapToGlobal(QPointF(punkt)), taste, gedrueckt, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

// The moc file included at the end is generated from this class, and Qt Test finds the tests
// through the slots listed here.
class TstTextAnsicht : public QObject
{
    Q_OBJECT
private slots:
    void anzeigeZeilenWieZeilenMass_data();
    void anzeigeZeilenWieZeilenMass();
    void aenderungenHaltenAnzeigeZeilen_data();
    void aenderungenHaltenAnzeigeZeilen();
    void neuesLayoutNachBreiteUndSchrift();
    void caretWirdSichtbarGerollt();
    void mausWaehlt_data();
    void mausWaehlt();
    void ziehenWaehltUndRolltMit();
    void grosserTextWirdImHintergrundGezaehlt();
    void langeEinzelzeile_data();
    void langeEinzelzeile();
    void umbruchBehaeltCaret();
    void ersetzenIstEinRueckgaengigSchritt();
    void auswahlInHervorhebungsfarbe();
    void rechtsNachLinksAmLinkenRand();
    void caretNurMitFokus();
    void trennzeichenVerbergenNichts_data();
    void trennzeichenVerbergenNichts();
};

// ---------------------------------------------------------------- display lines

void TstTextAnsicht::anzeigeZeilenWieZeilenMass_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("umbruch");
    const QString absatz = QStringLiteral(
        "Über den Wolken muss die Freiheit wohl grenzenlos sein, alle Ängste, alle Sorgen, sagt man, "
        "blieben darunter verborgen und dann würde, was uns groß und wichtig erscheint, plötzlich nichtig.");
    // Joins an empty line, tabs inside a line, a word of 300 letters that is wider than the view
    // and so has to be broken within itself, and a final line break that leaves an empty last
    // line.
    const QString gemischt = absatz + "\n\n\tEingerückt\tmit\tTabs und mehr Text dahinter, der umbrechen muss.\n"
                             + QString(300, u'x') + "\nkurz\n";
    // Cases where one visible sign takes several positions: the smiley is a surrogate pair and the
    // accented e is a letter plus a combining mark. The right-to-left line also has visual and
    // logical order running opposite ways.
    const QString besondere = QStringLiteral("Smiley 😀 und Akzente e\u0301e\u0301 ") .repeated(12)
                              + "\n" + QStringLiteral("سلام دنیا ").repeated(20);
    for (bool umbruch : {false, true}) {
        const char *art = umbruch ? "mit Umbruch" : "ohne Umbruch";
        QTest::addRow("leer, %s", art) << QString() << umbruch;
        // Three breaks make four empty lines: (0, 0), (1, 1), (2, 2) and (3, 3).
        QTest::addRow("nur Zeilenumbrueche, %s", art) << QStringLiteral("\n\n\n") << umbruch;
        QTest::addRow("Absatz, %s", art) << absatz << umbruch;
        // Fits the height unwrapped; wrapped it needs the scroll bar, which
        // narrows the viewport.
        QTest::addRow("Absaetze, %s", art) << (absatz + u'\n').repeated(8) << umbruch;
        QTest::addRow("gemischt, %s", art) << gemischt << umbruch;
        QTest::addRow("Ersatzpaare, Akzente, rechts-nach-links, %s", art) << besondere << umbruch;
    }
}

void TstTextAnsicht::anzeigeZeilenWieZeilenMass()
{
    QFETCH(QString, text);
    QFETCH(bool, umbruch);
    auto a = neueAnsicht(text, umbruch);
    QVERIFY(a);
    // Texts of this size must be fully counted by now; the comparison below would mean nothing
    // while the line count is still an estimate.
    QVERIFY(a->anzeigeZeilenGenau());
    const auto erwartet = erwarteteZeilen(text, umbruch, wrapBreite(*a), testSchrift());
    QCOMPARE(gezeigteZeilen(*a), erwartet);
    // Every position lies in its display line; a wrap position belongs to
    // the display line it starts.
    for (int pos = 0; pos <= text.size(); ++pos) {
        const int z = a->anzeigeZeileVon(pos);
        QVERIFY2(a->anzeigeZeilenAnfang(z) <= pos && pos <= a->anzeigeZeilenEnde(z), qPrintable(QString::number(pos)));
        // At a wrap the end of one display line equals the start of the next, so the range check
        // above would accept both lines. This settles it in favour of the later one.
        if (z + 1 < a->anzeigeZeilenAnzahl())
            QVERIFY(pos < a->anzeigeZeilenAnfang(z + 1));
    }
    // Indexes just outside the range, -1 and the count itself, answer -1 instead of a position.
    QCOMPARE(a->anzeigeZeilenAnfang(-1), -1);
    QCOMPARE(a->anzeigeZeilenAnfang(a->anzeigeZeilenAnzahl()), -1);
}

// Each row edits the buffer and states where the caret goes. An edit before the caret shifts it by
// the change in length, an edit behind it leaves it, and a removal around it pulls it to the start
// of the gap.
void TstTextAnsicht::aenderungenHaltenAnzeigeZeilen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("entfernt");
    QTest::addColumn<QString>("eingefuegt");
    QTest::addColumn<int>("caretVorher");
    QTest::addColumn<int>("caretNachher");
    const QString zeilen = QStringLiteral("eins zwei drei vier fünf sechs sieben acht neun zehn elf zwölf\n").repeated(6);
    QTest::addRow("Zeichen in einer Zeile") << zeilen << 5 << 0 << "x" << 70 << 71;
    // The insertion is exactly at the caret, and the caret ends behind the new text, at 11, not in
    // front of it.
    QTest::addRow("Zeilenumbruch eingefuegt") << zeilen << 10 << 0 << "\n" << 10 << 11;
    const int ende = int(zeilen.indexOf(u'\n'));
    // One line has 62 characters and its break at position 62. Removing that break joins two lines
    // and takes one off the caret, from 200 to 199.
    QTest::addRow("Zeilen verbunden") << zeilen << ende << 1 << "" << 200 << 199;
    // Positions 20 to 169 go, and the caret at 100 lies inside them, so it falls back to 20.
    QTest::addRow("mehrere Zeilen entfernt") << zeilen << 20 << 150 << "" << 100 << 20;
    QTest::addRow("mehrere Zeilen eingefuegt") << zeilen << 64 << 0 << zeilen << 0 << 0;
    // 40 characters go and 6 plus the whole text come in. The text has 6 times 63, or 378
    // characters, so the caret moves from 300 to 300 - 40 + 6 + 378 = 644.
    QTest::addRow("Bereich durch Zeilen ersetzt") << zeilen << 30 << 40 << "a\nb\nc " + zeilen << 300 << 300 - 40 + 6 + zeilen.size();
    // The text ends in a line break, so the word lands on the empty last line, where it is too
    // wide and has to be broken.
    QTest::addRow("langes Wort am Ende") << zeilen << zeilen.size() << 0 << QString(500, u'w') << 0 << 0;
    QTest::addRow("alles geloescht") << zeilen << 0 << zeilen.size() << "" << 100 << 0;
    // One long wrapped line changed at and around its wrap positions.
    const QString absatz = QStringLiteral("ab cdefgh ijk lmnopqrstu vw xyzäöü ").repeated(40) + "\nSchluss";
    const int zweiteAnzeigeZeile = 33;      // near the start of the second display line at the views's width
    // An edit near a wrap can alter the display line before it too: a blank put into the first
    // word of a display line may let the front of that word move up. Hence the positions just
    // before, at and just after a wrap, and two further down.
    for (int pos : {zweiteAnzeigeZeile - 1, zweiteAnzeigeZeile, zweiteAnzeigeZeile + 2, 300, 600}) {
        QTest::addRow("langer Absatz, Leerzeichen bei %d", pos) << absatz << pos << 0 << " " << 0 << 0;
        QTest::addRow("langer Absatz, Zeichen weg bei %d", pos) << absatz << pos << 1 << "" << 0 << 0;
        QTest::addRow("langer Absatz, Wort bei %d", pos) << absatz << pos << 0 << "Donaudampfschiff" << 0 << 0;
        QTest::addRow("langer Absatz, Leerzeichen ersetzt bei %d", pos) << absatz << pos << 3 << "x" << 0 << 0;
    }
}

// The edit goes through the buffer, not through the view, so the view must notice it, repair its
// display lines and move caret and anchor along.
void TstTextAnsicht::aenderungenHaltenAnzeigeZeilen()
{
    QFETCH(QString, text);
    QFETCH(int, pos);
    QFETCH(int, entfernt);
    QFETCH(QString, eingefuegt);
    QFETCH(int, caretVorher);
    QFETCH(int, caretNachher);
    for (bool umbruch : {false, true}) {
        auto a = neueAnsicht(text, umbruch, {300, 200});
        QVERIFY(a);
        a->setzeCaret(caretVorher);
        // Attached after the caret was placed, so that this first move is not counted. The edit
        // must then signal once if the caret moved and not at all if it stayed.
        QSignalSpy bewegt(a.get(), &TextAnsicht::caretBewegt);
        a->puffer().ersetze(pos, entfernt, eingefuegt);
        const QString neu = text.left(pos) + eingefuegt + text.mid(pos + entfernt);
        QCOMPARE(a->puffer().text(), neu);
        QCOMPARE(gezeigteZeilen(*a), erwarteteZeilen(neu, umbruch, wrapBreite(*a), testSchrift()));
        QCOMPARE(a->position(), caretNachher);
        QCOMPARE(a->anker(), caretNachher);
        QCOMPARE(bewegt.count(), caretVorher == caretNachher ? 0 : 1);
    }
}

// The lines are read straight after the resize and after the font change, with no event processing
// by the test in between, so stale wraps would show up at once. Halving the width must also give
// more lines, which rules out two equally unwrapped lists.
void TstTextAnsicht::neuesLayoutNachBreiteUndSchrift()
{
    const QString text = QStringLiteral("Die Breite entscheidet, wo diese Zeilen umbrechen, und die Schrift auch.\n").repeated(20);
    auto a = neueAnsicht(text, true, {500, 300});
    QVERIFY(a);
    const int vorher = a->anzeigeZeilenAnzahl();
    a->resize(250, 300);
    QCOMPARE(gezeigteZeilen(*a), erwarteteZeilen(text, true, wrapBreite(*a), testSchrift()));
    QVERIFY(a->anzeigeZeilenAnzahl() > vorher);

    QFont gross = testSchrift();
    gross.setPointSize(16);
    a->setzeSchrift(gross);
    QCOMPARE(a->schrift().pointSize(), 16);
    QCOMPARE(gezeigteZeilen(*a), erwarteteZeilen(text, true, wrapBreite(*a), gross));
    // The line height follows the font.
    QVERIFY(a->zeichenRechteck(0).height() >= QFontMetricsF(gross).lineSpacing() - 0.5);
}

// ---------------------------------------------------------------- scrolling

void TstTextAnsicht::caretWirdSichtbarGerollt()
{
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("Zeile %1\n").arg(i);
    text += QString(3000, u'b') + "\nEnde";
    auto a = neueAnsicht(text, false);
    QVERIFY(a);
    const QRectF sicht = a->viewport()->rect();
    const int sichtbar = a->sichtbareZeilen();
    QVERIFY(sichtbar > 3);
    // The vertical bar counts display lines, not pixels. There are 202 lines here, so with 15
    // visible the maximum would be 187.
    QCOMPARE(a->verticalScrollBar()->maximum(), a->anzeigeZeilenAnzahl() - sichtbar);

    // Down to line 150: it becomes the last visible line (scrolled minimally).
    a->setzeCaret(a->puffer().zeilenAnfang(150));
    QCOMPARE(a->verticalScrollBar()->value(), 150 - sichtbar + 1);
    QVERIFY(sicht.contains(a->zeichenRechteck(a->position())));
    // Up again by a few lines: it becomes the first visible line.
    a->setzeCaret(a->puffer().zeilenAnfang(140 - sichtbar));
    QCOMPARE(a->verticalScrollBar()->value(), 140 - sichtbar);

    // The end of the long line scrolls horizontally, its start back again.
    const int lang = a->puffer().zeilenAnfang(200);
    a->setzeCaret(lang + 3000);
    QVERIFY(a->horizontalScrollBar()->value() > 0);
    QVERIFY(sicht.contains(a->zeichenRechteck(a->position())));
    a->setzeCaret(lang);
    QCOMPARE(a->horizontalScrollBar()->value(), 0);
    QVERIFY(sicht.contains(a->zeichenRechteck(a->position())));
}

// ---------------------------------------------------------------- mouse

void TstTextAnsicht::mausWaehlt_data()
{
    QTest::addColumn<bool>("umbruch");
    QTest::addRow("ohne Umbruch") << false;
    QTest::addRow("mit Umbruch") << true;
}

// The target point is worked out afresh before each click, because the click before it may have
// scrolled the view. The second line holds tabs and is long enough to wrap, so both uneven
// character widths and wrap positions are hit.
void TstTextAnsicht::mausWaehlt()
{
    QFETCH(bool, umbruch);
    const QString text = QStringLiteral("Erste Zeile mit Wörtern\n\tzweite\tZeile mit Tabs und so weiter bis sie umbricht\nGrüße_aus Köln");
    auto a = neueAnsicht(text, umbruch, {250, 200});
    QVERIFY(a);
    QWidget *v = a->viewport();

    // A click puts the caret at every position it is aimed at.
    for (int pos = 0; pos <= text.size(); ++pos) {
        QTest::mouseClick(v, Qt::LeftButton, Qt::NoModifier, mitte(*a, pos));
        QVERIFY2(a->position() == pos && !a->hatAuswahl(),
                 qPrintable(QStringLiteral("pos %1: %2").arg(pos).arg(a->position())));
    }
    QVERIFY(a->hasFocus());

    // Shift+click extends from the caret.
    QTest::mouseClick(v, Qt::LeftButton, Qt::NoModifier, mitte(*a, 2));
    QTest::mouseClick(v, Qt::LeftButton, Qt::ShiftModifier, mitte(*a, 30));
    QCOMPARE(a->anker(), 2);
    QCOMPARE(a->position(), 30);

    // Double-click: the word, umlauts and underscore included.
    const int koeln = text.indexOf(u"Grüße");
    QTest::mouseDClick(v, Qt::LeftButton, Qt::NoModifier, mitte(*a, koeln + 2));
    QCOMPARE(a->auswahlText(), QStringLiteral("Grüße_aus"));

    // Triple-click: the whole text line.
    const int zweite = text.indexOf(u"zweite");
    const QPoint p = mitte(*a, zweite + 1);
    // A third press at the same point right after the double-click makes the triple-click. The
    // expected text is the second line without its line break.
    QTest::mouseDClick(v, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, p);
    QCOMPARE(a->auswahlText(), text.section(u'\n', 1, 1));
}

void TstTextAnsicht::ziehenWaehltUndRolltMit()
{
    QString text;
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("Zeile %1 mit etwas Text\n").arg(i);
    auto a = neueAnsicht(text, false);
    QVERIFY(a);
    QWidget *v = a->viewport();
    // The drag goes from the first line into the fifth, both visible without scrolling, so the
    // first move tests plain selection before the scrolling part begins.
    const int von = 3, bis = a->puffer().zeilenAnfang(4) + 5;
    sendeMaus(v, QEvent::MouseButtonPress, mitte(*a, von), Qt::LeftButton, Qt::LeftButton);
    sendeMaus(v, QEvent::MouseMove, mitte(*a, bis), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(a->anker(), von);
    QCOMPARE(a->position(), bis);
    // Held below the viewport, the view scrolls on and the selection follows.
    sendeMaus(v, QEvent::MouseMove, QPoint(20, v->height() + 10), Qt::NoButton, Qt::LeftButton);
    const int erst = a->verticalScrollBar()->value();
    // No further mouse event is sent while this waits, so the bar can advance only if the view
    // keeps scrolling on its own as the event loop runs.
    QTRY_VERIFY(a->verticalScrollBar()->value() > erst + 2);
    sendeMaus(v, QEvent::MouseButtonRelease, QPoint(20, v->height() + 10), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(a->anker(), von);
    QVERIFY(a->position() > bis);
    const int danach = a->verticalScrollBar()->value();
    QTest::qWait(200);
    QCOMPARE(a->verticalScrollBar()->value(), danach);     // stops with the release
}

// ---------------------------------------------------------------- big texts

void TstTextAnsicht::grosserTextWirdImHintergrundGezaehlt()
{
    // About 12 MB, lines of varying length, so that many wrap.
    QString text;
    text.reserve(12'500'000);
    const QString worte = QStringLiteral("Lorem ipsum dolor sit amet, Größe über Äpfel und Übermaß ");
    for (int i = 0; i < 130000; ++i) {
        // The front part has 10 to 57 characters and up to two full copies of the 58 character
        // phrase follow, so line lengths run from 10 to 173 and some lines wrap while others do
        // not.
        text += worte.left(10 + (i * 7) % 48);
        text += worte.repeated(i % 3);
        text += u'\n';
    }
    // Starts empty so that the signal spy is in place before the big text sets off the count.
    auto a = neueAnsicht(QString(), true, {300, 200});
    QVERIFY(a);
    QSignalSpy fertig(a.get(), &TextAnsicht::anzeigeZeilenFertig);
    a->puffer().setzeText(text);
    QVERIFY(!a->anzeigeZeilenGenau());
    // Edits while the count runs, behind it and ahead of it: lines removed
    // and added where the count has been, a line break where it has not.
    // Waits until the count is past line 1000 (the count of display lines
    // has grown by those lines' wrapped pieces), but not yet done.
    const int weitere = int(erwarteteZeilen(text.left(a->puffer().zeilenAnfang(1000)), true, wrapBreite(*a),
                                            testSchrift()).size()) - 1000;
    // Makes sure the first 1000 lines really add enough wrapped pieces for the wait below to tell
    // how far the count has come.
    QVERIFY(weitere > 100);
    while (!a->anzeigeZeilenGenau() && a->anzeigeZeilenAnzahl() < a->puffer().zeilenAnzahl() + weitere)
        QCoreApplication::processEvents();
    // If the count were already done, the edits below would no longer meet a running count, so the
    // test fails here rather than pass without testing that.
    QVERIFY(!a->anzeigeZeilenGenau());
    TextPuffer &p = a->puffer();
    p.ersetze(p.zeilenAnfang(5), p.zeilenAnfang(600) - p.zeilenAnfang(5), u"");
    p.ersetze(3, 0, u"ein längeres eingefügtes Stück, das umbricht\n");
    // The middle of the text has not been reached yet, so the new line must be picked up when the
    // count arrives there, and not be added twice.
    p.ersetze(p.laenge() / 2, 0, u"\nneu ");
    QVERIFY(fertig.wait(60000));
    // The three edits must not make the view report completion more than once.
    QCOMPARE(fertig.count(), 1);
    QVERIFY(a->anzeigeZeilenGenau());

    const QString neu = a->puffer().text();
    const auto erwartet = erwarteteZeilen(neu, true, wrapBreite(*a), testSchrift());
    QCOMPARE(a->anzeigeZeilenAnzahl(), int(erwartet.size()));
    // The total is compared in full, the positions just at the start, the middle and the end; an
    // error in the counted part would shift the later samples as well.
    for (int i : {0, 1, 2, int(erwartet.size()) / 2, int(erwartet.size()) - 1}) {
        QCOMPARE(a->anzeigeZeilenAnfang(i), erwartet[size_t(i)].first);
        QCOMPARE(a->anzeigeZeilenEnde(i), erwartet[size_t(i)].second);
    }
    const int ende = a->puffer().laenge();
    QCOMPARE(a->anzeigeZeileVon(ende), int(erwartet.size()) - 1);
    a->setzeCaret(ende);
    QCOMPARE(a->verticalScrollBar()->value(), a->verticalScrollBar()->maximum());
}

void TstTextAnsicht::langeEinzelzeile_data()
{
    QTest::addColumn<bool>("umbruch");
    QTest::addColumn<QString>("muster");
    QTest::addRow("Buchstaben, ohne Umbruch") << false << QStringLiteral("abcdefghij");
    QTest::addRow("Woerter und Tabs, ohne Umbruch") << false << QStringLiteral("Wort\tmehr Wörter\t");
    QTest::addRow("Woerter, mit Umbruch") << true << QStringLiteral("Wort und Wörter ");
}

void TstTextAnsicht::langeEinzelzeile()
{
    QFETCH(bool, umbruch);
    QFETCH(QString, muster);
    // The division rounds down to whole copies: 10 letters fit exactly 2,000,000, while the 17
    // characters of the tab pattern give 117,647 copies and 1,999,999 characters.
    QString text = muster.repeated(2'000'000 / muster.size());
    const int n = int(text.size());
    auto a = neueAnsicht(text, umbruch);
    QVERIFY(a);
    QWidget *v = a->viewport();
    // The signal is awaited only while the count still runs; if it has already finished, no signal
    // would follow and the wait would time out.
    if (!a->anzeigeZeilenGenau()) {
        QSignalSpy fertig(a.get(), &TextAnsicht::anzeigeZeilenFertig);
        QVERIFY(fertig.wait(60000));
    }
    // At the end, in the middle and near the start: a click lands where aimed.
    for (int ziel : {n, n - 7, n / 2 + 3, 4099, 5}) {
        a->setzeCaret(ziel);
        QVERIFY(QRectF(v->rect()).contains(a->zeichenRechteck(ziel)));
        // Goes away and comes back, so that the target is also reached by a long jump from the
        // very start and not just from the previous target.
        a->setzeCaret(0);
        a->setzeCaret(ziel);
        QTest::mouseClick(v, Qt::LeftButton, Qt::NoModifier, mitte(*a, ziel));
        QVERIFY2(a->position() == ziel,
                 qPrintable(QStringLiteral("%1: %2").arg(ziel).arg(a->position())));
    }
    // Typing at the end goes on in the same line and stays in view.
    a->setzeCaret(n);
    // Nothing is selected, so this inserts four characters at the caret, which ends at n + 4.
    a->ersetzeAuswahl(u"Ende");
    QCOMPARE(a->position(), n + 4);
    QVERIFY(QRectF(v->rect()).contains(a->zeichenRechteck(n + 4)));
    QCOMPARE(a->puffer().zeilenAnzahl(), 1);
    // An insertion in the middle moves everything behind it (tab stops
    // included): clicks behind it still land where aimed.
    a->puffer().ersetze(n / 2, 0, u"XYZ\tä");
    const QString neu = a->puffer().text();
    const ZeichenBreiten mass(testSchrift(), tab);
    // The insertion is five characters long, so n / 2 + 5 is the first position behind it. The
    // other two lie further on, where a stale offset would still show.
    for (int ziel : {n / 2 + 5, n / 2 + 4000, n - 3}) {
        a->setzeCaret(ziel);
        QTest::mouseClick(v, Qt::LeftButton, Qt::NoModifier, mitte(*a, ziel));
        QCOMPARE(a->position(), ziel);
        if (!umbruch) {
            // And the text is drawn where it belongs.
            const qreal x = randBreite - a->horizontalScrollBar()->value() + mass.breiteVon(QStringView(neu).left(ziel));
            // The expected x is the margin, less the scroll offset, plus the width of the text
            // before the position. The tolerance of 2 pixels leaves room for rounding over a very
            // long sum of widths.
            QVERIFY2(qAbs(a->zeichenRechteck(ziel).x() - x) < 2.0, qPrintable(QString::number(ziel)));
        }
    }
}

// The view starts unwrapped, so the sequence switches wrapping on, off and on again. Each switch
// changes the display line of the caret completely, yet anchor and position stay and the caret
// must be scrolled back into view.
void TstTextAnsicht::umbruchBehaeltCaret()
{
    const QString text = QStringLiteral("Ein Satz, der lang genug ist, um mehrfach umzubrechen, wenn die Ansicht schmal ist.\n").repeated(300);
    auto a = neueAnsicht(text, false, {300, 200});
    QVERIFY(a);
    const int ziel = text.size() / 2 + 40;
    a->setzeAuswahl(ziel - 10, ziel);
    for (bool umbruch : {true, false, true}) {
        a->setzeUmbruch(umbruch);
        QCOMPARE(a->umbruch(), umbruch);
        QCOMPARE(a->anker(), ziel - 10);
        QCOMPARE(a->position(), ziel);
        QVERIFY(QRectF(a->viewport()->rect()).contains(a->zeichenRechteck(ziel)));
        // Wrapped lines fit the width, so there is nothing to scroll sideways; unwrapped, each
        // line is wider than the 300 pixel view.
        QCOMPARE(a->horizontalScrollBar()->maximum() > 0, !umbruch);
    }
}

// ---------------------------------------------------------------- editing

void TstTextAnsicht::ersetzenIstEinRueckgaengigSchritt()
{
    auto a = neueAnsicht(QStringLiteral("Hallo Welt"), false);
    QVERIFY(a);
    // The arguments are anchor and position, not start and length: this selects Welt, from 6 to
    // 10.
    a->setzeAuswahl(6, 10);
    a->ersetzeAuswahl(u"schöne\nneue Welt");
    QCOMPARE(a->puffer().text(), QStringLiteral("Hallo schöne\nneue Welt"));
    // The new text has 16 characters with its line break, and 6 + 16 = 22. A single undo has to
    // reverse both the removal and the insertion.
    QCOMPARE(a->position(), 22);
    QVERIFY(!a->hatAuswahl());
    a->rueckgaengig();
    QCOMPARE(a->puffer().text(), QStringLiteral("Hallo Welt"));
    QCOMPARE(a->position(), 10);
    a->waehleAlles();
    QCOMPARE(a->auswahlText(), QStringLiteral("Hallo Welt"));

    // Selecting all of a long text leaves the view where it is.
    a->puffer().setzeText(QStringLiteral("Zeile\n").repeated(500));
    a->setzeCaret(a->puffer().zeilenAnfang(100));
    const int oben = a->verticalScrollBar()->value();
    QVERIFY(oben > 0);
    QSignalSpy bewegt(a.get(), &TextAnsicht::caretBewegt);
    a->waehleAlles();
    // The caret does move, to the end of the text, and is reported once, but this is the one move
    // here that must not scroll.
    QCOMPARE(bewegt.count(), 1);
    QCOMPARE(a->verticalScrollBar()->value(), oben);
    QCOMPARE(a->auswahlEnde(), a->puffer().laenge());
}

// ---------------------------------------------------------------- painting

void TstTextAnsicht::auswahlInHervorhebungsfarbe()
{
    auto a = neueAnsicht(QStringLiteral("WWWWWWWW WWWWWWWW\nzweite Zeile"), false);
    QVERIFY(a);
    QPalette farben = a->palette();
    const QColor hervor(200, 0, 0), hervorText(0, 220, 0), grund(255, 255, 255), schrift(0, 0, 0);
    // Colours are set for both groups because the test window may or may not be the active one
    // when it is grabbed.
    for (auto gruppe : {QPalette::Active, QPalette::Inactive}) {
        farben.setColor(gruppe, QPalette::Highlight, hervor);
        farben.setColor(gruppe, QPalette::HighlightedText, hervorText);
        farben.setColor(gruppe, QPalette::Base, grund);
        farben.setColor(gruppe, QPalette::Text, schrift);
    }
    a->setPalette(farben);
    a->setzeAuswahl(0, 8);
    const QImage bild = a->viewport()->grab().toImage();
    const auto zaehle = [&bild](QRectF bereich, auto passt) {
        int n = 0;
        // Clipped to the picture, since pixelColor is not valid for points outside it.
        const QRect r = bereich.toRect().intersected(bild.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += passt(bild.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    const auto istHervor = [&](QColor c) { return c == hervor; };
    // The fill is compared exactly, but glyph edges are blended with the background by
    // antialiasing, so text colours are recognised by ranges.
    const auto istHervorText = [&](QColor c) { return c.green() > 150 && c.red() < 100 && c.blue() < 100; };
    const auto istSchrift = [&](QColor c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; };
    // Spans from the caret before the first letter to the one behind the eighth, drawn in by one
    // pixel so that neighbouring edges do not count. The same is done for the unselected second
    // word, positions 9 to 17.
    const QRectF gewaehlt = a->zeichenRechteck(0).united(a->zeichenRechteck(8)).adjusted(1, 1, -1, -1);
    const QRectF frei = a->zeichenRechteck(9).united(a->zeichenRechteck(17)).adjusted(1, 1, -1, -1);
    // A third of the area is enough, as the glyphs themselves cover part of the fill.
    QVERIFY(zaehle(gewaehlt, istHervor) > gewaehlt.width() * gewaehlt.height() / 3);
    QVERIFY(zaehle(gewaehlt, istHervorText) > 10);
    // No dark pixel may be left in the selection, which shows that its letters are not also drawn
    // in the normal text colour.
    QCOMPARE(zaehle(gewaehlt, istSchrift), 0);
    QCOMPARE(zaehle(frei, istHervor), 0);
    QVERIFY(zaehle(frei, istSchrift) > 10);
}

void TstTextAnsicht::rechtsNachLinksAmLinkenRand()
{
    // An Arabic line starts at the right end of its text and is drawn from
    // the left margin on, like every line of a left-to-right page.
    const QString arabisch = QStringLiteral("سلام دنیا");
    auto a = neueAnsicht("abc\n" + arabisch, false);
    QVERIFY(a);
    const int anfang = 4, ende = 4 + int(arabisch.size());
    const QRectF r0 = a->zeichenRechteck(anfang), r1 = a->zeichenRechteck(ende);
    // Position 4, the logical start, lies to the right of the logical end.
    QVERIFY(r0.x() > r1.x());
    QVERIFY(qAbs(r1.x() - randBreite) < 1.0);
    // The view is 400 wide, so a line aligned to the right edge would put its start far beyond
    // 200.
    QVERIFY(r0.x() < 200);
    const QImage bild = a->viewport()->grab().toImage();
    int dunkel = 0;
    for (int y = int(r0.top()); y < int(r0.bottom()); ++y)
        for (int x = int(r1.x()); x < int(r0.x()); ++x)
            dunkel += qGray(bild.pixel(x, y)) < 128 ? 1 : 0;
    // Caret rectangles alone could be right while the glyphs are drawn elsewhere, so dark pixels
    // are counted between the two edges.
    QVERIFY(dunkel > 20);
    // A click just right of the line's right end lands at its start.
    QTest::mouseClick(a->viewport(), Qt::LeftButton, Qt::NoModifier, QPointF(r0.x() + 3, r0.center().y()).toPoint());
    QCOMPARE(a->position(), anfang);
}

void TstTextAnsicht::trennzeichenVerbergenNichts_data()
{
    QTest::addColumn<QChar>("trenner");
    QTest::addRow("Zeilentrenner") << QChar(QChar::LineSeparator);
    QTest::addRow("Absatztrenner") << QChar(QChar::ParagraphSeparator);
}

// A line or paragraph separator inside a line is a character like any other:
// it is drawn, and the text behind it stays on its line and visible.
void TstTextAnsicht::trennzeichenVerbergenNichts()
{
    QFETCH(QChar, trenner);
    auto a = neueAnsicht(QStringLiteral("vorne") + trenner + QStringLiteral("hinten"), false);
    QVERIFY(a);
    // Only a line feed splits the text into lines here; a separator must not add one.
    QCOMPARE(a->anzeigeZeilenAnzahl(), 1);
    // The separator is at position 5, between vorne at 0 to 4 and hinten at 6 to 11, so 12 is the
    // end of the line.
    const QRectF davor = a->zeichenRechteck(5), dahinter = a->zeichenRechteck(6), ende = a->zeichenRechteck(12);
    // The separator has to take up some width, or it would be invisible and the caret would seem
    // not to move over it.
    QVERIFY(dahinter.x() > davor.x());
    QVERIFY(ende.x() > dahinter.x() + 30);
    QCOMPARE(ende.y(), davor.y());
    const QImage bild = a->viewport()->grab().toImage();
    int dunkel = 0;
    for (int y = int(ende.top()); y < int(ende.bottom()); ++y)
        for (int x = int(dahinter.x()); x < int(ende.x()); ++x)
            dunkel += qGray(bild.pixel(x, y)) < 128 ? 1 : 0;
    QVERIFY(dunkel > 20);
}

void TstTextAnsicht::caretNurMitFokus()
{
    // The text consists of blanks, so every dark pixel found near the caret belongs to the caret
    // itself.
    auto a = neueAnsicht(QStringLiteral("    \n    "), false);
    QVERIFY(a);
    a->activateWindow();
    a->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(a.get()));
    QTRY_VERIFY(a->hasFocus());
    // The second line starts at 5, so 7 lies between blanks, away from both ends of the line.
    a->setzeCaret(7);
    const auto dunkleBeimCaret = [&a] {
        const QImage bild = a->viewport()->grab().toImage();
        // Rounded outwards and widened by a pixel on both sides, so that a caret drawn at a
        // fractional x is still inside the area.
        const QRect r = a->zeichenRechteck(7).toAlignedRect().adjusted(-1, 0, 1, 0);
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qGray(bild.pixel(x, y)) < 128 ? 1 : 0;
        return n;
    };
    // A caret one pixel wide gives about one dark pixel per row of its height; one row is allowed
    // for rounding.
    QVERIFY(dunkleBeimCaret() >= int(a->zeichenRechteck(7).height()) - 1);
    a->clearFocus();
    QCOMPARE(dunkleBeimCaret(), 0);
}

// Supplies a main function with a QApplication, which the widgets need; no further setup of the
// application is done here.
QTEST_MAIN(TstTextAnsicht)
#include "tst_textansicht.moc"

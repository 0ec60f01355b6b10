// The decorative strip and the flat button, checked on their painted pixels.

#include "Flachknopf.h"
#include "Reliefrahmen.h"
#include "ZierGradient.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Renders the gradient strip, the flat button and the relief frame to images with grab() and
// compares single pixels or whole regions with known colours. The button is also driven with
// simulated mouse and key events while a signal spy counts its clicks. Tests of painted edges
// first install a palette of distinct colours, so a pixel's colour tells which part painted it;
// where the exact pixel of a glyph is unknown, the set of colours in a region is searched instead.
// Each test builds its own widgets, so none depends on another having run.
const QColor blau(0, 0, 255);
const QColor himmelblau(119, 207, 255);

// Distinct colours, so each painted part can be told apart.
QPalette pruefPalette()
{
    // setColor without a colour group sets the role for the active, inactive and disabled states
    // alike, so a disabled button gets these colours too.
    QPalette farben;
    farben.setColor(QPalette::Button, QColor(200, 200, 200));
    farben.setColor(QPalette::Light, QColor(255, 0, 0));
    farben.setColor(QPalette::Dark, QColor(0, 0, 160));
    farben.setColor(QPalette::ButtonText, QColor(0, 0, 0));
    return farben;
}

// The area must lie inside the image. Alpha is forced to opaque so that the entries compare equal
// to qRgb() values, whatever the image format stores there.
QSet<QRgb> farbenIn(const QImage &bild, const QRect &bereich)
{
    QSet<QRgb> farben;
    for (int y = bereich.top(); y <= bereich.bottom(); ++y)
        for (int x = bereich.left(); x <= bereich.right(); ++x)
            farben.insert(bild.pixel(x, y) | 0xff000000);
    return farben;
}

} // namespace

// Qt Test runs the private slots in the order declared; a slot with a matching _data slot runs
// once for each row that slot adds.
class TestZierWidgets : public QObject
{
    Q_OBJECT

private slots:
    void gradientBaender_data();
    void gradientBaender();
    void gradientTeilweiseNeuGemalt();
    void flachknopfRahmen();
    void flachknopfTextVersatzBeimDruecken();
    void flachknopfGepraegtWennGesperrt();
    void flachknopfKlickBeimLoslassen();
    void reliefrahmen_data();
    void reliefrahmen();
};

void TestZierWidgets::gradientBaender_data()
{
    QTest::addColumn<int>("breite");
    QTest::addRow("main window strip") << 534;
    // Bands are two pixels wide, so nine columns make four full bands and a last one cut to a
    // single pixel at x = 8.
    QTest::addRow("odd width") << 9;
    QTest::addRow("one band") << 2;
    QTest::addRow("wide") << 1600;
}

void TestZierWidgets::gradientBaender()
{
    QFETCH(int, breite);
    ZierGradient streifen;
    streifen.resize(breite, 8);
    const QImage bild = streifen.grab().toImage();
    QCOMPARE(bild.size(), QSize(breite, 8));

    // Start colour at the left end; end colour at the right end, unless the
    // strip holds one band only.
    QCOMPARE(bild.pixelColor(0, 0), blau);
    // At width 9 the cut band at x = 8 must already have the end colour; at width 2 the pixel at x
    // = 1 still belongs to the first band.
    QCOMPARE(bild.pixelColor(breite - 1, 7), breite > 2 ? himmelblau : blau);

    // Starting from the start colour lets column 0 pass the comparison with its predecessor.
    QColor vorher = blau;
    for (int x = 0; x < breite; ++x) {
        const QColor farbe = bild.pixelColor(x, 0);
        // Upright bands: every column is one colour.
        for (int y = 1; y < 8; ++y)
            QCOMPARE(bild.pixelColor(x, y), farbe);
        // Two pixels per band.
        if (x % 2 == 1)
            QCOMPARE(farbe, bild.pixelColor(x - 1, 0));
        // The colour runs steadily from blue to sky blue.
        QVERIFY(farbe.red() >= vorher.red() && farbe.green() >= vorher.green());
        QCOMPARE(farbe.blue(), 255);
        vorher = farbe;
    }
    // 534 pixels make 267 bands, while green rises by only 207, so neighbouring bands may share a
    // colour and the bound stays well below the band count.
    if (breite >= 534) // enough bands to show many steps
        QVERIFY(farbenIn(bild, bild.rect()).size() > 100);
}

void TestZierWidgets::gradientTeilweiseNeuGemalt()
{
    // A repaint of part of the strip (e.g. after a window overlapped it) must
    // give the same bands as a full paint, also when it starts mid-band.
    ZierGradient streifen;
    streifen.resize(534, 8);
    const QImage ganz = streifen.grab().toImage();
    // Columns 100 and 101 form one band, as do 150 and 151, so this cut from 101 to 150 splits a
    // band at both ends.
    const QImage teil = streifen.grab(QRect(101, 0, 50, 8)).toImage();
    QCOMPARE(teil, ganz.copy(101, 0, 50, 8));
}

void TestZierWidgets::flachknopfRahmen()
{
    Flachknopf knopf(QStringLiteral("In Ordnung"));
    knopf.setPalette(pruefPalette());
    knopf.resize(89, 25);
    QCOMPARE(knopf.focusPolicy(), Qt::NoFocus);

    const QImage ruhend = knopf.grab().toImage();
    QCOMPARE(ruhend.pixelColor(0, 0), QColor(255, 0, 0));
    QCOMPARE(ruhend.pixelColor(0, 12), QColor(255, 0, 0));  // left edge
    QCOMPARE(ruhend.pixelColor(44, 0), QColor(255, 0, 0));  // top edge
    QCOMPARE(ruhend.pixelColor(88, 24), QColor(0, 0, 160));
    QCOMPARE(ruhend.pixelColor(88, 12), QColor(0, 0, 160)); // right edge
    QCOMPARE(ruhend.pixelColor(44, 24), QColor(0, 0, 160)); // bottom edge
    QCOMPARE(ruhend.pixelColor(5, 3), QColor(200, 200, 200)); // face

    // Pressing swaps the two edge colours: dark moves to the top and left, light to the bottom and
    // right.
    knopf.setDown(true);
    const QImage gedrueckt = knopf.grab().toImage();
    QCOMPARE(gedrueckt.pixelColor(0, 12), QColor(0, 0, 160));
    QCOMPARE(gedrueckt.pixelColor(44, 0), QColor(0, 0, 160));
    QCOMPARE(gedrueckt.pixelColor(88, 12), QColor(255, 0, 0));
    QCOMPARE(gedrueckt.pixelColor(44, 24), QColor(255, 0, 0));
}

void TestZierWidgets::flachknopfTextVersatzBeimDruecken()
{
    Flachknopf knopf(QStringLiteral("In Ordnung"));
    knopf.setPalette(pruefPalette());
    knopf.resize(89, 25);
    const QImage ruhend = knopf.grab().toImage();
    knopf.setDown(true);
    const QImage gedrueckt = knopf.grab().toImage();

    // Covers x 2 to 85 and y 2 to 21. Moved by one pixel it ends at 86 and 22, still clear of the
    // edge at 88 and 24.
    const QRect innen(2, 2, 84, 20);
    // Without this check two blank faces would also match in the comparison below.
    QVERIFY(farbenIn(ruhend, innen).contains(qRgb(0, 0, 0))); // the caption is there
    QCOMPARE(gedrueckt.copy(innen.translated(1, 1)), ruhend.copy(innen));
}

void TestZierWidgets::flachknopfGepraegtWennGesperrt()
{
    Flachknopf knopf(QStringLiteral("In Ordnung"));
    knopf.setPalette(pruefPalette());
    knopf.resize(89, 25);
    knopf.setEnabled(false);
    // The area leaves out two pixels on each side, so the light and dark edges cannot supply the
    // colours looked for here.
    const QSet<QRgb> innen = farbenIn(knopf.grab().toImage(), QRect(2, 2, 85, 21));
    QVERIFY(innen.contains(qRgb(255, 0, 0)));  // the light copy
    QVERIFY(innen.contains(qRgb(0, 0, 160)));  // the shadow copy on top
    QVERIFY(!innen.contains(qRgb(0, 0, 0)));   // no normal caption
}

void TestZierWidgets::flachknopfKlickBeimLoslassen()
{
    QWidget fenster;
    auto *knopf = new Flachknopf(QStringLiteral("In Ordnung"), &fenster);
    knopf->setGeometry(10, 10, 89, 25);
    fenster.resize(200, 100);
    fenster.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenster));
    QSignalSpy klicks(knopf, &Flachknopf::clicked);

    // Positions are relative to the button, so (40, 12) is inside its 89 by 25 pixels and (150,
    // 60) is outside.
    QTest::mousePress(knopf, Qt::LeftButton, {}, QPoint(40, 12));
    QVERIFY(knopf->isDown());
    QCOMPARE(klicks.count(), 0);
    QTest::mouseRelease(knopf, Qt::LeftButton, {}, QPoint(40, 12));
    QCOMPARE(klicks.count(), 1);

    // Released outside: no click.
    QTest::mousePress(knopf, Qt::LeftButton, {}, QPoint(40, 12));
    QTest::mouseMove(knopf, QPoint(150, 60));
    QTest::mouseRelease(knopf, Qt::LeftButton, {}, QPoint(150, 60));
    QCOMPARE(klicks.count(), 1);

    // It never takes the focus, so the keyboard cannot press it.
    QVERIFY(!knopf->hasFocus());
    // Sent to the window rather than to the button, so the key goes wherever the focus leads, as
    // real typing does.
    QTest::keyClick(fenster.windowHandle(), Qt::Key_Space);
    QCOMPARE(klicks.count(), 1);
}

void TestZierWidgets::reliefrahmen_data()
{
    // The reliefs travel as int and are cast back in the test, so the enum needs no metatype;
    // values in a row must follow the column order.
    QTest::addColumn<int>("aussen");
    QTest::addColumn<int>("innen");
    QTest::addColumn<QRgb>("obenLinks0");
    QTest::addColumn<QRgb>("untenRechts0");
    QTest::addColumn<QRgb>("obenLinks1");
    QTest::addColumn<QRgb>("untenRechts1");

    const QRgb hell = qRgb(255, 0, 0), schatten = qRgb(0, 0, 160), flaeche = qRgb(200, 200, 200);
    using R = Reliefrahmen::Relief;
    QTest::addRow("panel: lowered outside, raised inside")
        << int(R::Vertieft) << int(R::Erhaben) << schatten << hell << hell << schatten;
    // With no inner relief the second ring shows the plain face colour.
    QTest::addRow("bevel box: lowered") << int(R::Vertieft) << int(R::Keins) << schatten << hell << flaeche << flaeche;
    QTest::addRow("raised") << int(R::Erhaben) << int(R::Keins) << hell << schatten << flaeche << flaeche;
}

void TestZierWidgets::reliefrahmen()
{
    QFETCH(int, aussen);
    QFETCH(int, innen);
    QFETCH(QRgb, obenLinks0);
    QFETCH(QRgb, untenRechts0);
    QFETCH(QRgb, obenLinks1);
    QFETCH(QRgb, untenRechts1);

    QWidget fenster;
    fenster.setPalette(pruefPalette());
    // The parent fills itself with the Button colour, which gives the known background expected
    // where the frame draws no relief.
    fenster.setBackgroundRole(QPalette::Button);
    fenster.setAutoFillBackground(true);
    auto *rahmen = new Reliefrahmen(Reliefrahmen::Relief(aussen), Reliefrahmen::Relief(innen), &fenster);
    rahmen->setGeometry(0, 0, 40, 20);
    fenster.resize(40, 20);
    const QImage bild = fenster.grab().toImage();
    // The frame fills the 40 by 20 window, so (0, 0) and (39, 19) lie on the outer ring, (1, 1)
    // and (38, 18) on the inner one.
    QCOMPARE(bild.pixel(0, 0) | 0xff000000, obenLinks0);
    QCOMPARE(bild.pixel(39, 19) | 0xff000000, untenRechts0);
    QCOMPARE(bild.pixel(1, 1) | 0xff000000, obenLinks1);
    QCOMPARE(bild.pixel(38, 18) | 0xff000000, untenRechts1);
}

// Supplies main() with the application object that widgets need; the moc include must follow
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestZierWidgets)
#include "tst_zierwidgets.moc"

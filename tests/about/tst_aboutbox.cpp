// The about box: its fixed content and layout, its modality over the main
// window, and the ways it can and cannot be closed.

#include "AboutBox.h"
#include "Flachknopf.h"
#include "Reliefrahmen.h"

#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Runs `pruefe` on the about box that zeigeAboutBox() opens over `eltern`,
// while it runs modally. Whatever `pruefe` does, the box is closed in the
// end, so a failed check cannot leave the test hanging.
void mitOffenerBox(QWidget *eltern, const std::function<void(TAboutBox *)> &pruefe)
{
    // Queued before zeigeAboutBox() blocks, so it runs inside the box's own event loop. References
    // held by pruefe stay valid, because the call below returns only after the box has closed.
    QTimer::singleShot(0, [pruefe] {
        // If no about box is the active modal window, pruefe is skipped without a failure here.
        // Callers therefore start their result variables with values that fail their checks.
        auto *box = qobject_cast<TAboutBox *>(QApplication::activeModalWidget());
        if (box && QTest::qWaitForWindowExposed(box))
            pruefe(box);
        // Looked up afresh instead of using box again, since pruefe may already have closed it. In
        // that case nothing is found and nothing is left to do.
        if (auto *offen = qobject_cast<TAboutBox *>(QApplication::activeModalWidget()))
            offen->close();
    });
    zeigeAboutBox(eltern);
}

// A missing widget or interface yields an empty name, so a lookup that finds nothing ends in a
// failed check and not in a null access.
QString barrierefreierName(QWidget *widget)
{
    QAccessibleInterface *schnittstelle = QAccessible::queryAccessibleInterface(widget);
    return schnittstelle ? schnittstelle->text(QAccessible::Name) : QString();
}

// The main window of a test: a plain window with one push button.
struct Hauptfenster
{
    // Must stay declared before knopf, whose initialiser uses it as the parent. Through that link
    // it also owns the button.
    QWidget fenster;
    QPushButton *knopf = new QPushButton(QStringLiteral("Knopf"), &fenster);
    int klicks = 0;

    Hauptfenster()
    {
        fenster.resize(400, 300);
        knopf->setGeometry(20, 20, 100, 30);
        // The lambda keeps this, so the object has to stay where it was created for as long as the
        // button exists.
        QObject::connect(knopf, &QPushButton::clicked, [this] { ++klicks; });
        fenster.show();
    }

    // Clicks on the window handle, not on the button, so the event takes the route on which Qt
    // blocks windows behind a modal box. That needs window coordinates: the button's centre (49,
    // 14) at offset (20, 20) becomes (69, 34).
    void klickeKnopf()
    {
        const QPoint mitte = knopf->mapTo(&fenster, knopf->rect().center());
        QTest::mouseClick(fenster.windowHandle(), Qt::LeftButton, {}, mitte);
    }
};

} // namespace

// Tests of content and layout build a TAboutBox directly, mostly without showing it. Those about
// modality, keys and closing go through zeigeAboutBox() by way of mitOffenerBox(), because they
// need the running modal loop.
class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    void fenster();
    void bestandteile_data();
    void bestandteile();
    void texte();
    void titelSchrift();
    void logo();
    void reliefs();
    void zentriert();
    void modalUeberHauptfenster();
    void tastenSchliessenNicht_data();
    void tastenSchliessenNicht();
    void schliessen_data();
    void schliessen();
    void jedesMalNeu();
};

void TestAboutBox::fenster()
{
    TAboutBox box;
    QCOMPARE(box.objectName(), QStringLiteral("AboutBox"));
    QCOMPARE(box.windowTitle(), QStringLiteral("Info"));
    // Size, minimum and maximum are all equal, which is what keeps the user from resizing the box.
    QCOMPARE(box.size(), QSize(314, 177));
    QCOMPARE(box.minimumSize(), QSize(314, 177));
    QCOMPARE(box.maximumSize(), QSize(314, 177));
    QVERIFY(box.isModal());
    const Qt::WindowFlags flags = box.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    // No widget of the box takes the focus: nothing for Enter to press.
    for (QWidget *kind : box.findChildren<QWidget *>())
        QVERIFY2(kind->focusPolicy() == Qt::NoFocus, qPrintable(kind->objectName()));
}

// Each rectangle is relative to the parent named in its row. Titel at (63, 50) in Panel1, which
// sits at (0, 8), is therefore at (63, 58) in the box. Label2 follows Label1 without a gap: 101 +
// 13 = 114.
void TestAboutBox::bestandteile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("eltern");
    QTest::addColumn<QRect>("lage");

    QTest::addRow("button") << "Flachknopf1" << "AboutBox" << QRect(104, 144, 89, 25);
    QTest::addRow("panel") << "Panel1" << "AboutBox" << QRect(0, 8, 313, 129);
    QTest::addRow("title") << "Titel" << "Panel1" << QRect(63, 50, 242, 39);
    QTest::addRow("notice") << "Label1" << "Panel1" << QRect(2, 101, 309, 13);
    QTest::addRow("rights") << "Label2" << "Panel1" << QRect(2, 114, 309, 13);
    QTest::addRow("logo frame") << "Bevel1" << "Panel1" << QRect(7, 15, 114, 37);
    QTest::addRow("logo") << "Image1" << "Panel1" << QRect(9, 17, 111, 33);
}

void TestAboutBox::bestandteile()
{
    QFETCH(QString, name);
    QFETCH(QString, eltern);
    QFETCH(QRect, lage);
    TAboutBox box;
    auto *widget = box.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), eltern);
    QCOMPARE(widget->geometry(), lage);
    // isVisibleTo() asks whether the part would appear with the box. Plain isVisible() would be
    // false here, as the box is not shown.
    QVERIFY(widget->isVisibleTo(&box));
}

void TestAboutBox::texte()
{
    TAboutBox box;
    auto *knopf = box.findChild<Flachknopf *>(QStringLiteral("Flachknopf1"));
    QVERIFY(knopf);
    QCOMPARE(knopf->text(), QStringLiteral("In Ordnung"));
    QCOMPARE(knopf->focusPolicy(), Qt::NoFocus);
    QCOMPARE(barrierefreierName(knopf), QStringLiteral("In Ordnung"));

    auto *hinweis = box.findChild<QLabel *>(QStringLiteral("Label1"));
    auto *rechte = box.findChild<QLabel *>(QStringLiteral("Label2"));
    QVERIFY(hinweis && rechte);
    QVERIFY(hinweis->wordWrap());
    QVERIFY(hinweis->text().contains(QStringLiteral("weitergegeben")));
    QVERIFY(rechte->text().contains(QStringLiteral("Tarvek")));
    // Wants a year that stands alone, from 2000 to 2099: the word boundaries let 2005 match but
    // not 12005.
    QVERIFY(rechte->text().contains(QRegularExpression(QStringLiteral("\\b20\\d\\d\\b"))));
    for (QLabel *label : {hinweis, rechte}) {
        // The mask drops the vertical flags, so only the horizontal alignment is compared.
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(barrierefreierName(label), label->text());
        // The line fits its 309 x 13 place without being cut.
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), qPrintable(label->text()));
    }
    QVERIFY(!barrierefreierName(box.findChild<QLabel *>(QStringLiteral("Titel"))).isEmpty());
    QVERIFY(!barrierefreierName(box.findChild<QLabel *>(QStringLiteral("Image1"))).isEmpty());
}

void TestAboutBox::titelSchrift()
{
    TAboutBox box;
    auto *titel = box.findChild<QLabel *>(QStringLiteral("Titel"));
    QVERIFY(titel);
    QCOMPARE(titel->text(), QStringLiteral("Pagolin 1"));
    // family() gives the requested name, not the font found for it, so this holds on machines
    // without that font too.
    QCOMPARE(titel->font().family(), QStringLiteral("Tahoma"));
    // Fixed in pixels, not points, so the title keeps its size in the fixed layout whatever the
    // screen's resolution.
    QCOMPARE(titel->font().pixelSize(), 32);
    QVERIFY(titel->font().bold());
    QCOMPARE(titel->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(box.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(box.font().pixelSize(), 11);

    // Right-aligned: the painted title ends at the label's right edge.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QImage bild = titel->grab().toImage();
    // The top left pixel serves as the background colour, which works as long as the title leaves
    // that corner free.
    const QRgb grund = bild.pixel(0, 0);
    // Starting values for an empty picture: if no text pixel is found, the right edge stays at -1
    // and the check after the loop fails.
    int rechtesterText = -1, linksterText = bild.width();
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if (bild.pixel(x, y) != grund) {
                rechtesterText = qMax(rechtesterText, x);
                linksterText = qMin(linksterText, x);
            }
    // Allows a few pixels for the space beside the last glyph: in a picture 242 wide the last
    // column is 241, and text must reach at least column 236.
    QVERIFY(rechtesterText >= bild.width() - 6);
    QVERIFY(linksterText > 0); // nothing cut at the left
}

void TestAboutBox::logo()
{
    TAboutBox box;
    auto *logo = box.findChild<QLabel *>(QStringLiteral("Image1"));
    QVERIFY(logo);
    const QPixmap bild = logo->pixmap();
    QVERIFY(!bild.isNull());
    // The logical size must match the place of Image1 in the layout, 111 x 33, whatever pixel
    // density the picture was made for.
    QCOMPARE(bild.deviceIndependentSize().toSize(), QSize(111, 33));
}

void TestAboutBox::reliefs()
{
    TAboutBox box;
    const QPalette &farben = box.palette();
    const QRgb hell = farben.color(QPalette::Light).rgb();
    const QRgb schatten = farben.color(QPalette::Dark).rgb();
    // With equal colours the pixel checks below could not tell a raised edge from a lowered one.
    QVERIFY(hell != schatten);

    // Panel1: lowered outer bevel, raised inner bevel.
    auto *panel = box.findChild<Reliefrahmen *>(QStringLiteral("Panel1"));
    QVERIFY(panel);
    QImage bild = panel->grab().toImage();
    // Last valid indices, not sizes: for the 313 x 129 panel they are 312 and 128.
    const int b = bild.width() - 1, h = bild.height() - 1;
    // A lowered edge is dark at the top and left and light at the bottom and right; a raised one
    // is the reverse. Position 10 keeps clear of the corners, where the two colours meet, and
    // Label2 ends at row 126, above the two bottom rows read here.
    QCOMPARE(bild.pixel(10, 0), schatten);
    QCOMPARE(bild.pixel(10, h), hell);
    QCOMPARE(bild.pixel(10, 1), hell);
    QCOMPARE(bild.pixel(10, h - 1), schatten);
    QCOMPARE(bild.pixel(0, 10), schatten);
    QCOMPARE(bild.pixel(b, 10), hell);

    // Bevel1: a lowered box around the logo.
    auto *rahmen = box.findChild<Reliefrahmen *>(QStringLiteral("Bevel1"));
    QVERIFY(rahmen);
    // Asked through the properties, not through pixels as for the panel: one lowered edge and no
    // inner one.
    QCOMPARE(rahmen->aussen(), Reliefrahmen::Relief::Vertieft);
    QCOMPARE(rahmen->innen(), Reliefrahmen::Relief::Keins);
}

void TestAboutBox::zentriert()
{
    TAboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QPoint mitte = box.screen()->availableGeometry().center();
    const QPoint boxMitte = box.geometry().center();
    // The tolerance is on the sum of both distances: 2 across and 2 down still pass, 3 and 2 do
    // not.
    QVERIFY2((boxMitte - mitte).manhattanLength() <= 4,
             qPrintable(QStringLiteral("%1,%2 / %3,%4").arg(boxMitte.x()).arg(boxMitte.y()).arg(mitte.x()).arg(mitte.y())));
}

void TestAboutBox::modalUeberHauptfenster()
{
    Hauptfenster haupt;
    QVERIFY(QTest::qWaitForWindowExposed(&haupt.fenster));
    haupt.klickeKnopf();
    QCOMPARE(haupt.klicks, 1); // the click reaches the window while no box is open

    bool warModal = false;
    // Stays at -1 if the check never ran, so the comparison with 1 cannot pass by accident.
    int klicksWaehrendBox = -1;
    mitOffenerBox(&haupt.fenster, [&](TAboutBox *box) {
        warModal = box->windowModality() == Qt::ApplicationModal && QApplication::activeModalWidget() == box;
        haupt.klickeKnopf();
        klicksWaehrendBox = haupt.klicks;
    });
    QVERIFY(warModal);
    QCOMPARE(klicksWaehrendBox, 1); // blocked while the box was open

    haupt.klickeKnopf();
    QCOMPARE(haupt.klicks, 2); // and free again afterwards
}

void TestAboutBox::tastenSchliessenNicht_data()
{
    QTest::addColumn<int>("taste");
    QTest::addRow("Escape") << int(Qt::Key_Escape);
    QTest::addRow("Return") << int(Qt::Key_Return);
    QTest::addRow("Enter") << int(Qt::Key_Enter);
    QTest::addRow("Space") << int(Qt::Key_Space);
}

void TestAboutBox::tastenSchliessenNicht()
{
    QFETCH(int, taste);
    bool nochOffen = false;
    mitOffenerBox(nullptr, [&](TAboutBox *box) {
        // The key is sent by two routes: through the window, as a real key press comes in, and
        // directly to the box, so that its own key handling is reached whatever has the focus.
        QTest::keyClick(box->windowHandle(), Qt::Key(taste));
        QTest::keyClick(box, Qt::Key(taste));
        // Lets a close that was merely queued take effect before the box is examined.
        QCoreApplication::processEvents();
        nochOffen = box->isVisible() && QApplication::activeModalWidget() == box;
    });
    QVERIFY(nochOffen);
}

void TestAboutBox::schliessen_data()
{
    QTest::addColumn<QString>("weg");
    QTest::addRow("button") << "knopf";
    QTest::addRow("title bar close box") << "schliessfeld";
    QTest::addRow("Alt+F4") << "altF4";
}

void TestAboutBox::schliessen()
{
    QFETCH(QString, weg);
    bool zuNachWeg = false;
    mitOffenerBox(nullptr, [&](TAboutBox *box) {
        if (weg == QLatin1String("knopf")) {
            auto *knopf = box->findChild<Flachknopf *>(QStringLiteral("Flachknopf1"));
            // The button is a direct child of the box, so its geometry is already in window
            // coordinates: (104, 144, 89, 25) has its centre at (148, 156).
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, knopf->geometry().center());
        } else if (weg == QLatin1String("schliessfeld")) {
            // What the window manager sends when the close box is clicked.
            QCloseEvent schliessen;
            QCoreApplication::sendEvent(box->windowHandle(), &schliessen);
        } else {
            // The key goes to the box's own window, so no window manager takes part and the
            // program itself has to react to it.
            QTest::keyClick(box->windowHandle(), Qt::Key_F4, Qt::AltModifier);
        }
        QCoreApplication::processEvents();
        // The box can still be asked here, because the modal call cannot return before this
        // function has ended.
        zuNachWeg = !box->isVisible();
    });
    QVERIFY(zuNachWeg);
}

void TestAboutBox::jedesMalNeu()
{
    Hauptfenster haupt;
    QVERIFY(QTest::qWaitForWindowExposed(&haupt.fenster));

    // Becomes null by itself when the box is deleted, which makes the release visible without
    // touching freed memory.
    QPointer<TAboutBox> erste;
    QRect ersteLage;
    mitOffenerBox(&haupt.fenster, [&](TAboutBox *box) {
        erste = box;
        ersteLage = box->geometry();
        // Leave a trace in the first box that a reused box would still carry.
        box->findChild<QLabel *>(QStringLiteral("Titel"))->setText(QStringLiteral("verändert"));
    });
    // Shows that the first check really ran. Without it the pointer below would be null simply
    // because it was never set.
    QVERIFY(!ersteLage.isNull());
    // Checked directly after the call, with no event processing in between, so the box must be
    // gone by the time zeigeAboutBox() returns.
    QVERIFY2(erste.isNull(), "the closed box is released");

    QString zweiterTitel;
    QRect zweiteLage;
    mitOffenerBox(&haupt.fenster, [&](TAboutBox *box) {
        zweiterTitel = box->findChild<QLabel *>(QStringLiteral("Titel"))->text();
        zweiteLage = box->geometry();
    });
    QCOMPARE(zweiterTitel, QStringLiteral("Pagolin 1"));
    // The second box has to open in the same place, without drifting from the first.
    QCOMPARE(zweiteLage, ersteLage);
}

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"

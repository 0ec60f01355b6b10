/*
 * Paints a push button by hand, while QAbstractButton supplies the clicks and the pressed state.
 * The constructor declares the widget opaque to Qt, so paintEvent() has to fill the whole
 * rectangle before it draws border and caption. It reads isDown() and isEnabled() afresh on each
 * paint.
 */
#include "Flachknopf.h"

#include <QPainter>

Flachknopf::Flachknopf(const QString &text, QWidget *parent) : QAbstractButton(parent)
{
    setText(text);
    setFocusPolicy(Qt::NoFocus);
    setBackgroundRole(QPalette::Button);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize Flachknopf::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    // Leaves 8 pixels beside and 5 above and below the caption: a 40 by 15 text gives 56 by 25.
    // The mnemonic flag matches the one used for drawing, so the & marker adds no width.
    return {text.width() + 16, text.height() + 10};
}

void Flachknopf::paintEvent(QPaintEvent *)
{
    QPainter maler(this);
    const QPalette &farben = palette();
    const QRect flaeche = rect();
    maler.fillRect(flaeche, farben.color(QPalette::Button));

    // The border: raised at rest, sunken (colours swapped) while held down.
    const QColor hell = farben.color(QPalette::Active, QPalette::Light);
    const QColor schatten = farben.color(QPalette::Active, QPalette::Dark);
    const bool gedrueckt = isDown();
    const QColor obenLinks = gedrueckt ? schatten : hell;
    const QColor untenRechts = gedrueckt ? hell : schatten;
    maler.setPen(obenLinks);
    maler.drawLine(flaeche.topLeft(), flaeche.topRight());
    maler.drawLine(flaeche.topLeft(), flaeche.bottomLeft());
    // Drawn second, so the bottom left and top right corner pixels take this colour.
    maler.setPen(untenRechts);
    maler.drawLine(flaeche.bottomLeft(), flaeche.bottomRight());
    maler.drawLine(flaeche.topRight(), flaeche.bottomRight());

    const int ausrichtung = Qt::AlignCenter | Qt::TextShowMnemonic;
    const QRect textFlaeche = gedrueckt ? flaeche.translated(1, 1) : flaeche;
    if (isEnabled()) {
        maler.setPen(farben.color(QPalette::ButtonText));
        maler.drawText(textFlaeche, ausrichtung, text());
    } else {
        // Embossed: a light copy one pixel right and down, the shadow in place.
        maler.setPen(hell);
        maler.drawText(textFlaeche.translated(1, 1), ausrichtung, text());
        maler.setPen(schatten);
        maler.drawText(textFlaeche, ausrichtung, text());
    }
}

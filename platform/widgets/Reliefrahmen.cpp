/*
 * Draws up to two nested bevels in the palette's light and dark colours, from kinds fixed at
 * construction.
 */
#include "Reliefrahmen.h"

#include <QPainter>

Reliefrahmen::Reliefrahmen(Relief aussen, Relief innen, QWidget *parent)
    : QWidget(parent), m_aussen(aussen), m_innen(innen)
{
}

void Reliefrahmen::paintEvent(QPaintEvent *)
{
    QPainter maler(this);
    const QColor hell = palette().color(QPalette::Light);
    const QColor schatten = palette().color(QPalette::Dark);

    auto zeichne = [&](Relief relief, const QRect &r) {
        if (relief == Relief::Keins)
            return false;
        const bool vertieft = relief == Relief::Vertieft;
        maler.setPen(vertieft ? schatten : hell);
        maler.drawLine(r.topLeft(), r.topRight());
        maler.drawLine(r.topLeft(), r.bottomLeft());
        maler.setPen(vertieft ? hell : schatten);
        maler.drawLine(r.bottomLeft(), r.bottomRight());
        maler.drawLine(r.topRight(), r.bottomRight());
        return true;
    };

    QRect kante = rect();
    // A drawn outer bevel uses one pixel per side, so 100 by 50 leaves 98 by 48 for the inner one;
    // with Keins the inner bevel sits at the very edge.
    if (zeichne(m_aussen, kante))
        kante.adjust(1, 1, -1, -1);
    zeichne(m_innen, kante);
}

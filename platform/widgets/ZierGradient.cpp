/*
 * Paints a strip of stepped colour bands. The setters store a value and request a repaint;
 * paintEvent() then asks bandFarbe() for the colour of each band that touches the exposed area.
 */
#include "ZierGradient.h"

#include <QPainter>
#include <QPaintEvent>

ZierGradient::ZierGradient(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ZierGradient::setStartFarbe(const QColor &farbe)
{
    m_startFarbe = farbe;
    update();
}

void ZierGradient::setEndFarbe(const QColor &farbe)
{
    m_endFarbe = farbe;
    update();
}

void ZierGradient::setHintergrund(const QColor &farbe)
{
    m_hintergrund = farbe;
    update();
}

void ZierGradient::setBandBreite(int pixel)
{
    // At least 1, because the width is a divisor in bandFarbe() and the step of the paint loop.
    m_bandBreite = qMax(1, pixel);
    update();
}

QColor ZierGradient::bandFarbe(int x, int breite) const
{
    // Bands are counted from the left edge; the first band has the start
    // colour, the last one the end colour, the others lie evenly between.
    const int baender = qMax(1, (breite + m_bandBreite - 1) / m_bandBreite);
    const int band = qBound(0, x / m_bandBreite, baender - 1);
    if (baender == 1)
        return m_startFarbe;
    // Dividing by baender - 1 makes the last band reach exactly 1. With width 534 and bands of 2
    // there are 267 bands; x = 266 is band 133, share 0.5, so red from 0 to 119 gives 60.
    const double anteil = double(band) / (baender - 1);
    auto mische = [anteil](int von, int bis) { return von + qRound((bis - von) * anteil); };
    return QColor(mische(m_startFarbe.red(), m_endFarbe.red()), mische(m_startFarbe.green(), m_endFarbe.green()),
                  mische(m_startFarbe.blue(), m_endFarbe.blue()));
}

QSize ZierGradient::sizeHint() const
{
    return {534, 8};
}

QSize ZierGradient::minimumSizeHint() const
{
    return {0, 8};
}

void ZierGradient::paintEvent(QPaintEvent *event)
{
    QPainter maler(this);
    const QRect bereich = event->rect();
    maler.fillRect(bereich, m_hintergrund);
    const int breite = width();
    // Steps back to a band edge, so partial repaints line up with earlier ones: left 101 with
    // bands of 2 starts at 100.
    const int erstes = bereich.left() - bereich.left() % m_bandBreite;
    for (int x = erstes; x <= bereich.right(); x += m_bandBreite)
        maler.fillRect(QRect(x, 0, qMin(m_bandBreite, breite - x), height()), bandFarbe(x, breite));
}

#pragma once
// A decorative strip: upright bands of equal width whose colour runs in even
// steps from the start colour at the left edge to the end colour at the right
// edge, painted over a background colour. It has no function beyond looks.

#include <QColor>
#include <QWidget>

class ZierGradient : public QWidget
{
    Q_OBJECT

public:
    explicit ZierGradient(QWidget *parent = nullptr);

    QColor startFarbe() const { return m_startFarbe; }
    QColor endFarbe() const { return m_endFarbe; }
    QColor hintergrund() const { return m_hintergrund; }
    int bandBreite() const { return m_bandBreite; }

    void setStartFarbe(const QColor &farbe);
    void setEndFarbe(const QColor &farbe);
    void setHintergrund(const QColor &farbe);
    // Width of one band in pixels; values below 1 count as 1.
    void setBandBreite(int pixel);

    // Colour of the band that starts at x in a strip of the given width.
    QColor bandFarbe(int x, int breite) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_startFarbe{0, 0, 255};       // pure blue
    QColor m_endFarbe{119, 207, 255};     // light sky blue
    QColor m_hintergrund{0, 128, 0};      // dark green, filled before the bands
    int m_bandBreite = 2;
};

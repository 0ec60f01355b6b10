#pragma once
// A flat push button: filled with the button face colour, a one-pixel raised
// border (light at top and left, shadow at bottom and right) that turns
// sunken while the button is held down, the caption centred and moved one
// pixel right and down while held, and drawn embossed when disabled. It
// takes no keyboard focus; a click is the mouse button released over it.

#include <QAbstractButton>

class Flachknopf : public QAbstractButton
{
    Q_OBJECT

public:
    explicit Flachknopf(const QString &text = QString(), QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

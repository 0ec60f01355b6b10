#pragma once
// A plain container that draws up to two one-pixel bevels along its edge:
// an outer one and, inside it, an inner one, each lowered or raised. With
// only an outer lowered bevel it is the sunken frame drawn around a picture.

#include <QWidget>

class Reliefrahmen : public QWidget
{
    Q_OBJECT

public:
    enum class Relief { Keins, Vertieft, Erhaben };

    explicit Reliefrahmen(Relief aussen, Relief innen, QWidget *parent = nullptr);

    Relief aussen() const { return m_aussen; }
    Relief innen() const { return m_innen; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Relief m_aussen;
    Relief m_innen;
};

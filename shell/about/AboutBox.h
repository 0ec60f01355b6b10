#pragma once
// The about box: a small fixed-size modal window with the product's title,
// the maker's logo, a notice on the terms of distribution and a rights line,
// closed by its one flat button, the title bar's close box or Alt+F4.
// Enter and Escape do not close it: it has no default or cancel button.

#include <QDialog>

class Flachknopf;
class QLabel;
class Reliefrahmen;

class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);

    // The button's handler: closes the box.
    void Flachknopf1Click();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void zentriereAufBildschirm();

    Flachknopf *m_knopf;
    Reliefrahmen *m_panel;
};

// Opens a fresh about box, modal over the whole program, and returns when it
// has been closed. The box is released on return.
void zeigeAboutBox(QWidget *parent);

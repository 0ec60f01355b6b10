#pragma once
// ErsetzenDialog: the modeless find-and-replace dialog. It holds the search
// text, the replacement text (each at most 255 characters) and the two
// options for the whole run of the program, and reports its buttons as
// signals; what a search or replacement does is up to its owner.

#include "SuchMaschine.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class ErsetzenDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int maxLaenge = 255;

    explicit ErsetzenDialog(QWidget *parent = nullptr);

    // Shows the dialog, or brings it to the front when it is shown already,
    // with the search text selected for typing over.
    void zeige();

    // Brings the dialog back to the front with the keyboard focus where it
    // was, after a message box about a search has closed.
    void holeFokusZurueck();
    // Moves the dialog out of the way when it covers treffer (in screen
    // coordinates): below the match when it fits on the screen, else above.
    void weicheAus(const QRect &treffer);

    QString suchText() const;
    QString ersatzText() const;
    SuchOptionen optionen() const;

signals:
    void weitersuchen();
    void ersetzen();
    void alleErsetzen();

private:
    void knoepfePruefen();

    QLineEdit *m_suchText;
    QLineEdit *m_ersatzText;
    QCheckBox *m_ganzesWort;
    QCheckBox *m_grossKlein;
    QPushButton *m_weitersuchen;
    QPushButton *m_ersetzen;
    QPushButton *m_alleErsetzen;
    QPushButton *m_abbrechen;
};

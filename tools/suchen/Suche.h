#pragma once
// Suche: the find and replace commands on the current page, with the
// modeless find/replace dialog it owns (as a child of the window).
//
// It keeps the state of a run of searches: a search runs forward from the
// start of the text or, once a match was found since the dialog was opened,
// from the end of the current selection, so a match right behind the
// previous one is found too. After a match is selected or replaced, the
// editor gets the keyboard focus, so keys typed next land in the text.

#include "SuchMaschine.h"

#include <QObject>

class Dialoge;
class ErsetzenDialog;
class QWidget;
class RichEdit;

class Suche : public QObject
{
    Q_OBJECT

public:
    // fenster is the dialog's parent; messages go through dialoge.
    Suche(Dialoge &dialoge, QWidget *fenster);

    ErsetzenDialog *dialog() const { return m_dialog; }
    // Whether the next search continues behind the selection.
    bool weiterSuchen() const { return m_weiterSuchen; }

    // Shows the dialog; the next search starts at the beginning of the text.
    void oeffnen();
    // Selects the next match, or says that there is none.
    void weitersuchen(RichEdit &editor);
    // Replaces the selection; without one, the next match first.
    void ersetzen(RichEdit &editor);
    // Replaces every match the text holds now, as one undo step.
    void alleErsetzen(RichEdit &editor);

signals:
    // The dialog's buttons: the owner runs the matching command on the
    // page that is current then.
    void weitersuchenGedrueckt();
    void ersetzenGedrueckt();
    void alleErsetzenGedrueckt();

private:
    int sucheAb(RichEdit &editor);

    Dialoge &m_dialoge;
    ErsetzenDialog *m_dialog;
    bool m_weiterSuchen = false;
};

#include "Suche.h"

#include "Dialoge.h"
#include "ErsetzenDialog.h"
#include "RichEdit.h"

#include <QWidget>

namespace {

// Where the selection stands on the screen: the caret's rectangle united with
// the anchor's, as the editor reports them to input methods.
QRect auswahlAufDemBildschirm(const RichEdit &editor)
{
    const QWidget *ziel = editor.focusTarget();
    if (!ziel)
        return {};
    QRect r = ziel->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QRect anker = ziel->inputMethodQuery(Qt::ImAnchorRectangle).toRect();
    if (anker.isValid())
        r = r.united(anker);
    if (!r.isValid())
        return {};
    return QRect(ziel->mapToGlobal(r.topLeft()), r.size());
}

} // namespace

Suche::Suche(Dialoge &dialoge, QWidget *fenster)
    : QObject(fenster)
    , m_dialoge(dialoge)
    , m_dialog(new ErsetzenDialog(fenster))
{
    connect(m_dialog, &ErsetzenDialog::weitersuchen, this, &Suche::weitersuchenGedrueckt);
    connect(m_dialog, &ErsetzenDialog::ersetzen, this, &Suche::ersetzenGedrueckt);
    connect(m_dialog, &ErsetzenDialog::alleErsetzen, this, &Suche::alleErsetzenGedrueckt);
}

void Suche::oeffnen()
{
    m_dialog->zeige();
    m_weiterSuchen = false;
}

// Removes the selection and searches from the start of the text, or from the
// end of the selection once a match was found; the match's position or -1.
int Suche::sucheAb(RichEdit &editor)
{
    if (m_weiterSuchen)
        editor.setSelStart(editor.selStart() + editor.selLength());
    else
        editor.setSelStart(0);
    return editor.find(m_dialog->suchText(), editor.selStart(), editor.textLength(), m_dialog->optionen());
}

void Suche::weitersuchen(RichEdit &editor)
{
    const QString text = m_dialog->suchText();
    const int treffer = sucheAb(editor);
    if (treffer < 0) {
        m_dialoge.meldung(MeldungsArt::Bestaetigung,
                          QStringLiteral("Kann Suchtext \" ") + text + QStringLiteral(" \" nicht (mehr) finden!"),
                          Knopf::OK);
        // Typing goes on in the dialog, not in the text behind it.
        m_dialog->holeFokusZurueck();
        return;
    }
    m_weiterSuchen = true;
    editor.takeFocus();
    editor.select(treffer, int(text.size()));
    m_dialog->weicheAus(auswahlAufDemBildschirm(editor));
}

void Suche::ersetzen(RichEdit &editor)
{
    if (editor.selLength() == 0) {
        const int treffer = sucheAb(editor);
        if (treffer < 0)
            return;
        editor.select(treffer, int(m_dialog->suchText().size()));
        m_weiterSuchen = true;
        m_dialog->weicheAus(auswahlAufDemBildschirm(editor));
    }
    // A selection made by hand is replaced as it is.
    editor.replaceSelection(m_dialog->ersatzText());
    editor.takeFocus();
}

void Suche::alleErsetzen(RichEdit &editor)
{
    // Exactly the matches the text holds now, left to right, as one undo step;
    // a selection that is no match stays as it is.
    const ErsetzenErgebnis ergebnis =
        editor.replaceAll(m_dialog->suchText(), m_dialog->ersatzText(), m_dialog->optionen());
    editor.setSelStart(ergebnis.anzahl > 0 ? ergebnis.ende : 0);
    editor.takeFocus();
}

// The window's find and replace commands on the current page, with the
// find/replace dialog. A search runs forward from the start of the text or,
// once a match was found since the dialog was opened, from the end of the
// current selection, so a match right behind the previous one is found too.

#include "THauptfenster.h"

#include "ErsetzenDialog.h"
#include "RichEdit.h"
#include "SuchMaschine.h"
#include "TextPuffer.h"

void THauptfenster::HMErsetzenClick()
{
    m_ersetzenDialog->zeige();
    m_weiterSuchen = false;
}

int THauptfenster::sucheAb(RichEdit &editor)
{
    if (m_weiterSuchen)
        editor.setSelStart(editor.selStart() + editor.selLength());
    else
        editor.setSelStart(0);
    if (TextPuffer *puffer = editor.plainDocument())
        return findeText(puffer->ganzerText(), m_ersetzenDialog->suchText(), editor.selStart(), editor.textLength(),
                         m_ersetzenDialog->optionen());
    return findeText(*editor.richDocument(), m_ersetzenDialog->suchText(), editor.selStart(), editor.textLength(),
                     m_ersetzenDialog->optionen());
}

void THauptfenster::ErsetzenDialogFind()
{
    RichEdit *editor = Editor();
    const QString text = m_ersetzenDialog->suchText();
    const int treffer = sucheAb(*editor);
    if (treffer < 0) {
        m_dialoge->meldung(MeldungsArt::Bestaetigung,
                           QStringLiteral("Kann Suchtext \" ") + text + QStringLiteral(" \" nicht (mehr) finden!"),
                           Knopf::OK);
        return;
    }
    m_weiterSuchen = true;
    editor->setFocus();
    editor->select(treffer, int(text.size()));
}

void THauptfenster::ErsetzenDialogReplace()
{
    RichEdit *editor = Editor();
    if (editor->selLength() == 0) {
        const int treffer = sucheAb(*editor);
        if (treffer < 0)
            return;
        editor->setFocus();
        editor->select(treffer, int(m_ersetzenDialog->suchText().size()));
        m_weiterSuchen = true;
    }
    // A selection made by hand is replaced as it is.
    editor->replaceSelection(m_ersetzenDialog->ersatzText());
}

void THauptfenster::ErsetzenDialogReplaceAll()
{
    // Exactly the matches the text holds now, left to right, as one undo step;
    // a selection that is no match stays as it is.
    RichEdit *editor = Editor();
    const QString text = m_ersetzenDialog->suchText();
    const QString ersatz = m_ersetzenDialog->ersatzText();
    // A plain page is rebuilt in one pass over its text.
    TextPuffer *puffer = editor->plainDocument();
    const SuchOptionen optionen = m_ersetzenDialog->optionen();
    const ErsetzenErgebnis ergebnis = puffer ? ersetzeAlle(*puffer, text, ersatz, optionen)
                                             : ersetzeAlle(*editor->richDocument(), text, ersatz, optionen);
    const int ende = ergebnis.anzahl > 0 ? ergebnis.ende : 0;
    editor->setFocus();
    editor->setSelStart(ende);
}

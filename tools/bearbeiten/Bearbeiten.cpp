/*
 * Passes each edit command on to the editor it is given and keeps no state; cut and copy first
 * widen an empty selection to the whole text.
 */
#include "Bearbeiten.h"

#include "RichEdit.h"

namespace Bearbeiten {

void rueckgaengig(RichEdit &editor)
{
    editor.undo();
}

void ausschneiden(RichEdit &editor)
{
    if (editor.selLength() == 0)
        editor.selectAll();
    editor.cut();
}

void kopieren(RichEdit &editor)
{
    if (editor.selLength() == 0)
        editor.selectAll();
    editor.copy();
}

void einfuegen(RichEdit &editor)
{
    editor.paste();
}

void loeschen(RichEdit &editor)
{
    editor.deleteForward();
}

void allesMarkieren(RichEdit &editor)
{
    editor.selectAll();
}

} // namespace Bearbeiten

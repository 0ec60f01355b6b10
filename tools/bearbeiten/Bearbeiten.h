#pragma once
// The edit commands on one editor: undo, cut, copy, paste, delete, select all.
// Cut and copy without a selection take the whole text (copy leaves it
// selected); delete removes the selection, or the character after the caret.

class RichEdit;

namespace Bearbeiten {
void rueckgaengig(RichEdit &editor);
void ausschneiden(RichEdit &editor);
void kopieren(RichEdit &editor);
void einfuegen(RichEdit &editor);
void loeschen(RichEdit &editor);
void allesMarkieren(RichEdit &editor);
} // namespace Bearbeiten

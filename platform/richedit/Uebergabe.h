#pragma once
// Uebergabe: what a page hands from one kind to the other when it changes
// its kind (a save under another kind of name): its text as plain text, the
// undo history as changes of that text, the modified flag and what the view
// showed, so the page goes on as it was: caret and selection where they
// were, the same text at the top of the view, and Ctrl+Z undoing what the
// user did before the save.

#include <QString>

#include <vector>

struct Textaenderung
{
    int pos = 0;
    int entfernt = 0;       // characters replaced at pos
    QString eingefuegt;     // the text put there
};

struct Uebergabe
{
    // The text before the oldest step kept.
    QString anfang;
    // The undo steps, oldest first; each one its changes in order. Steps
    // that changed no text (a format change) are left out.
    std::vector<std::vector<Textaenderung>> schritte;
    // How many of the steps are done: the text now is anfang with these
    // applied; the steps after them can be redone.
    size_t erledigt = 0;
    bool geaendert = false;

    // The view, in positions of the text now.
    int anker = 0;
    int position = 0;
    int oben = -1;          // the text at the view's top; -1 when not known
    int links = 0;          // the horizontal scroll position in pixels
};

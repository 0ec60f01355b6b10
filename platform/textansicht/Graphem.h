#pragma once
// Characters as the user sees them (grapheme clusters): a letter with its
// combining marks, a surrogate pair, an emoji sequence joined by zero-width
// joiners, a flag of two regional indicators. Caret steps and deleting the
// character after the caret go over one whole cluster, on every kind of page.
//
// The text is read through abschnitt(pos, anzahl), a piece of it clamped to
// its length laenge, so a big text is never copied whole: only a few dozen
// characters around pos are looked at (more only for an unusually long
// cluster).

#include <QString>

#include <functional>

using TextAbschnitt = std::function<QString(int pos, int anzahl)>;

// The end of the cluster that starts at pos; pos itself at the end of the text.
int graphemEnde(const TextAbschnitt &abschnitt, int laenge, int pos);
// The start of the cluster that ends at pos; pos itself at the start.
int graphemAnfang(const TextAbschnitt &abschnitt, int laenge, int pos);

#pragma once
// At start: what saves cut off by a crash or a kill left behind. Temporary
// files and copies no longer needed are removed without a word; for a file
// that may be torn (killed while it was overwritten in place) the user is
// asked whether to put back its previous content from the safety copy.
// Runs before any file is opened, so a page never shows a torn file that is
// restored a moment later.

class Dialoge;

// Asks once per torn file. Ja writes the copy back (a failure is shown in
// the error box, and the copy stays to be offered again at the next start);
// Nein keeps the copy where the question said, and the next start asks again.
void bieteUnterbrocheneSpeicherungenAn(Dialoge &dialoge);

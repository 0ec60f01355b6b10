#pragma once
// What a save that did not end (the program killed, a crash, a power cut)
// left behind, found at the next start through the records of Vermerk.h.
//
// A temporary file beside a saved file is removed: the file itself was never
// touched. A safety copy of a file that was being overwritten in place is
// removed when the file holds its old or its new content whole; otherwise the
// file may be torn, and the copy is offered to put the old content back.
// Saves of a running copy of the program are never touched.

#include <QList>
#include <QString>

struct UnterbrochenesSpeichern
{
    QString datei;     // the file whose save was cut off
    QString kopie;     // the safety copy of its content before that save
    QString vermerk;   // the record that names both
};

// Cleans up what needs no question and returns the saves whose file may be
// torn, each with its safety copy.
QList<UnterbrochenesSpeichern> raeumeUnterbrocheneAuf();

// Writes the safety copy back as the file's content (with the same care as
// any save) and removes copy and record. Throws Fehler as speichereDatei does;
// copy and record then stay.
void stelleWiederHer(const UnterbrochenesSpeichern &u);

// Keeps copy and record as they are: the next start asks again, until the
// copy is put back or the file holds its old or new content whole.
void behalteKopie(const UnterbrochenesSpeichern &u);

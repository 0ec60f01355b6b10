#pragma once
// The work of pagolin-convert: reads IN and writes OUT by the editor's own
// file rules (Dateiregeln.h). Each side is RTF when its name ends in ".rtf"
// (any case), plain text otherwise. Plain text is read in the encoding it
// has (UTF-8 or UTF-16 with a byte order mark, else UTF-8 when valid, else
// Windows-1252) and written back with the same encoding, byte order mark and
// line ends; text from an RTF file is written as UTF-8 with LF. OUT is
// replaced safely, so a failure never leaves a half-written file. Failures
// throw Fehler with the German text.

#include <QString>
#include <QStringList>

struct KonvertierungsErgebnis {
    bool beschaedigt = false;     // IN was damaged RTF; read as far as it goes
    QStringList nichtUebernommen; // what could not be kept, German names
};

KonvertierungsErgebnis konvertiere(const QString &eingabe, const QString &ausgabe);

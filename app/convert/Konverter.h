#pragma once
// The work of pagolin-convert: reads IN and writes OUT, each side as RTF when
// its name ends in ".rtf" (any case) and as plain text otherwise (read as
// UTF-8 or UTF-16 with BOM, else UTF-8 when valid, else Windows-1252;
// written as UTF-8). OUT is replaced atomically, so a failure never leaves
// a half-written file. Failures throw Fehler with the German text.

#include <QString>
#include <QStringList>

struct KonvertierungsErgebnis {
    bool beschaedigt = false;     // IN was damaged RTF; read as far as it goes
    QStringList nichtUebernommen; // what could not be kept, German names
};

KonvertierungsErgebnis konvertiere(const QString &eingabe, const QString &ausgabe);

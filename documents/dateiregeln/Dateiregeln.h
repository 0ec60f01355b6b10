#pragma once
// How the program reads and writes a document's file, in one place for the
// editor and for pagolin-convert:
//  - a name ending in ".rtf" (any case) is Rich Text, every other name plain
//    text (Pfadnamen.h);
//  - RTF content is read as RTF only under such a name; what is no RTF is
//    read as plain text, whose encoding, byte order mark and line ends the
//    codec detects and keeps (TextCodec.h);
//  - plain text is written in the encoding and with the line ends it was read
//    with (UTF-8 with LF for text that came from no plain file), a document
//    as a reader sees it when formatted text goes into a plain file;
//  - every file is replaced whole and safely (Dateien.h).

#include "Pfadnamen.h"
#include "TextCodec.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

class QTextDocument;

// The local file behind a path: a drive path ("C:\...") through the drive
// map, every other path as it is.
QString lokalerPfad(const QString &pfad);

// Whether bytes read from pfad are taken as RTF.
bool alsRtfLesen(const QString &pfad, const QByteArray &bytes);

// The text of a plain page made from a decoded file: every line ends in '\n'
// except the last (a file ending in a line break gets an empty last line),
// and, where the file mixes its line ends or holds paragraph separators, the
// line-end map with one mark per break (Zeilenbruch.h); the separators become
// '\n' then. Without mixing the map is empty: every break is the usual one.
struct Seitentext
{
    QString text;
    TextFormat format;
    std::vector<std::int8_t> marken;
    bool gemischt = false;
};
Seitentext alsSeitentext(DekodierterText &&t);

// What a plain file holds of a formatted document (Klartext.h).
QString textFuerTextdatei(const QTextDocument &doc);

// Writes text (lines split at '\n', each with its end from enden as
// kodiere() takes them) into the local file in format f. Throws
// NichtKodierbar before the old file is touched, Fehler when writing fails.
void schreibeTextdatei(const QString &lokal, QStringView text, const QList<Zeilenende> &enden, const TextFormat &f);

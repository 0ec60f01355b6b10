#pragma once
// Reading and changing a registry-export file on disk.
//
// Reading needs no lock: the file is only ever replaced whole (write a
// temporary file beside it, then rename), so a reader sees either the old or
// the new file. Changing it takes an exclusive lock on "<file>.lock", reads the
// file anew, applies the change and replaces the file atomically, so several
// running copies never tear it or lose each other's values.
//
// A file that cannot be written back byte for byte as UTF-8 (UTF-16, broken
// UTF-8) is first copied to "<file>.bak" (or ".bak2", ...), so nothing of it is
// lost; a file that exists but cannot be read is never overwritten.
//
// Only a regular file of at most regHoechstGroesse bytes is read. Anything
// else under the name (a named pipe, a link to a device, a folder, a file of
// hundreds of megabytes) is never opened for reading beyond a look at its
// type and size, so it can neither block nor fill the memory; it counts as
// damaged and is left alone.

#include "RegDatei.h"

#include <QString>
#include <functional>

// The most of a settings file that is read: far more than any real one holds.
constexpr qint64 regHoechstGroesse = 1024 * 1024;

struct RegGelesen
{
    enum Zustand {
        Fehlt,
        Gelesen,
        Unlesbar,        // exists but cannot be opened or read (no permission, an I/O error)
        KeineDatei,      // a folder, a named pipe, a device (also through a link)
        ZuGross,         // a regular file bigger than regHoechstGroesse
    };
    Zustand zustand = Fehlt;
    RegDatei datei;
};

RegGelesen leseRegDatei(const QString &pfad);

enum class RegAenderung {
    Geschrieben,
    OrdnerFehlt,   // the folder could not be created
    NichtGesperrt, // the lock could not be taken in time
    Unlesbar,      // the file exists but could not be read (or is damaged); it is left alone
    NichtGesichert,// the copy of a file in another encoding could not be made
    Schreibfehler, // writing or replacing the file failed; the old file is intact
    ZuGross,       // the file written would be bigger than regHoechstGroesse; it is left alone
};

// Runs aendern on the file's current content (an empty file when it does not
// exist) and writes the result, all under the lock. Exceptions from aendern
// leave the file untouched and propagate.
RegAenderung aendereRegDatei(const QString &pfad, const std::function<void(RegDatei &)> &aendern,
                             int sperrWartezeitMs = 5000);

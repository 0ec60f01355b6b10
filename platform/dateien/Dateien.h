#pragma once
// Reading and saving whole files without ever losing a byte of them.
//
// Saving keeps the file what it was. Normally it replaces the file
// atomically: the new content goes into a temporary file beside the target
// (".<name>.~XXXXXX", within the 255 bytes a name may have), which takes the
// target's owner, group, permissions, ACLs and extended attributes, is
// flushed to disk and then renamed over the target, so a failure at any
// point leaves the old file as it was (the space of a replaced file is freed
// in the background afterwards). A symbolic link is written through to the
// file it points to.
//
// Where a new file would be a different file (a file with more than one hard
// link, an owner or attribute this user cannot give a new file, a folder where
// no new file may be made) the file is overwritten in place instead, after a
// flushed copy of the old content in the state folder (Vermerk.h), so that a
// crash at any moment leaves the old file, the new file or the copy; the copy
// goes once the new content is on disk.
//
// While a save runs, a small locked record in the state folder names its
// temporary file or copy; the next start cleans up after a killed save or
// offers the copy (Unterbrochen.h).

#include <QByteArray>
#include <QString>

#include <functional>

// The whole content of a regular file. Throws Fehler with
// "Datei <path> kann nicht gelesen werden" when the file is missing,
// unreadable, a folder or no regular file (a pipe or device would block or
// never end).
QByteArray leseDatei(const QString &path);

// Writes bytes as the new content of path. On any failure the old file is
// untouched and it throws Fehler with "Datei <path> kann nicht erstellt werden"
// when the file cannot be created (missing folder, no access, a write-protected
// file, read-only file system, the name is a folder) or "Das Speichern des Streams ist mißlungen"
// when writing the content fails (for example a full disk).
void speichereDatei(const QString &path, const QByteArray &bytes);

// Receives the bytes of the new content piece by piece, in order.
using Dateiziel = std::function<void(const char *daten, qsizetype laenge)>;

// The same, for content made while it is written: inhalt hands its bytes to
// the Dateiziel it is given, and they go on into the temporary file at once,
// so no buffer of the whole content is needed. Whatever inhalt throws leaves
// the old file untouched (the temporary file is dropped) and goes on to the
// caller unchanged. Only where the file has to be overwritten in place is the
// whole content collected first (inhalt may then be called a second time,
// after a first run into a temporary file that could not be made the same
// as the old file).
void speichereDatei(const QString &path, const std::function<void(const Dateiziel &)> &inhalt);

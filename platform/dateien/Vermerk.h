#pragma once
// A record of one save in progress, kept in the state folder while the save
// runs, so that the next start can find what a killed save left behind: the
// temporary file beside the target, or the safety copy of the old content
// taken before a file is overwritten in place.
//
// The record is a small file "<id>.vermerk" in sicherungsOrdner(), locked
// (flock) by the saving process for as long as it lives. The kernel drops the
// lock when the process dies, so a record that can be locked belongs to a save
// that did not end, and one that cannot belongs to a running copy of the
// program and is left alone. The safety copy sits beside it as "<id>.kopie".
//
// Contents, one "key=value" line each, values percent-encoded: art (atomar or
// anort), ziel (the file saved), temp (the temporary file), kopie (the safety
// copy), alt and neu (SHA-1 of the old and the new content, for anort).

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// $XDG_STATE_HOME/Tarvek/Pagolin1/sicherung (an absolute XDG_STATE_HOME only;
// default ~/.local/state/...).
QString sicherungsOrdner();

class Vermerk
{
public:
    using Felder = QMap<QByteArray, QByteArray>;

    // Makes a new, locked, empty record; nullopt when the folder cannot be
    // made or written.
    static std::optional<Vermerk> neu();
    Vermerk(Vermerk &&anderer) noexcept;
    Vermerk &operator=(Vermerk &&) = delete;
    Vermerk(const Vermerk &) = delete;
    // Removes the record unless behalte() was called, and drops the lock.
    ~Vermerk();

    // Writes the fields; dauerhaft: waits until the record and its folder
    // entry are on disk.
    bool schreibe(const Felder &felder, bool dauerhaft);
    // A path beside the record for a file of its own (".kopie").
    QByteArray nebenPfad(const char *endung) const;
    // Keeps the record on disk when the object goes (the lock goes).
    void behalte() { m_behalten = true; }

    // Reads a record file; empty when it cannot be read.
    static Felder lies(const QByteArray &pfad);

private:
    Vermerk(int fd, QByteArray pfad) : m_fd(fd), m_pfad(std::move(pfad)) {}

    int m_fd = -1;
    QByteArray m_pfad;
    bool m_behalten = false;
};

// Stops the process with SIGKILL at the named step of a save when the
// environment variable PAGOLIN_TEST_ABBRUCH names it. Only the tests set it, to
// kill a save at each of its steps.
void haltepunkt(const char *schritt);

#pragma once
// What a file is on disk at one moment: device, inode, size and modification
// time in nanoseconds. Two equal identities mean, as far as one stat call can
// tell, that nobody wrote the file in between; another program that saves by
// rename gives a new inode, one that writes in place a new time or size.

#include <QString>

#include <optional>
#include <sys/types.h>

struct Dateiidentitaet
{
    dev_t geraet = 0;
    ino_t inode = 0;
    qint64 groesse = 0;
    qint64 geaendertNs = 0;   // modification time, nanoseconds since 1970

    bool operator==(const Dateiidentitaet &) const = default;
};

// The identity of the file a local path names (links followed); none when
// there is no such file or it cannot be looked at. One stat call, no reading.
std::optional<Dateiidentitaet> dateiIdentitaet(const QString &lokalerPfad);

/*
 * Reduces one stat call to a comparable value, or to none for an empty path or a failed call.
 */
#include "Dateiidentitaet.h"

#include <QFile>

#include <sys/stat.h>

std::optional<Dateiidentitaet> dateiIdentitaet(const QString &lokalerPfad)
{
    if (lokalerPfad.isEmpty())
        return std::nullopt;
    struct stat info {};
    if (::stat(QFile::encodeName(lokalerPfad).constData(), &info) != 0)
        return std::nullopt;
    Dateiidentitaet id;
    id.geraet = info.st_dev;
    id.inode = info.st_ino;
    id.groesse = qint64(info.st_size);
    // 2 s and 5 ns give 2000000005.
    id.geaendertNs = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return id;
}

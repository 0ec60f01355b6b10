/*
 * Makes a new file, held open as a descriptor, match the old file it will replace, first in owner
 * and group, then in extended attributes. Ownership has to come first, because a later fchown
 * would drop copied file capabilities. Failures come back as false, possibly with some attributes
 * already set.
 */
#include "Dateiattribute.h"

#include <cerrno>
#include <cstring>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const char kAcl[] = "system.posix_acl_access";

bool keineAttribute(int fehler)
{
    // A file system without attributes has none to carry over, so this counts as success with an
    // empty list.
    return fehler == ENOTSUP || fehler == EOPNOTSUPP;
}

// The NUL-separated names of pfad's attributes; nullopt-like false on error.
bool namenVon(const QByteArray &pfad, QByteArray &namen)
{
    // The list may grow between the size query and the read; ERANGE then asks for the size again.
    for (int versuch = 0; versuch < 5; ++versuch) {
        const ssize_t groesse = ::listxattr(pfad.constData(), nullptr, 0);
        if (groesse < 0) {
            namen.clear();
            return keineAttribute(errno);
        }
        namen.resize(groesse);
        if (groesse == 0)
            return true;
        const ssize_t n = ::listxattr(pfad.constData(), namen.data(), size_t(namen.size()));
        if (n >= 0) {
            namen.truncate(n);
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    return false;
}

} // namespace

bool uebernimmBesitzer(int fd, const struct stat &alt)
{
    struct stat neu {};
    if (::fstat(fd, &neu) != 0)
        return false;
    if (neu.st_uid == alt.st_uid && neu.st_gid == alt.st_gid)
        return true;
    return ::fchown(fd, alt.st_uid, alt.st_gid) == 0;
}

bool uebernimmAttribute(const QByteArray &pfad, int fd)
{
    QByteArray namen;
    if (!namenVon(pfad, namen))
        return false;
    bool hatAcl = false;
    QByteArray wert;
    // Names lie end to end, each closed by a NUL: after "user.a" the next starts 7 bytes on.
    for (const char *name = namen.constData(); name < namen.constData() + namen.size(); name += std::strlen(name) + 1) {
        hatAcl |= std::strcmp(name, kAcl) == 0;
        ssize_t n = -1;
        for (int versuch = 0; versuch < 5; ++versuch) {
            n = ::getxattr(pfad.constData(), name, nullptr, 0);
            if (n < 0)
                break;
            wert.resize(n);
            n = ::getxattr(pfad.constData(), name, wert.data(), size_t(wert.size()));
            if (n >= 0 || errno != ERANGE)
                break;
        }
        if (n < 0) {
            if (errno == ENODATA)
                continue;   // removed meanwhile
            return false;
        }
        // Flag 0 creates or replaces, so an inherited ACL is overwritten.
        if (::fsetxattr(fd, name, wert.constData(), size_t(n), 0) != 0)
            return false;
    }
    // ENODATA means there was no inherited ACL to remove.
    if (!hatAcl && ::fremovexattr(fd, kAcl) != 0 && errno != ENODATA && !keineAttribute(errno))
        return false;
    return true;
}

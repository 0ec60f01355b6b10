#pragma once
// Carrying over what makes a file the file it was onto the new file that
// replaces it: owner and group, POSIX ACLs and extended attributes.

#include <QByteArray>

#include <sys/stat.h>

// Gives the file fd the owner and group of alt. False when this user may not
// (a file of someone else, a group the user is not in).
bool uebernimmBesitzer(int fd, const struct stat &alt);

// Copies every extended attribute of the file at pfad onto the file fd, the
// access ACL (system.posix_acl_access) among them, and removes an ACL that fd
// took over from its folder's default ACL where the old file had none. False
// when one of them cannot be read or set by this user.
bool uebernimmAttribute(const QByteArray &pfad, int fd);

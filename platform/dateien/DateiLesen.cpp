#include "Dateien.h"

#include "Fehler.h"
#include "GrosseSeiten.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void kannNichtLesen(const QString &path)
{
    throw Fehler(QStringLiteral("Datei %1 kann nicht gelesen werden").arg(path));
}

// Closes the descriptor when reading ends, however it ends.
struct Deskriptor
{
    int fd;
    ~Deskriptor() { ::close(fd); }
};

} // namespace

QByteArray leseDatei(const QString &path)
{
    if (path.isEmpty())
        kannNichtLesen(path);
    // O_NONBLOCK: opening a named pipe must not wait for a writer; the type
    // is checked right after, and regular files ignore the flag.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        kannNichtLesen(path);
    const Deskriptor schliessen{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        kannNichtLesen(path);

    // Read up to the end rather than trusting the size: the file may change
    // while it is read, and some files report no size at all.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    grosseSeitenFuer(bytes.constData(), size_t(bytes.size()));
    qsizetype gelesen = 0;
    for (;;) {
        if (gelesen == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd, bytes.data() + gelesen, size_t(bytes.size() - gelesen));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            kannNichtLesen(path);
        }
        if (n == 0)
            break;
        gelesen += n;
    }
    bytes.truncate(gelesen);
    return bytes;
}

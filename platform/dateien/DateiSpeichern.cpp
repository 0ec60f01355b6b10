#include "Dateien.h"

#include "Fehler.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

[[noreturn]] void kannNichtErstellen(const QString &path)
{
    throw Fehler(QStringLiteral("Datei %1 kann nicht erstellt werden").arg(path));
}

[[noreturn]] void speichernMisslungen()
{
    throw Fehler(QStringLiteral("Das Speichern des Streams ist mißlungen"));
}

QByteArray ordnerVon(const QByteArray &pfad)
{
    const qsizetype schraeg = pfad.lastIndexOf('/');
    if (schraeg < 0)
        return QByteArrayLiteral(".");
    if (schraeg == 0)
        return QByteArrayLiteral("/");
    return pfad.left(schraeg);
}

// The file a path finally names: symbolic links are followed (a relative link
// counts from its own folder), so that saving replaces the file the link
// points to and leaves the link itself in place. A dangling link yields the
// name of the file it would point to, which saving then creates.
std::optional<QByteArray> folgeVerweisen(QByteArray pfad)
{
    constexpr int hoechstensVerweise = 40;   // as the kernel allows
    for (int schritt = 0; schritt < hoechstensVerweise; ++schritt) {
        struct stat info {};
        if (::lstat(pfad.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return pfad;
        QByteArray ziel(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(pfad.constData(), ziel.data(), size_t(ziel.size()));
        if (n < 0 || n >= ziel.size())
            return std::nullopt;
        ziel.truncate(n);
        pfad = ziel.startsWith('/') ? ziel : ordnerVon(pfad) + '/' + ziel;
    }
    return std::nullopt;   // a loop of links
}

bool schreibeAlles(int fd, const char *daten, qsizetype laenge, off_t ab)
{
    while (laenge > 0) {
        const ssize_t n = ::pwrite(fd, daten, size_t(laenge), ab);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        daten += n;
        laenge -= n;
        ab += n;
    }
    return true;
}

std::optional<QByteArray> leseAlles(int fd, qsizetype laenge)
{
    QByteArray bytes(laenge, Qt::Uninitialized);
    qsizetype gelesen = 0;
    while (gelesen < laenge) {
        const ssize_t n = ::pread(fd, bytes.data() + gelesen, size_t(laenge - gelesen), off_t(gelesen));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        gelesen += n;
    }
    return bytes;
}

struct Deskriptor
{
    int fd;
    ~Deskriptor() { ::close(fd); }
};

// Overwrites the file itself: the one way to save into a folder where no new
// file may be created. The space is reserved before the first byte is
// changed, so a full disk leaves the file as it was; should writing still
// fail, the old content is written back.
void schreibeAnOrt(const QString &path, const QByteArray &ziel, const QByteArray &bytes)
{
    int fd = ::open(ziel.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    const bool lesbar = fd >= 0;
    if (!lesbar)
        fd = ::open(ziel.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        kannNichtErstellen(path);
    const Deskriptor schliessen{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        kannNichtErstellen(path);

    if (bytes.size() > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size())) != 0
        && errno != EOPNOTSUPP && errno != ENOSYS) {
        speichernMisslungen();
    }

    const std::optional<QByteArray> alt = lesbar ? leseAlles(fd, qsizetype(info.st_size)) : std::nullopt;
    if (schreibeAlles(fd, bytes.constData(), bytes.size(), 0) && ::ftruncate(fd, off_t(bytes.size())) == 0
        && ::fsync(fd) == 0) {
        return;
    }
    if (alt) {
        // Best effort: the save has failed either way, and the user is told so.
        if (schreibeAlles(fd, alt->constData(), alt->size(), 0))
            (void)!::ftruncate(fd, off_t(alt->size()));
        ::fsync(fd);
    }
    speichernMisslungen();
}

// Closes fd on a thread of its own; here, where no thread can be had. The
// save has succeeded either way.
void schliesseNebenher(int fd)
{
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error &) {
        ::close(fd);
    }
}

// Makes a directory entry change (the rename) durable as well.
void ordnerAufPlatte(const QByteArray &ordner)
{
    const int fd = ::open(ordner.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void speichereDatei(const QString &path, const QByteArray &bytes)
{
    speichereDatei(path, [&bytes](const Dateiziel &ziel) { ziel(bytes.constData(), bytes.size()); });
}

void speichereDatei(const QString &path, const std::function<void(const Dateiziel &)> &inhalt)
{
    if (path.isEmpty())
        kannNichtErstellen(path);
    const std::optional<QByteArray> gefunden = folgeVerweisen(QFile::encodeName(path));
    if (!gefunden)
        kannNichtErstellen(path);
    const QByteArray ziel = *gefunden;
    const QByteArray ordner = ordnerVon(ziel);

    struct stat alt {};
    const bool vorhanden = ::stat(ziel.constData(), &alt) == 0;
    // A folder, a device or a pipe must not be replaced by a file.
    if (vorhanden && !S_ISREG(alt.st_mode))
        kannNichtErstellen(path);

    if (vorhanden) {
        // A write-protected file stays protected, even where the folder would
        // allow replacing it.
        if (::faccessat(AT_FDCWD, ziel.constData(), W_OK, AT_EACCESS) != 0)
            kannNichtErstellen(path);
        if (::faccessat(AT_FDCWD, ordner.constData(), W_OK | X_OK, AT_EACCESS) != 0 && errno == EACCES) {
            // The old content is only touched once the new one is complete.
            QByteArray bytes;
            inhalt([&bytes](const char *daten, qsizetype laenge) { bytes.append(daten, laenge); });
            schreibeAnOrt(path, ziel, bytes);
            return;
        }
    }

    QSaveFile datei(QFile::decodeName(ziel));
    datei.setDirectWriteFallback(false);
    if (!datei.open(QIODevice::WriteOnly))
        kannNichtErstellen(path);
    if (vorhanden) {
        // Keep owner and permissions of the file being replaced. Changing the
        // owner needs privileges a normal user lacks; the file then belongs
        // to whoever saves it, as with any new file they create.
        if (::fchown(datei.handle(), alt.st_uid, alt.st_gid) != 0)
            (void)!::fchown(datei.handle(), uid_t(-1), alt.st_gid);
        if (::fchmod(datei.handle(), alt.st_mode & 07777) != 0)
            kannNichtErstellen(path);
    }
    // Each piece goes into the temporary file as it comes. After every
    // megabyte the disk is asked to start writing (not to wait for it): it
    // then works while the rest is made, and the final fsync has little left
    // to do. An exception from inhalt leaves the temporary file uncommitted:
    // QSaveFile removes it.
    constexpr off_t anstossAb = 1024 * 1024;
    off_t geschrieben = 0;
    off_t angestossen = 0;
    inhalt([&](const char *daten, qsizetype laenge) {
        if (datei.write(daten, laenge) != laenge)
            speichernMisslungen();
        geschrieben += off_t(laenge);
        if (geschrieben - angestossen >= anstossAb) {
            // Only a hint: errors show in the fsync below.
            (void)::sync_file_range(datei.handle(), angestossen, geschrieben - angestossen, SYNC_FILE_RANGE_WRITE);
            angestossen = geschrieben;
        }
    });
    if (!datei.flush() || ::fsync(datei.handle()) != 0)
        speichernMisslungen();   // the temporary file is removed, the old file stays
    // Replacing a file frees the old one's blocks and cached pages, which
    // for a big file takes as long as writing it. Held open here, the old
    // file lives on past the rename without a name; once the rename is on
    // disk, a thread of its own frees it by closing the handle, while the
    // caller goes on.
    const int altesFd = vorhanden ? ::open(ziel.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK) : -1;
    if (!datei.commit()) {
        if (altesFd >= 0)
            ::close(altesFd);
        if (datei.error() == QFileDevice::RenameError)
            kannNichtErstellen(path);
        speichernMisslungen();
    }
    ordnerAufPlatte(ordner);
    if (altesFd >= 0)
        schliesseNebenher(altesFd);
}

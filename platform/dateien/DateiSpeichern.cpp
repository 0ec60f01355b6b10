#include "Dateien.h"

#include "Dateiattribute.h"
#include "Fehler.h"
#include "Vermerk.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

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

struct Deskriptor
{
    int fd;
    ~Deskriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Copies the whole content of von into nach from the start, and into hash;
// false on a read or write error.
bool kopiereInhalt(int von, int nach, QCryptographicHash *hash)
{
    QByteArray puffer(1024 * 1024, Qt::Uninitialized);
    off_t ab = 0;
    for (;;) {
        const ssize_t n = ::pread(von, puffer.data(), size_t(puffer.size()), ab);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return ::ftruncate(nach, ab) == 0;
        if (hash)
            hash->addData(QByteArrayView(puffer.constData(), n));
        if (!schreibeAlles(nach, puffer.constData(), n, ab))
            return false;
        ab += n;
    }
}

// Makes a directory entry change (a rename, a new file) durable as well.
void ordnerAufPlatte(const QByteArray &ordner)
{
    const int fd = ::open(ordner.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QByteArray sha1(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

// Overwrites the file itself: for a file with more than one name, one whose
// owner the user cannot give a new file, or one in a folder where no new file
// may be made. Before the first byte changes, the old content is copied to
// the state folder and the record naming it is on disk, so that a crash at
// any moment leaves the old file, the new file, or the copy; the copy goes
// once the new content is on disk. The space is reserved first, so a full
// disk leaves the file as it was; should writing still fail, the old content
// is written back from the copy.
//
// A file the user may write but not read cannot be copied: it is overwritten
// after the reservation alone, as before.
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
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        kannNichtErstellen(path);

    if (bytes.size() > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size())) != 0
        && errno != EOPNOTSUPP && errno != ENOSYS) {
        speichernMisslungen();
    }

    std::optional<Vermerk> vermerk = lesbar ? Vermerk::neu() : std::nullopt;
    QByteArray kopie;
    if (lesbar) {
        // No safe way without the copy: the save fails and the file stays.
        if (!vermerk)
            kannNichtErstellen(path);
        kopie = vermerk->nebenPfad(".kopie");
        Vermerk::Felder felder{{"art", "anort"}, {"ziel", ziel}, {"kopie", kopie}};
        if (!vermerk->schreibe(felder, false))
            kannNichtErstellen(path);
        const int kfd = ::open(kopie.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (kfd < 0)
            kannNichtErstellen(path);
        const Deskriptor kopieSchliessen{kfd};
        QCryptographicHash alt(QCryptographicHash::Sha1);
        const bool kopiert = kopiereInhalt(fd, kfd, &alt) && ::fsync(kfd) == 0;
        felder.insert("alt", alt.result().toHex());
        felder.insert("neu", sha1(bytes));
        if (!kopiert || !vermerk->schreibe(felder, true)) {
            ::unlink(kopie.constData());
            speichernMisslungen();
        }
    }

    haltepunkt("anort-vor-schreiben");
    const qsizetype haelfte = bytes.size() / 2;
    bool ok = schreibeAlles(fd, bytes.constData(), haelfte, 0);
    haltepunkt("anort-mitten");
    ok = ok && schreibeAlles(fd, bytes.constData() + haelfte, bytes.size() - haelfte, off_t(haelfte))
        && ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
    haltepunkt("anort-nach-schreiben");
    if (ok) {
        if (lesbar)
            ::unlink(kopie.constData());
        return;   // the record goes with vermerk
    }
    if (lesbar) {
        const int kfd = ::open(kopie.constData(), O_RDONLY | O_CLOEXEC);
        const Deskriptor kopieSchliessen{kfd};
        // The old content back from the copy; should that fail too, the copy
        // and its record stay for the next start to offer.
        if (kfd >= 0 && kopiereInhalt(kfd, fd, nullptr) && ::fsync(fd) == 0)
            ::unlink(kopie.constData());
        else
            vermerk->behalte();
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

// The name of a temporary file beside ziel: ".<name>.~XXXXXX", the name cut
// (at a character boundary) so that the whole stays within 255 bytes, the
// longest name a folder entry may have.
QByteArray temporaererName(const QByteArray &ziel)
{
    constexpr qsizetype namensGrenze = 255;
    const QByteArray ordner = ordnerVon(ziel);
    QByteArray name = ziel.mid(ziel.lastIndexOf('/') + 1);
    const qsizetype platz = namensGrenze - 1 - 8;
    if (name.size() > platz) {
        qsizetype schnitt = platz;
        while (schnitt > 0 && (quint8(name.at(schnitt)) & 0xC0) == 0x80)
            --schnitt;
        name.truncate(schnitt);
    }
    static const char zeichen[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray zufall(6, Qt::Uninitialized);
    for (char &c : zufall)
        c = zeichen[QRandomGenerator::global()->bounded(int(sizeof zeichen - 1))];
    return ordner + "/." + name + ".~" + zufall;
}

// The temporary file of an atomic save, removed unless it was renamed.
struct Temporaer
{
    QByteArray pfad;   // empty while the file has no name (O_TMPFILE)
    int fd = -1;
    bool umbenannt = false;
    ~Temporaer()
    {
        if (fd >= 0)
            ::close(fd);
        if (!pfad.isEmpty() && !umbenannt)
            ::unlink(pfad.constData());
    }
};

enum class Atomar { Gespeichert, NurAnOrt, MitNamen };

// Gives the nameless temporary file its name beside ziel, right before the
// rename; false when the system allows no way to do so.
bool benenne(Temporaer &temp, const QByteArray &ziel)
{
    const QByteArray ueberProc = "/proc/self/fd/" + QByteArray::number(temp.fd);
    for (int versuch = 0; versuch < 100; ++versuch) {
        const QByteArray name = temporaererName(ziel);
        if (::linkat(temp.fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0
            || ::linkat(AT_FDCWD, ueberProc.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            temp.pfad = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Writes the content into a temporary file beside ziel and renames it over
// ziel, carrying over owner, mode, ACLs and extended attributes of the file
// it replaces. NurAnOrt: the new file could not be made the same as the old
// one (its owner or an attribute cannot be set by this user); nothing has
// changed, and the file has to be written in place. MitNamen: a nameless
// temporary file could not be given its name; nothing has changed, and the
// save is to be made again with a named one.
Atomar ersetzeAtomar(const QString &path, const QByteArray &ziel, const struct stat *alt,
                     const std::function<void(const Dateiziel &)> &inhalt, bool mitNamen = false)
{
    // The record lets the next start remove the temporary file should this
    // process die. Where no record can be written (the state folder full or
    // missing), the temporary file has no name until it is complete, so a
    // crash leaves nothing behind; only where the file system cannot do
    // that is it named from the start, without a record.
    std::optional<Vermerk> vermerk = Vermerk::neu();
    Temporaer temp;
    if (!mitNamen && (!vermerk || !vermerk->schreibe({{"art", "atomar"}, {"ziel", ziel}}, false))) {
        vermerk.reset();
        temp.fd = ::open(ordnerVon(ziel).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, alt ? 0600 : 0666);
    }
    for (int versuch = 0; versuch < 100 && temp.fd < 0; ++versuch) {
        const QByteArray name = temporaererName(ziel);
        if (vermerk)
            vermerk->schreibe({{"art", "atomar"}, {"ziel", ziel}, {"temp", name}}, false);
        // Private until the old file's mode is set; a new file follows the umask.
        temp.fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                         alt ? 0600 : 0666);
        if (temp.fd >= 0)
            temp.pfad = name;
        else if (errno != EEXIST)
            break;
    }
    if (temp.fd < 0)
        kannNichtErstellen(path);

    if (alt && !uebernimmBesitzer(temp.fd, *alt))
        return Atomar::NurAnOrt;

    haltepunkt("atomar-vor-schreiben");
    // Each piece goes into the temporary file as it comes. After every
    // megabyte the disk is asked to start writing (not to wait for it): it
    // then works while the rest is made, and the final fsync has little left
    // to do. An exception from inhalt removes the temporary file.
    constexpr off_t anstossAb = 1024 * 1024;
    off_t geschrieben = 0;
    off_t angestossen = 0;
    inhalt([&](const char *daten, qsizetype laenge) {
        if (!schreibeAlles(temp.fd, daten, laenge, geschrieben))
            speichernMisslungen();
        geschrieben += off_t(laenge);
        if (geschrieben - angestossen >= anstossAb) {
            // Only a hint: errors show in the fsync below.
            (void)::sync_file_range(temp.fd, angestossen, geschrieben - angestossen, SYNC_FILE_RANGE_WRITE);
            angestossen = geschrieben;
        }
        haltepunkt("atomar-mitten");
    });
    // Attributes after the content: writing drops some of them (file capabilities).
    if (alt) {
        if (!uebernimmAttribute(ziel, temp.fd))
            return Atomar::NurAnOrt;
        if (::fchmod(temp.fd, alt->st_mode & 07777) != 0)
            kannNichtErstellen(path);
    }
    if (::fsync(temp.fd) != 0)
        speichernMisslungen();   // the temporary file is removed, the old file stays
    haltepunkt("atomar-vor-umbenennen");
    // A nameless file gets its name only now: a crash in the moment between
    // naming and renaming is all that can leave it behind.
    if (temp.pfad.isEmpty() && !benenne(temp, ziel))
        return Atomar::MitNamen;
    // Replacing a file frees the old one's blocks and cached pages, which
    // for a big file takes as long as writing it. Held open here, the old
    // file lives on past the rename without a name; once the rename is on
    // disk, a thread of its own frees it by closing the handle, while the
    // caller goes on.
    const int altesFd = alt ? ::open(ziel.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK) : -1;
    if (::rename(temp.pfad.constData(), ziel.constData()) != 0) {
        if (altesFd >= 0)
            ::close(altesFd);
        kannNichtErstellen(path);
    }
    temp.umbenannt = true;
    haltepunkt("atomar-nach-umbenennen");
    ordnerAufPlatte(ordnerVon(ziel));
    if (altesFd >= 0)
        schliesseNebenher(altesFd);
    return Atomar::Gespeichert;
}

QByteArray gesammelt(const std::function<void(const Dateiziel &)> &inhalt)
{
    QByteArray bytes;
    inhalt([&bytes](const char *daten, qsizetype laenge) { bytes.append(daten, laenge); });
    return bytes;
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
        // A new file would be a different file: the other names of a hard
        // link would keep the old text, and a folder the user may not write
        // takes no new file at all. The old content is only touched once the
        // new one is complete.
        const bool ordnerGesperrt =
            ::faccessat(AT_FDCWD, ordner.constData(), W_OK | X_OK, AT_EACCESS) != 0 && errno == EACCES;
        if (ordnerGesperrt || alt.st_nlink > 1) {
            schreibeAnOrt(path, ziel, gesammelt(inhalt));
            return;
        }
    }
    Atomar ergebnis = ersetzeAtomar(path, ziel, vorhanden ? &alt : nullptr, inhalt);
    if (ergebnis == Atomar::MitNamen)
        ergebnis = ersetzeAtomar(path, ziel, vorhanden ? &alt : nullptr, inhalt, true);
    if (ergebnis == Atomar::NurAnOrt)
        schreibeAnOrt(path, ziel, gesammelt(inhalt));
}

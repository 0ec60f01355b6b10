#include "Unterbrochen.h"

#include "Dateien.h"
#include "Vermerk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// SHA-1 of a regular file's content, hex; empty when it is missing or no
// regular file.
QByteArray sha1Von(const QByteArray &pfad)
{
    const int fd = ::open(pfad.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {};
    QByteArray ergebnis;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        QByteArray puffer(1024 * 1024, Qt::Uninitialized);
        for (;;) {
            const ssize_t n = ::read(fd, puffer.data(), size_t(puffer.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            if (n == 0) {
                ergebnis = hash.result().toHex();
                break;
            }
            hash.addData(QByteArrayView(puffer.constData(), n));
        }
    }
    ::close(fd);
    return ergebnis;
}

void entferneWennDatei(const QByteArray &pfad)
{
    struct stat info {};
    if (!pfad.isEmpty() && ::lstat(pfad.constData(), &info) == 0 && S_ISREG(info.st_mode))
        ::unlink(pfad.constData());
}

} // namespace

QList<UnterbrochenesSpeichern> raeumeUnterbrocheneAuf()
{
    QList<UnterbrochenesSpeichern> offen;
    const QDir ordner(sicherungsOrdner());
    const QStringList namen = ordner.entryList({QStringLiteral("*.vermerk")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : namen) {
        const QByteArray pfad = QFile::encodeName(ordner.filePath(name));
        const int fd = ::open(pfad.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        // Locked: the save of a running copy.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        const Vermerk::Felder f = Vermerk::lies(pfad);
        const QByteArray art = f.value("art");
        const QByteArray kopie = f.value("kopie");
        bool erledigt = true;
        if (art == "atomar") {
            // The file itself was never touched; the temporary file goes.
            entferneWennDatei(f.value("temp"));
        } else if (art == "anort" && f.contains("alt") && f.contains("neu")) {
            const QByteArray jetzt = sha1Von(f.value("ziel"));
            erledigt = !jetzt.isEmpty() && (jetzt == f.value("alt") || jetzt == f.value("neu"));
            if (!erledigt && sha1Von(kopie) != f.value("alt"))
                erledigt = true;   // no whole copy to recover from: nothing to offer
            if (erledigt)
                entferneWennDatei(kopie);
        } else {
            // Stopped before the file was touched: a copy may be half made.
            entferneWennDatei(kopie);
        }
        if (erledigt)
            ::unlink(pfad.constData());
        else
            offen.append({QFile::decodeName(f.value("ziel")), QFile::decodeName(kopie), QFile::decodeName(pfad)});
        ::close(fd);
    }
    return offen;
}

void stelleWiederHer(const UnterbrochenesSpeichern &u)
{
    speichereDatei(u.datei, leseDatei(u.kopie));
    QFile::remove(u.kopie);
    QFile::remove(u.vermerk);
}

void behalteKopie(const UnterbrochenesSpeichern &)
{
    // Nothing goes that the user may still want back.
}

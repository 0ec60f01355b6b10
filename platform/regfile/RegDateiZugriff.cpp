#include "RegDateiZugriff.h"

#include "DateiSperre.h"
#include "RegKodierung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Rohdaten
{
    RegGelesen::Zustand zustand = RegGelesen::Fehlt;
    QByteArray bytes;
};

Rohdaten leseBytes(const QString &pfad)
{
    const QByteArray name = QFile::encodeName(pfad);
    // The type and size first, by name: a pipe or a device is never opened.
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        struct stat verweis {};
        const bool fehlt = (errno == ENOENT || errno == ENOTDIR) && ::lstat(name.constData(), &verweis) != 0;
        return {fehlt ? RegGelesen::Fehlt : RegGelesen::Unlesbar, {}};
    }
    if (!S_ISREG(info.st_mode))
        return {RegGelesen::KeineDatei, {}};
    if (info.st_size > regHoechstGroesse)
        return {RegGelesen::ZuGross, {}};

    // O_NONBLOCK: should the name have been swapped for a pipe since, opening
    // must not wait for a writer; the type is checked again on the handle.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {RegGelesen::Unlesbar, {}};
    Rohdaten r{RegGelesen::Gelesen, {}};
    if (::fstat(fd, &info) != 0) {
        r.zustand = RegGelesen::Unlesbar;
    } else if (!S_ISREG(info.st_mode)) {
        r.zustand = RegGelesen::KeineDatei;
    } else {
        // At most one byte more than allowed: enough to tell a file that grew.
        r.bytes.resize(qsizetype(std::min<qint64>(info.st_size, regHoechstGroesse)) + 1);
        qsizetype gelesen = 0;
        for (;;) {
            if (gelesen == r.bytes.size()) {
                if (gelesen > regHoechstGroesse)
                    break;
                r.bytes.resize(regHoechstGroesse + 1);
            }
            const ssize_t n = ::read(fd, r.bytes.data() + gelesen, size_t(r.bytes.size() - gelesen));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                r.zustand = RegGelesen::Unlesbar;
                break;
            }
            if (n == 0)
                break;
            gelesen += n;
        }
        r.bytes.truncate(gelesen);
        if (gelesen > regHoechstGroesse)
            r.zustand = RegGelesen::ZuGross;
    }
    ::close(fd);
    if (r.zustand != RegGelesen::Gelesen)
        r.bytes.clear();
    return r;
}

bool schreibeAtomar(const QString &pfad, const QByteArray &bytes)
{
    QSaveFile f(pfad);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Without commit() the temporary file is discarded and the old file stays.
    if (f.write(bytes) != bytes.size())
        return false;
    return f.commit();
}

// Copies the original bytes to a backup name not in use yet (or already
// holding exactly these bytes).
bool sichere(const QString &pfad, const QByteArray &bytes)
{
    for (int n = 1; n < 1000; ++n) {
        const QString name = pfad + (n == 1 ? QStringLiteral(".bak") : QStringLiteral(".bak%1").arg(n));
        const Rohdaten vorhanden = leseBytes(name);
        if (vorhanden.zustand == RegGelesen::Gelesen && vorhanden.bytes == bytes)
            return true;
        if (vorhanden.zustand == RegGelesen::Fehlt)
            return schreibeAtomar(name, bytes);
    }
    return false;
}

} // namespace

RegGelesen leseRegDatei(const QString &pfad)
{
    const Rohdaten roh = leseBytes(pfad);
    RegGelesen g;
    g.zustand = roh.zustand;
    if (roh.zustand == RegGelesen::Gelesen)
        g.datei = RegDatei::parse(regTextAusBytes(roh.bytes).text);
    return g;
}

RegAenderung aendereRegDatei(const QString &pfad, const std::function<void(RegDatei &)> &aendern,
                             int sperrWartezeitMs)
{
    if (!QDir().mkpath(QFileInfo(pfad).absolutePath()))
        return RegAenderung::OrdnerFehlt;
    DateiSperre sperre(pfad + QStringLiteral(".lock"), sperrWartezeitMs);
    if (!sperre.gehalten())
        return RegAenderung::NichtGesperrt;

    const Rohdaten roh = leseBytes(pfad);
    if (roh.zustand != RegGelesen::Fehlt && roh.zustand != RegGelesen::Gelesen)
        return RegAenderung::Unlesbar;
    const RegText alt = regTextAusBytes(roh.bytes);
    RegDatei datei = RegDatei::parse(alt.text);
    aendern(datei);

    const QByteArray neu = regBytesAusText(datei.text(), alt.utf8Bom);
    if (roh.zustand == RegGelesen::Gelesen && neu == roh.bytes)
        return RegAenderung::Geschrieben;
    // A file written in another encoding grows when it is written as UTF-8;
    // past the size that is read it would count as damaged at every start.
    if (neu.size() > regHoechstGroesse)
        return RegAenderung::ZuGross;
    if (roh.zustand == RegGelesen::Gelesen && alt.umgeschrieben && !sichere(pfad, roh.bytes))
        return RegAenderung::NichtGesichert;
    return schreibeAtomar(pfad, neu) ? RegAenderung::Geschrieben : RegAenderung::Schreibfehler;
}

/*
 * Creates, writes, reads and removes the small files that mark a save in progress. neu() hands out
 * an object that owns a locked descriptor; schreibe() replaces the contents through it, and the
 * destructor closes it, which ends the lock. lies() works by path alone and takes no lock, so
 * raeumeUnterbrocheneAuf() locks a record itself before reading it.
 */
#include "Vermerk.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QString sicherungsOrdner()
{
    QString basis = qEnvironmentVariable("XDG_STATE_HOME");
    if (basis.isEmpty() || !QDir::isAbsolutePath(basis))
        basis = QDir::homePath() + QStringLiteral("/.local/state");
    return basis + QStringLiteral("/Tarvek/Pagolin1/sicherung");
}

std::optional<Vermerk> Vermerk::neu()
{
    const QString ordner = sicherungsOrdner();
    if (!QDir().mkpath(ordner))
        return std::nullopt;
    // Private: the copies hold the user's file contents.
    ::chmod(QFile::encodeName(ordner).constData(), 0700);
    static std::atomic<unsigned> zaehler{0};
    for (int versuch = 0; versuch < 20; ++versuch) {
        const QByteArray pfad = QFile::encodeName(ordner) + '/' + QByteArray::number(::getpid()) + '-'
            + QByteArray::number(zaehler.fetch_add(1)) + '-'
            + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".vermerk";
        const int fd = ::open(pfad.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            // A name already taken gets another try with a new counter value and random part; any
            // other error ends at once.
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            ::unlink(pfad.constData());
            return std::nullopt;
        }
        return Vermerk(fd, pfad);
    }
    return std::nullopt;
}

// Leaving -1 in the source makes its destructor do nothing; otherwise the temporary in neu() would
// unlink the new record.
Vermerk::Vermerk(Vermerk &&anderer) noexcept
    : m_fd(std::exchange(anderer.m_fd, -1)), m_pfad(std::move(anderer.m_pfad)), m_behalten(anderer.m_behalten)
{
}

Vermerk::~Vermerk()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so no starting copy takes it for a leftover.
    if (!m_behalten)
        ::unlink(m_pfad.constData());
    ::close(m_fd);
}

bool Vermerk::schreibe(const Felder &felder, bool dauerhaft)
{
    QByteArray text;
    // Encoding turns '=' and line breaks inside a value into %3D and %0A, so lies() can split on
    // both; keys are written raw and must contain neither.
    for (auto it = felder.begin(); it != felder.end(); ++it)
        text += it.key() + '=' + it.value().toPercentEncoding() + '\n';
    const char *daten = text.constData();
    qsizetype rest = text.size();
    off_t ab = 0;
    while (rest > 0) {
        const ssize_t n = ::pwrite(m_fd, daten, size_t(rest), ab);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        daten += n;
        rest -= n;
        ab += n;
    }
    // Cuts off the tail of a longer earlier text: 80 bytes written over 100 end at 80.
    if (::ftruncate(m_fd, ab) != 0)
        return false;
    if (!dauerhaft)
        return true;
    if (::fsync(m_fd) != 0)
        return false;
    // Syncing the file does not cover its name in the folder, so the folder is synced too.
    const QByteArray ordner = m_pfad.left(m_pfad.lastIndexOf('/'));
    const int dfd = ::open(ordner.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return false;
    const bool ok = ::fsync(dfd) == 0;
    ::close(dfd);
    return ok;
}

QByteArray Vermerk::nebenPfad(const char *endung) const
{
    // With ".kopie", /x/7-0-ab.vermerk gives /x/7-0-ab.kopie.
    return m_pfad.left(m_pfad.size() - qsizetype(std::strlen(".vermerk"))) + endung;
}

Vermerk::Felder Vermerk::lies(const QByteArray &pfad)
{
    Felder felder;
    QFile f(QFile::decodeName(pfad));
    // A record is a few hundred bytes; anything bigger is not one of ours.
    if (f.size() > 64 * 1024 || !f.open(QIODevice::ReadOnly))
        return felder;
    for (const QByteArray &zeile : f.readAll().split('\n')) {
        const qsizetype gleich = zeile.indexOf('=');
        // Skips the empty piece after the last line break and lines without a key.
        if (gleich > 0)
            felder.insert(zeile.left(gleich), QByteArray::fromPercentEncoding(zeile.mid(gleich + 1)));
    }
    return felder;
}

void haltepunkt(const char *schritt)
{
    // Read once per process. SIGKILL runs no destructors, so the record stays behind.
    static const QByteArray gewaehlt = qgetenv("PAGOLIN_TEST_ABBRUCH");
    if (!gewaehlt.isEmpty() && gewaehlt == schritt)
        ::raise(SIGKILL);
}

#include "Lauf.h"

#include "Fehler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString laufDatei = QStringLiteral("lauf");

// Field 22 of /proc/<pid>/stat: when the process started, in clock ticks
// since boot. Together with the id it names one process, even after ids
// are reused.
QByteArray startzeit(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = f.readAll();
    // The program name in parentheses may hold blanks: count after its end.
    const qsizetype ende = stat.lastIndexOf(')');
    if (ende < 0)
        return {};
    const QList<QByteArray> felder = stat.mid(ende + 2).split(' ');
    return felder.size() > 19 ? felder.at(19) : QByteArray();
}

QString programmVon(qint64 pid)
{
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}

QByteArray beschreibung()
{
    const qint64 pid = QCoreApplication::applicationPid();
    return QByteArray::number(pid) + '\n' + startzeit(pid) + '\n' + QFile::encodeName(programmVon(pid)) + '\n';
}

// Whether the process a "lauf" file names is still running as that program.
bool laeuftNoch(const QByteArray &inhalt)
{
    const QList<QByteArray> zeilen = inhalt.split('\n');
    if (zeilen.size() < 3)
        return false;
    bool ok = false;
    const qint64 pid = zeilen.at(0).toLongLong(&ok);
    if (!ok || pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno != EPERM))
        return false;
    return startzeit(pid) == zeilen.at(1) && QFile::encodeName(programmVon(pid)) == zeilen.at(2);
}

int sperre(const QString &datei, bool anlegen)
{
    const int fd = ::open(QFile::encodeName(datei).constData(), O_RDWR | O_CLOEXEC | (anlegen ? O_CREAT : 0), 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

QString journalOrdner()
{
    // Only an absolute XDG_STATE_HOME counts, as the base-directory rules say.
    QString basis = qEnvironmentVariable("XDG_STATE_HOME");
    if (basis.isEmpty() || !QDir::isAbsolutePath(basis))
        basis = QDir::homePath() + QStringLiteral("/.local/state");
    return basis + QStringLiteral("/Tarvek/Pagolin1/journal");
}

Lauf::Lauf(const QString &basis)
{
    if (!QDir().mkpath(basis))
        throw Fehler(QStringLiteral("Der Ordner „%1“ für ungesicherte Änderungen kann nicht angelegt werden").arg(basis));
    QFile::setPermissions(basis, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString name = QStringLiteral("lauf-%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    m_ordner = basis + u'/' + name;
    if (::mkdir(QFile::encodeName(m_ordner).constData(), 0700) != 0)
        throw Fehler(QStringLiteral("Der Ordner „%1“ für ungesicherte Änderungen kann nicht angelegt werden").arg(m_ordner));
    m_sperre = sperre(m_ordner + u'/' + laufDatei, true);
    const QByteArray inhalt = beschreibung();
    if (m_sperre < 0 || ::write(m_sperre, inhalt.constData(), size_t(inhalt.size())) != inhalt.size()) {
        entferne();
        throw Fehler(QStringLiteral("Der Ordner „%1“ für ungesicherte Änderungen kann nicht angelegt werden").arg(m_ordner));
    }
}

Lauf::~Lauf()
{
    if (m_sperre >= 0)
        ::close(m_sperre);
}

std::vector<std::unique_ptr<Lauf>> Lauf::verwaiste(const QString &basis)
{
    std::vector<std::unique_ptr<Lauf>> laeufe;
    const QDir dir(basis);
    for (const QString &name : dir.entryList({QStringLiteral("lauf-*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString ordner = dir.filePath(name);
        const int fd = sperre(ordner + u'/' + laufDatei, false);
        if (fd < 0)
            continue;   // locked: the run is alive (or the folder is no run's)
        std::unique_ptr<Lauf> lauf(new Lauf);
        lauf->m_ordner = ordner;
        lauf->m_sperre = fd;
        QFile beschrieben(ordner + u'/' + laufDatei);
        if (beschrieben.open(QIODevice::ReadOnly) && laeuftNoch(beschrieben.readAll()))
            continue;   // its process still runs: never touched
        laeufe.push_back(std::move(lauf));
    }
    return laeufe;
}

QStringList Lauf::journale() const
{
    QStringList dateien;
    const QDir dir(m_ordner);
    for (const QString &name : dir.entryList({QStringLiteral("*.seite")}, QDir::Files, QDir::Name))
        dateien << dir.filePath(name);
    return dateien;
}

void Lauf::entferne()
{
    // The lock file goes last, so that the folder stays locked until it is gone.
    const QDir dir(m_ordner);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name != laufDatei)
            QFile::remove(dir.filePath(name));
    QFile::remove(dir.filePath(laufDatei));
    QDir().rmdir(m_ordner);
}

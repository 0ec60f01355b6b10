#include "Laufwerke.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace {

// The names of a folder by their case-folded form, as the folder stood when
// it was last listed. A folder with many thousand entries (a Windows folder)
// is then read once, not once for every name looked up in it, and listed
// again when it has changed since. A folder's time of change moves in coarse
// steps, so two changes close together can leave the same time: a list is
// only used again when the folder had not changed for a while before it was
// taken.
struct Ordnerliste {
    QDateTime stand;
    qint64 groesse = 0;
    bool bestaendig = false;
    QHash<QString, QString> namen;
};

class Ordnerlisten
{
public:
    // The entry of ordner whose name equals name but for case, or an empty
    // string. Where several do, the first in sort order.
    QString finde(const QString &ordner, const QString &name)
    {
        const QFileInfo info(ordner);
        const QDateTime stand = info.lastModified();
        QMutexLocker halten(&m_sperre);
        auto it = m_listen.find(ordner);
        if (it == m_listen.end() || !it->bestaendig || it->stand != stand || it->groesse != info.size()) {
            // A few folders are kept; a path through many starts over.
            if (m_listen.size() >= 32)
                m_listen.clear();
            it = m_listen.insert(ordner, liste(ordner, stand, info.size()));
        }
        return it->namen.value(name.toCaseFolded());
    }

private:
    static Ordnerliste liste(const QString &ordner, const QDateTime &stand, qint64 groesse)
    {
        Ordnerliste l{stand, groesse, stand.secsTo(QDateTime::currentDateTimeUtc()) >= 2, {}};
        QDirIterator eintraege(ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (eintraege.hasNext()) {
            eintraege.next();
            const QString name = eintraege.fileName();
            QString &bisher = l.namen[name.toCaseFolded()];
            if (bisher.isEmpty() || name < bisher)
                bisher = name;
        }
        return l;
    }

    QMutex m_sperre;
    QHash<QString, Ordnerliste> m_listen;
};

Ordnerlisten &ordnerlisten()
{
    static Ordnerlisten listen;
    return listen;
}

} // namespace

bool istLaufwerkspfad(const QString &pfad)
{
    static const QRegularExpression muster(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return muster.match(pfad).hasMatch();
}

static QString laufwerkC()
{
    const QString eigenes = qEnvironmentVariable("PAGOLIN_DRIVE_C");
    if (!eigenes.isEmpty())
        return eigenes;
    QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (prefix.isEmpty())
        prefix = QDir::homePath() + QStringLiteral("/.wine");
    const QString c = prefix + QStringLiteral("/drive_c");
    return QFileInfo(c).isDir() ? c : QString();
}

QString loeseLaufwerkspfad(const QString &pfad)
{
    if (!istLaufwerkspfad(pfad))
        return pfad;
    if (pfad.at(0).toUpper() != u'C')
        return QString();
    QString ort = laufwerkC();
    if (ort.isEmpty())
        return QString();
    const QStringList teile = pfad.mid(3).split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    for (const QString &teil : teile) {
        if (teil == QLatin1String(".."))
            return QString();   // stay inside the drive
        const QDir ordner(ort);
        QString gefunden;
        if (QFileInfo::exists(ordner.filePath(teil)))
            gefunden = teil;
        else
            gefunden = ordnerlisten().finde(ordner.path(), teil);
        if (gefunden.isEmpty())
            return ordner.filePath(teil);   // does not exist; callers see that
        ort = ordner.filePath(gefunden);
    }
    return ort;
}

#include "Laufwerke.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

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
        if (QFileInfo::exists(ordner.filePath(teil))) {
            gefunden = teil;
        } else {
            const QStringList eintraege = ordner.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &e : eintraege) {
                if (e.compare(teil, Qt::CaseInsensitive) == 0) {
                    gefunden = e;
                    break;
                }
            }
        }
        if (gefunden.isEmpty())
            return ordner.filePath(teil);   // does not exist; callers see that
        ort = ordner.filePath(gefunden);
    }
    return ort;
}

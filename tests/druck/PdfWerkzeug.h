#pragma once
// Reads PDF files back with poppler's command-line tools, for printing tests.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace pdf {

inline bool werkzeugeDa()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

inline QString ausfuehren(const QString &programm, const QStringList &argumente)
{
    QProcess p;
    p.start(programm, argumente);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The value of one "Name: value" line of pdfinfo, blanks after the colon
// removed, trailing blanks kept.
inline QString info(const QString &datei, const QString &name)
{
    const QStringList zeilen = ausfuehren(QStringLiteral("pdfinfo"), {datei}).split(u'\n');
    for (const QString &zeile : zeilen) {
        if (zeile.startsWith(name + u':')) {
            QString wert = zeile.mid(name.size() + 1);
            while (wert.startsWith(u' '))
                wert.remove(0, 1);
            return wert;
        }
    }
    return {};
}

inline int seiten(const QString &datei)
{
    return info(datei, QStringLiteral("Pages")).toInt();
}

// The text of one page (1-based) or of all pages (0), in reading order.
inline QString text(const QString &datei, int seite = 0)
{
    QStringList args;
    if (seite > 0)
        args << QStringLiteral("-f") << QString::number(seite) << QStringLiteral("-l") << QString::number(seite);
    args << datei << QStringLiteral("-");
    return ausfuehren(QStringLiteral("pdftotext"), args);
}

inline QString ohneLeerraum(QString s)
{
    s.remove(QChar(u'\f'));
    QString aus;
    for (QChar c : s)
        if (!c.isSpace())
            aus += c;
    return aus;
}

} // namespace pdf

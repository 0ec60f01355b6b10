#pragma once
// Where the shared RTF corpus is: $PAGOLIN_CORPUS, else the folder beside
// the source tree. Empty when it is not there.

#include <QDir>
#include <QDirIterator>
#include <QStringList>

inline QString corpusFolder()
{
    QString root = qEnvironmentVariable("PAGOLIN_CORPUS");
    if (root.isEmpty())
        root = QStringLiteral(PAGOLIN_CORPUS_DEFAULT);
    const QString rtf = root + QStringLiteral("/rtf");
    return QDir(rtf).exists() ? rtf : QString();
}

inline QStringList corpusFiles(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.rtf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// On a CI machine (CI=true) the corpus must be there: a test that needs it
// fails instead of skipping, so a missing corpus never passes unnoticed.
inline bool onCi()
{
    return qEnvironmentVariable("CI").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

#define PAGOLIN_REQUIRE_CORPUS(folder)                                                                         \
    do {                                                                                                       \
        if ((folder).isEmpty()) {                                                                              \
            if (onCi())                                                                                        \
                QFAIL("Kein RTF-Korpus gefunden (PAGOLIN_CORPUS oder ../shared/corpus); unter CI ein Fehler."); \
            QSKIP("Kein RTF-Korpus gefunden (PAGOLIN_CORPUS oder ../shared/corpus); Test übersprungen.");     \
        }                                                                                                      \
    } while (false)

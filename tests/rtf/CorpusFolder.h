#pragma once
// Where the shared RTF corpus is: $PAGOLIN_CORPUS, else the folder beside
// the source tree. Empty when it is not there.

#include "Voraussetzung.h"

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

// Skips a test where the corpus is absent; on a CI machine (CI=true) the
// corpus must be there, so there a missing corpus fails the test.
#define PAGOLIN_REQUIRE_CORPUS(folder) \
    PAGOLIN_BRAUCHT(!(folder).isEmpty(), "kein RTF-Korpus gefunden (PAGOLIN_CORPUS oder ../shared/corpus)")

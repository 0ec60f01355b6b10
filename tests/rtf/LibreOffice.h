#pragma once
// LibreOffice as the tests' judge: the soffice program, a profile that starts
// fast, and the arguments of a headless conversion.

#include "CorpusFolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>

#include <signal.h>
#include <unistd.h>

// The soffice program, or empty when LibreOffice is not installed.
inline QString sofficeProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// Skips the test where LibreOffice is missing; on a CI machine (CI=true),
// where it is installed with the test packages, fails instead.
#define PAGOLIN_REQUIRE_LIBREOFFICE(soffice) \
    PAGOLIN_BRAUCHT(!(soffice).isEmpty(), "LibreOffice (soffice, Debian-Paket libreoffice-writer-nogui) ist nicht installiert")

// Makes folder a LibreOffice profile that takes itself as already set up, so
// that a headless start takes about half a second instead of ten. Each
// LibreOffice running at the same time needs a profile of its own.
inline bool prepareLibreOfficeProfile(const QString &folder)
{
    static const char settings[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" oor:op="fuse"><value>7.4</value></prop></item>
<item oor:path="/org.openoffice.Setup/Office"><prop oor:name="FirstStartWizardCompleted" oor:op="fuse"><value>true</value></prop></item>
</oor:items>
)";
    if (!QDir().mkpath(folder + QStringLiteral("/user")))
        return false;
    QFile file(folder + QStringLiteral("/user/registrymodifications.xcu"));
    return file.open(QIODevice::WriteOnly) && file.write(settings) == qint64(sizeof settings - 1);
}

// The arguments that convert files (appended after them) into format, in
// outDir, by a LibreOffice with the given profile.
inline QStringList libreOfficeConversion(const QString &profile, const QString &format, const QString &outDir)
{
    return {QStringLiteral("-env:UserInstallation=file://") + profile, QStringLiteral("--headless"),
            QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir};
}

// What a cached conversion depends on besides the file: the format and the
// LibreOffice build (its version file and the size and time of its program).
inline QByteArray libreOfficeBuild(const QString &soffice)
{
    const QFileInfo program(QFileInfo(soffice).canonicalFilePath());
    const QString dir = program.absolutePath();
    QFile version(dir + QStringLiteral("/versionrc"));
    QByteArray build = version.open(QIODevice::ReadOnly) ? version.readAll() : QByteArray();
    const QFileInfo bin(dir + QStringLiteral("/soffice.bin"));
    build += QByteArray::number(bin.size()) + ' ' + QByteArray::number(bin.lastModified().toMSecsSinceEpoch());
    return build;
}

// Converts each file into outDir/NAME.EXT (EXT: the format up to its first
// ':'), many files per LibreOffice start. LibreOffice converts them in
// order; when no new file has come for stillSeconds, it is stuck on the
// next one (some hostile documents keep it busy for many minutes): that file
// is given up, LibreOffice and every process it started are ended, and the
// rest go to a new start. A file that takes LibreOffice down is given up the
// same way. A file LibreOffice cannot convert gets no output file.
//
// With a cacheDir, what LibreOffice wrote is kept there under the hash of
// the file's content, name, format and LibreOffice's build, and taken from
// there the next time: the unchanged files of a corpus are converted once
// per build folder. That LibreOffice gave up on a file is kept too. An output that names the folder of its input (a field
// showing the file's path) is not kept, as that folder is a temporary one.
inline void convertWithLibreOffice(const QString &soffice, const QString &profile, const QString &format,
                                   const QStringList &files, const QString &outDir,
                                   const QString &cacheDir = QString(), int stillSeconds = 90)
{
    const QString ext = format.section(u':', 0, 0);
    auto output = [&](const QString &f) { return outDir + u'/' + QFileInfo(f).completeBaseName() + u'.' + ext; };
    const QByteArray build = cacheDir.isEmpty() ? QByteArray() : libreOfficeBuild(soffice);
    auto cacheFile = [&](const QString &f) {
        QFile in(f);
        if (!in.open(QIODevice::ReadOnly))
            return QString();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(build + '\0' + format.toUtf8() + '\0' + QFileInfo(f).fileName().toUtf8() + '\0');
        hash.addData(&in);
        return cacheDir + u'/' + QString::fromLatin1(hash.result().toHex()) + u'.' + ext;
    };

    QStringList pending;
    QHash<QString, QString> cached;
    for (const QString &f : files) {
        const QString c = cacheDir.isEmpty() ? QString() : cacheFile(f);
        cached.insert(f, c);
        QFile::remove(output(f));
        if (c.isEmpty())
            pending << f;
        else if (!QFile::exists(c + QStringLiteral(".keine")) && !QFile::copy(c, output(f)))
            pending << f;
    }

    constexpr int perStart = 40;
    while (!pending.isEmpty()) {
        const QStringList batch = pending.mid(0, perStart);
        pending = pending.mid(batch.size());
        auto done = [&] {
            return std::count_if(batch.begin(), batch.end(), [&](const QString &f) { return QFile::exists(output(f)); });
        };
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // A session of its own, so that ending it reaches soffice.bin too,
        // which would otherwise go on with the stuck file and hold the profile.
        p.setChildProcessModifier([] { ::setsid(); });
        p.start(soffice, libreOfficeConversion(profile, format, outDir) + batch);
        QElapsedTimer still;
        still.start();
        qsizetype seen = 0;
        while (!p.waitForFinished(500)) {
            const qsizetype now = done();
            if (now != seen) {
                seen = now;
                still.restart();
            } else if (still.elapsed() > stillSeconds * 1000) {
                if (p.processId() > 0)
                    ::kill(-pid_t(p.processId()), SIGKILL);
                p.waitForFinished(5000);
                break;
            }
        }
        // The first file without an output stopped this start (or could not
        // be converted): given up. The files after it that have none yet go
        // to the next start.
        qsizetype first = 0;
        while (first < batch.size() && QFile::exists(output(batch[first])))
            ++first;
        QStringList again;
        for (qsizetype i = first + 1; i < batch.size(); ++i)
            if (!QFile::exists(output(batch[i])))
                again << batch[i];
        pending = again + pending;
    }

    if (cacheDir.isEmpty() || !QDir().mkpath(cacheDir))
        return;
    for (const QString &f : files) {
        const QString c = cached.value(f);
        if (c.isEmpty() || QFile::exists(c) || QFile::exists(c + QStringLiteral(".keine")))
            continue;
        QFile out(output(f));
        if (!out.exists()) {
            // Given up or not convertible: the same build gives up on the
            // same content again, so the next run does not wait for it.
            QFile keine(c + QStringLiteral(".keine"));
            keine.open(QIODevice::WriteOnly);
            continue;
        }
        if (!out.open(QIODevice::ReadOnly))
            continue;
        if (out.readAll().contains(QFile::encodeName(QFileInfo(f).absolutePath())))
            continue;
        out.close();
        QFile::remove(c + QStringLiteral(".neu"));
        QFile::copy(output(f), c + QStringLiteral(".neu"));
        QFile::rename(c + QStringLiteral(".neu"), c);
    }
}

#pragma once
// LibreOffice as the tests' judge: the soffice program, a profile that starts
// fast, and the arguments of a headless conversion.

#include "CorpusFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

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

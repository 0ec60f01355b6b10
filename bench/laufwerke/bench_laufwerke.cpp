// Looks the six system files up, names in other case than on disk, in a
// drive whose Windows folder holds many files: the lookups "Systemdateien
// laden" makes. Usage: bench_laufwerke [number of files, default 200000]

#include "Laufwerke.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/time.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int anzahl = argc > 1 ? std::atoi(argv[1]) : 200000;
    QTemporaryDir laufwerk;
    QDir(laufwerk.path()).mkpath(QStringLiteral("WINDOWS"));
    for (int i = 0; i < anzahl; ++i) {
        QFile f(laufwerk.filePath(QStringLiteral("WINDOWS/datei%1.dll").arg(i)));
        f.open(QIODevice::WriteOnly);
    }
    for (const char *name : {"WINDOWS/SYSTEM.INI", "WINDOWS/WIN.INI", "WINDOWS/MSMAIL.INI", "WINDOWS/PROTOCOL.INI",
                             "CONFIG.SYS", "AUTOEXEC.BAT"}) {
        QFile f(laufwerk.filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
    }
    // As a folder that was filled some time ago.
    const timeval frueher[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
    utimes(QFile::encodeName(laufwerk.filePath(QStringLiteral("WINDOWS"))).constData(), frueher);
    qputenv("PAGOLIN_DRIVE_C", QFile::encodeName(laufwerk.path()));

    const QStringList pfade = {QStringLiteral("C:\\Config.sys"), QStringLiteral("C:\\Autoexec.bat"),
                               QStringLiteral("C:\\Windows\\System.ini"), QStringLiteral("C:\\Windows\\Win.ini"),
                               QStringLiteral("C:\\Windows\\MSMail.ini"), QStringLiteral("C:\\Windows\\Protocol.ini")};
    // Each page's path is resolved several times while it is opened (file
    // identity, reading, the window title); three rounds stand for that.
    QElapsedTimer uhr;
    uhr.start();
    int gefunden = 0;
    for (int runde = 0; runde < 3; ++runde)
        for (const QString &p : pfade)
            gefunden += QFile::exists(loeseLaufwerkspfad(p)) ? 1 : 0;
    std::printf("%d files: %d lookups, %d found, %lld ms\n", anzahl, int(3 * pfade.size()), gefunden,
                static_cast<long long>(uhr.elapsed()));
    return gefunden == 3 * pfade.size() ? 0 : 1;
}

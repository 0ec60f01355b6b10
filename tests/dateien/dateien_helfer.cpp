// Runs one file operation for the tests as whichever user starts it, so that
// permission cases can be run as an unprivileged user (root ignores
// permission bits), and so that a save can be killed at one of its steps
// (PAGOLIN_TEST_ABBRUCH). Prints "OK" or "FEHLER:" and the error text.
//   dateien_helfer lesen PFAD
//   dateien_helfer speichern PFAD INHALT
//   dateien_helfer speichern-stuecke PFAD BYTES ZEICHEN   (in pieces of 64 KB)
//   dateien_helfer aufraeumen          (as at start: prints OFFEN:<file> per save to recover)
//   dateien_helfer wiederherstellen    (puts each safety copy back)

#include "Dateien.h"
#include "Fehler.h"
#include "Unterbrochen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const QString pfad = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    try {
        if (std::strcmp(argv[1], "lesen") == 0 && argc >= 3) {
            const QByteArray bytes = leseDatei(pfad);
            std::printf("OK:%s", bytes.constData());
        } else if (std::strcmp(argv[1], "speichern") == 0 && argc == 4) {
            speichereDatei(pfad, QByteArray(argv[3]));
            std::printf("OK");
        } else if (std::strcmp(argv[1], "speichern-stuecke") == 0 && argc == 5) {
            const qsizetype groesse = std::atoll(argv[3]);
            const QByteArray stueck(64 * 1024, argv[4][0]);
            speichereDatei(pfad, [&](const Dateiziel &ziel) {
                for (qsizetype ab = 0; ab < groesse; ab += stueck.size())
                    ziel(stueck.constData(), std::min(stueck.size(), groesse - ab));
            });
            std::printf("OK");
        } else if (std::strcmp(argv[1], "aufraeumen") == 0) {
            for (const UnterbrochenesSpeichern &u : raeumeUnterbrocheneAuf())
                std::printf("OFFEN:%s\n", qPrintable(u.datei));
        } else if (std::strcmp(argv[1], "wiederherstellen") == 0) {
            for (const UnterbrochenesSpeichern &u : raeumeUnterbrocheneAuf())
                stelleWiederHer(u);
            std::printf("OK");
        } else {
            return 2;
        }
    } catch (const Fehler &f) {
        std::printf("FEHLER:%s", f.what());
    }
    return 0;
}

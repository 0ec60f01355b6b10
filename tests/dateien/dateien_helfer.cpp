// Runs one file operation for the tests as whichever user starts it, so that
// permission cases can be run as an unprivileged user (root ignores
// permission bits). Prints "OK" or "FEHLER:" and the error text.
//   dateien_helfer lesen PFAD
//   dateien_helfer speichern PFAD INHALT

#include "Dateien.h"
#include "Fehler.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const QString pfad = QString::fromLocal8Bit(argv[2]);
    try {
        if (std::strcmp(argv[1], "lesen") == 0) {
            const QByteArray bytes = leseDatei(pfad);
            std::printf("OK:%s", bytes.constData());
        } else if (std::strcmp(argv[1], "speichern") == 0 && argc == 4) {
            speichereDatei(pfad, QByteArray(argv[3]));
            std::printf("OK");
        } else {
            return 2;
        }
    } catch (const Fehler &f) {
        std::printf("FEHLER:%s", f.what());
    }
    return 0;
}

// Build helper: writes the program symbol as a hicolor icon folder
// (PNG in every desktop size plus the scalable SVG), for installing it as
// the desktop icon. Usage: pagolin-symbol-export <folder> [name]

#include "Artwork.h"
#include "Fehler.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList argumente = app.arguments();
    if (argumente.size() < 2 || argumente.size() > 3) {
        std::fprintf(stderr, "Aufruf: pagolin-symbol-export ORDNER [NAME]\n");
        return 2;
    }
    try {
        schreibeProgrammSymbol(argumente.at(1),
                               argumente.size() == 3 ? argumente.at(2) : QStringLiteral("tarvek-pagolin1"));
    } catch (const Fehler &fehler) {
        std::fprintf(stderr, "%s\n", fehler.what());
        return 1;
    }
    return 0;
}

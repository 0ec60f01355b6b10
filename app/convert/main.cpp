// pagolin-convert IN OUT: converts a document between RTF and plain text,
// with the same engine and file rules the editor uses. Each side's format
// follows its file name: ".rtf" is RTF, anything else plain text.

#include "Fehler.h"
#include "Konverter.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Fonts need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);

    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err << "Aufruf: pagolin-convert EINGABE AUSGABE\n"
               "Wandelt zwischen RTF (Endung .rtf) und reinem Text (jede andere Endung) um.\n"
               "Reiner Text behält Kodierung und Zeilenenden; Text aus RTF wird als UTF-8 geschrieben.\n";
        return 2;
    }
    try {
        const KonvertierungsErgebnis e = konvertiere(args.at(1), args.at(2));
        if (e.beschaedigt)
            err << "Warnung: " << args.at(1)
                << " ist beschädigt oder unvollständig; übernommen wurde, was lesbar war.\n";
        if (!e.nichtUebernommen.isEmpty())
            err << "Nicht übernommen: " << e.nichtUebernommen.join(QStringLiteral("; ")) << "\n";
        return 0;
    } catch (const Fehler &f) {
        err << "Fehler: " << f.text() << "\n";
        return 1;
    }
}

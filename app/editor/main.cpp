// Entry point of the editor: sets up the application, creates the main window
// with the first command-line argument, and runs until the program ends.

#include "Anwendung.h"
#include "THauptfenster.h"

#include <QApplication>
#include <QFile>

int main(int argc, char *argv[])
{
    // The first argument exactly as the shell passed it, taken before Qt
    // removes the options it knows; further arguments are ignored.
    QStringList argumente;
    if (argc > 1)
        argumente.append(QFile::decodeName(argv[1]));

    QApplication app(argc, argv);
    richteAnwendungEin(app);

    THauptfenster hauptfenster(argumente);
    hauptfenster.show();
    return app.exec();
}

// Entry point of the editor: sets up the application, creates the main window
// with the first command-line argument, keeps the unsaved work of modified
// pages in a journal (offering what a run that did not end left behind), and
// runs until the program ends. SIGTERM, SIGHUP and the end of the session
// write the journal before the program goes.

#include "Anwendung.h"
#include "Dateibefehle.h"
#include "Fehler.h"
#include "Journal.h"
#include "Lauf.h"
#include "Signalwaechter.h"
#include "THauptfenster.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QSessionManager>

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

    // A state folder that cannot be used costs the journal, not the program.
    QPointer<Journal> journal;
    hauptfenster.befehl([&] {
        journal = new Journal(
            hauptfenster.seiten(), journalOrdner(),
            [&hauptfenster](const QString &text) { hauptfenster.zeigeFehler(text); }, &hauptfenster);
    });
    const auto sichere = [&journal] {
        if (journal)
            journal->sichereJetzt();
    };
    Signalwaechter waechter([&](int signal) {
        sichere();
        QCoreApplication::exit(128 + signal);
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [&](QSessionManager &) { sichere(); },
                     Qt::DirectConnection);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, sichere);
    if (journal)
        hauptfenster.befehl([&] { hauptfenster.dateibefehle().bieteWiederherstellungAn(*journal); });

    return app.exec();
}

// Runs the window and its journal in a process of its own, for tests that
// need a real state folder on a file system of their own (a full one):
//   journal_helfer tippen TEXT       a page with TEXT, journaled; then the
//                                    process ends as if killed
//   journal_helfer wiederherstellen  answers Ja to the recovery question and
//                                    prints SEITE:<text> per page brought
//                                    back; then ends as if killed
// The state folder is the one of XDG_STATE_HOME.

#include "Anwendung.h"
#include "Dateibefehle.h"
#include "Journal.h"
#include "Lauf.h"
#include "RichEdit.h"
#include "Seiten.h"
#include "Testfenster.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    richteAnwendungEin(app);
    Testfenster f;
    QStringList fehler;
    Journal journal(f->seiten(), journalOrdner(), [&fehler](const QString &text) { fehler << text; });
    if (std::strcmp(argv[1], "tippen") == 0 && argc == 3) {
        f->Editor()->replaceSelection(QString::fromUtf8(argv[2]));
        journal.sichereJetzt();
    } else if (std::strcmp(argv[1], "wiederherstellen") == 0) {
        f.dialoge->antworte(Knopf::Ja);
        f->dateibefehle().bieteWiederherstellungAn(journal);
        // What this run writes of the pages (it may not fit).
        journal.sichereJetzt();
        QCoreApplication::processEvents();
        for (int i = 0; i < f->seiten().anzahl(); ++i)
            std::printf("SEITE:%s\n", f->seiten().editor(i)->text().toUtf8().constData());
    } else {
        return 2;
    }
    for (const QString &text : std::as_const(fehler))
        std::printf("FEHLER:%s\n", text.toUtf8().constData());
    std::fflush(stdout);
    // As if killed: nothing is cleaned up.
    ::_exit(0);
}

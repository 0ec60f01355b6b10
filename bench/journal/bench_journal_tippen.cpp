// Benchmark of the journal's promise under steady typing:
//
//   QT_QPA_PLATFORM=offscreen bench_journal_tippen [RTF-FILE [SECONDS]]
//
// Types a character every 100 ms at the end of a page (a new untitled page,
// or the given RTF file's page) in the real main window with the journal
// watching it, and checks every 50 ms how many of the typed characters the
// page's journal file holds. Prints the longest time a typed character was
// missing from the journal (the promise: at most 5 s), and the window's
// longest freeze (gap between ticks of a 5 ms timer).

#include "Anwendung.h"
#include "Journal.h"
#include "Journaldatei.h"
#include "Lauf.h"
#include "RichEdit.h"
#include "ScriptedDialoge.h"
#include "Seiten.h"
#include "THauptfenster.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    richteAnwendungEin(app);
    QTemporaryDir zustand;
    qputenv("XDG_STATE_HOME", QFile::encodeName(zustand.path()));
    const QStringList argumente = argc > 1 ? QStringList{QString::fromLocal8Bit(argv[1])} : QStringList{};
    const int sekunden = argc > 2 ? std::atoi(argv[2]) : 20;
    THauptfenster fenster(argumente, std::make_unique<ScriptedDialoge>());
    fenster.show();
    Journal journal(fenster.seiten(), journalOrdner(), {});
    RichEdit *e = fenster.Editor();
    const QString datei = journal.ordner() + u'/' + e->objectName() + QStringLiteral(".seite");
    const QString marke = QStringLiteral("\u00A7");   // typed: a character the file does not hold

    QElapsedTimer uhr;
    uhr.start();
    QList<qint64> getippt;
    qint64 laengsteLuecke = 0;
    qint64 laengsterStillstand = 0;
    qint64 letzterTakt = 0;
    QTimer taste;
    taste.setInterval(100);
    QObject::connect(&taste, &QTimer::timeout, [&] {
        e->setSelStart(e->textLength());
        e->replaceSelection(marke);
        getippt << uhr.elapsed();
    });
    QTimer pruefen;
    pruefen.setInterval(50);
    QObject::connect(&pruefen, &QTimer::timeout, [&] {
        qsizetype imJournal = 0;
        if (const std::optional<JournalEintrag> j = liesJournal(datei))
            imJournal = j->kopf.formatiert && j->kopf.rtf ? j->rtf.count("\\'a7") + j->rtf.count("\\u167")
                                                         : j->text.count(marke);
        if (imJournal < getippt.size())
            laengsteLuecke = qMax(laengsteLuecke, uhr.elapsed() - getippt.at(imJournal));
    });
    QTimer takt;
    takt.setInterval(5);
    QObject::connect(&takt, &QTimer::timeout, [&] {
        const qint64 jetzt = uhr.elapsed();
        if (letzterTakt > 0)
            laengsterStillstand = qMax(laengsterStillstand, jetzt - letzterTakt);
        letzterTakt = jetzt;
    });
    taste.start();
    pruefen.start();
    takt.start();
    QEventLoop schleife;
    QTimer::singleShot(sekunden * 1000, &schleife, &QEventLoop::quit);
    schleife.exec();
    std::printf("Seite: %s, %s; %lld Zeichen getippt\n", e->isPlainText() ? "Text" : "reich",
                e->hasFormatting() ? "formatiert" : "ohne Formatierung", qint64(getippt.size()));
    std::printf("laengste Zeit eines getippten Zeichens ausserhalb des Journals: %lld ms\n", laengsteLuecke);
    std::printf("laengster Stillstand des Fensters: %lld ms\n", laengsterStillstand);
    return 0;
}

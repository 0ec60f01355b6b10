// Benchmark of the journal of unsaved pages on a big plain page:
//
//   QT_QPA_PLATFORM=offscreen bench_journal [MB]   (default 100)
//
// Opens generated German text of the given size (UTF-8, LF) in the real main
// window and measures
//  - a key press at the end of the page without a journal and with one
//    (median and longest of 15 key presses, as the big-document benchmark
//    types), i.e. what watching the pages costs while typing;
//  - the freeze of the window while a modified page is journaled: the
//    longest gap between ticks of a 5 ms timer from the change until the
//    journal is on disk, and the key press after it, when the page's buffer
//    stops sharing its text with the snapshot written (one copy of the text);
//  - how long the journal took to reach the disk (on its own thread).

#include "../gemeinsam/Messhilfen.h"
#include "Anwendung.h"
#include "Journal.h"
#include "RichEdit.h"
#include "ScriptedDialoge.h"
#include "Seiten.h"
#include "THauptfenster.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

void bisRuhig()
{
    for (int runde = 0; runde < 1000; ++runde) {
        const double t0 = jetztMs();
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
        if (jetztMs() - t0 < 3.0)
            return;
    }
}

struct Waechter : QObject {
    double letzter = jetztMs();
    double laengste = 0;
    QTimer timer;
    Waechter()
    {
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, [this] { tick(); });
        timer.start();
    }
    void tick()
    {
        const double t = jetztMs();
        laengste = std::max(laengste, t - letzter);
        letzter = t;
    }
    double ende()
    {
        tick();
        return laengste;
    }
};

double taste(RichEdit *e)
{
    const double t0 = jetztMs();
    QKeyEvent druck(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(e->focusTarget(), &druck);
    QKeyEvent los(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(e->focusTarget(), &los);
    return jetztMs() - t0;
}

void tippen(RichEdit *e, const char *name)
{
    e->setSelStart(e->textLength());
    bisRuhig();
    QList<double> zeiten;
    for (int i = 0; i < 15; ++i) {
        zeiten.append(taste(e));
        bisRuhig();
    }
    std::sort(zeiten.begin(), zeiten.end());
    std::printf("%-32s median %7.3f ms   max %7.3f ms\n", name, zeiten[zeiten.size() / 2], zeiten.last());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    richteAnwendungEin(app);
    const qsizetype mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100;

    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("gross.txt"));
    {
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly) || f.write(deutscherText(qsizetype(mb * 1'000'000 / 1.07)).toUtf8()) < 0)
            return 1;
    }

    auto d = std::make_unique<ScriptedDialoge>();
    THauptfenster fenster({datei}, std::move(d));
    fenster.resize(1000, 750);
    fenster.show();
    bisRuhig();
    RichEdit *e = fenster.Editor();
    std::printf("page: %.1f million characters\n", e->textLength() / 1e6);

    tippen(e, "key press, no journal:");

    const QString basis = ordner.filePath(QStringLiteral("zustand"));
    Journal journal(fenster.seiten(), basis, {});
    journal.sichereJetzt();   // the page is modified from the typing above
    tippen(e, "key press, journal watching:");

    for (int runde = 1; runde <= 3; ++runde) {
        bisRuhig();
        const QString seite = journal.ordner() + QStringLiteral("/Editor0.seite");
        QFile::remove(seite);
        Waechter w;
        const double t0 = jetztMs();
        taste(e);   // the change; the journal follows when the page is quiet
        while (!QFile::exists(seite))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double geschrieben = jetztMs() - t0;
        const double nachher = taste(e);
        bisRuhig();
        std::printf("round %d: journal on disk after %7.1f ms (incl. %d ms quiet); freeze %6.1f ms; "
                    "next key press %6.1f ms\n",
                    runde, geschrieben, Journal::ruheMs, w.ende(), nachher);
    }
    return 0;
}

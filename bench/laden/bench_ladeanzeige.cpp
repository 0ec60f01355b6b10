// How long the window stands still while a step of a load runs on a thread
// of its own (imHintergrund), with the progress box over it:
//
//   QT_QPA_PLATFORM=offscreen bench_ladeanzeige [Runden]   (default 10)
//
// Each round runs a step of 800 ms (longer than the half second after which
// the progress box shows) and measures the longest gap between two ticks of
// a 10 ms timer of the window, i.e. the window's longest freeze. Prints each
// round, the median and the longest; the target is below 200 ms.

#include "../gemeinsam/Messhilfen.h"
#include "ImHintergrund.h"
#include "Ladeanzeige.h"

#include <QApplication>
#include <QMainWindow>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runden = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    QMainWindow fenster;
    fenster.resize(600, 400);
    fenster.show();

    std::vector<double> pausen;
    for (int runde = 0; runde < runden; ++runde) {
        double laengste = 0, letzterTick = jetztMs();
        QTimer uhr;
        QObject::connect(&uhr, &QTimer::timeout, [&] {
            const double jetzt = jetztMs();
            laengste = std::max(laengste, jetzt - letzterTick);
            letzterTick = jetzt;
        });
        uhr.start(10);
        Ladeanzeige anzeige(&fenster, QStringLiteral("groß.txt"));
        letzterTick = jetztMs();
        imHintergrund(
            anzeige, [] { QThread::msleep(Ladeanzeige::ab_ms + 300); return 0; }, 1000, 0.0, 1.0);
        laengste = std::max(laengste, jetztMs() - letzterTick);
        pausen.push_back(laengste);
        std::printf("Runde %2d: längste Pause des Fensters %.1f ms\n", runde + 1, laengste);
    }
    std::sort(pausen.begin(), pausen.end());
    std::printf("Median %.1f ms, längste %.1f ms (Ziel: unter 200 ms)\n", pausen[pausen.size() / 2], pausen.back());
    return 0;
}

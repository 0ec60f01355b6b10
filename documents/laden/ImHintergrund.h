#pragma once
// Runs one step of a load (reading a file, decoding its text) on a thread of
// its own while the window's event loop keeps running: the progress box of
// the load shows how far the step has probably come, the window repaints and
// answers, and nothing freezes however big the file is. The step must touch
// no widget and no object of the window; what it returns is handed back, and
// what it throws is thrown again here.

#include "Ladeanzeige.h"

#include <chrono>
#include <future>
#include <utility>

// erwartetMs: how long the step is likely to take (for the progress shown);
// von and bis place the step in the whole load as for Ladeanzeige::melde.
template <typename Schritt>
auto imHintergrund(Ladeanzeige &anzeige, Schritt schritt, qint64 erwartetMs, double von, double bis)
{
    auto ergebnis = std::async(std::launch::async, std::move(schritt));
    QElapsedTimer uhr;
    uhr.start();
    while (ergebnis.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready) {
        // Time-based progress that slows down towards the end instead of
        // standing still at 100 % when the step takes longer than expected.
        const double t = double(uhr.elapsed()) / double(qMax<qint64>(1, erwartetMs));
        const double anteil = t / (1.0 + t);
        anzeige.melde(qint64(anteil * 1000), 1000, von, bis);
    }
    auto wert = ergebnis.get();
    anzeige.pruefe();
    return wert;
}

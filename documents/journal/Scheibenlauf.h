#pragma once
// Scheibenlauf: a piece of work that runs in slices of time between the
// window's events, as if it ran on the window's thread. It runs on a helper
// thread of its own, but only while the window's thread waits for it in
// weiter(): so the work may read what belongs to the window's thread (a
// rich page's document) with nothing else touching it meanwhile, and its
// call stack stays where it was between slices.
//
// The work calls its stopping point (haltepunkt) often; once its slice is
// used up, the stopping point hands back to the window's thread and waits
// for the next slice. A run given up before its end (the thing it reads
// changed) ends at its stopping point with an exception that unwinds the
// work; the work must read nothing more then.

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class Scheibenlauf
{
public:
    using Haltepunkt = std::function<void()>;
    using Arbeit = std::function<void(const Haltepunkt &haltepunkt)>;

    explicit Scheibenlauf(Arbeit arbeit);
    // Gives the run up if it has not ended (see gibAuf()).
    ~Scheibenlauf();
    Scheibenlauf(const Scheibenlauf &) = delete;
    Scheibenlauf &operator=(const Scheibenlauf &) = delete;

    // Lets the work run until its first stopping point after dauer, or to
    // its end; true once it has ended. Throws again what the work threw.
    bool weiter(std::chrono::microseconds dauer);
    // Ends the run unfinished: the work unwinds from its stopping point now
    // (or never starts), and weiter() has nothing more to do.
    void gibAuf();

private:
    enum class Zustand { Wartet, Laeuft, Fertig };

    void arbeite();
    void halte();

    Arbeit m_arbeit;
    std::mutex m_sperre;
    std::condition_variable m_wechsel;
    Zustand m_zustand = Zustand::Wartet;
    bool m_aufgegeben = false;
    std::chrono::steady_clock::time_point m_scheibenEnde;
    std::exception_ptr m_fehler;
    std::thread m_faden;
};

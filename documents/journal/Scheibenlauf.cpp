#include "Scheibenlauf.h"

#include <utility>

namespace {

// Thrown at the stopping point of a run that was given up.
struct Aufgegeben
{
};

} // namespace

Scheibenlauf::Scheibenlauf(Arbeit arbeit)
    : m_arbeit(std::move(arbeit))
    , m_faden([this] { arbeite(); })
{
}

Scheibenlauf::~Scheibenlauf()
{
    gibAuf();
    m_faden.join();
}

void Scheibenlauf::arbeite()
{
    {
        std::unique_lock lock(m_sperre);
        m_wechsel.wait(lock, [this] { return m_zustand == Zustand::Laeuft; });
        if (m_aufgegeben) {
            m_zustand = Zustand::Fertig;
            m_wechsel.notify_all();
            return;
        }
    }
    std::exception_ptr fehler;
    try {
        m_arbeit([this] { halte(); });
    } catch (const Aufgegeben &) {
    } catch (...) {
        fehler = std::current_exception();
    }
    // What the work holds is given up here, while the window's thread still waits.
    m_arbeit = nullptr;
    std::lock_guard lock(m_sperre);
    m_fehler = fehler;
    m_zustand = Zustand::Fertig;
    m_wechsel.notify_all();
}

void Scheibenlauf::halte()
{
    // Read without the lock: only this thread runs while a slice lasts, and
    // the end was set before the slice began.
    if (std::chrono::steady_clock::now() < m_scheibenEnde)
        return;
    std::unique_lock lock(m_sperre);
    m_zustand = Zustand::Wartet;
    m_wechsel.notify_all();
    m_wechsel.wait(lock, [this] { return m_zustand == Zustand::Laeuft; });
    if (m_aufgegeben)
        throw Aufgegeben{};
}

bool Scheibenlauf::weiter(std::chrono::microseconds dauer)
{
    std::unique_lock lock(m_sperre);
    if (m_zustand == Zustand::Fertig)
        return true;
    m_scheibenEnde = std::chrono::steady_clock::now() + dauer;
    m_zustand = Zustand::Laeuft;
    m_wechsel.notify_all();
    m_wechsel.wait(lock, [this] { return m_zustand != Zustand::Laeuft; });
    if (m_zustand != Zustand::Fertig)
        return false;
    if (m_fehler)
        std::rethrow_exception(std::exchange(m_fehler, nullptr));
    return true;
}

void Scheibenlauf::gibAuf()
{
    std::unique_lock lock(m_sperre);
    if (m_zustand == Zustand::Fertig)
        return;
    m_aufgegeben = true;
    m_fehler = nullptr;
    m_zustand = Zustand::Laeuft;
    m_wechsel.notify_all();
    m_wechsel.wait(lock, [this] { return m_zustand == Zustand::Fertig; });
    m_fehler = nullptr;   // what a given-up run threw while unwinding matters no more
}

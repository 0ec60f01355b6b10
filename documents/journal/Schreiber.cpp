#include "Schreiber.h"

#include <sys/resource.h>
#include <unistd.h>

Schreiber::Schreiber()
    : m_faden([this] { arbeite(); })
{
}

Schreiber::~Schreiber()
{
    {
        std::lock_guard lock(m_sperre);
        m_ende = true;
    }
    m_neu.notify_all();
    m_faden.join();
}

void Schreiber::gib(std::function<void()> auftrag)
{
    {
        std::lock_guard lock(m_sperre);
        m_auftraege.push_back(std::move(auftrag));
    }
    m_neu.notify_one();
}

void Schreiber::warteBisLeer()
{
    std::unique_lock lock(m_sperre);
    m_leer.wait(lock, [this] { return m_auftraege.empty() && !m_laeuft; });
}

void Schreiber::arbeite()
{
    // The journal is background work: where the cores are busy, the
    // window's thread goes first. (On Linux the nice value is per thread.)
    ::setpriority(PRIO_PROCESS, ::gettid(), 10);
    std::unique_lock lock(m_sperre);
    for (;;) {
        m_neu.wait(lock, [this] { return m_ende || !m_auftraege.empty(); });
        if (m_auftraege.empty())
            return;   // ending, and nothing left to do
        std::function<void()> auftrag = std::move(m_auftraege.front());
        m_auftraege.pop_front();
        m_laeuft = true;
        lock.unlock();
        try {
            auftrag();
        } catch (...) {
            // Nothing to tell from here; the page is journaled again at its next change.
        }
        // The job's data (a snapshot of a page) is given up off the window's thread too.
        auftrag = nullptr;
        lock.lock();
        m_laeuft = false;
        if (m_auftraege.empty())
            m_leer.notify_all();
    }
}

#pragma once
// A thread of its own that runs jobs one after another, in the order they
// were given: the journal's writing happens here, off the window's thread.
// A job that throws is dropped (the next change writes the journal again).

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class Schreiber
{
public:
    Schreiber();
    ~Schreiber();   // runs the jobs still waiting, then ends the thread
    Schreiber(const Schreiber &) = delete;
    Schreiber &operator=(const Schreiber &) = delete;

    void gib(std::function<void()> auftrag);
    // Returns when every job given so far has run.
    void warteBisLeer();

private:
    void arbeite();

    std::mutex m_sperre;
    std::condition_variable m_neu;
    std::condition_variable m_leer;
    std::deque<std::function<void()>> m_auftraege;
    bool m_laeuft = false;   // a job is running
    bool m_ende = false;
    std::thread m_faden;
};

#pragma once
// An exclusive advisory lock (flock) on a lock file beside the file it guards,
// held for the object's lifetime. Running copies of the program take it before
// they change a shared file; the kernel releases it when a process dies, so a
// crashed copy never leaves a stale lock behind.

#include <QString>

class DateiSperre
{
public:
    // Waits up to wartezeitMs for the lock; gehalten() tells whether it was taken.
    DateiSperre(const QString &sperrDatei, int wartezeitMs);
    ~DateiSperre();
    DateiSperre(const DateiSperre &) = delete;
    DateiSperre &operator=(const DateiSperre &) = delete;

    bool gehalten() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

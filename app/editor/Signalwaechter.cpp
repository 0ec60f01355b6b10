/*
 * Carries SIGTERM and SIGHUP from the signal handler into the event loop: the handler sends the
 * signal number as one byte through a socket pair, and a notifier on the reading end lets lies()
 * hand it to the callback. The descriptors are shared by the whole process, so one object at a
 * time can use them.
 */
#include "Signalwaechter.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The pipe's two ends; the handler may use nothing but write().
int signalRohr[2] = {-1, -1};

extern "C" void beiSignal(int signal)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int gesichert = errno;
    const unsigned char nummer = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(signalRohr[1], &nummer, 1);
    errno = gesichert;
}

} // namespace

Signalwaechter::Signalwaechter(std::function<void(int)> wennSignal, QObject *parent)
    : QObject(parent)
    , m_wennSignal(std::move(wennSignal))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalRohr) != 0)
        return;
    m_melder = new QSocketNotifier(signalRohr[0], QSocketNotifier::Read, this);
    connect(m_melder, &QSocketNotifier::activated, this, &Signalwaechter::lies);

    struct sigaction aktion {};
    aktion.sa_handler = beiSignal;
    sigemptyset(&aktion.sa_mask);
    aktion.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &aktion, nullptr);
    ::sigaction(SIGHUP, &aktion, nullptr);
}

Signalwaechter::~Signalwaechter()
{
    // The default action comes back before the descriptors close, so the handler no longer runs
    // once they are gone.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(SIGTERM, &standard, nullptr);
    ::sigaction(SIGHUP, &standard, nullptr);
    delete m_melder;
    for (int &fd : signalRohr) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void Signalwaechter::lies()
{
    unsigned char nummer = 0;
    while (::read(signalRohr[0], &nummer, 1) == 1)
        m_wennSignal(nummer);
}

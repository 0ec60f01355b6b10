/*
 * Polls a non-blocking flock until it succeeds or the deadline passes; the descriptor reaches m_fd
 * only once locked, so gehalten() needs no flag of its own.
 */
#include "DateiSperre.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DateiSperre::DateiSperre(const QString &sperrDatei, int wartezeitMs)
{
    const QByteArray pfad = QFile::encodeName(sperrDatei);
    const int fd = ::open(pfad.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    QDeadlineTimer frist(wartezeitMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return;
        }
        // Checked after the attempt, so a wait of 0 still tries once.
        if ((errno != EWOULDBLOCK && errno != EINTR) || frist.hasExpired())
            break;
        QThread::msleep(10);
    }
    ::close(fd);
}

DateiSperre::~DateiSperre()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

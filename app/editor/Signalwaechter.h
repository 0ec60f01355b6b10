#pragma once
// Turns SIGTERM and SIGHUP into a call on the window's thread: the signal
// handler only writes one byte into a pipe (nothing else is safe there), and
// a socket notifier reads it in the event loop and runs wennSignal, which
// saves what must not be lost and ends the program.

#include <QObject>

#include <functional>

class QSocketNotifier;

class Signalwaechter : public QObject
{
    Q_OBJECT

public:
    explicit Signalwaechter(std::function<void(int signal)> wennSignal, QObject *parent = nullptr);
    ~Signalwaechter() override;

private:
    void lies();

    std::function<void(int)> m_wennSignal;
    QSocketNotifier *m_melder = nullptr;
};

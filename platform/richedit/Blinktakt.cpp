#include "Blinktakt.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QObject>
#include <QStyleHints>
#include <QThread>
#include <QTimerEvent>

namespace {

QList<QAbstractEventDispatcher::TimerInfo> timerVon(QObject &objekt)
{
    QAbstractEventDispatcher *verteiler = QAbstractEventDispatcher::instance(objekt.thread());
    return verteiler ? verteiler->registeredTimers(&objekt)
                     : QList<QAbstractEventDispatcher::TimerInfo>();
}

} // namespace

Blinktakt::Blinktakt(QObject &steuerung)
    : m_steuerung(steuerung)
{
}

void Blinktakt::vorDoppelklick()
{
    m_timerVorDoppelklick.clear();
    for (const auto &timer : timerVon(m_steuerung))
        m_timerVorDoppelklick.append(timer.timerId);
    m_seitDoppelklick.start();
}

bool Blinktakt::istBlinken(const QTimerEvent &ereignis) const
{
    int intervall = -1;
    for (const auto &timer : timerVon(m_steuerung))
        if (timer.timerId == ereignis.timerId())
            intervall = timer.interval;
    // The blink runs at half the flash time; the control restarts it when
    // the flash time changes.
    const QStyleHints &hinweise = *QGuiApplication::styleHints();
    if (intervall < 0 || intervall != hinweise.cursorFlashTime() / 2)
        return false;
    const int doppelklick = hinweise.mouseDoubleClickInterval();
    if (intervall != doppelklick)
        return true;
    // Both at the same interval: the triple-click timer is the one the last
    // double click started, and it runs once.
    const bool nachDoppelklick = m_seitDoppelklick.isValid() && m_seitDoppelklick.elapsed() < 2 * qint64(doppelklick) + 500;
    return !nachDoppelklick || m_timerVorDoppelklick.contains(ereignis.timerId());
}

#pragma once
// Blinktakt: tells the caret's blink apart from the other timer events of an
// editor's text control.
//
// The text control runs two timers of its own: the caret's blink (every half
// cursor flash time) and, for one double-click interval after a double
// click, the triple-click timer (a press at the same place while it runs
// selects the whole paragraph; the timer's own event stops it). Holding back
// the blink is harmless; holding back the other one would leave it running,
// and a later click would select a paragraph instead of placing the caret.

#include <QElapsedTimer>
#include <QList>

class QObject;
class QTimerEvent;

class Blinktakt
{
public:
    // steuerung: the text control whose timers are told apart; it outlives
    // this object.
    explicit Blinktakt(QObject &steuerung);

    // To be called when a double click is about to reach the control: a
    // timer it starts then is the triple-click timer, even where the blink
    // runs at the same interval.
    void vorDoppelklick();
    // Whether the event is the caret's blink.
    bool istBlinken(const QTimerEvent &ereignis) const;

private:
    QObject &m_steuerung;
    QList<int> m_timerVorDoppelklick;
    QElapsedTimer m_seitDoppelklick;
};

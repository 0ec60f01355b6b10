#pragma once
// Ladeanzeige: the progress of loading one file. A load that is still running
// after half a second shows a progress box over the window; while it is shown
// the event loop keeps running between the steps of the load, so the window
// repaints and answers, and the box, being modal, keeps the user's input away
// from the page that is still being filled. Quick loads show nothing; until
// the box comes, the window repaints between the steps and the user's input
// waits.
//
// The box has a cancel button; Escape and closing the box press it. The load
// is then asked to stop: the box stays (modal, saying that the load stops)
// until the load has given up at its next step, so nothing reaches the page
// while it is half filled. Others may ask a load to stop as well (closing the
// window while a file loads).

#include <QElapsedTimer>
#include <QString>

#include <exception>
#include <memory>

class QProgressDialog;
class QWidget;

// Thrown by Ladeanzeige::pruefe() once the load was asked to stop.
class LadenAbgebrochen : public std::exception
{
public:
    const char *what() const noexcept override { return "load cancelled"; }
};

class Ladeanzeige
{
public:
    Ladeanzeige(QWidget *fenster, const QString &dateiname);
    ~Ladeanzeige();
    Ladeanzeige(const Ladeanzeige &) = delete;
    Ladeanzeige &operator=(const Ladeanzeige &) = delete;

    // The load has done erledigt of gesamt units; von and bis place this step
    // in the whole load (fractions 0..1), e.g. decoding 0..0.1, filling 0.1..1.
    // Never throws: it may be called where stopping would leave things half done.
    void melde(qint64 erledigt, qint64 gesamt, double von = 0.0, double bis = 1.0);

    // Asks the load to stop at its next step.
    void brichAb();
    bool abgebrochen() const { return m_abgebrochen; }
    // Throws LadenAbgebrochen when the load was asked to stop: called by the
    // load between its steps, where stopping leaves nothing half done.
    void pruefe() const;

    // Whether the box has been shown (for tests and the benchmark).
    bool wurdeGezeigt() const { return m_gezeigt; }

    static constexpr int ab_ms = 500;

private:
    QWidget *m_fenster;
    QString m_text;
    QElapsedTimer m_uhr;
    std::unique_ptr<QProgressDialog> m_box;
    bool m_gezeigt = false;
    bool m_abgebrochen = false;
};

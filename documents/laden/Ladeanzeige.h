#pragma once
// Ladeanzeige: the progress of loading one file. A load that is still running
// after half a second shows a progress box over the window; while it is shown
// the event loop keeps running between the steps of the load, so the window
// repaints and answers, and the box, being modal, keeps the user's input away
// from the page that is still being filled. Quick loads show nothing; until
// the box comes, the window repaints between the steps and the user's input
// waits.

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

class Ladeanzeige
{
public:
    Ladeanzeige(QWidget *fenster, const QString &dateiname);
    ~Ladeanzeige();
    Ladeanzeige(const Ladeanzeige &) = delete;
    Ladeanzeige &operator=(const Ladeanzeige &) = delete;

    // The load has done erledigt of gesamt units; von and bis place this step
    // in the whole load (fractions 0..1), e.g. decoding 0..0.1, filling 0.1..1.
    void melde(qint64 erledigt, qint64 gesamt, double von = 0.0, double bis = 1.0);

    // Whether the box has been shown (for tests and the benchmark).
    bool wurdeGezeigt() const { return m_gezeigt; }

    static constexpr int ab_ms = 500;

private:
    QWidget *m_fenster;
    QString m_text;
    QElapsedTimer m_uhr;
    std::unique_ptr<QProgressDialog> m_box;
    bool m_gezeigt = false;
};

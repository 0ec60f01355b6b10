#include "Ladeanzeige.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {
constexpr int schritte = 1000;
}

Ladeanzeige::Ladeanzeige(QWidget *fenster, const QString &dateiname)
    : m_fenster(fenster)
    , m_text(QStringLiteral("„%1“ wird geladen …").arg(dateiname))
{
    m_uhr.start();
}

Ladeanzeige::~Ladeanzeige() = default;

void Ladeanzeige::melde(qint64 erledigt, qint64 gesamt, double von, double bis)
{
    if (!m_box) {
        if (m_uhr.elapsed() < ab_ms) {
            // Before the box: the window repaints and its timers run, while
            // the user's input waits until the load is done.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return;
        }
        m_box = std::make_unique<QProgressDialog>(m_text, QString(), 0, schritte, m_fenster);
        m_box->setObjectName(QStringLiteral("Ladeanzeige"));
        m_box->setWindowTitle(QStringLiteral("Laden"));
        m_box->setAccessibleName(m_text);
        m_box->setCancelButton(nullptr);
        m_box->setWindowModality(Qt::ApplicationModal);
        m_box->setMinimumDuration(0);
        m_box->setAutoClose(false);
        m_box->setAutoReset(false);
        m_box->show();
        m_gezeigt = true;
    }
    const double anteil = gesamt > 0 ? double(qBound<qint64>(0, erledigt, gesamt)) / double(gesamt) : 1.0;
    const int wert = qBound(0, int((von + (bis - von) * anteil) * schritte), schritte);
    // setValue of a modal box runs the event loop; run it also when the
    // value did not move, so the window answers between steps.
    if (wert != m_box->value())
        m_box->setValue(wert);
    else
        QCoreApplication::processEvents();
}

#include "Ladeanzeige.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>

#include <functional>

namespace {

constexpr int schritte = 1000;

// A progress box that never goes away by itself: Escape, closing it and its
// cancel button only ask the load to stop; the box goes with the load.
class Fortschrittsbox : public QProgressDialog
{
public:
    Fortschrittsbox(const QString &text, QWidget *fenster, std::function<void()> abbrechen)
        : QProgressDialog(text, QStringLiteral("Abbrechen"), 0, schritte, fenster)
        , m_abbrechen(std::move(abbrechen))
    {
        // The box's own reaction (reset and hide) would let the user's input
        // reach the page that is still being filled.
        // (QProgressDialog makes that connection by name.)
        disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
        connect(this, &QProgressDialog::canceled, this, [this] { m_abbrechen(); });
    }

    void reject() override { m_abbrechen(); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        m_abbrechen();
    }

private:
    std::function<void()> m_abbrechen;
};

} // namespace

Ladeanzeige::Ladeanzeige(QWidget *fenster, const QString &dateiname)
    : m_fenster(fenster)
    , m_text(QStringLiteral("„%1“ wird geladen …").arg(dateiname))
{
    m_uhr.start();
}

Ladeanzeige::~Ladeanzeige() = default;

void Ladeanzeige::brichAb()
{
    if (m_abgebrochen)
        return;
    m_abgebrochen = true;
    if (m_box) {
        const QString text = QStringLiteral("Das Laden wird abgebrochen …");
        m_box->setLabelText(text);
        m_box->setAccessibleName(text);
        if (auto *knopf = m_box->findChild<QPushButton *>())
            knopf->setEnabled(false);
    }
}

void Ladeanzeige::pruefe() const
{
    if (m_abgebrochen)
        throw LadenAbgebrochen();
}

void Ladeanzeige::melde(qint64 erledigt, qint64 gesamt, double von, double bis)
{
    if (!m_box) {
        if (m_uhr.elapsed() < ab_ms) {
            // Before the box: the window repaints and its timers run, while
            // the user's input waits until the load is done.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return;
        }
        m_box = std::make_unique<Fortschrittsbox>(m_text, m_fenster, [this] { brichAb(); });
        m_box->setObjectName(QStringLiteral("Ladeanzeige"));
        m_box->setWindowTitle(QStringLiteral("Laden"));
        m_box->setAccessibleName(m_text);
        if (auto *knopf = m_box->findChild<QPushButton *>())
            knopf->setAccessibleName(QStringLiteral("Laden abbrechen"));
        m_box->setWindowModality(Qt::ApplicationModal);
        m_box->setMinimumDuration(0);
        m_box->setAutoClose(false);
        m_box->setAutoReset(false);
        if (m_abgebrochen) {
            m_abgebrochen = false;
            brichAb();
        }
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

#include "DateiAblage.h"

#include <QChildEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QWidget>

DateiAblage::DateiAblage(Oeffnen oeffnen, Melden melden, QObject *parent)
    : QObject(parent), m_oeffnen(std::move(oeffnen)), m_melden(std::move(melden))
{
}

void DateiAblage::ueberwache(QWidget *widget)
{
    widget->setAcceptDrops(true);
    beobachteBaum(widget);
    spaeterNachVorn(widget);
}

void DateiAblage::beobachteBaum(QWidget *widget)
{
    // Installing again moves this filter to the front of the widget's list.
    widget->installEventFilter(this);
    for (QObject *kind : widget->children()) {
        if (kind->isWidgetType() && !static_cast<QWidget *>(kind)->isWindow())
            beobachteBaum(static_cast<QWidget *>(kind));
    }
}

void DateiAblage::spaeterNachVorn(QWidget *widget)
{
    // A scroll area installs its own filter on its viewport while it is being
    // built, after the viewport was announced as a new child. Filters run
    // newest first, so the filter is installed once more when construction
    // is over, to see drops before the editor would insert them as text.
    QPointer<DateiAblage> selbst(this);
    QTimer::singleShot(0, widget, [selbst, widget] {
        if (!selbst || widget->isWindow())
            return;
        selbst->beobachteBaum(widget);
    });
}

DateiAblage::Auswertung DateiAblage::werteAus(const QList<QUrl> &urls)
{
    Auswertung auswertung;
    QStringList meldungen;
    for (QUrl url : urls) {
        if (url.isLocalFile() && url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            url.setHost(QString());
        if (!url.isLocalFile() || !url.host().isEmpty()) {
            meldungen << QStringLiteral("„%1“ liegt nicht auf diesem Rechner. "
                                        "Nur Dateien auf diesem Rechner können geöffnet werden.")
                             .arg(url.toDisplayString());
            continue;
        }
        const QString pfad = url.toLocalFile();
        if (QFileInfo(pfad).isDir()) {
            meldungen << QStringLiteral("„%1“ ist ein Ordner und kann nicht geöffnet werden.").arg(pfad);
            continue;
        }
        auswertung.dateien << pfad;
    }
    auswertung.meldung = meldungen.join(QLatin1Char('\n'));
    return auswertung;
}

bool DateiAblage::nimmAblage(QDropEvent *event)
{
    // Never a move: the program the files come from would delete them.
    const Qt::DropActions moeglich = event->possibleActions();
    if (moeglich & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    else if (moeglich & Qt::LinkAction)
        event->setDropAction(Qt::LinkAction);
    else
        return false;
    event->accept();
    return true;
}

void DateiAblage::oeffneNaechste()
{
    if (!m_warteschlange.isEmpty()) {
        // The next turn is asked for only when this file is open, so a
        // message box shown while loading it never lets the next one start.
        m_oeffnen(m_warteschlange.takeFirst());
        QTimer::singleShot(0, this, &DateiAblage::oeffneNaechste);
        return;
    }
    m_laeuft = false;
    if (!m_meldungen.isEmpty()) {
        const QString text = m_meldungen.join(QLatin1Char('\n'));
        m_meldungen.clear();
        m_melden(text);
    }
}

bool DateiAblage::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        QObject *kind = static_cast<QChildEvent *>(event)->child();
        if (kind->isWidgetType() && !static_cast<QWidget *>(kind)->isWindow()) {
            beobachteBaum(static_cast<QWidget *>(kind));
            spaeterNachVorn(static_cast<QWidget *>(kind));
        }
        return false;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto *ablage = static_cast<QDropEvent *>(event);
        if (!ablage->mimeData() || !ablage->mimeData()->hasUrls())
            return false;    // text and other drags stay the widget's own
        if (!nimmAblage(ablage)) {
            ablage->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            const Auswertung auswertung = werteAus(ablage->mimeData()->urls());
            m_warteschlange << auswertung.dateien;
            if (!auswertung.meldung.isEmpty())
                m_meldungen << auswertung.meldung;
            if (!m_laeuft) {
                m_laeuft = true;
                QTimer::singleShot(0, this, &DateiAblage::oeffneNaechste);
            }
        }
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

#pragma once
// DateiAblage: files dropped on a window or an editor. An event filter that
// takes every drag that carries URLs and leaves all other drags (text moved
// inside an editor, for instance) to the widget below. Each dropped local file
// is handed to the opening callback, one call per file in the order of the
// drop; dropped folders and URLs that are not files on this computer are
// named in one German message to the message callback. A file dropped on an
// editor is opened, never inserted into its text.
//
// The drop is only ever taken as a copy, so the program that the files were
// dragged from never deletes them. The callbacks run from the event loop after
// the drop has finished, not inside it, so the drag source is never kept
// waiting by a long load or a message box; the files open one per turn of
// the event loop, so the window shows each new page while the next loads.
//
// The callbacks must not throw: exceptions must not cross Qt's event loop.
// Run them through the window's command dispatcher.
//
// The filter owns nothing but itself; it follows the widgets it watches.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QDropEvent;
class QMimeData;
class QWidget;

class DateiAblage : public QObject
{
    Q_OBJECT

public:
    using Oeffnen = std::function<void(const QString &pfad)>;
    using Melden = std::function<void(const QString &text)>;

    DateiAblage(Oeffnen oeffnen, Melden melden, QObject *parent = nullptr);

    // Takes file drops on widget and on every widget inside it, those added
    // later included (new pages and their editors, an editor's view rebuilt
    // when its mode changes). Separate windows inside it (dialogs) are left
    // alone. Calling it again for the same widget does no harm.
    void ueberwache(QWidget *widget);

    // What a drop of these URLs does: the local files to open, in order, and
    // the German message for everything else (empty when all are files).
    struct Auswertung {
        QStringList dateien;
        QString meldung;
    };
    static Auswertung werteAus(const QList<QUrl> &urls);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void beobachteBaum(QWidget *widget);
    void spaeterNachVorn(QWidget *widget);
    bool nimmAblage(QDropEvent *event);
    void oeffneNaechste();

    Oeffnen m_oeffnen;
    Melden m_melden;
    // Dropped files not opened yet, and the messages to give after them.
    QStringList m_warteschlange;
    QStringList m_meldungen;
    bool m_laeuft = false;
};

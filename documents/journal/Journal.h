#pragma once
// Journal: keeps the unsaved work of every modified page on disk, so that a
// crash, a kill, a power cut or the end of the session loses nothing. Each
// modified page is written to a journal file of its own in this run's folder
// (Lauf) within a few seconds of its last change: on the window's thread only
// a snapshot is taken (a plain page's text is shared, not copied), the
// writing runs on a thread of its own. A page that is saved, undone to its
// saved state or closed loses its journal; a normal end of the program removes
// the run's folder. sichereJetzt() writes everything at once and waits for it
// (before the program ends on a signal or with the session).
//
// Watches the page model for pages coming and going; holds no page itself.

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class Dokument;
class Lauf;
class Schreiber;
class Seiten;
struct JournalEintrag;

class Journal : public QObject
{
    Q_OBJECT

public:
    // A change is journaled once the page has been quiet this long, and at
    // the latest this long after the change that made it dirty.
    static constexpr int ruheMs = 1000;
    static constexpr int spaetestensMs = 4000;

    // Makes this run's folder below basis (journalOrdner() in the program);
    // throws Fehler when it cannot be made. meldeFehler tells the user of the
    // first journal that cannot be written (once a run).
    Journal(Seiten &seiten, const QString &basis, std::function<void(const QString &)> meldeFehler,
            QObject *parent = nullptr);
    ~Journal() override;

    // Writes the journals of all pages changed since they were last
    // journaled, and waits until they are on disk.
    void sichereJetzt();

    // The pages of runs that did not end, read from their journals; the
    // folders stay locked by this journal until uebernimm() or legeBeiseite().
    QList<JournalEintrag> verwaisteSeiten();
    // The pages read were restored (and journaled again in this run): their
    // old folders go.
    void uebernimm();
    // The user does not want them now: kept until the next start, then removed.
    void legeBeiseite();

    QString ordner() const;

private:
    void beobachte(Dokument *d);
    void markiere(const QString &editorName);
    void journaliere();
    void entferne(const QString &editorName);
    QString dateiFuer(const QString &editorName) const;

    Seiten &m_seiten;
    std::unique_ptr<Lauf> m_lauf;
    std::unique_ptr<Schreiber> m_schreiber;
    std::function<void(const QString &)> m_meldeFehler;
    bool m_fehlerGemeldet = false;
    QSet<QString> m_geaendert;   // editor names of pages changed since their last journal
    QSet<QString> m_journaliert; // editor names of pages that have a journal
    QTimer m_ruhe;
    QTimer m_spaetestens;
    std::vector<std::unique_ptr<Lauf>> m_verwaiste;
};

#pragma once
// Journal: keeps the unsaved work of every modified page on disk, so that a
// crash, a kill, a power cut or the end of the session loses nothing. Each
// modified page is written to a journal file of its own in this run's folder
// (Lauf) within a few seconds of its last change: on the window's thread only
// a snapshot is taken (a plain page's text is shared, not copied), or a rich
// page's RTF is written in slices between the window's events (begun again
// when the page changes meanwhile); the file is written on a thread of its own. A page that is saved, undone to its
// saved state or closed loses its journal; a normal end of the program removes
// the run's folder, but for the pages whose save the user cancelled on Quit. sichereJetzt() writes everything at once and waits for it
// (before the program ends on a signal or with the session).
//
// Watches the page model for pages coming and going; holds no page itself.

#include "Dokument.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class Lauf;
class RtfInScheiben;
class Schreiber;
class Seiten;
struct JournalEintrag;
struct JournalKopf;

class Journal : public QObject
{
    Q_OBJECT

public:
    // A change is journaled once the page has been quiet this long, and at
    // the latest this long after the change that made it dirty.
    static constexpr int ruheMs = 1000;
    static constexpr int spaetestensMs = 4000;
    // A rich page changed on and on, so that its RTF written in slices never
    // got complete, is written at once (freezing the window briefly) when
    // its oldest change not journaled is this old.
    static constexpr int ueberfaelligMs = 15'000;
    // A rich page up to this many characters has its RTF written at once:
    // that takes a few milliseconds, and typing on cannot put its journal
    // off as it does a run in slices.
    static constexpr int sofortBisZeichen = 100'000;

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
    // A page read from the journal file datei was brought back as the page
    // of editorName: the file becomes that page's journal in this run's
    // folder (moved, not copied: nothing needs space). False when it cannot
    // be moved; the old folders then stay (uebernimm()).
    bool uebernimmSeite(const QString &datei, const QString &editorName);
    // The pages read were restored: their old folders go, unless a page's
    // journal could not be taken over; then they stay for the next start.
    void uebernimm();
    // The user does not want them now: kept as they are, and offered again
    // at the next start.
    void legeBeiseite();

    QString ordner() const;

private:
    void beobachte(Dokument *d);
    void markiere(const QString &editorName);
    // sofort: rich pages' RTF is written at once, not in slices; nur: only
    // these pages.
    void journaliere(bool sofort = false, const QSet<QString> *nur = nullptr);
    bool istGeaendert(const QString &editorName) const;
    bool ueberfaellig(const QString &editorName) const;
    void beginneRtf(const QString &editorName, const Dokument &d, const JournalKopf &kopf);
    void beendeRtf(const QString &editorName);
    void schreibe(const QString &editorName, const JournalKopf &kopf, std::shared_ptr<const Dokument::Inhalt> inhalt);
    void meldeEinmal(const QString &text);
    void entferne(const QString &editorName);
    QString dateiFuer(const QString &editorName) const;

    Seiten &m_seiten;
    std::unique_ptr<Lauf> m_lauf;
    std::unique_ptr<Schreiber> m_schreiber;
    std::function<void(const QString &)> m_meldeFehler;
    bool m_fehlerGemeldet = false;
    QSet<QString> m_geaendert;   // editor names of pages changed since their last journal
    QSet<QString> m_journaliert; // editor names of pages that have a journal
    QHash<QString, QElapsedTimer> m_offenSeit;   // since the oldest change not journaled, per page
    QHash<QString, QPointer<RtfInScheiben>> m_rtfLaeufe;   // rich pages whose RTF is being written
    QTimer m_ruhe;
    QTimer m_spaetestens;
    std::vector<std::unique_ptr<Lauf>> m_verwaiste;
    bool m_uebernahmeUnvollstaendig = false;
};

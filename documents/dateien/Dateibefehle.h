#pragma once
// The file commands of the window: binding a new page to its file and loading
// it, saving, saving under a new name, saving all, closing a page and
// quitting, and noticing files that other programs changed. What each page
// knows about its file is its Dokument (Seiten); these commands ask the
// user, pick the page and hand the work to the Dokument. They reach the
// window only through the callbacks they are given.
//
// Saving never loses data: the file is replaced safely, a character the
// file's encoding cannot hold is never replaced silently, formatting that a
// plain-text file cannot keep is only dropped after a question, and a file
// that another program changed since it was loaded or saved is only
// overwritten after a question. A save that the user declines at such a
// question throws SpeichernAbgelehnt, which ends the command (and a Close,
// Quit or Save All around it) without an error box.

#include "Dialoge.h"
#include "RichEdit.h"
#include "TextCodec.h"

#include "Dateiidentitaet.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class Dokument;
class Journal;
class Ladeanzeige;
class Seiten;

class SpeichernAbgelehnt : public std::exception
{
public:
    const char *what() const noexcept override { return "save declined"; }
};

class Dateibefehle
{
public:
    struct Fenster {
        std::function<void(const QString &)> offnen;   // the window's Offnen
        std::function<void()> schliessen;              // closes the main window
        std::function<void()> statusupdate;
        // Runs a command once the event being handled is done, through the
        // window's dispatcher (errors shown there); without it, a timer.
        std::function<void(std::function<void()>)> spaeter;
    };

    Dateibefehle(Seiten &seiten, Dialoge &dialoge, Fenster fenster);

    // The file binding of a page just made for pfad (the current page):
    // document, caption, mode, content; a failed load shows the warning.
    // A load the user cancels (Escape or the box's button) leaves the page
    // empty, untitled and unmodified.
    void binde(RichEdit &editor, const QString &pfad);

    // Whether a file is being loaded into a page. Meanwhile the window's
    // event loop runs inside the load: Close and Quit (also the window's
    // close) stop the load and run once it has ended; Save, Save As, Save
    // All, Open and the system files do nothing.
    bool laedt() const { return !m_ladungen.empty(); }

    void oeffnen();              // the open dialog, then Offnen
    void systemdateien();        // the six system files
    void speichern();            // Save
    void speichernAls();         // Save As
    void speichernAlle();        // Save All: the modified pages
    void schliessen();           // Close
    void beenden();              // Quit: offers to save each modified page
    bool beendet() const { return m_beendet; }

    // The current page's file as it is on disk now (the page became
    // active): an unmodified page whose file another program changed offers
    // to load it again, once per change; a file that vanished is said once.
    // One stat call; nothing is read unless the user asks for it.
    void pruefeAenderungVonAussen();
    // The same for every page, the current one first (the window became
    // active: the user may have changed any of the files meanwhile). One
    // stat call per page with a file.
    void pruefeAlleAufAenderungVonAussen();

    bool hatDatei(const RichEdit &editor) const;

    // After a run that did not end: offers to bring back the unsaved pages
    // its journal kept, each bound to its file or untitled, marked modified;
    // nothing is written to the files themselves. "Nein" keeps them until
    // the next start.
    void bieteWiederherstellungAn(Journal &journal);

private:
    void lade(Dokument &d);
    // Loads the page's file (bound already): a failure shows the warning and
    // leaves the page bound; a cancelled load leaves it empty, untitled, in
    // the mode warText. Not modified afterwards either way.
    void ladeSeite(Dokument &d, bool warText);
    // Close or Quit while a file loads: every load is asked to stop, the
    // command runs once none is left.
    void brichLadenAb();
    void nachDemLaden();
    // Asks before writing onto the page's own file when another program
    // changed it since the last load or save.
    void pruefeVorDemUeberschreiben(const Dokument &d, const QString &pfad);
    void schreibe(Dokument &d, const QString &pfad);
    // Writes the page as plain text into the local file ziel; asks before
    // falling back to UTF-8 for a character the file's encoding cannot hold.
    // Returns the format written.
    TextFormat alsText(Dokument &d, const QString &ziel);
    void waehleSeite(int index);
    bool frage(MeldungsArt art, const QString &text);

    Seiten &m_seiten;
    Dialoge &m_dialoge;
    Fenster m_fenster;
    QString m_letzterOeffnenName;
    QString m_letzterSpeichernName;
    int m_letzterFilter = 1;
    bool m_beendet = false;
    bool m_prueftGerade = false;
    void pruefeSeiteAufAenderung(int index);
    // Whether the file's present state is what a save of this program wrote
    // (another page saved onto the same file): the questions then say so
    // instead of blaming another program.
    bool vonUnsGeschrieben(const Dokument &d, const std::optional<Dateiidentitaet> &jetzt) const;

    QHash<QString, Dateiidentitaet> m_geschrieben;   // local path -> identity after our last save there

    std::vector<Ladeanzeige *> m_ladungen;   // the loads running, innermost last
    bool m_ladenAbgebrochen = false;         // a load was cancelled (ends the system files)
    bool m_beendenDanach = false;            // Quit asked for during a load
    QPointer<RichEdit> m_schliessenDanach;   // Close asked for during a load, of this page
};

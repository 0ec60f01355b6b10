#pragma once
// The file commands of the window: binding a new page to its file and loading
// it, saving, saving under a new name, saving all, closing a page and
// quitting. Holds, for every page, whether it has a file and how its plain
// text was encoded, so that saving writes back the same kind of bytes.
// Works on the page model, asks through the dialogs and reaches the window
// only through the callbacks it is given.
//
// Saving never loses data: the file is replaced atomically, a character the
// file's encoding cannot hold is never replaced silently, and formatting that
// a plain-text file cannot keep is only dropped after a question. A save that
// the user declines at such a question throws SpeichernAbgelehnt, which ends
// the command (and a Close, Quit or Save All around it) without an error box.

#include "Dialoge.h"
#include "TextCodec.h"

#include <QHash>
#include <QStringList>
#include <QString>

#include <exception>
#include <functional>

class RichEdit;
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
    };

    Dateibefehle(Seiten &seiten, Dialoge &dialoge, Fenster fenster);

    // The file binding of a page just made for pfad (the current page):
    // list entry, caption, mode, content; a failed load shows the warning.
    void binde(RichEdit &editor, const QString &pfad);
    // An untitled page just made.
    void bindeUnbenannt(RichEdit &editor);

    void oeffnen();              // the open dialog, then Offnen
    void systemdateien();        // the six system files
    void speichern();            // Save
    void speichernAls();         // Save As
    void speichernAlle();        // Save All: the modified pages
    void schliessen();           // Close
    void beenden();              // Quit: offers to save each modified page
    bool beendet() const { return m_beendet; }

    bool hatDatei(const RichEdit &editor) const;

private:
    struct Seitendatei {
        bool gebunden = false;
        TextFormat format;       // of the plain text read or last written
        bool gemischteEnden = false;
        QStringList rtfNichtBehalten;   // what reading the RTF file had to drop
    };

    Seitendatei &datei(const RichEdit &editor);
    void lade(RichEdit &editor, const QString &pfad);
    void schreibe(RichEdit &editor, const QString &pfad);
    // Writes the page as plain text into the local file ziel, encoded while
    // it is written; asks before falling back to UTF-8 for a character the
    // file's encoding cannot hold, and records that in d.
    void alsText(RichEdit &editor, Seitendatei &d, const QString &ziel);
    QByteArray alsRtf(RichEdit &editor);
    void fertigGespeichert(RichEdit &editor, const QString &pfad);
    void waehleSeite(int index);
    bool frage(MeldungsArt art, const QString &text);

    Seiten &m_seiten;
    Dialoge &m_dialoge;
    Fenster m_fenster;
    QHash<QString, Seitendatei> m_dateien;   // by editor name
    QString m_letzterOeffnenName;
    QString m_letzterSpeichernName;
    int m_letzterFilter = 1;
    bool m_beendet = false;
};

#pragma once
// The program's dialogs behind one interface: message boxes, the error box and
// the common dialogs. The window uses QtDialoge; tests give it a
// ScriptedDialoge that answers from a script and records what was asked.

#include <QFlags>
#include <QFont>
#include <QString>

#include <optional>

// Warnung: "Warnung" with an exclamation icon; Bestaetigung: "Bestätigen"
// with a question mark; ProgrammWarnung and ProgrammFrage: captioned with the
// program's name ("Tarvek Pagolin 1"), with an exclamation or question icon.
enum class MeldungsArt { Warnung, Bestaetigung, ProgrammWarnung, ProgrammFrage };

enum class Knopf { Keiner = 0, Ja = 1, Nein = 2, OK = 4 };
Q_DECLARE_FLAGS(Knoepfe, Knopf)
Q_DECLARE_OPERATORS_FOR_FLAGS(Knoepfe)

class Dialoge
{
public:
    virtual ~Dialoge() = default;

    // A modal message box of the given kind ("Warnung" / "Bestätigen").
    // Returns the button pressed; closing the box by its title bar gives
    // Knopf::Keiner, which every caller treats as "no". The default button is
    // standard when given, else "OK" when offered, else "&Ja".
    virtual Knopf meldung(MeldungsArt art, const QString &text, Knoepfe knoepfe, Knopf standard = Knopf::Keiner) = 0;

    // The program's error box: caption "Tarvek Pagolin 1", error icon, "OK".
    // The text is shown as given; callers use mitSchlusspunkt() first.
    virtual void fehlerBox(const QString &text) = 0;

    // The open dialog ("*.txt  (Textdateien)", "*.* (Alle Dateien)"), starting
    // with the given name; accepts names that do not exist. Empty on cancel.
    virtual std::optional<QString> oeffnenDialog(const QString &startName) = 0;

    // The save dialog ("*.txt (Textdatei)" = filter 1, "*.rtf (Rich Text
    // Format)" = filter 2), starting with the given name and filter; the folder
    // must exist, an existing file is replaced without a question, and no
    // extension is appended. Empty on cancel.
    struct SpeicherWahl {
        QString name;
        int filter = 1;
    };
    virtual std::optional<SpeicherWahl> speichernDialog(const QString &startName, int filter) = 0;

    // The font dialog, starting from the given font. Empty on cancel.
    virtual std::optional<QFont> schriftDialog(const QFont &start) = 0;
};

// The error box's full-stop rule: a full stop is appended when the text's
// last character has a code above that of the full stop.
QString mitSchlusspunkt(const QString &text);

// Caption of a message box of the given kind.
QString meldungsTitel(MeldungsArt art);

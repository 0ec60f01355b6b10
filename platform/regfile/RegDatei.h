#pragma once
// The text of a registry-export file ("REGEDIT4" syntax) as a list of entries:
// key lines "[HKEY_CURRENT_USER\...]", value lines ("Name"="text",
// "Name"=dword:0000000c, "Name"=hex(2):41,00, "Name"=hex:..., @=...,
// "Name"=-), and everything else (header, comments, blank lines, lines it does
// not understand). Every entry keeps its original text, so writing the file
// back changes only the values that were set; nothing else moves or is lost.
//
// Key paths and value names compare without regard to case, as the registry
// does. When a key or a value occurs more than once, the last one counts.

#include "RegWert.h"

#include <QString>
#include <vector>

class RegDatei
{
public:
    // Parses any text; lines that are not understood are kept as they are.
    static RegDatei parse(const QString &text);

    // The file's text: unchanged entries exactly as read.
    QString text() const;

    bool hatSchluessel(const QString &schluessel) const;
    RegFund wert(const QString &schluessel, const QString &name) const;

    // Adds "[schluessel]" at the end when no such key line exists.
    void legeSchluesselAn(const QString &schluessel);
    // Sets the value: replaces the line that holds it now, or adds a line at the
    // end of the key's last block (adding the key if needed).
    void setzeWert(const QString &schluessel, const QString &name, const RegWert &wert);

    // The text of one value line as this class writes it, without line end.
    QString wertZeile(const QString &name, const RegWert &wert) const;

private:
    enum class Art { Sonstiges, Schluessel, Wert };
    struct Eintrag
    {
        QString roh;          // the original text, line ends included
        Art art = Art::Sonstiges;
        QString schluessel;   // key path of a key line
        QString name;         // value name of a value line ("" for @)
        RegFund fund;         // what a value line holds
        bool offen = false;   // hex data that ends the file with a continuation backslash
    };

    static Eintrag parseZeile(const QString &logisch, const QString &roh, bool unicodeHex);
    // Index of the key line whose block holds value line i, or -1.
    qsizetype letzterWertIndex(const QString &schluessel, const QString &name) const;
    qsizetype letzterSchluesselIndex(const QString &schluessel) const;
    QString zeilenEndeVon(const Eintrag &e) const;
    void sichereZeilenEndeAmSchluss();

    std::vector<Eintrag> m_eintraege;
    QString m_zeilenEnde = QStringLiteral("\n");
    // Files that begin "Windows Registry Editor Version 5.00" keep text in hex
    // data as UTF-16LE; REGEDIT4 files keep it as 8-bit text (here UTF-8).
    bool m_unicodeHex = false;
};

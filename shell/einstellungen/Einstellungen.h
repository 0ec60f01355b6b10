#pragma once
// Einstellungen: the program's settings store. It keeps named text values per
// key, with the value semantics of a registry key read and written through an
// INI-style interface (a section names a sub-key, "" the store's own key).
//
// The values live in a registry-export text file under the user's config
// folder: key path "Software\Tarvek\Pagolin1" is the file
// $XDG_CONFIG_HOME/Tarvek/Pagolin1.reg (default ~/.config/...), holding the key
// line [HKEY_CURRENT_USER\Software\Tarvek\Pagolin1] and its values.
//
// Nothing is cached: every read reads the file anew, every write re-reads it,
// changes one value and replaces the file atomically under a lock, so several
// running copies share the values and the last write wins. A missing,
// unreadable or damaged file gives the defaults; lines the store does not
// understand are kept when it rewrites the file.
//
// Only a regular file of at most 1 MB is read. Anything else under the name
// (a named pipe, a link to a device, a folder, a huge file) counts as a
// damaged store: reads give the defaults at once, writes fail and leave it
// alone, and the hinweis callback is told so once, in German.

#include <QString>

#include <functional>

class Einstellungen
{
public:
    // Opens the store on a key path such as "Software\\Tarvek\\Pagolin1" and
    // creates its file on first use. Never throws; a store that cannot be
    // created gives the defaults on reading.
    // hinweis receives, at most once in the store's life, the German text
    // that says the file is damaged and left alone.
    using Hinweis = std::function<void(const QString &text)>;
    explicit Einstellungen(const QString &keyPath, Hinweis hinweis = {});

    // The text of a value; def when the key or value is missing, "" when it
    // is empty. Throws Fehler "Ungültiger Datentyp für '<name>'" for a value
    // that is not text.
    QString ReadString(const QString &section, const QString &name, const QString &def) const;
    // The value's text read as a number (see registryZahl); def when it is
    // missing or not a number. Throws as ReadString does.
    qint32 ReadInteger(const QString &section, const QString &name, qint32 def) const;
    // Sets a text value. Throws Fehler "Erzeugung von Schlüssel <section>
    // misslungen" when the store's folder cannot be made, "Konnte Daten für
    // '<name>' nicht setzen" when the file cannot be written; the value then
    // keeps what it held.
    void WriteString(const QString &section, const QString &name, const QString &value);
    // WriteString with the decimal text of the number.
    void WriteInteger(const QString &section, const QString &name, qint32 value);

    QString filePath() const { return m_pfad; }

private:
    QString schluessel(const QString &section) const;
    // Says once that the file is damaged, for a state of leseRegDatei().
    void meldeZustand(int zustand) const;

    QString m_keyPath;
    QString m_pfad;
    Hinweis m_hinweis;
    mutable bool m_gemeldet = false;
};

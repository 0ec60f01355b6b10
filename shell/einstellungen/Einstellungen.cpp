/*
 * Maps a registry-style key path to one file and reads or changes single values in it. Each access
 * goes through leseRegDatei() or aendereRegDatei(), so the object itself holds only the paths, the
 * callback and the flag that a damaged file was reported. The integer methods are built on the
 * string methods and share their errors. Reads fall back to the caller's default, while a failed
 * write throws Fehler.
 */
#include "Einstellungen.h"

#include "Fehler.h"
#include "RegDateiZugriff.h"
#include "RegistryZahl.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

QString configOrdner()
{
    // The XDG base directory rules: only an absolute XDG_CONFIG_HOME counts.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

// "Software\Tarvek\Pagolin1" -> <config>/Tarvek/Pagolin1.reg
QString dateiFuer(const QString &keyPath)
{
    QStringList teile = keyPath.split(u'\\', Qt::SkipEmptyParts);
    if (!teile.isEmpty() && teile.first().compare(u"Software", Qt::CaseInsensitive) == 0)
        teile.removeFirst();
    // A slash within a part would add a folder level: "a/b" becomes "a_b".
    for (QString &t : teile)
        t.replace(u'/', u'_');
    // As path components these names would point to the same or the parent folder, so ".." becomes
    // "_.." and the file stays below the config folder.
    for (QString &t : teile)
        if (t == u"." || t == u"..")
            t = u'_' + t;
    // Reached for an empty key path or for "Software" alone, which would otherwise leave no file
    // name.
    if (teile.isEmpty())
        teile = {QStringLiteral("Einstellungen")};
    return configOrdner() + u'/' + teile.join(u'/') + QStringLiteral(".reg");
}

} // namespace

Einstellungen::Einstellungen(const QString &keyPath, Hinweis hinweis)
    : m_keyPath(keyPath), m_pfad(dateiFuer(keyPath)), m_hinweis(std::move(hinweis))
{
    // Create the key on first use, as the registry would; failures stay silent.
    if (!QFileInfo::exists(m_pfad)) {
        const QString s = schluessel(QString());
        aendereRegDatei(m_pfad, [&s](RegDatei &d) { d.legeSchluesselAn(s); }, 1000);
    }
}

// Takes an int so that the header need not know RegGelesen. States other than the two below leave
// grund empty and are passed over in silence.
void Einstellungen::meldeZustand(int zustand) const
{
    QString grund;
    if (zustand == RegGelesen::KeineDatei)
        grund = QStringLiteral("Die Einstellungsdatei „%1“ ist keine gewöhnliche Datei.");
    else if (zustand == RegGelesen::ZuGross)
        grund = QStringLiteral("Die Einstellungsdatei „%1“ ist größer als 1 MB und damit beschädigt.");
    if (grund.isEmpty() || m_gemeldet || !m_hinweis)
        return;
    // Set before the callback runs, so a callback that reads the store again does not report a
    // second time. It is mutable because reading is const.
    m_gemeldet = true;
    m_hinweis(grund.arg(m_pfad)
              + QStringLiteral("\nSie wird weder gelesen noch geändert; es gelten die Standardeinstellungen, "
                               "und eine gewählte Schrift wird nicht gespeichert."));
}

// Uses the key path as given, "Software" included, unlike the file name. Section "Druck" gives
// HKEY_CURRENT_USER\Software\Tarvek\Pagolin1\Druck.
QString Einstellungen::schluessel(const QString &section) const
{
    QString s = QStringLiteral("HKEY_CURRENT_USER\\") + m_keyPath;
    if (!section.isEmpty())
        s += u'\\' + section;
    return s;
}

QString Einstellungen::ReadString(const QString &section, const QString &name, const QString &def) const
{
    const RegGelesen g = leseRegDatei(m_pfad);
    if (g.zustand != RegGelesen::Gelesen) {
        meldeZustand(g.zustand);
        return def;
    }
    const RegFund f = g.datei.wert(schluessel(section), name);
    if (f.zustand != RegFund::Da)
        return def;
    // Tested before the type, so a value without data reads as empty text whatever its type,
    // instead of throwing.
    if (f.wert.daten.isEmpty())
        return QString();
    if (!f.wert.istText())
        throw Fehler(QStringLiteral("Ungültiger Datentyp für '%1'").arg(name));
    return f.wert.textBisNul();
}

qint32 Einstellungen::ReadInteger(const QString &section, const QString &name, qint32 def) const
{
    // The caller's def is applied only after the conversion, so one fallback serves both missing
    // values and text that is no number.
    const QString text = ReadString(section, name, QString());
    return registryZahl(text).value_or(def);
}

void Einstellungen::WriteString(const QString &section, const QString &name, const QString &value)
{
    // Key lines and values are stored as lines of text: a line break would split the entry, and a
    // "]" in the section would end the key name early. Both are refused before the file is
    // touched.
    const auto enthaeltZeilenende = [](const QString &t) {
        return t.contains(u'\n') || t.contains(u'\r');
    };
    if (enthaeltZeilenende(section) || section.contains(u']'))
        throw Fehler(QStringLiteral("Erzeugung von Schlüssel %1 misslungen").arg(section));
    if (enthaeltZeilenende(name))
        throw Fehler(QStringLiteral("Konnte Daten für '%1' nicht setzen").arg(name));
    const QString s = schluessel(section);
    const RegAenderung r = aendereRegDatei(
        m_pfad, [&](RegDatei &d) { d.setzeWert(s, name, RegWert::text(value)); });
    switch (r) {
    case RegAenderung::Geschrieben:
        return;
    case RegAenderung::OrdnerFehlt:
        throw Fehler(QStringLiteral("Erzeugung von Schlüssel %1 misslungen").arg(section));
    case RegAenderung::ZuGross:
        throw Fehler(QStringLiteral("Konnte Daten für '%1' nicht setzen: die Einstellungsdatei „%2“ würde "
                                    "größer als 1 MB und könnte dann nicht mehr gelesen werden. Sie bleibt, wie sie ist")
                         .arg(name, m_pfad));
    // These failures share the general message thrown after the switch.
    case RegAenderung::NichtGesperrt:
    case RegAenderung::Unlesbar:
    case RegAenderung::NichtGesichert:
    case RegAenderung::Schreibfehler:
        break;
    }
    throw Fehler(QStringLiteral("Konnte Daten für '%1' nicht setzen").arg(name));
}

void Einstellungen::WriteInteger(const QString &section, const QString &name, qint32 value)
{
    WriteString(section, name, QString::number(value));
}

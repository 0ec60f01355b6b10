#include "RegDateiZugriff.h"

#include "DateiSperre.h"
#include "RegKodierung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

struct Rohdaten
{
    RegGelesen::Zustand zustand = RegGelesen::Fehlt;
    QByteArray bytes;
};

Rohdaten leseBytes(const QString &pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        const bool fehlt = !QFileInfo::exists(pfad) && !QFileInfo(pfad).isSymLink();
        return {fehlt ? RegGelesen::Fehlt : RegGelesen::Unlesbar, {}};
    }
    Rohdaten r{RegGelesen::Gelesen, f.readAll()};
    if (f.error() != QFileDevice::NoError)
        return {RegGelesen::Unlesbar, {}};
    return r;
}

bool schreibeAtomar(const QString &pfad, const QByteArray &bytes)
{
    QSaveFile f(pfad);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Without commit() the temporary file is discarded and the old file stays.
    if (f.write(bytes) != bytes.size())
        return false;
    return f.commit();
}

// Copies the original bytes to a backup name not in use yet (or already
// holding exactly these bytes).
bool sichere(const QString &pfad, const QByteArray &bytes)
{
    for (int n = 1; n < 1000; ++n) {
        const QString name = pfad + (n == 1 ? QStringLiteral(".bak") : QStringLiteral(".bak%1").arg(n));
        const Rohdaten vorhanden = leseBytes(name);
        if (vorhanden.zustand == RegGelesen::Gelesen && vorhanden.bytes == bytes)
            return true;
        if (vorhanden.zustand == RegGelesen::Fehlt)
            return schreibeAtomar(name, bytes);
    }
    return false;
}

} // namespace

RegGelesen leseRegDatei(const QString &pfad)
{
    const Rohdaten roh = leseBytes(pfad);
    RegGelesen g;
    g.zustand = roh.zustand;
    if (roh.zustand == RegGelesen::Gelesen)
        g.datei = RegDatei::parse(regTextAusBytes(roh.bytes).text);
    return g;
}

RegAenderung aendereRegDatei(const QString &pfad, const std::function<void(RegDatei &)> &aendern,
                             int sperrWartezeitMs)
{
    if (!QDir().mkpath(QFileInfo(pfad).absolutePath()))
        return RegAenderung::OrdnerFehlt;
    DateiSperre sperre(pfad + QStringLiteral(".lock"), sperrWartezeitMs);
    if (!sperre.gehalten())
        return RegAenderung::NichtGesperrt;

    const Rohdaten roh = leseBytes(pfad);
    if (roh.zustand == RegGelesen::Unlesbar)
        return RegAenderung::Unlesbar;
    const RegText alt = regTextAusBytes(roh.bytes);
    RegDatei datei = RegDatei::parse(alt.text);
    aendern(datei);

    const QByteArray neu = regBytesAusText(datei.text(), alt.utf8Bom);
    if (roh.zustand == RegGelesen::Gelesen && neu == roh.bytes)
        return RegAenderung::Geschrieben;
    if (roh.zustand == RegGelesen::Gelesen && alt.umgeschrieben && !sichere(pfad, roh.bytes))
        return RegAenderung::NichtGesichert;
    return schreibeAtomar(pfad, neu) ? RegAenderung::Geschrieben : RegAenderung::Schreibfehler;
}

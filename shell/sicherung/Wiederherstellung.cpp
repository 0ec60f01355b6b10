/*
 * Puts the question for each save the start-up cleanup reports as torn, and restores or keeps the
 * copy as answered.
 */
#include "Wiederherstellung.h"

#include "Dialoge.h"
#include "Fehler.h"
#include "Unterbrochen.h"

void bieteUnterbrocheneSpeicherungenAn(Dialoge &dialoge)
{
    for (const UnterbrochenesSpeichern &u : raeumeUnterbrocheneAuf()) {
        const QString frage = QStringLiteral(
            "Das Speichern von „%1“ wurde unterbrochen; die Datei ist womöglich unvollständig.\n"
            "Die vorherige Fassung ist in „%2“ gesichert.\n"
            "Vorherige Fassung wiederherstellen?").arg(u.datei, u.kopie);
        if (dialoge.meldung(MeldungsArt::Warnung, frage, Knopf::Ja | Knopf::Nein) != Knopf::Ja) {
            behalteKopie(u);
            continue;
        }
        // Caught inside the loop, so a failed restore still lets the remaining files be asked
        // about.
        try {
            stelleWiederHer(u);
        } catch (const Fehler &f) {
            dialoge.fehlerBox(mitSchlusspunkt(f.text()));
        }
    }
}

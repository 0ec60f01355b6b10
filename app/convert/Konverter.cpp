#include "Konverter.h"

#include "Dateien.h"
#include "Dateiregeln.h"
#include "RtfReader.h"
#include "RtfVerluste.h"
#include "RtfTextWriter.h"
#include "RtfWriter.h"
#include "Sonderzeichen.h"

#include <QTextDocument>

KonvertierungsErgebnis konvertiere(const QString &eingabe, const QString &ausgabe)
{
    KonvertierungsErgebnis ergebnis;
    QByteArray bytes = leseDatei(lokalerPfad(eingabe));
    QTextDocument doc;
    bool rtfGelesen = false;
    if (alsRtfLesen(eingabe, bytes)) {
        const RtfReadResult r = readRtf(bytes, doc);
        if (r.status != RtfReadResult::Status::NotRtf) {
            rtfGelesen = true;
            ergebnis.beschaedigt = r.status == RtfReadResult::Status::Damaged;
            ergebnis.nichtUebernommen = rtfVerlustNamen(r.losses);
        }
    }

    const QString ziel = lokalerPfad(ausgabe);
    if (rtfGelesen) {
        if (istRtfName(ausgabe)) {
            for (const QString &verlust : rtfVerlustNamen(rtfLosses(doc)))
                if (!ergebnis.nichtUebernommen.contains(verlust))
                    ergebnis.nichtUebernommen << verlust;
            speichereDatei(ziel, writeRtf(doc));
        } else {
            // As the editor saves a formatted page under a plain name.
            schreibeTextdatei(ziel, textFuerTextdatei(doc), {}, TextFormat{});
        }
        return ergebnis;
    }

    // Plain text keeps its encoding, byte order mark and every line's end,
    // as the editor keeps them when it saves a page under another name.
    DekodierterText text = dekodiere(std::move(bytes));
    if (istRtfName(ausgabe)) {
        // Written straight from the text, as the editor writes a plain page
        // under an RTF name; a final line end stays an empty last paragraph
        // there too.
        QString zeilen = std::move(text.text);
        if (text.zeilenenden.last() != Zeilenende::Keins)
            zeilen.append(u'\n');
        speichereDatei(ziel, writeRtfFromText(zeilen, doc.defaultFont()));
    } else {
        schreibeTextdatei(ziel, text.text, text.zeilenenden, text.format);
    }
    return ergebnis;
}

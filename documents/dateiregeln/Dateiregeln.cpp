/*
 * Maps paths to local files, tells RTF from plain text and converts between decoded file text and
 * page text. alsSeitentext takes over the text of its argument and builds marks only when the
 * breaks are mixed.
 */
#include "Dateiregeln.h"

#include "Dateien.h"
#include "Laufwerke.h"
#include "Klartext.h"
#include "RtfReader.h"
#include "Zeilenbruch.h"

QString lokalerPfad(const QString &pfad)
{
    const QString lokal = loeseLaufwerkspfad(pfad);
    return lokal.isEmpty() ? pfad : lokal;
}

bool alsRtfLesen(const QString &pfad, const QByteArray &bytes)
{
    return istRtfName(pfad) && looksLikeRtf(bytes);
}

Seitentext alsSeitentext(DekodierterText &&t)
{
    Seitentext s;
    // last() needs at least one entry. Text "a" with ends {LF} becomes "a\n" with {LF, Keins}.
    if (t.zeilenenden.last() != Zeilenende::Keins) {
        t.text.append(u'\n');
        t.zeilenenden.append(Zeilenende::Keins);
    }
    s.format = t.format;
    // A paragraph separator (U+2029) becomes a line break on the page, like
    // a line end; its mark remembers which it was.
    s.gemischt = t.text.contains(QChar::ParagraphSeparator);
    // The last entry stays out: Keins there would make every file look mixed.
    for (qsizetype i = 0; !s.gemischt && i + 1 < t.zeilenenden.size(); ++i)
        s.gemischt = t.zeilenenden[i] != t.format.standardEnde;
    if (s.gemischt) {
        s.marken.reserve(size_t(t.zeilenenden.size()));
        qsizetype zeile = 0;
        QChar *zeichen = t.text.data();
        for (qsizetype i = 0, n = t.text.size(); i < n; ++i) {
            if (zeichen[i] == u'\n') {
                const Zeilenende ende = zeile < t.zeilenenden.size() ? t.zeilenenden[zeile++] : Zeilenende::Keins;
                s.marken.push_back(alsMarke(ende == Zeilenende::Keins ? Zeilenbruch::Ueblich : Zeilenbruch(ende)));
            } else if (zeichen[i] == QChar::ParagraphSeparator) {
                // Replaced in place, so length and pointer stay valid; zeile stands still, because
                // a separator has no entry in zeilenenden.
                zeichen[i] = u'\n';
                s.marken.push_back(alsMarke(Zeilenbruch::Absatztrenner));
            }
        }
    }
    t.zeilenenden.clear();
    s.text = std::move(t.text);
    return s;
}

QString textFuerTextdatei(const QTextDocument &doc)
{
    return klartext(doc);
}

void schreibeTextdatei(const QString &lokal, QStringView text, const QList<Zeilenende> &enden, const TextFormat &f)
{
    speichereDatei(lokal, [&](const Dateiziel &datei) { kodiere(text, enden, f, datei); });
}

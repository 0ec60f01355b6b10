// libFuzzer target for the plain-text codec. For any bytes:
//  - decoding and encoding again gives exactly the same bytes;
//  - the decoded text, written as UTF-8 or UTF-16 with a byte order mark,
//    reads back as the same text with the same line ends;
//  - encoding the text in pieces (cut anywhere, even inside a surrogate pair,
//    into output pieces of a few bytes) gives the bytes of encoding at once.

#include "TextCodec.h"

#include <cstdio>
#include <cstdlib>

namespace {

void pruefe(bool bedingung, const char *was)
{
    if (!bedingung) {
        std::fprintf(stderr, "Verletzt: %s\n", was);
        std::abort();
    }
}

void alsUnicodeZurueck(const DekodierterText &d, Kodierung k)
{
    if (ersteNichtKodierbare(d.text, k))
        return;   // lone surrogates have no UTF-8 form
    const TextFormat format{k, true, d.format.standardEnde, {}};
    const DekodierterText zurueck = dekodiere(kodiere(d.text, d.zeilenenden, format));
    pruefe(zurueck.format.kodierung == k, "Kodierung nach Umwandlung");
    pruefe(zurueck.text == d.text, "Text nach Umwandlung");
    pruefe(zurueck.zeilenenden == d.zeilenenden, "Zeilenenden nach Umwandlung");
}

// Cuts the text at places taken from the input's own bytes and encodes it
// through small output pieces.
void inStuecken(const DekodierterText &d, const QByteArray &erwartet, const uint8_t *daten, size_t groesse)
{
    const qsizetype ausgabe = 1 + (groesse > 0 ? daten[0] : 0);
    QByteArray bytes;
    Kodierer kodierer(d.zeilenenden, d.format,
                      [&bytes](const char *teil, qsizetype laenge) {
                          pruefe(laenge > 0, "leeres Ausgabestück");
                          bytes.append(teil, laenge);
                      },
                      ausgabe);
    const QStringView text(d.text);
    qsizetype pos = 0;
    for (size_t i = 1; pos < text.size(); ++i) {
        const qsizetype schritt = 1 + (i < groesse ? daten[i] % 61 : 60);
        const qsizetype n = qMin(schritt, text.size() - pos);
        kodierer.schreibe(text.sliced(pos, n));
        pos += n;
    }
    kodierer.beende();
    pruefe(bytes == erwartet, "Bytes in Stücken wie am Stück");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *daten, size_t groesse)
{
    const QByteArray bytes(reinterpret_cast<const char *>(daten), qsizetype(groesse));
    const DekodierterText d = dekodiere(bytes);
    pruefe(!d.text.contains(u'\r'), "CR im Text");
    pruefe(d.zeilenenden.size() == d.text.count(u'\n') + 1, "eine Zeilenende-Angabe je Zeile");
    pruefe(kodiere(d.text, d.zeilenenden, d.format) == bytes, "Bytes nach Hin und Zurück");
    inStuecken(d, bytes, daten, groesse);

    alsUnicodeZurueck(d, Kodierung::Utf8);
    alsUnicodeZurueck(d, Kodierung::Utf16BE);
    return 0;
}

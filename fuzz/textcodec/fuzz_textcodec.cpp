// libFuzzer target for the plain-text codec. For any bytes:
//  - decoding and encoding again gives exactly the same bytes;
//  - the decoded text, written as UTF-8 or UTF-16 with a byte order mark,
//    reads back as the same text with the same line ends.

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *daten, size_t groesse)
{
    const QByteArray bytes(reinterpret_cast<const char *>(daten), qsizetype(groesse));
    const DekodierterText d = dekodiere(bytes);
    pruefe(!d.text.contains(u'\r'), "CR im Text");
    pruefe(d.zeilenenden.size() == d.text.count(u'\n') + 1, "eine Zeilenende-Angabe je Zeile");
    pruefe(kodiere(d.text, d.zeilenenden, d.format) == bytes, "Bytes nach Hin und Zurück");

    alsUnicodeZurueck(d, Kodierung::Utf8);
    alsUnicodeZurueck(d, Kodierung::Utf16BE);
    return 0;
}

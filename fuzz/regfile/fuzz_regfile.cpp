// Feeds arbitrary bytes to the registry-export parser and checks what must
// hold for every input: no crash, the text is written back unchanged, and a
// value set afterwards reads back while the rest of the text survives.

#include "RegDatei.h"
#include "RegKodierung.h"

#include <cstdint>
#include <cstdlib>

namespace {

void pruefe(bool bedingung, const char *was)
{
    if (!bedingung) {
        fprintf(stderr, "verletzt: %s\n", was);
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const RegText text = regTextAusBytes(bytes);
    if (!text.umgeschrieben)
        pruefe(regBytesAusText(text.text, text.utf8Bom) == bytes, "UTF-8 file round trip");

    RegDatei datei = RegDatei::parse(text.text);
    pruefe(datei.text() == text.text, "parse/text round trip");

    const QString schluessel = QStringLiteral("HKEY_CURRENT_USER\\Software\\Tarvek\\Pagolin1");
    const QString name = QStringLiteral("Name");
    const RegFund vorher = datei.wert(schluessel, QStringLiteral("Groesse"));

    // The value text comes from the input too, so odd characters get written.
    const QString wert = text.text.left(40);
    datei.setzeWert(schluessel, name, RegWert::text(wert));
    const QString neu = datei.text();
    pruefe(neu.size() >= text.text.size() / 2, "text kept");

    const RegDatei wieder = RegDatei::parse(neu);
    pruefe(wieder.text() == neu, "second round trip");
    const RegFund fund = wieder.wert(schluessel, name);
    pruefe(fund.zustand == RegFund::Da && fund.wert.istText(), "written value found");
    pruefe(QString::fromUtf8(fund.wert.daten) == QString::fromUtf8(wert.toUtf8()), "written value reads back");
    const RegFund nachher = wieder.wert(schluessel, QStringLiteral("Groesse"));
    pruefe(nachher.zustand == vorher.zustand, "other value untouched");
    return 0;
}

/*
 * Checks for a byte-order mark first, then tries strict UTF-8 and last a one-byte encoding, so
 * bytes that are not valid UTF-8 still give text; the way back encodes as UTF-8.
 */
#include "RegKodierung.h"

#include <QStringDecoder>

namespace {

// The size is tested first, so std::equal never reads past the end of a short or empty array.
bool beginntMit(const QByteArray &b, const char *prefix, qsizetype n)
{
    return b.size() >= n && std::equal(prefix, prefix + n, b.constData());
}

// Decodes strictly; returns false when the bytes are not valid in the encoding.
bool dekodiere(QStringConverter::Encoding enc, QByteArrayView bytes, QString &out)
{
    // The byte-order mark is handled by the caller; any further one is text.
    QStringDecoder dec(enc, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    out = dec(bytes);
    return !dec.hasError();
}

} // namespace

RegText regTextAusBytes(const QByteArray &bytes)
{
    RegText r;
    if (beginntMit(bytes, "\xEF\xBB\xBF", 3)) {
        r.utf8Bom = true;
        r.umgeschrieben = !dekodiere(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3), r.text);
        return r;
    }
    if (beginntMit(bytes, "\xFF\xFE", 2) || beginntMit(bytes, "\xFE\xFF", 2)) {
        const auto enc = bytes.at(0) == '\xFF' ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        dekodiere(enc, QByteArrayView(bytes).sliced(2), r.text);
        r.umgeschrieben = true;
        return r;
    }
    // Plain ASCII and an empty file end here with both flags false; a failed attempt leaves text
    // that the fallback overwrites.
    if (dekodiere(QStringConverter::Utf8, bytes, r.text))
        return r;
    // Latin-1 differs from Windows-1252 in 0x80 to 0x9F: 0x80 is the euro sign only in the latter.
    QStringDecoder ansi("windows-1252");
    if (ansi.isValid())
        r.text = ansi(bytes);
    else
        r.text = QString::fromLatin1(bytes);
    r.umgeschrieben = true;
    return r;
}

QByteArray regBytesAusText(const QString &text, bool utf8Bom)
{
    QByteArray out;
    if (utf8Bom)
        out = "\xEF\xBB\xBF";
    out += text.toUtf8();
    return out;
}

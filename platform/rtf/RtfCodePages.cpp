#include "RtfCodePages.h"

#include <QByteArray>
#include <QStringDecoder>

namespace rtf {

namespace {

// Windows-1252 bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0xFFFD};

QByteArray decoderName(int codePage)
{
    switch (codePage) {
    case 10000: return "macintosh";
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 852: return "IBM852";
    case 866: return "IBM866";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 65001: return "UTF-8";
    default: return "windows-" + QByteArray::number(codePage);
    }
}

} // namespace

int codePageForCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;      // ANSI
    case 77: return 10000;    // Mac Roman
    case 128: return 932;     // Shift JIS
    case 129: return 949;     // Hangul
    case 130: return 1361;    // Johab
    case 134: return 936;     // GB2312
    case 136: return 950;     // Big5
    case 161: return 1253;    // Greek
    case 162: return 1254;    // Turkish
    case 163: return 1258;    // Vietnamese
    case 177: return 1255;    // Hebrew
    case 178: return 1256;    // Arabic
    case 186: return 1257;    // Baltic
    case 204: return 1251;    // Cyrillic
    case 222: return 874;     // Thai
    case 238: return 1250;    // Eastern Europe
    case 254: return 437;     // PC 437
    case 255: return 850;     // OEM
    default: return 0;
    }
}

bool isDoubleByteCodePage(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950
        || codePage == 1361 || codePage == 65001;
}

const std::array<char16_t, 256> &CodePages::singleByteTable(int codePage)
{
    auto it = m_tables.find(codePage);
    if (it != m_tables.end())
        return *it->second;

    auto table = std::make_unique<std::array<char16_t, 256>>();
    for (int b = 0; b < 256; ++b)
        (*table)[b] = static_cast<char16_t>(b);
    for (int b = 0x80; b < 0xA0; ++b)
        (*table)[b] = cp1252High[b - 0x80];

    if (codePage != 1252 && codePage != 0) {
        QStringDecoder decoder(decoderName(codePage).constData(), QStringConverter::Flag::Stateless);
        if (decoder.isValid()) {
            for (int b = 0x80; b < 256; ++b) {
                const char byte = static_cast<char>(b);
                const QString s = decoder.decode(QByteArrayView(&byte, 1));
                (*table)[b] = s.size() == 1 ? s.at(0).unicode() : char16_t(0xFFFD);
            }
        }
    }
    auto &ref = *table;
    m_tables.emplace(codePage, std::move(table));
    return ref;
}

void CodePages::decode(int codePage, const char *bytes, qsizetype length, QString &out)
{
    if (isDoubleByteCodePage(codePage)) {
        QStringDecoder decoder(decoderName(codePage).constData(), QStringConverter::Flag::Stateless);
        if (decoder.isValid()) {
            out += decoder.decode(QByteArrayView(bytes, length));
            return;
        }
    }
    const auto &table = singleByteTable(codePage);
    const qsizetype start = out.size();
    out.resize(start + length);
    QChar *dst = out.data() + start;
    for (qsizetype i = 0; i < length; ++i)
        dst[i] = QChar(table[static_cast<unsigned char>(bytes[i])]);
}

} // namespace rtf

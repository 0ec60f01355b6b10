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
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

QByteArray decoderName(int codePage)
{
    switch (codePage) {
    case 10000: return "macintosh";
    case 10001: return "Shift_JIS";   // Mac Japanese
    case 10002: return "Big5";        // Mac traditional Chinese
    case 10003: return "windows-949"; // Mac Korean
    case 10008: return "GBK";         // Mac simplified Chinese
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

// Wingdings: the characters of the font that Unicode has in its basic
// plane (signs, hands, stars, circled numbers, arrows, ticks and crosses);
// the rest stay in the private use area where symbol fonts keep their
// glyphs, so that nothing is lost on the way back.
char16_t wingdingsCharacter(unsigned char b)
{
    // Runs of consecutive characters.
    if (b >= 0x5E && b <= 0x69)
        return char16_t(0x2648 + (b - 0x5E)); // the signs of the zodiac
    if (b >= 0x81 && b <= 0x8A)
        return char16_t(0x2460 + (b - 0x81)); // circled digits one to ten
    if (b >= 0x8C && b <= 0x95)
        return char16_t(0x2776 + (b - 0x8C)); // negative circled digits one to ten
    switch (b) {
    case 0x20: return 0x0020;
    case 0x21: return 0x270F; // pencil
    case 0x22: return 0x2702; // scissors
    case 0x23: return 0x2701;
    case 0x29: return 0x2706; // telephone
    case 0x36: return 0x231B; // hourglass
    case 0x3E: return 0x2707; // tape drive
    case 0x3F: return 0x270D; // writing hand
    case 0x41: return 0x270C; // victory hand
    case 0x45: return 0x261C; // pointing hands
    case 0x46: return 0x261E;
    case 0x47: return 0x261D;
    case 0x48: return 0x261F;
    case 0x4A: return 0x263A; // smiling face
    case 0x4C: return 0x2639; // frowning face
    case 0x4E: return 0x2620; // skull and crossbones
    case 0x51: return 0x2708; // aeroplane
    case 0x52: return 0x263C; // sun
    case 0x54: return 0x2744; // snowflake
    case 0x56: return 0x271E; // crosses and stars of faith
    case 0x58: return 0x2720;
    case 0x59: return 0x2721;
    case 0x5A: return 0x262A;
    case 0x5B: return 0x262F;
    case 0x5C: return 0x0950;
    case 0x5D: return 0x2638;
    case 0x6C: return 0x25CF; // black circle
    case 0x6E: return 0x25A0; // black square
    case 0x6F: return 0x25A1; // white square
    case 0x71: return 0x2751;
    case 0x72: return 0x2752;
    case 0x73: return 0x2B27;
    case 0x74: return 0x29EB;
    case 0x75: return 0x25C6;
    case 0x76: return 0x2756;
    case 0x77: return 0x2B25;
    case 0x78: return 0x2327;
    case 0x7A: return 0x2318;
    case 0x80: return 0x24EA; // circled digit zero
    case 0x8B: return 0x24FF; // negative circled digit zero
    case 0x9E: return 0x00B7; // middle dot
    case 0x9F: return 0x2022; // bullet
    case 0xA0: return 0x25AA;
    case 0xA1: return 0x26AA;
    case 0xA4: return 0x25C9;
    case 0xA5: return 0x25CE;
    case 0xA7: return 0x25AA; // small black square
    case 0xA8: return 0x25FB;
    case 0xAA: return 0x2726; // stars
    case 0xAB: return 0x2605;
    case 0xAC: return 0x2736;
    case 0xAD: return 0x2734;
    case 0xAE: return 0x2739;
    case 0xAF: return 0x2735;
    case 0xB1: return 0x2316;
    case 0xB2: return 0x27E1;
    case 0xB3: return 0x2311;
    case 0xB5: return 0x272A;
    case 0xB6: return 0x2730;
    case 0xD5: return 0x232B; // erase keys
    case 0xD6: return 0x2326;
    case 0xD8: return 0x27A2; // arrowhead, the usual list bullet
    case 0xEF: return 0x21E6; // white arrows
    case 0xF0: return 0x21E8;
    case 0xF1: return 0x21E7;
    case 0xF2: return 0x21E9;
    case 0xF3: return 0x2B04;
    case 0xF4: return 0x21F3;
    case 0xF5: return 0x2B00;
    case 0xF6: return 0x2B01;
    case 0xF7: return 0x2B03;
    case 0xF8: return 0x2B02;
    case 0xF9: return 0x25AD;
    case 0xFA: return 0x25AB;
    case 0xFB: return 0x2717; // ballot x
    case 0xFC: return 0x2713; // check mark
    case 0xFD: return 0x2612; // ballot box with x
    case 0xFE: return 0x2611; // ballot box with check
    default: return char16_t(0xF000 + b);
    }
}

} // namespace

// The Symbol font's characters (Adobe Symbol encoding) as Unicode.
char16_t symbolFontCharacter(unsigned char b)
{
    static constexpr char16_t low[0x60] = {
        0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, // 20
        0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
        0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, // 30
        0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
        0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, // 40
        0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
        0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, // 50
        0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
        0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, // 60
        0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
        0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, // 70
        0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0x0020};
    static constexpr char16_t high[0x60] = {
        0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, // A0
        0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
        0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, // B0
        0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
        0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, // C0
        0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
        0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, // D0
        0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
        0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, // E0
        0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
        0xF8FF, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, // F0
        0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0xF8FF};
    if (b >= 0x20 && b < 0x80)
        return low[b - 0x20];
    if (b >= 0xA0)
        return high[b - 0xA0];
    return b;
}

int codePageForCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;      // ANSI
    case 2: return privateSymbolCodePage; // a symbol font of its own encoding
    case 77: return 10000;    // Mac Roman
    case 78: return 10001;    // Mac Japanese
    case 79: return 10003;    // Mac Korean
    case 80: return 10008;    // Mac simplified Chinese
    case 81: return 10002;    // Mac traditional Chinese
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

int codePageForFontName(const QString &name)
{
    if (name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
        return symbolCodePage;
    if (name.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive))
        return wingdingsCodePage;
    return 0;
}

bool isDoubleByteCodePage(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950
        || codePage == 1361 || codePage == 65001 || codePage == 10001 || codePage == 10002
        || codePage == 10003 || codePage == 10008;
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

    if (codePage == symbolCodePage) {
        for (int b = 0x20; b < 256; ++b)
            (*table)[b] = symbolFontCharacter(static_cast<unsigned char>(b));
    } else if (codePage == wingdingsCodePage || codePage == privateSymbolCodePage) {
        for (int b = 0x20; b < 256; ++b)
            (*table)[b] = codePage == wingdingsCodePage ? wingdingsCharacter(static_cast<unsigned char>(b))
                                                        : char16_t(0xF000 + b);
    } else if (codePage != 1252 && codePage != 0) {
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

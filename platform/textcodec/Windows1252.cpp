/*
 * Converts between Windows-1252 bytes and UTF-16 code units, one to one in both directions.
 * Decoding looks each byte up in a table filled at compile time; the way back is byteFuer(), whose
 * ranges and switch have to mirror that table by hand. ersteOhneByte() asks byteFuer() about units
 * outside ASCII, so both agree on what the code page holds.
 */
#include "Windows1252.h"

#include "AsciiLauf.h"

#include <cstring>

namespace windows1252 {
namespace {

// Bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr char16_t obereSteuerzone[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct Tabelle
{
    char16_t zeichen[256];
    constexpr Tabelle() : zeichen()
    {
        for (int b = 0; b < 256; ++b)
            zeichen[b] = (b >= 0x80 && b < 0xA0) ? obereSteuerzone[b - 0x80] : char16_t(b);
    }
};

constexpr Tabelle tabelle;


using textcodec::ueberspringeAscii;

} // namespace

char16_t zeichen(uchar byte)
{
    return tabelle.zeichen[byte];
}

int byteFuer(char16_t z)
{
    // In these ranges byte and character have the same number, for example E9 and U+00E9.
    if (z < 0x80 || (z >= 0xA0 && z <= 0xFF))
        return z;
    // What is left below 0xA0 is 0x80 to 0x9F. U+0080 gives -1, since byte 0x80 stands for U+20AC.
    if (z < 0xA0) {
        // Only the five undefined bytes map to a C1 control.
        return (z == 0x81 || z == 0x8D || z == 0x8F || z == 0x90 || z == 0x9D) ? int(z) : -1;
    }
    switch (z) {
    case 0x20AC: return 0x80;
    case 0x201A: return 0x82;
    case 0x0192: return 0x83;
    case 0x201E: return 0x84;
    case 0x2026: return 0x85;
    case 0x2020: return 0x86;
    case 0x2021: return 0x87;
    case 0x02C6: return 0x88;
    case 0x2030: return 0x89;
    case 0x0160: return 0x8A;
    case 0x2039: return 0x8B;
    case 0x0152: return 0x8C;
    case 0x017D: return 0x8E;
    case 0x2018: return 0x91;
    case 0x2019: return 0x92;
    case 0x201C: return 0x93;
    case 0x201D: return 0x94;
    case 0x2022: return 0x95;
    case 0x2013: return 0x96;
    case 0x2014: return 0x97;
    case 0x02DC: return 0x98;
    case 0x2122: return 0x99;
    case 0x0161: return 0x9A;
    case 0x203A: return 0x9B;
    case 0x0153: return 0x9C;
    case 0x017E: return 0x9E;
    case 0x0178: return 0x9F;
    default: return -1;
    }
}

void dekodiere(const char *bytes, qsizetype n, char16_t *ziel)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes);
    for (qsizetype i = 0; i < n; ++i)
        ziel[i] = tabelle.zeichen[p[i]];
}

qsizetype ersteOhneByte(const char16_t *text, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        i = ueberspringeAscii(text, i, n);
        // The skip may end at n, so i is checked before the read. Units are tested singly: a
        // surrogate pair is reported at the index of its first half.
        if (i < n && text[i] >= 0x80 && byteFuer(text[i]) < 0)
            return i;
    }
    return -1;
}

} // namespace windows1252

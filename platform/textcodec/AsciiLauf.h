#pragma once
// Shared by the encoders: skipping runs of ASCII in UTF-16 text quickly.

#include <QtGlobal>

#include <cstring>

namespace textcodec {

// The index of the first of the next four code units that is not ASCII,
// stepping four code units at a time; stops at most three units before n.
inline qsizetype ueberspringeAscii(const char16_t *p, qsizetype i, qsizetype n)
{
    constexpr quint64 nichtAsciiEinheiten = 0xFF80FF80FF80FF80ULL;
    while (n - i >= 4) {
        quint64 wort;
        std::memcpy(&wort, p + i, sizeof wort);
        if (wort & nichtAsciiEinheiten)
            break;
        i += 4;
    }
    return i;
}

} // namespace textcodec

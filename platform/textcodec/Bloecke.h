#pragma once
// The encoders' fast path: blocks of eight UTF-16 code units that need no
// work of their own (plain ASCII, a Latin-1 letter in Windows-1252, any unit
// but a line break in UTF-16) are written with a few vector instructions.
// SSE2 is part of every x86-64 processor; elsewhere (or with
// PAGOLIN_OHNE_SIMD, which the tests use to check it) a plain loop does the
// same, one unit at a time.

#include <QtGlobal>

#include <cstring>

#if defined(__SSE2__) && !defined(PAGOLIN_OHNE_SIMD)
#define PAGOLIN_SSE2 1
#include <emmintrin.h>
#if !defined(PAGOLIN_OHNE_SSSE3)
#define PAGOLIN_SSSE3 1
#include <tmmintrin.h>
#endif
#endif

namespace textcodec {

// How the units of a block are written.
enum class BlockArt { Ascii, Latin1, Utf16LE, Utf16BE };

constexpr int blockEinheiten = 8;

constexpr int bytesJeEinheit(BlockArt art)
{
    return (art == BlockArt::Utf16LE || art == BlockArt::Utf16BE) ? 2 : 1;
}

// A unit that the fast path writes as it is: everything else (and '\n'
// when zeilenumbruchBesonders) goes through the caller, one character at a
// time.
template<BlockArt art>
inline bool istEinfach(char16_t c, bool zeilenumbruchBesonders)
{
    if (c == u'\n' && zeilenumbruchBesonders)
        return false;
    switch (art) {
    case BlockArt::Ascii: return c < 0x80;
    case BlockArt::Latin1: return c < 0x80 || (c >= 0xA0 && c <= 0xFF);
    case BlockArt::Utf16LE:
    case BlockArt::Utf16BE: return true;
    }
    return false;
}

template<BlockArt art>
inline char *schreibeEinfach(char16_t c, char *z)
{
    switch (art) {
    case BlockArt::Ascii:
    case BlockArt::Latin1:
        *z = char(c);
        return z + 1;
    case BlockArt::Utf16LE:
        z[0] = char(c & 0xFF);
        z[1] = char(c >> 8);
        return z + 2;
    case BlockArt::Utf16BE:
        z[0] = char(c >> 8);
        z[1] = char(c & 0xFF);
        return z + 2;
    }
    return z;
}

// Writes the units from p[i] on for as long as they are simple, whole
// blocks at a time, while i + blockEinheiten <= n and z < zEnde. May write
// up to one block's bytes beyond what it reports (16 bytes at most), which
// the caller then overwrites. Returns the index of the first unit not
// written; z is moved past the bytes that count.
template<BlockArt art>
inline qsizetype schreibeBloecke(const char16_t *p, qsizetype i, qsizetype n, char *&z, const char *zEnde,
                                 bool zeilenumbruchBesonders)
{
#if defined(PAGOLIN_SSE2)
    const __m128i umbruch = _mm_set1_epi16(zeilenumbruchBesonders ? 0x000A : -1);
    while (n - i >= blockEinheiten && z < zEnde) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        // Two mask bits per unit, set where the unit is not simple.
        int besonders = _mm_movemask_epi8(_mm_cmpeq_epi16(v, umbruch));
        if constexpr (art == BlockArt::Ascii) {
            const __m128i hoch = _mm_and_si128(v, _mm_set1_epi16(qint16(0xFF80)));
            besonders |= ~_mm_movemask_epi8(_mm_cmpeq_epi16(hoch, _mm_setzero_si128())) & 0xFFFF;
        } else if constexpr (art == BlockArt::Latin1) {
            // Above U+00FF, or from U+0080 to U+009F (where Windows-1252 differs from Latin-1).
            const __m128i ueberFF = _mm_and_si128(v, _mm_set1_epi16(qint16(0xFF00)));
            const __m128i steuer = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(qint16(0xFFE0))),
                                                   _mm_set1_epi16(0x0080));
            besonders |= (~_mm_movemask_epi8(_mm_cmpeq_epi16(ueberFF, _mm_setzero_si128())) & 0xFFFF)
                       | _mm_movemask_epi8(steuer);
        }
        if constexpr (art == BlockArt::Ascii || art == BlockArt::Latin1) {
            _mm_storel_epi64(reinterpret_cast<__m128i *>(z), _mm_packus_epi16(v, v));
        } else if constexpr (art == BlockArt::Utf16LE) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(z), v);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(z), _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)));
        }
        if (besonders) {
            const int einfach = __builtin_ctz(unsigned(besonders)) / 2;
            z += einfach * bytesJeEinheit(art);
            return i + einfach;
        }
        z += blockEinheiten * bytesJeEinheit(art);
        i += blockEinheiten;
    }
    return i;
#else
    const qsizetype ende = n - blockEinheiten + 1;
    while (i < ende && z < zEnde) {
        const qsizetype blockEnde = i + blockEinheiten;
        for (; i < blockEnde; ++i) {
            if (!istEinfach<art>(p[i], zeilenumbruchBesonders))
                return i;
            z = schreibeEinfach<art>(p[i], z);
        }
    }
    return i;
#endif
}

#if defined(PAGOLIN_SSSE3)
// UTF-8 of text with many letters beyond ASCII (umlauts, accents, Greek,
// Cyrillic: everything below U+0800 takes two bytes) a block at a time. Needs
// SSSE3 (byte shuffles), which nearly every x86-64 processor since 2006 has;
// hatSsse3() tells whether this one does.

inline bool hatSsse3()
{
    static const bool ja = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
    return ja;
}

// For each set of units that take two bytes (bit k: unit k), the shuffle
// that drops the empty upper byte of every ASCII unit's 16-bit lane.
struct ZweibyteMuster
{
    alignas(16) char auswahl[256][16];
    constexpr ZweibyteMuster() : auswahl()
    {
        for (int maske = 0; maske < 256; ++maske) {
            int j = 0;
            for (int k = 0; k < 8; ++k) {
                auswahl[maske][j++] = char(2 * k);
                if (maske & (1 << k))
                    auswahl[maske][j++] = char(2 * k + 1);
            }
            while (j < 16)
                auswahl[maske][j++] = char(0x80);
        }
    }
};

inline constexpr ZweibyteMuster zweibyteMuster;

// As schreibeBloecke<BlockArt::Ascii>, but a block of ASCII and two-byte
// units is written in one go too; it stops at a unit of three bytes or more
// (or a surrogate) and at '\n' when zeilenumbruchBesonders.
__attribute__((target("ssse3,popcnt"))) inline qsizetype
schreibeUtf8Bloecke(const char16_t *p, qsizetype i, qsizetype n, char *&z, const char *zEnde,
                    bool zeilenumbruchBesonders)
{
    const __m128i umbruch = _mm_set1_epi16(zeilenumbruchBesonders ? 0x000A : -1);
    const __m128i null = _mm_setzero_si128();
    while (n - i >= blockEinheiten && z < zEnde) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(qint16(0xFF80))), null);
        const __m128i kurz = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(qint16(0xF800))), null);
        // One bit per unit.
        const int nichtAscii = ~_mm_movemask_epi8(_mm_packs_epi16(ascii, null)) & 0xFF;
        const int besonders = (~_mm_movemask_epi8(_mm_packs_epi16(kurz, null))
                               | _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(v, umbruch), null))) & 0xFF;
        if ((nichtAscii | besonders) == 0) {
            _mm_storel_epi64(reinterpret_cast<__m128i *>(z), _mm_packus_epi16(v, v));
            z += blockEinheiten;
            i += blockEinheiten;
            continue;
        }
        // Every lane as the bytes of its character: a two-byte unit as lead
        // byte (low) and continuation byte (high), an ASCII unit as itself.
        const __m128i fuehrend = _mm_or_si128(_mm_srli_epi16(v, 6), _mm_set1_epi16(0x00C0));
        const __m128i folgend = _mm_or_si128(_mm_and_si128(v, _mm_set1_epi16(0x003F)), _mm_set1_epi16(0x0080));
        const __m128i zweibyte = _mm_or_si128(fuehrend, _mm_slli_epi16(folgend, 8));
        const __m128i spuren = _mm_or_si128(_mm_and_si128(ascii, v), _mm_andnot_si128(ascii, zweibyte));
        const __m128i auswahl = _mm_load_si128(reinterpret_cast<const __m128i *>(zweibyteMuster.auswahl[nichtAscii]));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(z), _mm_shuffle_epi8(spuren, auswahl));
        if (besonders) {
            const int einfach = __builtin_ctz(unsigned(besonders));
            z += einfach + __builtin_popcount(unsigned(nichtAscii) & ((1u << einfach) - 1));
            return i + einfach;
        }
        z += blockEinheiten + __builtin_popcount(unsigned(nichtAscii));
        i += blockEinheiten;
    }
    return i;
}
#endif

} // namespace textcodec

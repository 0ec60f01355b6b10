/*
 * Checks bytes as UTF-8, turns them into UTF-16 and finds unpaired surrogates in UTF-16 text. The
 * functions share no state, but there is an order between them: dekodiere() tests nothing and
 * takes a sequence's length from its lead byte, so its input must have passed istGueltig(). Both
 * byte loops take eight ASCII bytes at a time and go on character by character where a high bit
 * turns up.
 */
#include "Utf8.h"

#include "AsciiLauf.h"

#include <cstring>

namespace utf8 {
namespace {

constexpr quint64 hochBitsBytes = 0x8080808080808080ULL;

bool istFolgebyte(uchar b)
{
    return (b & 0xC0) == 0x80;
}

bool istHoch(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool istTief(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

using textcodec::ueberspringeAscii;

} // namespace

bool istGueltig(const char *bytes, qsizetype n)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes);
    qsizetype i = 0;
    while (i < n) {
        while (n - i >= 8) {
            quint64 wort;
            std::memcpy(&wort, p + i, sizeof wort);
            if (wort & hochBitsBytes)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c < 0xC2 || c > 0xF4)
            return false;   // a lone continuation byte, an overlong lead or beyond U+10FFFF
        const int folge = c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        // Keeps the reads of p[i + 1] to p[i + folge] inside the input: E2 82 at the very end has
        // folge 2 but only 2 bytes left, so it is rejected.
        if (n - i <= folge)
            return false;
        // The second byte's range depends on the lead, which rules out
        // overlong forms, encoded surrogates and code points above U+10FFFF.
        const uchar zweites = p[i + 1];
        uchar von = 0x80, bis = 0xBF;
        if (c == 0xE0) von = 0xA0;
        else if (c == 0xED) bis = 0x9F;
        else if (c == 0xF0) von = 0x90;
        else if (c == 0xF4) bis = 0x8F;
        if (zweites < von || zweites > bis)
            return false;
        for (int k = 2; k <= folge; ++k) {
            if (!istFolgebyte(p[i + k]))
                return false;
        }
        i += folge + 1;
    }
    return true;
}

// Room for n code units is enough because no sequence grows: one to three bytes give one unit,
// four bytes give two.
qsizetype dekodiere(const char *bytes, qsizetype n, char16_t *ziel)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes);
    char16_t *z = ziel;
    qsizetype i = 0;
    while (i < n) {
        while (n - i >= 8) {
            quint64 wort;
            std::memcpy(&wort, p + i, sizeof wort);
            if (wort & hochBitsBytes)
                break;
            for (int k = 0; k < 8; ++k)
                z[k] = p[i + k];
            z += 8;
            i += 8;
        }
        if (i >= n)
            break;
        const uchar c = p[i];
        if (c < 0x80) {
            *z++ = c;
            i += 1;
        } else if (c < 0xE0) {
            *z++ = char16_t(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
        } else if (c < 0xF0) {
            *z++ = char16_t(((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
            i += 3;
        } else {
            // F0 9F 98 80 gives cp 0x1F600; less 0x10000 that is 0xF600, whose upper bits 0x3D
            // make D83D and whose lower ten bits 0x200 make DE00.
            const char32_t cp = ((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12)
                              | ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
            *z++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            *z++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
            i += 4;
        }
    }
    return z - ziel;
}

qsizetype ersteEinzelneSurrogate(QStringView text)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        i = ueberspringeAscii(p, i, n);
        if (i >= n)
            break;
        const char16_t c = p[i];
        if (istHoch(c)) {
            // A high surrogate as the last unit has no partner and counts as lone; for a pair,
            // this step and the loop's own pass both halves.
            if (i + 1 < n && istTief(p[i + 1]))
                ++i;
            else
                return i;
        } else if (istTief(c)) {
            return i;
        }
    }
    return -1;
}

} // namespace utf8

#pragma once
// Windows-1252 through a table of its own: every byte is a character (the
// five bytes the code page leaves undefined stand for the C1 controls of the
// same number, U+0081, U+008D, U+008F, U+0090 and U+009D), and exactly those
// 256 characters are written back to their bytes.

#include <QtGlobal>

namespace windows1252 {

// The character a byte stands for.
char16_t zeichen(uchar byte);

// The byte for a UTF-16 code unit, or -1 when Windows-1252 has no byte for it.
int byteFuer(char16_t zeichen);

// Decodes n bytes into n code units.
void dekodiere(const char *bytes, qsizetype n, char16_t *ziel);

// Index of the first of n code units that has no byte, or -1.
qsizetype ersteOhneByte(const char16_t *text, qsizetype n);

}

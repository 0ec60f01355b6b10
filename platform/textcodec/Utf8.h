#pragma once
// Strict UTF-8: validation of bytes and encoding of UTF-16 text, both with a
// fast path for runs of ASCII, which make up most of a typical text file.

#include <QStringView>
#include <QtGlobal>

namespace utf8 {

// True when the bytes are well-formed UTF-8: no overlong forms, no encoded
// surrogates, nothing above U+10FFFF, no sequence cut short.
bool istGueltig(const char *bytes, qsizetype n);

// Index of the first lone surrogate in text (which UTF-8 cannot hold), or -1.
qsizetype ersteEinzelneSurrogate(QStringView text);

// Decodes well-formed UTF-8 (see istGueltig) into ziel, which has room for n
// code units, and returns the number of code units written.
qsizetype dekodiere(const char *bytes, qsizetype n, char16_t *ziel);

// Number of bytes text takes in UTF-8; text must hold no lone surrogate.
qsizetype laenge(QStringView text);

// Writes text as UTF-8 to ziel (room for laenge(text) bytes) and returns the
// end of what was written; text must hold no lone surrogate.
char *schreibe(QStringView text, char *ziel);

}

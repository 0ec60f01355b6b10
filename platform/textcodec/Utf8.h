#pragma once
// Strict UTF-8: validation and decoding of bytes, and the search for lone
// surrogates, all with a fast path for runs of ASCII, which make up most of a
// typical text file. Encoding is done by the codec's streaming encoder.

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

}

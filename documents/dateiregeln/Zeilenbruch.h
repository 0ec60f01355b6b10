#pragma once
// The line-end map of a plain page: for every line break of the page's text,
// what it was in the file. The text holds every break as '\n'; the map says
// whether the file had LF, CR LF or CR there, or a paragraph separator
// (U+2029) that the page shows as a line break. A break the user types has no
// entry of its own yet and takes the file's usual line end.
//
// The editor keeps one small number per break beside its text, so that the
// map follows every edit (typing, undo, replace all); these are the only
// values written into it, and the only place they are given meaning.

#include "TextCodec.h"

#include <cstdint>

enum class Zeilenbruch : std::int8_t {
    Ueblich = -1,                          // typed: the file's usual line end
    LF = std::int8_t(Zeilenende::LF),
    CRLF = std::int8_t(Zeilenende::CRLF),
    CR = std::int8_t(Zeilenende::CR),
    Absatztrenner = 4,                     // U+2029 in the file
};

// The break as the number the editor keeps beside its text, and back; an
// unknown number reads as Ueblich.
constexpr std::int8_t alsMarke(Zeilenbruch b)
{
    return std::int8_t(b);
}

constexpr Zeilenbruch alsZeilenbruch(std::int8_t marke)
{
    switch (marke) {
    case std::int8_t(Zeilenbruch::LF):
    case std::int8_t(Zeilenbruch::CRLF):
    case std::int8_t(Zeilenbruch::CR):
    case std::int8_t(Zeilenbruch::Absatztrenner):
        return Zeilenbruch(marke);
    default:
        return Zeilenbruch::Ueblich;
    }
}

// The line end written for a break: its own, or the file's usual one.
constexpr Zeilenende zeilenendeVon(Zeilenbruch b, Zeilenende ueblich)
{
    switch (b) {
    case Zeilenbruch::LF:
        return Zeilenende::LF;
    case Zeilenbruch::CRLF:
        return Zeilenende::CRLF;
    case Zeilenbruch::CR:
        return Zeilenende::CR;
    default:
        return ueblich;
    }
}

#pragma once
// Splits RTF bytes into tokens: group open/close, control words (with an
// optional numeric parameter), control symbols, text runs, \'hh bytes and
// \binN raw data. It knows nothing about what the words mean, apart from
// \bin, whose data must be taken raw so that it is never read as RTF.
//
// Built for speed: text comes out as runs (a view into the input, never a
// copy), CR and LF are dropped here, and every step is bounded by the input,
// so damaged input can neither loop nor allocate.

#include <cstdint>
#include <string_view>

class RtfTokenizer
{
public:
    enum class Kind : std::uint8_t {
        GroupOpen,
        GroupClose,
        Word,       // name + optional parameter
        Symbol,     // \ followed by one non-letter (not \')
        Text,       // a run of plain bytes (no \ { } CR LF)
        Hex,        // \'hh; byte holds the value
        Binary,     // data of \binN
        End
    };

    struct Token {
        Kind kind = Kind::End;
        bool hasParam = false;
        bool truncated = false;    // \bin data or \'hh cut short by the end of input
        unsigned char byte = 0;    // Hex value, or the Symbol character
        int param = 0;             // clamped to the int range
        std::string_view text;     // Word name, Text run, Binary data
        std::size_t offset = 0;    // where the token starts in the input
    };

    // Control words longer than this are taken whole but reported by a
    // shortened name, which no table entry matches.
    static constexpr std::size_t maxWordLength = 32;

    explicit RtfTokenizer(std::string_view input) : m_in(input) {}

    Token next();
    std::size_t position() const { return m_pos; }
    std::size_t size() const { return m_in.size(); }
    std::string_view input() const { return m_in; }

private:
    std::string_view m_in;
    std::size_t m_pos = 0;
};

#pragma once
// Windows code pages as RTF uses them: which code page a \fcharset means,
// and decoding of 8-bit bytes. Single-byte code pages decode through a
// 256-entry table built once per code page (the hot path of RTF reading);
// the double-byte code pages of East Asia (932, 936, 949, 950) decode whole
// byte runs at once, so lead and trail bytes stay together.

#include <QString>
#include <array>
#include <map>
#include <memory>

namespace rtf {

// The code page of a font charset, or 0 when the charset does not name one
// (DEFAULT_CHARSET, SYMBOL_CHARSET and unknown values).
int codePageForCharset(int charset);

// Stand for the encodings of symbol fonts: the Symbol font (Greek and
// mathematical signs), Wingdings, and any other symbol font (its bytes go to
// the private use area U+F0xx, where such fonts keep their glyphs).
constexpr int symbolCodePage = 42;
constexpr int wingdingsCodePage = 43;
constexpr int privateSymbolCodePage = 44;

// The code page of a font by its name where the name says more than its
// charset (Symbol, Wingdings); 0 otherwise.
int codePageForFontName(const QString &name);

inline bool isSymbolCodePage(int codePage)
{
    return codePage == symbolCodePage || codePage == wingdingsCodePage
        || codePage == privateSymbolCodePage;
}

bool isDoubleByteCodePage(int codePage);

// The character a byte stands for in the Symbol font.
char16_t symbolFontCharacter(unsigned char byte);

class CodePages
{
public:
    // Characters of bytes 0..255 in a single-byte code page; code pages the
    // system cannot decode fall back to 1252.
    const std::array<char16_t, 256> &singleByteTable(int codePage);

    // Appends the characters of bytes (any code page) to out.
    void decode(int codePage, const char *bytes, qsizetype length, QString &out);

private:
    std::map<int, std::unique_ptr<std::array<char16_t, 256>>> m_tables;
};

} // namespace rtf

#pragma once
// The characters Qt's text classes use for what is no text of its own. A
// QTextDocument keeps them in its raw text and in a selection's text; none
// of them belongs in a plain-text file.

namespace sonderzeichen {

// A line break inside a paragraph (Shift+Return, RTF's \line).
inline constexpr char16_t Zeilenumbruch = 0x2028;
// The end of a paragraph in a document's raw text and in a selection.
inline constexpr char16_t Absatzende = 0x2029;
// The place of an image or another object in the text.
inline constexpr char16_t Objekt = 0xFFFC;
// The start and the end of a frame or table cell in a document's raw text.
inline constexpr char16_t RahmenAnfang = 0xFDD0;
inline constexpr char16_t RahmenEnde = 0xFDD1;

// Whether c stands for a break between lines or paragraphs or for a frame's
// edge: a plain text has a line break there.
constexpr bool trenntZeilen(char16_t c)
{
    return c == Zeilenumbruch || c == Absatzende || c == RahmenAnfang || c == RahmenEnde;
}

} // namespace sonderzeichen

#pragma once
// The border style words of RTF (\brdrs, \brdrdb, \brdrtriple ...) and the
// line styles the editor draws for them. Styles it has no line for are
// drawn as the nearest one; the word itself is kept with the cell, so the
// file gets it back.

#include <string_view>

namespace rtf {

// The QTextFrameFormat::BorderStyle drawn for a style word; -1 for none.
int borderStyleOfWord(std::string_view word);
// The word written for a line style (without the backslash).
const char *borderWordOfStyle(int style);

} // namespace rtf

#pragma once
// The style sheet of an RTF file ({\stylesheet ...}): the formatting words
// of each paragraph and character style, and of the styles it is based on,
// so that \s and \cs apply them.

#include "RtfControlWords.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace rtf {

struct StyleWord {
    Cw id;
    bool hasParam;
    int param;
};

class StyleSheet
{
public:
    void begin() { m_open = false; }
    void word(Cw id, bool hasParam, int param);
    void text(std::string_view bytes);
    void finishEntry();

    // The words a style applies, bases first; null for an unknown style or
    // one of the other kind.
    const std::vector<StyleWord> *resolve(int number, bool character);

private:
    struct Style {
        std::vector<StyleWord> words;
        int basedOn = -1;
        bool character = false;
        // The words of the styles it is based on and its own, worked out once.
        bool resolved = false;
        std::vector<StyleWord> all;
    };

    std::unordered_map<int, Style> m_styles;
    // the entry being read
    Style m_style;
    int m_number = 0;
    bool m_ignored = false;
    bool m_open = false;
};

} // namespace rtf

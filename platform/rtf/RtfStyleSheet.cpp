/*
 * Collects style entries word by word and flattens a style and its bases into one list of words.
 * word() fills the entry being read, text() closes it at a semicolon, and resolve() builds the
 * list on first request and keeps it, so a base stored after that no longer changes the result.
 */
#include "RtfStyleSheet.h"

namespace rtf {

namespace {
// A style applies at most this many words, whatever its chain of bases:
// \s costs the same small time however the style sheet is built.
constexpr std::size_t maxStyleWords = 128;
}

void StyleSheet::word(Cw id, bool hasParam, int param)
{
    switch (id) {
    case Cw::S:
    case Cw::Cs:
    case Cw::Ds:
    case Cw::Ts:
        m_open = true;
        m_number = hasParam ? param : 0;
        m_style.character = id == Cw::Cs;
        m_ignored = id == Cw::Ds || id == Cw::Ts;
        return;
    case Cw::SBasedOn:
        m_open = true;
        m_style.basedOn = param;
        return;
    default:
        break;
    }
    // An entry that has words but no style number is stored too, as style 0.
    m_open = true;
    if (m_style.words.size() < 256 && id != Cw::Unknown)
        m_style.words.push_back({id, hasParam, param});
}

void StyleSheet::text(std::string_view bytes)
{
    if (bytes.find(';') != std::string_view::npos)
        finishEntry();
}

void StyleSheet::finishEntry()
{
    // The first entry with a number wins; paragraph and character styles share one set of numbers.
    if (m_open && !m_ignored && !m_styles.count(m_number))
        m_styles.emplace(m_number, std::move(m_style));
    m_style = Style{};
    m_number = 0;
    m_ignored = false;
    m_open = false;
}

const std::vector<StyleWord> *StyleSheet::resolve(int number, bool character)
{
    const auto it = m_styles.find(number);
    if (it == m_styles.end() || it->second.character != character)
        return nullptr;
    Style &s = it->second;
    if (!s.resolved) {
        // Base styles first, at most eight deep, so cycles end.
        std::vector<const Style *> chain{&s};
        // Two styles based on each other give 1, 2, 1, 2 and so on until the chain holds nine
        // entries.
        for (int base = s.basedOn; base >= 0 && chain.size() < 9;) {
            const auto b = m_styles.find(base);
            if (b == m_styles.end() || b->second.character != character || b->second.basedOn == base)
                break;
            chain.push_back(&b->second);
            base = b->second.basedOn;
        }
        // Walked backwards so that the style's own words come last, after those of its bases.
        for (auto c = chain.rbegin(); c != chain.rend(); ++c)
            for (const StyleWord &w : (*c)->words)
                if (s.all.size() < maxStyleWords)
                    s.all.push_back(w);
        s.resolved = true;
    }
    return &s.all;
}

} // namespace rtf

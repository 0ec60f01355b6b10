/*
 * Collects the font table entry by entry and answers which font and code page a font number means.
 * Name bytes wait in m_name until they are decoded into m_nameText, and finishEntry() stores the
 * result. The document's code page should be set before names are read, since it is the fallback
 * for decoding them.
 */
#include "RtfFontTable.h"

namespace rtf {

void FontTable::begin()
{
    m_number = -1;
    m_name.clear();
    m_nameText.clear();
}

void FontTable::word(Cw id, bool hasParam, int param)
{
    switch (id) {
    case Cw::F:
        if (m_number >= 0 && !m_name.isEmpty())
            finishEntry();
        m_number = hasParam ? param : 0;
        m_entry = FontEntry{};
        m_name.clear();
        m_nameText.clear();
        return;
    case Cw::FCharset:
        m_entry.charset = param;
        // \cpg wins over \fcharset in whichever order they come.
        if (!m_entry.explicitCodePage)
            m_entry.codePage = codePageForCharset(param);
        return;
    case Cw::Cpg:
        if (param > 0 && param < 100000) {
            m_entry.codePage = param;
            m_entry.explicitCodePage = true;
        }
        return;
    default:
        return;
    }
}

void FontTable::text(std::string_view bytes)
{
    for (char ch : bytes) {
        if (ch == ';') {
            finishEntry();
        } else if (m_number >= 0 && m_name.size() < 256) {
            m_name += ch;
        }
    }
}

// Bypasses text(), so an escaped semicolon belongs to the name and does not end the entry.
void FontTable::byte(char b)
{
    m_name += b;
}

void FontTable::character(char16_t ch)
{
    if (m_number >= 0 && m_nameText.size() < 256) {
        // Waiting bytes come before this character in the name, so they are decoded first.
        decodeName();
        m_nameText += QChar(ch);
    }
}

void FontTable::decodeName()
{
    const int cp = m_entry.codePage && !isSymbolCodePage(m_entry.codePage) ? m_entry.codePage : m_ansiCpg;
    m_codePages.decode(cp, m_name.constData(), m_name.size(), m_nameText);
    m_name.clear();
}

void FontTable::finishEntry()
{
    // A second call for the same entry, at its semicolon and again at its group's end, does
    // nothing.
    if (m_number < 0)
        return;
    decodeName();
    FontEntry e = m_entry;
    e.name = m_nameText.trimmed();
    m_nameText.clear();
    if (!e.explicitCodePage) {
        if (const int byName = codePageForFontName(e.name))
            e.codePage = byName;
    }
    // The first entry of a number stays; later ones with that number are dropped from both lists.
    if (!m_fonts.count(m_number)) {
        m_order << QStringLiteral("%1\t%2\t%3").arg(m_number).arg(e.charset).arg(e.name);
        m_fonts.emplace(m_number, e);
    }
    m_number = -1;
    m_name.clear();
    m_entry = FontEntry{};
}

const FontEntry *FontTable::find(int number) const
{
    const auto it = m_fonts.find(number >= 0 ? number : m_deff);
    return it == m_fonts.end() ? nullptr : &it->second;
}

int FontTable::codePage(int number) const
{
    const FontEntry *f = find(number);
    if (f && f->codePage)
        return f->codePage;
    return m_ansiCpg;
}

} // namespace rtf

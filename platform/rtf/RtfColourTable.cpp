/*
 * Collects colours from a stream of control words and text: word() sets the parts of the pending
 * entry, and text() stores it at each ';'.
 */
#include "RtfColourTable.h"

namespace rtf {

void ColourTable::begin()
{
    m_seen = true;
    m_colours.clear();
    m_order.clear();
    m_red = m_green = m_blue = 0;
    m_set = false;
}

void ColourTable::word(Cw id, int param)
{
    if (id == Cw::Red)
        m_red = qBound(0, param, 255), m_set = true;
    else if (id == Cw::Green)
        m_green = qBound(0, param, 255), m_set = true;
    else if (id == Cw::Blue)
        m_blue = qBound(0, param, 255), m_set = true;
}

void ColourTable::text(std::string_view bytes)
{
    for (char ch : bytes) {
        if (ch == ';') {
            // For ";\red255;" the first ';' stores an invalid colour at index 0, the second red at
            // 1.
            m_colours.push_back(m_set ? QColor(m_red, m_green, m_blue) : QColor());
            m_order << (m_set ? m_colours.back().name() : QString());
            m_red = m_green = m_blue = 0;
            m_set = false;
        }
    }
}

} // namespace rtf

#pragma once
// The colour table of an RTF file ({\colortbl ;\red255\green0\blue0;}):
// colours by index, index 0 and entries without a colour being automatic.

#include "RtfControlWords.h"

#include <QColor>
#include <QStringList>

#include <string_view>
#include <vector>

namespace rtf {

class ColourTable
{
public:
    void begin();
    void word(Cw id, int param);
    void text(std::string_view bytes);

    // The colour of an index; invalid for automatic and unknown indexes.
    QColor at(int index) const
    {
        return index > 0 && std::size_t(index) < m_colours.size() ? m_colours[std::size_t(index)] : QColor();
    }
    bool seen() const { return m_seen; }
    // "#rrggbb" per entry, "" for automatic, in the file's order.
    const QStringList &order() const { return m_order; }

private:
    std::vector<QColor> m_colours{QColor()};
    QStringList m_order;
    bool m_seen = false;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_set = false;
};

} // namespace rtf

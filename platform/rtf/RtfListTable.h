#pragma once
// The list table of an RTF file ({\*\listtable ...} and
// {\*\listoverridetable ...}): which list a paragraph's \ls number means,
// and for each of its levels the kind of number or bullet. A paragraph with
// \ls and \ilvl becomes an item of a QTextList of that kind; the groups
// themselves stay with the document as raw RTF as well.

#include <QString>
#include <QTextListFormat>

#include <array>
#include <functional>
#include <unordered_map>

namespace rtf {

class ListTable
{
public:
    // Reads a raw {\*\listtable ...} or {\*\listoverridetable ...} group.
    void read(const QByteArray &group);

    // The format of a list item at list number ls (\ls) and level (\ilvl):
    // style, prefix and suffix of the number, indent, and the list's number
    // and level for the writer. Unknown lists are numbered, as readers show
    // them.
    // numberAt gives the current number of each level above (0 when none),
    // which goes into the prefix where the level's text shows it ("2.1.").
    QTextListFormat format(int ls, int level, const std::function<int(int)> &numberAt = {}) const;
    // True when the list table defines list number ls.
    bool defines(int ls) const
    {
        const auto o = m_overrides.find(ls);
        return o != m_overrides.end() && m_lists.count(o->second);
    }

private:
    struct Level {
        int numberFormat = 0;   // \levelnfc
        QString text;           // \leveltext; U+0000..U+0008 stand for the levels' numbers
    };
    using Levels = std::array<Level, 9>;
    std::unordered_map<int, Levels> m_lists;   // by \listid
    std::unordered_map<int, int> m_overrides;  // \ls -> \listid
};

} // namespace rtf

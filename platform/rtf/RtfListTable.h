#pragma once
// The list table of an RTF file ({\*\listtable ...} and
// {\*\listoverridetable ...}): which list a paragraph's \ls number means,
// and for each of its levels the kind of number or bullet and the first
// number. An override may give levels of its own (\listoverrideformat) or
// only their first numbers (\listoverridestartat); what it gives takes the
// place of the list's. A paragraph with \ls and \ilvl becomes an item of a
// QTextList of that kind; the groups themselves stay with the document as
// raw RTF as well.

#include <QString>
#include <QTextListFormat>

#include <array>
#include <functional>
#include <optional>
#include <unordered_map>

namespace rtf {

class ListTable
{
public:
    // Reads a raw {\*\listtable ...} or {\*\listoverridetable ...} group.
    void read(const QByteArray &group);

    // The format of a list item at list number ls (\ls) and level (\ilvl):
    // style, prefix and suffix of the number, first number (ListStart),
    // indent, and the list's number and level for the writer. Unknown lists
    // are numbered, as readers show them.
    // numberAt gives how many items each level above has had so far (0 when
    // none), whose number goes into the prefix where the level's text shows
    // it ("2.1.").
    QTextListFormat format(int ls, int level, const std::function<int(int)> &numberAt = {}) const;
    // True when the list table defines list number ls.
    bool defines(int ls) const
    {
        const auto o = m_overrides.find(ls);
        return o != m_overrides.end() && m_lists.count(o->second.listId);
    }

private:
    struct Level {
        int numberFormat = 0;   // \levelnfc
        QString text;           // \leveltext; U+0000..U+0008 stand for the levels' numbers
        int start = 1;          // \levelstartat
        int follow = 0;         // \levelfollow: 0 a tab, 1 a space, 2 nothing
    };
    using Levels = std::array<Level, 9>;
    struct Override {
        int listId = 0;
        std::array<std::optional<Level>, 9> levels; // levels the override defines anew
        std::array<std::optional<int>, 9> starts;    // first numbers it sets
    };
    // The level of list number ls as it holds for its items, with its first
    // number; none when the list table does not define the list.
    std::optional<Level> levelOf(int ls, int level) const;

    std::unordered_map<int, Levels> m_lists;       // by \listid
    std::unordered_map<int, Override> m_overrides; // by \ls
};

} // namespace rtf

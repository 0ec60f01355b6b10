#pragma once
// Sections after the first: the editor has one page layout and shows a
// section only as the page break that starts it, so what the file says of
// each later section (its section words and its own headers and footers)
// is kept with the break, to be written back where the section begins.
//
// The break is an invisible U+FFFC at the end of the section's last
// paragraph (the paragraph the \sect ends); its character format carries
// the next section's words and groups as raw RTF (SectionBreak). They
// follow the \sect in the file, so the mark is filled in when the next
// break or the end of the document is reached.

#include <QByteArray>
#include <QTextCursor>

#include <optional>
#include <string_view>

namespace rtf {

class SectionKeeper
{
public:
    // A \sect in the body: puts the mark, in format, at the cursor and
    // begins to collect the section that follows.
    void breakAt(QTextCursor &cursor, QTextCharFormat format);
    // Whether a later section is being read (a \sect came before).
    bool inLaterSection() const { return m_mark.has_value(); }

    // Words that belong to a section's formatting (\sectd, \sbknone,
    // \pgwsxn, \cols, \titlepg ...), also those the reader knows no more of.
    static bool isSectionWord(std::string_view name);
    void word(std::string_view name, bool hasParam, int param);
    // A word of the text's body outside any destination: a later section's
    // words go to it; the first section's columns and page borders (with
    // the border words after a page border's side: \pgbrdrt\brdrs\brdrw10)
    // to firstSectionLayout(), which the page layout keeps, since they are
    // no page layout word of their own.
    void bodyWord(std::string_view name, bool hasParam, int param);
    const QByteArray &firstSectionLayout() const { return m_firstSection; }

    // Whether a kept group is a header or a footer ({\header ...},
    // {\footerl ...}, ...): in a later section it is that section's own.
    static bool isHeaderOrFooter(const QByteArray &group);
    void group(const QByteArray &raw);

    // Writes what was collected into the mark; at the next break and at
    // the end of the document.
    void finish();

private:
    std::optional<QTextCursor> m_mark; // before the current section's mark
    QByteArray m_head;
    QByteArray m_firstSection;
    bool m_inPageBorder = false; // border words now belong to a page border
};

} // namespace rtf

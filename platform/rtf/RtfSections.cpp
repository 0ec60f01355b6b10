/*
 * Gathers the formatting words and raw groups of each section after the first, and stores them as
 * a property of an invisible mark character in the document. breakAt() places the mark, word(),
 * bodyWord() and group() append to m_head while the section is read, and finish() moves m_head
 * into the mark. The caller has to call finish() once more after the last section, or its mark
 * keeps the empty property it began with.
 */
#include "RtfSections.h"

#include "RtfKept.h"

#include <QTextDocument>

#include <array>

namespace rtf {

void SectionKeeper::breakAt(QTextCursor &cursor, QTextCharFormat format)
{
    // Goes first because the steps below overwrite m_mark and m_head, which still belong to the
    // previous section.
    finish();
    format.setObjectType(KeptObjectType);
    format.setProperty(SectionBreak, QByteArray());
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    // A cursor of its own, before the mark: text inserted later at the
    // reader's cursor does not move it.
    m_mark = QTextCursor(cursor.document());
    m_mark->setPosition(cursor.position() - 1);
    // Needed even after finish(), which returns before clearing when there is no mark or its
    // character was deleted; leftover words would otherwise end up in this section.
    m_head.clear();
}

bool SectionKeeper::isSectionWord(std::string_view name)
{
    // Section formatting of the RTF format: breaks, page size and margins
    // of the section, columns, line numbers, page numbers, footnote
    // placement, page borders, text flow and vertical alignment.
    static constexpr std::array<std::string_view, 24> prefixes = {
        "sect", "sbk", "cols", "colno", "colsr", "colw", "linebetcol", "sftn", "saftn", "pgn", "pgwsxn",
        "pghsxn", "lndscpsxn", "titlepg", "headery", "footery", "ltrsect", "rtlsect", "vertal", "endnhere",
        "binfsxn", "binsxn", "stextflow", "pgbrdr"};
    static constexpr std::array<std::string_view, 7> lineNumbering = {
        "linex", "linemod", "linestarts", "linerestart", "lineppage", "linecont", "linestart"};
    // Tested before the prefixes because "sect" matches its own prefix; "sectd" passes on and is
    // accepted there.
    if (name == "sect")
        return false; // the break itself
    for (std::string_view p : prefixes)
        if (name.substr(0, p.size()) == p)
            return true;
    for (std::string_view w : lineNumbering)
        if (name == w)
            return true;
    // \marglsxn, \margrsxn, \guttersxn, \margmirsxn ...
    return name.size() > 3 && name.substr(name.size() - 3) == "sxn";
}

void SectionKeeper::word(std::string_view name, bool hasParam, int param)
{
    m_head += '\\';
    m_head.append(name.data(), qsizetype(name.size()));
    if (hasParam)
        m_head += QByteArray::number(param);
}

void SectionKeeper::bodyWord(std::string_view name, bool hasParam, int param)
{
    const auto startsWith = [name](std::string_view p) { return name.substr(0, p.size()) == p; };
    const bool borderWord = startsWith("brdr") || name == "brsp";
    const bool pageBorder = startsWith("pgbrdr");
    const bool ofPageBorder = pageBorder || (borderWord && m_inPageBorder);
    // Only a side word opens a run of border words. In \pgbrdrt\brdrs\brdrw10 all three are kept,
    // and the next word that is no border word closes the run, so a paragraph's own borders stay
    // out.
    if (pageBorder)
        m_inPageBorder = name == "pgbrdrt" || name == "pgbrdrb" || name == "pgbrdrl" || name == "pgbrdrr";
    else if (!borderWord)
        m_inPageBorder = false;
    if (inLaterSection()) {
        if (ofPageBorder || isSectionWord(name))
            word(name, hasParam, param);
        return;
    }
    const bool columns = name == "cols" || name == "colsx" || name == "colno" || name == "colsr" || name == "colw"
        || name == "linebetcol";
    if (!columns && !ofPageBorder)
        return;
    m_firstSection += '\\';
    m_firstSection.append(name.data(), qsizetype(name.size()));
    if (hasParam)
        m_firstSection += QByteArray::number(param);
}

bool SectionKeeper::isHeaderOrFooter(const QByteArray &group)
{
    QByteArrayView v(group);
    if (v.startsWith('{'))
        v = v.sliced(1);
    // With the optional \* and the blanks after it removed, "{\* \headerl" is compared as
    // "\headerl".
    if (v.startsWith("\\*"))
        v = v.sliced(2);
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\r' || v.front() == '\n'))
        v = v.sliced(1);
    return v.startsWith("\\header") || v.startsWith("\\footer");
}

void SectionKeeper::group(const QByteArray &raw)
{
    m_head += "\r\n";
    m_head += raw;
}

void SectionKeeper::finish()
{
    if (!m_mark)
        return;
    QTextCursor c = *m_mark;
    // Reset before the check below, so a repeated finish() does nothing and inLaterSection() is
    // false until the next break.
    m_mark.reset();
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    if (c.selectedText() != QString(QChar::ObjectReplacementCharacter))
        return; // the mark is gone
    QTextCharFormat head;
    head.setProperty(SectionBreak, m_head);
    head.setProperty(FormatKey, int(qHash(m_head)));
    // Merged rather than set, so the object type and the format given to breakAt() stay on the
    // mark.
    c.mergeCharFormat(head);
    m_head.clear();
}

} // namespace rtf

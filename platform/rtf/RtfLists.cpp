/*
 * Turns a paragraph's numbering control words into a text marker or a list format. After begin()
 * clears the settings, word() fills them, while text() and byte() collect the bytes on the side
 * beginText() chose. marker() and listFormat() both read the result, but only marker() moves the
 * counter, which outlives begin(); call it once per paragraph, in document order.
 */
#include "RtfLists.h"

#include "RtfKept.h"

#include <QtGlobal>

namespace rtf {

void ParagraphNumbering::word(Cw id, int param)
{
    switch (id) {
    case Cw::PnLvlBlt: m_pn.kind = Numbering::Bullet; break;
    case Cw::PnLvlBody: m_pn.kind = Numbering::Number; break;
    case Cw::PnLvlCont: m_pn.kind = Numbering::Continue; break;
    // Sets the kind too, so the last of these four words decides it.
    case Cw::PnLvl: m_pn.kind = Numbering::Number; m_pn.level = qBound(0, param, 9); break;
    case Cw::PnDec: m_pn.style = QTextListFormat::ListDecimal; break;
    case Cw::PnUcLtr: m_pn.style = QTextListFormat::ListUpperAlpha; break;
    case Cw::PnLcLtr: m_pn.style = QTextListFormat::ListLowerAlpha; break;
    case Cw::PnUcRm: m_pn.style = QTextListFormat::ListUpperRoman; break;
    case Cw::PnLcRm: m_pn.style = QTextListFormat::ListLowerRoman; break;
    case Cw::PnStart: m_pn.start = qBound(0, param, 100000); break;
    case Cw::PnF: m_pn.font = param; break;
    default: break;
    }
}

void ParagraphNumbering::text(std::string_view bytes)
{
    (m_before ? m_pn.before : m_pn.after).append(bytes.data(), qsizetype(bytes.size()));
}

void ParagraphNumbering::byte(char b)
{
    (m_before ? m_pn.before : m_pn.after) += b;
}

QTextListFormat ParagraphNumbering::listFormat(CodePages &codePages, int codePage) const
{
    QTextListFormat f;
    // Level 0, a simple bullet or number, still needs an indent of 1.
    f.setIndent(qMax(1, m_pn.level));
    if (m_pn.kind == Numbering::Bullet) {
        f.setStyle(QTextListFormat::ListDisc);
        return f;
    }
    f.setStyle(m_pn.style);
    // The first number, which the editor cannot show (it counts from 1)
    // but the writer writes back.
    if (m_pn.start != 1)
        f.setProperty(ListStart, m_pn.start);
    QString before, after;
    codePages.decode(codePage, m_pn.before.constData(), m_pn.before.size(), before);
    codePages.decode(codePage, m_pn.after.constData(), m_pn.after.size(), after);
    f.setNumberPrefix(before);
    f.setNumberSuffix(after);
    return f;
}

QString ParagraphNumbering::marker(CodePages &codePages, int codePage)
{
    QString before, after;
    codePages.decode(codePage, m_pn.before.constData(), m_pn.before.size(), before);
    codePages.decode(codePage, m_pn.after.constData(), m_pn.after.size(), after);
    QString number;
    if (m_pn.kind == Numbering::Number) {
        // The start counts only when the level differs from the last number's: start 3 gives 3, 4,
        // 5 while the level stays.
        m_counter = m_counterLevel == m_pn.level ? m_counter + 1 : m_pn.start;
        m_counterLevel = m_pn.level;
        number = listNumberText(m_pn.style, m_counter);
    } else {
        // No level is -1, so after a bullet or continued paragraph the next number begins at its
        // own start again.
        m_counterLevel = -1;
    }
    return before + number + after + u'\t';
}

} // namespace rtf

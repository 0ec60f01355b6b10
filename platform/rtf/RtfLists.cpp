#include "RtfLists.h"

#include <QtGlobal>

#include <utility>

namespace rtf {

namespace {

QString roman(int n)
{
    static const std::pair<int, const char *> parts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                         {100, "c"}, {90, "xc"}, {50, "l"}, {40, "xl"},
                                                         {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
    QString out;
    for (const auto &[value, text] : parts)
        while (n >= value && out.size() < 32) {
            out += QLatin1String(text);
            n -= value;
        }
    return out;
}

} // namespace

void ParagraphNumbering::word(Cw id, int param)
{
    switch (id) {
    case Cw::PnLvlBlt: m_pn.kind = Numbering::Bullet; break;
    case Cw::PnLvlBody: m_pn.kind = Numbering::Number; break;
    case Cw::PnLvlCont: m_pn.kind = Numbering::Continue; break;
    case Cw::PnLvl: m_pn.kind = Numbering::Number; m_pn.level = qBound(0, param, 9); break;
    case Cw::PnDec: m_pn.style = Numbering::Decimal; break;
    case Cw::PnUcLtr: m_pn.style = Numbering::UpperLetter; break;
    case Cw::PnLcLtr: m_pn.style = Numbering::LowerLetter; break;
    case Cw::PnUcRm: m_pn.style = Numbering::UpperRoman; break;
    case Cw::PnLcRm: m_pn.style = Numbering::LowerRoman; break;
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
    f.setIndent(qMax(1, m_pn.level));
    if (m_pn.kind == Numbering::Bullet) {
        f.setStyle(QTextListFormat::ListDisc);
        return f;
    }
    switch (m_pn.style) {
    case Numbering::Decimal: f.setStyle(QTextListFormat::ListDecimal); break;
    case Numbering::UpperLetter: f.setStyle(QTextListFormat::ListUpperAlpha); break;
    case Numbering::LowerLetter: f.setStyle(QTextListFormat::ListLowerAlpha); break;
    case Numbering::UpperRoman: f.setStyle(QTextListFormat::ListUpperRoman); break;
    case Numbering::LowerRoman: f.setStyle(QTextListFormat::ListLowerRoman); break;
    }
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
        m_counter = m_counterLevel == m_pn.level ? m_counter + 1 : m_pn.start;
        m_counterLevel = m_pn.level;
        const int n = qMax(1, m_counter);
        switch (m_pn.style) {
        case Numbering::Decimal: number = QString::number(n); break;
        case Numbering::UpperLetter: number = QChar(u'A' + (n - 1) % 26); break;
        case Numbering::LowerLetter: number = QChar(u'a' + (n - 1) % 26); break;
        case Numbering::UpperRoman: number = roman(n).toUpper(); break;
        case Numbering::LowerRoman: number = roman(n); break;
        }
    } else {
        m_counterLevel = -1;
    }
    return before + number + after + u'\t';
}

} // namespace rtf

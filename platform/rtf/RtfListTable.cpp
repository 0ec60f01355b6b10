#include "RtfListTable.h"

#include "RtfKept.h"
#include "RtfTokenizer.h"

#include <QByteArray>

#include <vector>

namespace rtf {

namespace {

// The Windows-1252 characters of bytes 0x80..0x9F; others are Latin-1.
char16_t cp1252(unsigned char b)
{
    static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    return b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b);
}

} // namespace

void ListTable::read(const QByteArray &group)
{
    RtfTokenizer tok(std::string_view(group.constData(), std::size_t(group.size())));
    // What each open group is: 0 other, 1 a list, 2 a list level,
    // 3 a level's text, 4 a list override.
    std::vector<int> kinds;
    Levels levels;
    int level = -1, listId = 0, overrideId = 0, overrideLs = 0;
    int skip = 0; // characters of a \u's fallback still to skip
    const auto inside = [&](int kind) {
        for (int k : kinds)
            if (k == kind)
                return true;
        return false;
    };
    for (int guard = 0; guard < 1000000; ++guard) {
        const RtfTokenizer::Token t = tok.next();
        if (t.kind == RtfTokenizer::Kind::End)
            break;
        switch (t.kind) {
        case RtfTokenizer::Kind::GroupOpen:
            kinds.push_back(0);
            break;
        case RtfTokenizer::Kind::GroupClose:
            if (kinds.empty())
                break;
            if (kinds.back() == 1) {
                if (m_lists.size() < 10000)
                    m_lists[listId] = levels;
            } else if (kinds.back() == 4 && overrideLs > 0) {
                if (m_overrides.size() < 10000)
                    m_overrides[overrideLs] = overrideId;
            }
            kinds.pop_back();
            break;
        case RtfTokenizer::Kind::Word: {
            if (kinds.empty())
                break;
            const std::string_view w = t.text;
            if (w == "list" && kinds.back() == 0) {
                kinds.back() = 1;
                levels = Levels{};
                level = -1;
                listId = 0;
            } else if (w == "listlevel" && kinds.back() == 0 && inside(1)) {
                kinds.back() = 2;
                ++level;
            } else if (w == "leveltext" && kinds.back() == 0 && inside(2)) {
                kinds.back() = 3;
                skip = 0;
            } else if (w == "listoverride" && kinds.back() == 0) {
                kinds.back() = 4;
                overrideId = 0;
                overrideLs = 0;
            } else if (w == "listid") {
                if (inside(4))
                    overrideId = t.param;
                else if (inside(1) && !inside(2))
                    listId = t.param;
            } else if (w == "ls" && inside(4)) {
                overrideLs = t.param;
            } else if (w == "levelnfc" && inside(2) && !inside(3) && level >= 0 && level < 9) {
                levels[std::size_t(level)].numberFormat = t.param;
            } else if (w == "u" && inside(3) && level >= 0 && level < 9) {
                levels[std::size_t(level)].text += QChar(char16_t(t.param < 0 ? t.param + 65536 : t.param));
                skip = 1;
            }
            break;
        }
        case RtfTokenizer::Kind::Hex:
            if (skip > 0) {
                --skip;
                break;
            }
            if (!kinds.empty() && kinds.back() == 3 && level >= 0 && level < 9)
                levels[std::size_t(level)].text += QChar(cp1252(t.byte));
            break;
        case RtfTokenizer::Kind::Text:
            if (!kinds.empty() && kinds.back() == 3 && level >= 0 && level < 9)
                for (char ch : t.text) {
                    if (skip > 0) {
                        --skip;
                        continue;
                    }
                    if (ch != ';')
                        levels[std::size_t(level)].text += QChar(char16_t(static_cast<unsigned char>(ch)));
                }
            break;
        default:
            break;
        }
    }
}

namespace {

QString roman(int n)
{
    static const std::pair<int, const char *> parts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                         {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                         {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                         {1, "i"}};
    QString out;
    for (const auto &[value, text] : parts)
        while (n >= value && out.size() < 40) {
            out += QLatin1String(text);
            n -= value;
        }
    return out;
}

// A number as a level of format nfc writes it.
QString numberText(int nfc, int n)
{
    n = qMax(1, n);
    switch (nfc) {
    case 1: return roman(n).toUpper();
    case 2: return roman(n);
    case 3: return QString(QChar(u'A' + (n - 1) % 26));
    case 4: return QString(QChar(u'a' + (n - 1) % 26));
    default: return QString::number(n);
    }
}

} // namespace

QTextListFormat ListTable::format(int ls, int level, const std::function<int(int)> &numberAt) const
{
    level = qBound(0, level, 8);
    QTextListFormat f;
    f.setIndent(level + 1);
    f.setProperty(ListNumber, ls);
    f.setProperty(ListLevel, level);
    f.setStyle(QTextListFormat::ListDecimal);
    const auto o = m_overrides.find(ls);
    const auto l = m_lists.find(o != m_overrides.end() ? o->second : -1);
    if (l == m_lists.end())
        return f;
    const Level &lv = l->second[std::size_t(level)];
    // The level text starts with its length; the number of level n stands
    // there as the character n.
    const QString text = lv.text.mid(1);
    switch (lv.numberFormat) {
    case 1: f.setStyle(QTextListFormat::ListUpperRoman); break;
    case 2: f.setStyle(QTextListFormat::ListLowerRoman); break;
    case 3: f.setStyle(QTextListFormat::ListUpperAlpha); break;
    case 4: f.setStyle(QTextListFormat::ListLowerAlpha); break;
    case 255:
        // "No number": items without a marker, as headings often are.
        if (text.isEmpty()) {
            f.setStyle(QTextListFormat::ListStyleUndefined);
            f.setNumberSuffix(QString());
            return f;
        }
        Q_FALLTHROUGH();
    case 23: {
        const QChar bullet = text.isEmpty() ? QChar(0x2022) : text.at(0);
        // Open circles and squares by their look, in Unicode or in the
        // symbol fonts word processors take for them.
        if (bullet == u'o' || bullet == QChar(0x25E6) || bullet == QChar(0x25CB) || bullet == QChar(0xF06F))
            f.setStyle(QTextListFormat::ListCircle);
        else if (bullet == QChar(0x25AA) || bullet == QChar(0x25A0) || bullet == QChar(0xF0A7) || bullet == u'\u00a7')
            f.setStyle(QTextListFormat::ListSquare);
        else
            f.setStyle(QTextListFormat::ListDisc);
        return f;
    }
    default: break;
    }
    const qsizetype own = text.indexOf(QChar(char16_t(level)));
    if (own >= 0) {
        // Only the level's own number is drawn: what stands between it and
        // the numbers of the levels above it is left out with them.
        const QString before = text.left(own);
        QString suffix = text.mid(own + 1);
        // The numbers of the levels above stand in the prefix as they are
        // now; a level above without a number leaves its part out.
        QString prefix;
        for (const QChar ch : before) {
            if (ch.unicode() < 9) {
                const int n = numberAt ? numberAt(ch.unicode()) : 0;
                if (n <= 0) {
                    prefix.clear();
                    continue;
                }
                prefix += numberText(l->second[ch.unicode()].numberFormat, n);
                continue;
            }
            prefix += ch;
        }
        for (qsizetype i = 0; i < suffix.size(); ++i)
            if (suffix[i].unicode() < 9) {
                suffix = suffix.left(i);
                break;
            }
        if (prefix == u'.')
            prefix.clear();
        f.setNumberPrefix(prefix);
        f.setNumberSuffix(suffix);
    }
    return f;
}

} // namespace rtf

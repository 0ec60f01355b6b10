#include "RtfListTable.h"

#include "RtfKept.h"
#include "RtfListNumbers.h"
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
    // What each open group is.
    enum class Kind { Other, List, Level, LevelText, Override, OverrideLevel };
    std::vector<Kind> kinds;
    Levels levels;          // of the list being read
    int level = -1, listId = 0;
    Override override;      // being read
    int overrideLs = -1;    // its \ls, -1 while none
    int overrideLevel = -1; // its \lfolevel being read (they go in level order)
    Level overridden;       // the \listlevel of that \lfolevel
    bool hasFormat = false, hasStart = false;
    int overrideStart = -1; // its \levelstartat, -1 while none
    int skip = 0; // characters of a \u's fallback still to skip
    const auto inside = [&](Kind kind) {
        for (Kind k : kinds)
            if (k == kind)
                return true;
        return false;
    };
    // The level a \listlevel group being read defines.
    const auto current = [&]() -> Level * {
        if (inside(Kind::OverrideLevel))
            return &overridden;
        return level >= 0 && level < 9 ? &levels[std::size_t(level)] : nullptr;
    };
    for (int guard = 0; guard < 1000000; ++guard) {
        const RtfTokenizer::Token t = tok.next();
        if (t.kind == RtfTokenizer::Kind::End)
            break;
        switch (t.kind) {
        case RtfTokenizer::Kind::GroupOpen:
            kinds.push_back(Kind::Other);
            break;
        case RtfTokenizer::Kind::GroupClose:
            if (kinds.empty())
                break;
            if (kinds.back() == Kind::List) {
                if (m_lists.size() < 10000)
                    m_lists[listId] = levels;
            } else if (kinds.back() == Kind::Override && overrideLs >= 0) {
                if (m_overrides.size() < 10000)
                    m_overrides[overrideLs] = override;
            } else if (kinds.back() == Kind::OverrideLevel && overrideLevel < 9) {
                // A level given anew takes the list's place with its first
                // number; a first number alone changes only that.
                const std::size_t i = std::size_t(overrideLevel);
                if (hasFormat)
                    override.levels[i] = overridden;
                if (hasStart && overrideStart >= 0)
                    override.starts[i] = overrideStart;
            }
            kinds.pop_back();
            break;
        case RtfTokenizer::Kind::Word: {
            if (kinds.empty())
                break;
            const std::string_view w = t.text;
            if (w == "list" && kinds.back() == Kind::Other && !inside(Kind::Override)) {
                kinds.back() = Kind::List;
                levels = Levels{};
                level = -1;
                listId = 0;
            } else if (w == "listlevel" && kinds.back() == Kind::Other && inside(Kind::OverrideLevel)) {
                kinds.back() = Kind::Level;
                overridden = Level{};
                hasFormat = true;
            } else if (w == "listlevel" && kinds.back() == Kind::Other && inside(Kind::List)) {
                kinds.back() = Kind::Level;
                ++level;
            } else if (w == "leveltext" && kinds.back() == Kind::Other && inside(Kind::Level)) {
                kinds.back() = Kind::LevelText;
                skip = 0;
            } else if (w == "listoverride" && kinds.back() == Kind::Other) {
                kinds.back() = Kind::Override;
                override = Override{};
                overrideLs = -1;
                overrideLevel = -1;
            } else if (w == "lfolevel" && kinds.back() == Kind::Other && inside(Kind::Override)) {
                kinds.back() = Kind::OverrideLevel;
                ++overrideLevel;
                hasFormat = hasStart = false;
                overrideStart = -1;
            } else if (w == "listoverrideformat" && inside(Kind::OverrideLevel)) {
                hasFormat = true;
            } else if (w == "listoverridestartat" && inside(Kind::OverrideLevel)) {
                hasStart = true;
            } else if (w == "listid") {
                if (inside(Kind::Override))
                    override.listId = t.param;
                else if (inside(Kind::List) && !inside(Kind::Level))
                    listId = t.param;
            } else if (w == "ls" && inside(Kind::Override) && !inside(Kind::OverrideLevel)) {
                overrideLs = qMax(0, t.param);
            } else if (w == "levelstartat") {
                const int start = qBound(0, t.param, 32767);
                if (inside(Kind::OverrideLevel))
                    overrideStart = start;
                if (Level *lv = inside(Kind::Level) ? current() : nullptr)
                    lv->start = start;
            } else if (w == "levelfollow" && inside(Kind::Level)) {
                if (Level *lv = current())
                    lv->follow = qBound(0, t.param, 2);
            } else if (w == "levelnfc" && inside(Kind::Level) && !inside(Kind::LevelText)) {
                if (Level *lv = current())
                    lv->numberFormat = t.param;
            } else if (w == "u" && inside(Kind::LevelText)) {
                if (Level *lv = current())
                    lv->text += QChar(char16_t(t.param < 0 ? t.param + 65536 : t.param));
                skip = 1;
            }
            break;
        }
        case RtfTokenizer::Kind::Hex:
            if (skip > 0) {
                --skip;
                break;
            }
            if (!kinds.empty() && kinds.back() == Kind::LevelText)
                if (Level *lv = current())
                    lv->text += QChar(cp1252(t.byte));
            break;
        case RtfTokenizer::Kind::Text:
            if (!kinds.empty() && kinds.back() == Kind::LevelText)
                if (Level *lv = current())
                    for (char ch : t.text) {
                        if (skip > 0) {
                            --skip;
                            continue;
                        }
                        if (ch != ';')
                            lv->text += QChar(char16_t(static_cast<unsigned char>(ch)));
                    }
            break;
        default:
            break;
        }
    }
}

namespace {

// The kind of number of a \levelnfc; others than these are shown as
// decimal numbers.
QTextListFormat::Style numberStyle(int nfc)
{
    switch (nfc) {
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    default: return QTextListFormat::ListDecimal;
    }
}

} // namespace

std::optional<ListTable::Level> ListTable::levelOf(int ls, int level) const
{
    const auto o = m_overrides.find(ls);
    if (o == m_overrides.end())
        return std::nullopt;
    const auto l = m_lists.find(o->second.listId);
    if (l == m_lists.end())
        return std::nullopt;
    const std::size_t i = std::size_t(qBound(0, level, 8));
    Level lv = o->second.levels[i] ? *o->second.levels[i] : l->second[i];
    if (o->second.starts[i])
        lv.start = *o->second.starts[i];
    return lv;
}

QTextListFormat ListTable::format(int ls, int level, const std::function<int(int)> &numberAt) const
{
    level = qBound(0, level, 8);
    QTextListFormat f;
    f.setIndent(level + 1);
    f.setProperty(ListNumber, ls);
    f.setProperty(ListLevel, level);
    f.setStyle(QTextListFormat::ListDecimal);
    const std::optional<Level> own = levelOf(ls, level);
    if (!own)
        return f;
    const Level &lv = *own;
    // The level text starts with its length; the number of level n stands
    // there as the character n.
    const QString text = lv.text.mid(1);
    f.setStyle(numberStyle(lv.numberFormat));
    if (lv.follow != 0)
        f.setProperty(ListFollow, lv.follow);
    switch (lv.numberFormat) {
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
    case 0:
    case 1:
    case 2:
    case 3:
    case 4: break;
    default:
        // Shown as plain numbers, kept for the writer.
        f.setProperty(ListNumberFormat, lv.numberFormat);
        break;
    }
    if (lv.start != 1)
        f.setProperty(ListStart, lv.start);
    const qsizetype at = text.indexOf(QChar(char16_t(level)));
    if (at >= 0) {
        // Only the level's own number is drawn: what stands between it and
        // the numbers of the levels above it is left out with them.
        const QString before = text.left(at);
        QString suffix = text.mid(at + 1);
        // The numbers of the levels above stand in the prefix as they are
        // now; a level above without a number leaves its part out.
        QString prefix;
        for (const QChar ch : before) {
            if (ch.unicode() < 9) {
                f.setProperty(ListPrefixPattern, before);
                const int n = numberAt ? numberAt(ch.unicode()) : 0;
                if (n <= 0) {
                    prefix.clear();
                    continue;
                }
                const Level above = levelOf(ls, ch.unicode()).value_or(Level{});
                prefix += listNumberText(numberStyle(above.numberFormat), above.start + n - 1);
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

/*
 * Applies formatting words to the character and paragraph properties of a group and turns the
 * paragraph part into a Qt block format. The functions keep no state of their own: whatever must
 * last from one word to the next, such as the kind and leader of a coming tab stop, lies in the
 * structs passed in. Values are limited as they are stored, and both the hash and blockFormat()
 * rely on those limits.
 */
#include "RtfFormatState.h"

#include "RtfKept.h"
#include "Sonderzeichen.h"

#include <QtGlobal>

#include <cstdint>

namespace rtf {

std::size_t CharPropsHash::operator()(const CharProps &c) const noexcept
{
    // The fields packed into three words, each word mixed in with a
    // multiplication: files with thousands of formats differ in every field.
    const auto word = [](int high, int low) {
        // The casts to 32 bits keep a negative low value, such as field -1, from overwriting the
        // high half with its sign.
        return (std::uint64_t(std::uint32_t(high)) << 32) | std::uint32_t(low);
    };
    const int flags = (c.vertical + 1) | (c.caps << 2) | (c.bold << 4) | (c.italic << 5) | (c.underline << 6)
        | (c.strike << 7) | (c.hidden << 8) | (c.marker << 9) | (c.underlineKind << 10) | (c.effects << 15)
        | (int(c.raisedBy) << 19);
    std::uint64_t h = word(c.font, c.size) * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 29)) + word(c.fg, c.bg) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 32)) + word(c.field, flags) * 0x94D049BB133111EBull;
    h = (h ^ (h >> 29)) + std::uint64_t(std::uint32_t(c.style)) * 0xD6E8FEB86659FD93ull;
    return std::size_t(h ^ (h >> 31));
}

bool applyFormatWord(CharProps &c, ParaProps &p, Cw id, bool hasParam, int param)
{
    // A toggle without a parameter or with a nonzero one switches on; \b0 switches off.
    const bool on = !hasParam || param != 0;
    switch (id) {
    case Cw::Plain: {
        // These two say where the text belongs, not how it looks, so \plain must not lose them.
        const int field = c.field;
        const bool marker = c.marker;
        c = CharProps{};
        c.field = field;
        c.marker = marker;
        return true;
    }
    case Cw::B: c.bold = on; return true;
    case Cw::I: c.italic = on; return true;
    case Cw::Ul:
        c.underline = on;
        c.underlineKind = 0;
        return true;
    case Cw::UlD: case Cw::UlDb: case Cw::UlDash: case Cw::UlDashD: case Cw::UlDashDD: case Cw::UlHWave:
    case Cw::UlLDash: case Cw::UlTh: case Cw::UlThD: case Cw::UlThDash: case Cw::UlThDashD: case Cw::UlThDashDD:
    case Cw::UlThLDash: case Cw::UlUlDbWave: case Cw::UlW: case Cw::UlWave:
        c.underline = on;
        // The kind is the word's distance from UlD plus one: UlDash lies two places after it and
        // gives 3. Reordering these words in the enum changes the stored kinds.
        c.underlineKind = on ? static_cast<signed char>(int(id) - int(Cw::UlD) + 1) : 0;
        return true;
    case Cw::UlNone:
        c.underline = false;
        c.underlineKind = 0;
        return true;
    case Cw::Outl:
    case Cw::Shad:
    case Cw::Embo:
    case Cw::Impr: {
        // Depends on the four words being neighbours in the enum: Outl is bit 1, Shad 2, Embo 4
        // and Impr 8. Each is switched without touching the others.
        const int bit = 1 << (int(id) - int(Cw::Outl));
        c.effects = static_cast<signed char>(on ? (c.effects | bit) : (c.effects & ~bit));
        return true;
    }
    case Cw::Strike:
    case Cw::StrikeD: c.strike = on; return true;
    case Cw::V: c.hidden = on; return true;
    // Capitals and small capitals share one field, so the later word replaces the earlier, and
    // either one with parameter 0 clears both.
    case Cw::Caps: c.caps = on ? 1 : 0; return true;
    case Cw::SCaps: c.caps = on ? 2 : 0; return true;
    case Cw::PageBreakBefore: p.pageBreakBefore = on; return true;
    case Cw::Ls: p.ls = param < 0 ? noList : qMin(param, 1000000); return true;
    case Cw::Ilvl: p.ilvl = qBound(0, param, 8); return true;
    case Cw::TlDot: p.tabLeader = u'.'; return true;
    case Cw::TlHyph: p.tabLeader = u'-'; return true;
    case Cw::TlUl: p.tabLeader = u'_'; return true;
    case Cw::TlTh: p.tabLeader = u't'; return true;
    case Cw::TlEq: p.tabLeader = u'='; return true;
    case Cw::Super: c.vertical = 1; return true;
    case Cw::Sub: c.vertical = -1; return true;
    case Cw::NoSuperSub: c.vertical = 0; return true;
    // Raised or lowered by a distance of its own (6 half points without
    // one), which is no superscript: the size stays.
    case Cw::Up: c.raisedBy = short(hasParam ? qBound(-3276, param, 3276) : 6); return true;
    case Cw::Dn: c.raisedBy = short(hasParam ? -qBound(-3276, param, 3276) : -6); return true;
    // A missing, zero or negative size falls back to 24 half points, which is 12 points; \fs1 is
    // raised to 2.
    case Cw::Fs: c.size = (hasParam && param > 0) ? qBound(2, param, 3276) : 24; return true;
    case Cw::F: c.font = hasParam ? param : -1; return true;
    case Cw::Cf: c.fg = qMax(0, param); return true;
    case Cw::Cb:
    case Cw::Highlight:
    case Cw::ChCbPat: c.bg = qMax(0, param); return true;
    case Cw::Pard: {
        // Also takes the paragraph out of its table, list and style and drops its tab stops, so
        // words that set these must follow \pard.
        p = ParaProps{};
        return true;
    }
    case Cw::Ql: p.align = 0; return true;
    case Cw::Qc: p.align = 1; return true;
    case Cw::Qr: p.align = 2; return true;
    case Cw::Qj:
    case Cw::Qd: p.align = 3; return true;
    case Cw::Li:
    case Cw::Lin: p.li = qBound(-31680, param, 31680); return true;
    case Cw::Ri:
    case Cw::Rin: p.ri = qBound(-31680, param, 31680); return true;
    case Cw::Fi: p.fi = qBound(-31680, param, 31680); return true;
    case Cw::Sb: p.sb = qBound(0, param, 31680); return true;
    case Cw::Sa: p.sa = qBound(0, param, 31680); return true;
    // The sign is kept because blockFormat() reads a negative value as an exact height.
    case Cw::Sl: p.sl = qBound(-31680, param, 31680); return true;
    case Cw::SlMult: p.slmult = on; return true;
    case Cw::Tqr: p.tabKind = 1; return true;
    case Cw::Tqc: p.tabKind = 2; return true;
    case Cw::Tqdec: p.tabKind = 3; return true;
    case Cw::Tx:
    case Cw::Tb:
        if (param >= 0 && param <= 31680) {
            static constexpr QTextOption::TabType kinds[] = {
                QTextOption::LeftTab, QTextOption::RightTab, QTextOption::CenterTab,
                QTextOption::DelimiterTab};
            // A stop at 1440 twips lands at 96 pixels. tabKind is at most 3 here, so it stays
            // within the table.
            QTextOption::Tab tab(param / twipsPerPixel, kinds[p.tabKind],
                                 p.tabKind == 3 ? QChar(u'.') : QChar());
            // A stop where the paragraph has one already (from its style)
            // is that stop, as given last.
            qsizetype at = 0;
            // Comparing the doubles exactly works because equal twips divided by the same constant
            // give equal positions.
            while (at < p.tabs.size() && p.tabs[at].position != tab.position)
                ++at;
            if (at < p.tabs.size()) {
                // Both lists change together, since a leader is matched to its stop by position. A
                // full list of 64 takes no new stops but still lets one be replaced.
                p.tabs[at] = tab;
                p.tabLeaders[at] = QChar(p.tabLeader);
            } else if (p.tabs.size() < 64) {
                p.tabs.append(tab);
                p.tabLeaders += QChar(p.tabLeader);
            }
        }
        // Kind and leader hold for one stop only and are reset even when the position was out of
        // range.
        p.tabKind = 0;
        p.tabLeader = u' ';
        return true;
    case Cw::Intbl: p.intbl = true; return true;
    case Cw::Itap:
        p.itap = qMax(0, param);
        // Level 0 is outside any table, so it cancels an earlier \intbl.
        if (p.itap == 0)
            p.intbl = false;
        return true;
    default:
        return false;
    }
}

char16_t symbolWordCharacter(Cw id)
{
    switch (id) {
    case Cw::Line: return sonderzeichen::Zeilenumbruch;
    case Cw::Tab: return u'\t';
    case Cw::Bullet: return 0x2022;
    case Cw::Emdash: return 0x2014;
    case Cw::Endash: return 0x2013;
    case Cw::Emspace: return 0x2003;
    case Cw::Enspace: return 0x2002;
    case Cw::Qmspace: return 0x2005;
    case Cw::Lquote: return 0x2018;
    case Cw::Rquote: return 0x2019;
    case Cw::Ldblquote: return 0x201C;
    case Cw::Rdblquote: return 0x201D;
    case Cw::Zwj: return 0x200D;
    case Cw::Zwnj: return 0x200C;
    case Cw::Ltrmark: return 0x200E;
    case Cw::Rtlmark: return 0x200F;
    case Cw::Zwbo: return 0x200B;
    case Cw::Zwnbo: return 0xFEFF;
    // Callers have to test for 0 before adding the result to text.
    default: return 0;
    }
}

QTextBlockFormat blockFormat(const ParaProps &p)
{
    // Properties at their default are left unset, so an untouched paragraph gives an empty format.
    // List, numbering and table membership do not appear in the result.
    QTextBlockFormat f;
    static constexpr Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                               Qt::AlignJustify};
    if (p.align)
        f.setAlignment(aligns[p.align]);
    if (p.li)
        f.setLeftMargin(p.li / twipsPerPixel);
    if (p.ri)
        f.setRightMargin(p.ri / twipsPerPixel);
    if (p.fi)
        f.setTextIndent(p.fi / twipsPerPixel);
    if (p.sb)
        f.setTopMargin(p.sb / twipsPerPixel);
    if (p.sa)
        f.setBottomMargin(p.sa / twipsPerPixel);
    // With \slmult the value counts in 240ths of a line: 360 gives 150 percent, and 240 is single
    // spacing, which needs no property. Without it, 300 is a minimum of 20 pixels and -300 a fixed
    // height of 20.
    if (p.sl && !(p.slmult && p.sl == 240)) {
        if (p.slmult)
            f.setLineHeight(qAbs(p.sl) * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (p.sl > 0)
            f.setLineHeight(p.sl / twipsPerPixel, QTextBlockFormat::MinimumHeight);
        else
            f.setLineHeight(-p.sl / twipsPerPixel, QTextBlockFormat::FixedHeight);
    }
    if (!p.tabs.isEmpty()) {
        f.setTabPositions(p.tabs);
        // Leaders are stored only if some stop has one, but then untrimmed, so that each character
        // still stands at the index of its stop.
        if (p.tabLeaders.trimmed().size() > 0)
            f.setProperty(TabLeaders, p.tabLeaders);
    }
    if (p.pageBreakBefore)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // Style 0 is a real style; only -1 means none.
    if (p.style >= 0)
        f.setProperty(ParagraphStyle, p.style);
    return f;
}

} // namespace rtf

/*
 * Gathers text into runs of equal properties and inserts each run with one cached format. Callers
 * append to the buffer that run() or hidden() returns; each of these first flushes the other's
 * buffer, so text and hidden text reach the document in the order they were read. A run waits
 * until the properties change or a flush is called, so anything inserted through the cursor
 * directly needs flush() first or it lands ahead of the waiting text.
 */
#include "RtfTextOutput.h"

#include "RtfCharEffects.h"
#include "RtfKept.h"

namespace rtf {

namespace {

constexpr std::size_t maxCachedFormats = 4096;

} // namespace

QString &TextOutput::run(const CharProps &c)
{
    if (!m_hidden.isEmpty())
        flushHidden();
    if (!(c == m_pendingProps)) {
        flushPending();
        m_pendingProps = c;
    }
    return m_pending;
}

QString &TextOutput::hidden()
{
    flushPending();
    return m_hidden;
}

void TextOutput::flushPending()
{
    if (m_pending.isEmpty())
        return;
    // Reached only with text to insert, so an empty run marks no field.
    if (m_pendingProps.field >= 0)
        m_fields[m_pendingProps.field].hasResult = true;
    const QTextCharFormat &format = charFormat(m_pendingProps);
    if (shownInUnicode(m_pendingProps)) {
        // The Symbol font's and Wingdings' characters were read as the
        // Unicode characters they stand for; the symbol font itself, where
        // the system has one, has no glyphs for them and would draw them
        // blank. They are drawn in the document's font; the font is kept
        // only for characters that stayed in its private use area.
        QTextCharFormat unicode = format;
        unicode.clearProperty(QTextFormat::FontFamilies);
        unicode.clearProperty(QTextFormat::FontFamily);
        auto isPrivate = [](QChar ch) { return ch.unicode() >= 0xF020 && ch.unicode() <= 0xF0FF; };
        qsizetype start = 0;
        // Each pass takes the longest stretch wholly inside or wholly outside the private range:
        // U+03B1 U+F0E0 U+03B2 goes in as three inserts, only the middle one keeping the font.
        while (start < m_pending.size()) {
            const bool privateUse = isPrivate(m_pending.at(start));
            qsizetype end = start + 1;
            while (end < m_pending.size() && isPrivate(m_pending.at(end)) == privateUse)
                ++end;
            m_cursor.insertText(m_pending.mid(start, end - start), privateUse ? format : unicode);
            start = end;
        }
        m_pending.clear();
        return;
    }
    m_cursor.insertText(m_pending, format);
    m_pending.clear();
}

void TextOutput::flushHidden()
{
    if (m_hidden.isEmpty())
        return;
    QString hidden;
    hidden.swap(m_hidden);
    // The object gets the format of the group open at the time of the flush, or the defaults when
    // none is open.
    CharProps c = m_stack.empty() ? CharProps{} : m_stack.back().c;
    c.hidden = false;
    QTextCharFormat fmt = charFormat(c);
    fmt.setObjectType(KeptObjectType);
    fmt.setProperty(HiddenText, hidden);
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), fmt);
}

bool TextOutput::shownInUnicode(const CharProps &c) const
{
    const FontEntry *font = m_fonts.find(c.font);
    return font && (font->codePage == symbolCodePage || font->codePage == wingdingsCodePage);
}

const QBrush &TextOutput::brush(int colour)
{
    auto it = m_brushes.find(colour);
    if (it == m_brushes.end())
        it = m_brushes.emplace(colour, QBrush(m_colours.at(colour))).first;
    return it->second;
}

// The returned reference and both m_last pointers point into m_formats. Its entries stay put while
// the map grows, so they hold until the clear() below; copy a format that is needed longer.
const QTextCharFormat &TextOutput::charFormat(const CharProps &c)
{
    if (m_lastProps && *m_lastProps == c)
        return *m_lastFormat;
    auto it = m_formats.find(c);
    if (it == m_formats.end()) {
        // Clearing leaves both m_last pointers stale; nothing reads them before they are set again
        // at the end.
        if (m_formats.size() >= maxCachedFormats)
            m_formats.clear();
        QTextCharFormat f;
        const FontEntry *font = m_fonts.find(c.font);
        if (font && !font->name.isEmpty()) {
            QStringList &families = m_families[c.font];
            if (families.isEmpty())
                families = QStringList{font->name};
            f.setFontFamilies(families);
            // A negative font number is stored as the default font's number.
            f.setProperty(FormatKey, c.font >= 0 ? c.font : m_fonts.defaultFont());
        }
        // Sizes count half points: 25 gives 12.5 pt.
        f.setFontPointSize(c.size / 2.0);
        if (c.bold)
            f.setFontWeight(QFont::Bold);
        if (c.italic)
            f.setFontItalic(true);
        if (c.underline)
            f.setFontUnderline(true);
        if (c.strike)
            f.setFontStrikeOut(true);
        if (c.marker)
            f.setProperty(ListMarkerText, true);
        if (c.style >= 0)
            f.setProperty(CharacterStyle, c.style);
        if (c.caps)
            f.setFontCapitalization(c.caps == 1 ? QFont::AllUppercase : QFont::SmallCaps);
        if (c.vertical > 0)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (c.vertical < 0)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        // A kind can be set while underlining is off; it is then passed as 0.
        if (c.underlineKind || c.effects || c.raisedBy)
            applyCharEffects(f, c.underline ? c.underlineKind : 0, c.effects, c.raisedBy, c.size);
        if (m_colours.at(c.fg).isValid())
            f.setForeground(brush(c.fg));
        if (m_colours.at(c.bg).isValid())
            f.setBackground(brush(c.bg));
        // The format is made once and reused, so a field's link or instruction must be known
        // before its first text is flushed. FieldNumber keeps neighbouring fields with equal
        // instructions distinct.
        if (c.field >= 0) {
            const Field &fl = m_fields[c.field];
            if (fl.hyperlink) {
                f.setAnchor(true);
                f.setAnchorHref(fl.href);
            } else if (!fl.instRaw.isEmpty()) {
                f.setProperty(FieldInstruction, fl.instRaw);
                f.setProperty(FieldNumber, c.field);
            }
        }
        it = m_formats.emplace(c, f).first;
    }
    m_lastProps = &it->first;
    m_lastFormat = &it->second;
    return it->second;
}

} // namespace rtf

#include "RtfTextOutput.h"

#include "RtfKept.h"

namespace rtf {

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
    if (m_pendingProps.field >= 0)
        m_fields[m_pendingProps.field].hasResult = true;
    m_cursor.insertText(m_pending, charFormat(m_pendingProps));
    m_pending.clear();
}

void TextOutput::flushHidden()
{
    if (m_hidden.isEmpty())
        return;
    QString hidden;
    hidden.swap(m_hidden);
    CharProps c = m_stack.empty() ? CharProps{} : m_stack.back().c;
    c.hidden = false;
    QTextCharFormat fmt = charFormat(c);
    fmt.setObjectType(KeptObjectType);
    fmt.setProperty(HiddenText, hidden);
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), fmt);
}

const QTextCharFormat &TextOutput::charFormat(const CharProps &c)
{
    if (m_lastProps && *m_lastProps == c)
        return *m_lastFormat;
    auto it = m_formats.find(c);
    if (it == m_formats.end()) {
        QTextCharFormat f;
        const FontEntry *font = m_fonts.find(c.font);
        if (font && !font->name.isEmpty()) {
            f.setFontFamilies(QStringList{font->name});
            f.setProperty(FormatKey, c.font >= 0 ? c.font : m_fonts.defaultFont());
        }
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
        if (c.caps)
            f.setFontCapitalization(c.caps == 1 ? QFont::AllUppercase : QFont::SmallCaps);
        if (c.vertical > 0)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (c.vertical < 0)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        if (const QColor fg = m_colours.at(c.fg); fg.isValid())
            f.setForeground(fg);
        if (const QColor bg = m_colours.at(c.bg); bg.isValid())
            f.setBackground(bg);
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

/*
 * Writes a QTextDocument out as plain text: one ¶ line per block with its paragraph format, then
 * an indented line for each run of text. The block loop turns each fragment's format into a
 * signature string and joins neighbouring fragments while that string stays the same. A property
 * the signatures leave out therefore neither shows in the result nor splits a run. The document is
 * only read.
 */
#include "DocumentDescription.h"

#include "RtfKept.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

QString number(double v)
{
    // One decimal is kept, so tiny differences vanish: 11.96 and 12.04 both become "12".
    return QString::number(qRound(v * 10) / 10.0);
}

QString blockSignature(const QTextBlock &b)
{
    const QTextBlockFormat f = b.blockFormat();
    QString s = QStringLiteral("align=%1 li=%2 ri=%3 fi=%4 sb=%5 sa=%6")
                    .arg(int(f.alignment() & Qt::AlignHorizontal_Mask))
                    .arg(number(f.leftMargin()), number(f.rightMargin()), number(f.textIndent()),
                         number(f.topMargin()), number(f.bottomMargin()));
    if (f.lineHeightType() != QTextBlockFormat::SingleHeight)
        s += QStringLiteral(" lh=%1/%2").arg(number(f.lineHeight())).arg(f.lineHeightType());
    for (const QTextOption::Tab &t : f.tabPositions())
        s += QStringLiteral(" tab=%1/%2").arg(number(t.position)).arg(int(t.type));
    // The cursor stands at the block's start, which works for empty blocks too. In nested tables
    // currentTable() gives the innermost one, so row and column refer to that.
    QTextCursor c(b);
    if (QTextTable *t = c.currentTable()) {
        const QTextTableCell cell = t->cellAt(b.position());
        s += QStringLiteral(" cell=%1,%2").arg(cell.row()).arg(cell.column());
    }
    return s;
}

// Shown as the reader sees them: a run without font or size has the
// document's default ones.
QString charSignature(const QTextCharFormat &f, const QFont &defaultFont)
{
    if (f.isImageFormat()) {
        const QTextImageFormat i = f.toImageFormat();
        return QStringLiteral("image %1x%2").arg(number(i.width()), number(i.height()));
    }
    if (f.objectType() == rtf::KeptObjectType) {
        // The first property found decides: hidden text, then group, then field. A group is cut to
        // 40 bytes, so groups differing only after that look alike.
        QString kind = f.hasProperty(rtf::HiddenText) ? QStringLiteral("hidden:") + f.property(rtf::HiddenText).toString()
            : f.hasProperty(rtf::InlineGroup) ? QStringLiteral("group:") + QString::fromLatin1(f.property(rtf::InlineGroup).toByteArray().left(40))
                                              : QStringLiteral("field:") + QString::fromLatin1(f.property(rtf::FieldInstruction).toByteArray());
        return QStringLiteral("kept ") + kind;
    }
    const QString family = f.fontFamilies().toStringList().value(0);
    // fontPointSize() is 0 when unset, hence the check. With a default of Arial 12, a run that
    // only sets bold gives "Arial 12 b".
    const double size = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : defaultFont.pointSizeF();
    QString s = (family.isEmpty() ? defaultFont.family() : family) + u' ' + number(size);
    if (f.fontWeight() >= QFont::Bold)
        s += QStringLiteral(" b");
    if (f.fontItalic())
        s += QStringLiteral(" i");
    if (f.fontUnderline())
        s += QStringLiteral(" u");
    if (f.fontStrikeOut())
        s += QStringLiteral(" s");
    if (f.verticalAlignment() != QTextCharFormat::AlignNormal)
        s += QStringLiteral(" v%1").arg(int(f.verticalAlignment()));
    // An unset brush also reports black, so the property check keeps it apart from black set
    // explicitly.
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        s += u' ' + f.foreground().color().name();
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        s += QStringLiteral(" bg") + f.background().color().name();
    if (f.isAnchor())
        s += QStringLiteral(" link=") + f.anchorHref();
    if (f.hasProperty(rtf::FieldInstruction))
        s += QStringLiteral(" field=") + QString::fromLatin1(f.property(rtf::FieldInstruction).toByteArray());
    return s;
}

} // namespace

QString describeDocument(const QTextDocument &doc)
{
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        out += QStringLiteral("¶ ") + blockSignature(b) + u'\n';
        QString runFormat;
        QString runText;
        auto flush = [&] {
            // Both arguments are filled in at once, so a "%2" inside a link is not taken for a
            // placeholder.
            if (!runText.isEmpty())
                out += QStringLiteral("  [%1] %2\n").arg(runFormat, runText);
            runText.clear();
        };
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const QString sig = charSignature(fr.charFormat(), doc.defaultFont());
            // The old run must go out before runFormat is overwritten, since flush reads it by
            // reference.
            if (sig != runFormat)
                flush();
            runFormat = sig;
            runText += fr.text();
        }
        // No format change follows the block's last run, so it would be lost without this call.
        flush();
    }
    return out;
}

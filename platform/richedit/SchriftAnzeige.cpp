#include "SchriftAnzeige.h"

#include <QFont>
#include <QFontInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Whether a run names a face or a size of its own (an RTF file's run always
// does); a run without either shows the document's default font anyway.
bool hatEigeneSchrift(const QTextCharFormat &format)
{
    return format.hasProperty(QTextFormat::FontFamily) || format.hasProperty(QTextFormat::FontFamilies)
        || format.hasProperty(QTextFormat::FontPointSize) || format.hasProperty(QTextFormat::FontPixelSize);
}

} // namespace

SchriftAnzeige::SchriftAnzeige(QTextDocument &doc)
    : QObject(&doc)
    , m_doc(doc)
{
    connect(&doc, &QTextDocument::contentsChange, this, &SchriftAnzeige::geaendert);
}

void SchriftAnzeige::zeige(const QFont &font)
{
    // Only face and size go over the runs: weight, slant, underline and
    // colour stay each run's own.
    const QStringList familien = font.families().isEmpty() ? QStringList{font.family()} : font.families();
    m_format = QTextCharFormat();
    m_format.setFontFamilies(familien);
    m_format.setProperty(QTextFormat::FontFamily, familien.first());
    if (font.pointSizeF() > 0) {
        m_format.setFontPointSize(font.pointSizeF());
        // A run sized in pixels gets the chosen size in pixels too, or its
        // own pixel size would stand beside the chosen point size.
        m_formatInPixeln = m_format;
        m_formatInPixeln.setProperty(QTextFormat::FontPixelSize, QFontInfo(font).pixelSize());
    } else {
        // A pixel size stands above a run's own point size.
        m_format.setProperty(QTextFormat::FontPixelSize, font.pixelSize());
        m_formatInPixeln = m_format;
    }

    // One edit block for the whole pass: the layout is told once, for the
    // paragraphs whose display changed, not once per paragraph.
    m_beiDerArbeit = true;
    QTextCursor klammer(&m_doc);
    klammer.beginEditBlock();
    for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next())
        frischeAuf(b);
    klammer.endEditBlock();
    m_beiDerArbeit = false;
}

void SchriftAnzeige::geaendert(int von, int, int eingefuegt)
{
    if (m_beiDerArbeit || m_format.isEmpty())
        return;
    m_beiDerArbeit = true;
    const QTextBlock letzter = m_doc.findBlock(von + eingefuegt);
    for (QTextBlock b = m_doc.findBlock(von); b.isValid(); b = b.next()) {
        frischeAuf(b);
        if (b == letzter)
            break;
    }
    m_beiDerArbeit = false;
}

void SchriftAnzeige::frischeAuf(const QTextBlock &block)
{
    QList<QTextLayout::FormatRange> bereiche;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment stueck = it.fragment();
        const QTextCharFormat eigen = stueck.charFormat();
        if (!hatEigeneSchrift(eigen))
            continue;
        const QTextCharFormat &anzeige =
            eigen.hasProperty(QTextFormat::FontPixelSize) ? m_formatInPixeln : m_format;
        const int anfang = stueck.position() - block.position();
        if (!bereiche.isEmpty() && bereiche.last().start + bereiche.last().length == anfang
            && bereiche.last().format == anzeige) {
            bereiche.last().length += stueck.length();
            continue;
        }
        QTextLayout::FormatRange bereich;
        bereich.start = anfang;
        bereich.length = stueck.length();
        bereich.format = anzeige;
        bereiche.append(bereich);
    }
    QTextLayout *layout = block.layout();
    if (!layout || layout->formats() == bereiche)
        return;
    layout->setFormats(bereiche);
    m_doc.markContentsDirty(block.position(), block.length());
}

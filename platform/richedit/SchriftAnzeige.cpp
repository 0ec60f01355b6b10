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

    // Setting a paragraph's display formats also marks the paragraph as
    // changed in the document, and outside an edit that mark waits for the
    // next one: the first key pressed afterwards would report the whole
    // document as changed and have it laid out at once (seconds on a big
    // page). So the marks are handed to the layout while the document has no
    // page size, where the layout only forgets its lines, and the page size
    // given back lays the whole document out anew in steps while the window
    // goes on, as for a new default font.
    const QSizeF seite = m_doc.pageSize();
    m_doc.setPageSize(QSizeF());
    m_beiDerArbeit = true;
    bool anders = false;
    for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next())
        anders = frischeAuf(b) || anders;
    m_beiDerArbeit = false;
    if (anders)
        m_doc.markContentsDirty(0, m_doc.characterCount());
    m_doc.setPageSize(seite);
}

void SchriftAnzeige::geaendert(int von, int, int eingefuegt)
{
    if (m_beiDerArbeit || m_format.isEmpty())
        return;
    m_beiDerArbeit = true;
    const QTextBlock erster = m_doc.findBlock(von);
    const QTextBlock letzter = m_doc.findBlock(von + eingefuegt);
    bool anders = false;
    for (QTextBlock b = erster; b.isValid(); b = b.next()) {
        anders = frischeAuf(b) || anders;
        if (b == letzter)
            break;
    }
    // Told while the document reports its change: the layout takes this
    // range together with the change's own.
    if (anders && erster.isValid())
        neuAuslegen(erster.position(), letzter.isValid() ? letzter.position() + letzter.length() : m_doc.characterCount());
    m_beiDerArbeit = false;
}

bool SchriftAnzeige::frischeAuf(const QTextBlock &block)
{
    QList<QTextLayout::FormatRange> bereiche;
    // The runs follow each other without gaps: each begins where the one
    // before ended (asking a run for its position walks the document's
    // tree, on a big page a good part of this walk's time).
    int anfang = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment stueck = it.fragment();
        const int hier = anfang;
        anfang += stueck.length();
        const QTextCharFormat eigen = stueck.charFormat();
        if (!hatEigeneSchrift(eigen))
            continue;
        const QTextCharFormat &anzeige =
            eigen.hasProperty(QTextFormat::FontPixelSize) ? m_formatInPixeln : m_format;
        if (!bereiche.isEmpty() && bereiche.last().start + bereiche.last().length == hier
            && bereiche.last().format == anzeige) {
            bereiche.last().length += stueck.length();
            continue;
        }
        QTextLayout::FormatRange bereich;
        bereich.start = hier;
        bereich.length = stueck.length();
        bereich.format = anzeige;
        bereiche.append(bereich);
    }
    QTextLayout *layout = block.layout();
    if (!layout || layout->formats() == bereiche)
        return false;
    layout->setFormats(bereiche);
    return true;
}

void SchriftAnzeige::neuAuslegen(int von, int bis)
{
    if (von >= 0 && bis > von)
        m_doc.markContentsDirty(von, qMin(bis, m_doc.characterCount()) - von);
}

#include "RtfWriter.h"

#include "RtfBorders.h"
#include "RtfCharEffects.h"
#include "RtfCodePages.h"
#include "RtfKept.h"
#include "RtfLists.h"
#include "RtfOut.h"

#include <QBuffer>
#include <algorithm>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QSizeF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <vector>

using namespace rtf;

namespace {

constexpr double twipsPerPixel = 15.0;

// Lengths in twips, kept within what a word processor takes (about eight
// metres either way): a document read from a damaged file may hold any
// number, and one out of range must not overflow the arithmetic after it.
constexpr double hoechstensTwips = 1e7;
int twips(double px)
{
    const double t = px * twipsPerPixel;
    if (!(t == t))   // not a number
        return 0;
    return int(std::lround(std::clamp(t, -hoechstensTwips, hoechstensTwips)));
}

QByteArray withoutGroups(const QByteArray &groups, const QList<QByteArray> &names);

struct RunFormat {
    int font = 0;
    int size = 24;
    int fg = 0;
    int bg = 0;
    signed char vertical = 0;
    signed char caps = 0; // 1 capitals, 2 small capitals
    int style = -1;       // character style (\cs), -1 for none
    int underlineKind = 0; // the underline word kept from the file (RtfCharEffects.h)
    int effects = 0;       // outline, shadow, emboss, engrave
    int raisedBy = 0;      // \up, \dn in half points
    bool bold = false, italic = false, underline = false, strike = false;
    bool operator==(const RunFormat &) const = default;
};

class Writer
{
public:
    explicit Writer(const QTextDocument &doc, const std::function<void()> *pause = nullptr)
        : m_doc(doc), m_pause(pause) {}
    QByteArray run();

private:
    void mayPause()
    {
        if (m_pause)
            (*m_pause)();
    }
    void frame(QTextFrame *frame);
    void table(QTextTable *table);
    void rowDefinition(QTextTable *t, int row, const QList<int> &kept);
    void cellDefinition(QTextTable *t, int row, const QTextTableCell &cell, const char *mergedAcross, int right);
    void cellBorder(const char *side, const QTextTableCellFormat &cell, const QTextTableFormat &table,
                    QTextFormat::Property width, QTextFormat::Property style, QTextFormat::Property brush);
    void cellContent(const QTextTableCell &cell);
    void block(const QTextBlock &block, bool lastInCell, bool ownMark = true);
    void blockFormat(const QTextBlockFormat &f);
    void listMarker(const QTextBlock &block, QTextList *list);
    void collectLists();
    void listTables(Out &head);
    void fragment(const QTextFragment &fragment);
    void runText(const QTextCharFormat &f, const QString &text);
    // The run's format; font, where given, is the font number to write.
    void applyRun(const QTextCharFormat &f, int font = -1);
    void keptObject(const QTextCharFormat &f);
    void fieldWithoutResult(const QByteArray &instruction);
    void image(const QTextImageFormat &f);
    void openLink(const QTextCharFormat &f);
    void closeLink();
    bool fieldGoesOn(const QTextBlock &b) const;
    QVariant linkKey(const QTextCharFormat &f) const;
    int fontNumber(const QString &family, int preferred = -1);
    const QHash<char16_t, unsigned char> &symbolBytes(int codePage);
    int colourNumber(const QColor &c);

    const QTextDocument &m_doc;
    const std::function<void()> *m_pause;   // between paragraphs and pieces of text; may be none
    Out m_out;

    struct Font {
        int number;
        int charset;
        QString name;
    };
    QList<Font> m_fonts;
    // Fonts whose bytes readers map to symbols, with the characters of
    // their encoding (the byte of each character the font has).
    QHash<int, const QHash<char16_t, unsigned char> *> m_symbolFonts;
    std::map<int, QHash<char16_t, unsigned char>> m_symbolBytes; // per code page
    CodePages m_codePages;
    QSet<int> m_otherCodePageFonts; // fonts read in a code page other than 1252
    QHash<QString, int> m_fontByName;
    QHash<int, QString> m_fontNameByNumber;
    int m_nextFont = 0;
    QStringList m_colours;   // index = colour number; "" = automatic
    QHash<QString, int> m_colourByName;

    int m_depth = 0;                    // table nesting at the output's place: 0 outside tables

    struct ListOut {
        int number;   // \ls
        int level;    // \ilvl
    };
    QHash<const QTextList *, ListOut> m_lists;
    // The RTF lists to write: per list number, the format of each level.
    std::map<int, std::array<std::optional<QTextListFormat>, 9>> m_listLevels;

    std::optional<RunFormat> m_run;     // what the output's current state is
    std::optional<RunFormat> m_runBeforeLink;
    QVariant m_link;                    // open field: href or field number
    bool m_fieldSpans = false;          // ... whose result goes on from the paragraph before
    std::optional<QByteArray> m_sectionHead; // the paragraph being written ends a section
};

QByteArray Writer::run()
{
    const QTextFrameFormat root = m_doc.rootFrame()->frameFormat();
    const QStringList fonts = root.property(OriginalFonts).toStringList();
    for (const QString &entry : fonts) {
        const QStringList parts = entry.split(u'\t');
        if (parts.size() != 3)
            continue;
        const int number = parts[0].toInt();
        m_fonts << Font{number, parts[1].toInt(), parts[2]};
        int codePage = codePageForFontName(parts[2]);
        if (!codePage)
            codePage = codePageForCharset(parts[1].toInt());
        if (isSymbolCodePage(codePage))
            m_symbolFonts.insert(number, &symbolBytes(codePage));
        else if (const int charset = parts[1].toInt(); charset >= 1)
            // Charset 1 (the reader's default) names no code page either:
            // readers take its bytes each in a code page of their own.
            m_otherCodePageFonts.insert(number);
        m_fontNameByNumber.insert(number, parts[2]);
        if (!m_fontByName.contains(parts[2]))
            m_fontByName.insert(parts[2], number);
        // New fonts are numbered after the file's own; a file's number at the
        // very top of the range leaves the next number where it is.
        if (number < std::numeric_limits<int>::max())
            m_nextFont = qMax(m_nextFont, number + 1);
    }
    m_colours = root.property(OriginalColours).toStringList();
    if (m_colours.isEmpty())
        m_colours << QString();
    for (int i = 0; i < m_colours.size(); ++i)
        if (!m_colours[i].isEmpty() && !m_colourByName.contains(m_colours[i]))
            m_colourByName.insert(m_colours[i], i);
    int defaultFont = -1;
    if (root.hasProperty(OriginalDefaultFont)) {
        const int original = root.intProperty(OriginalDefaultFont);
        for (const Font &f : std::as_const(m_fonts))
            if (f.number == original)
                defaultFont = original;
    }
    if (defaultFont < 0)
        defaultFont = fontNumber(m_doc.defaultFont().family());

    collectLists();
    m_out.data().reserve(qsizetype(m_doc.characterCount()) * 2 + 4096);
    frame(m_doc.rootFrame());
    closeLink();

    Out head;
    head.raw("{\\rtf1\\ansi\\ansicpg1252\\deff" + QByteArray::number(defaultFont) + "\\uc1\r\n");
    head.open();
    head.word("fonttbl");
    for (const Font &f : m_fonts) {
        head.open();
        head.word("f", f.number);
        head.word("fnil");
        if (f.charset >= 0)
            head.word("fcharset", f.charset);
        // Names are read in the font's own code page: only \uN is safe.
        head.setEncoding(Out::Encoding::UnicodeBeyondAscii);
        head.text(f.name + u';');
        head.setEncoding(Out::Encoding::Cp1252);
        head.close();
    }
    head.close();
    head.newline();
    head.open();
    head.word("colortbl");
    for (const QString &name : m_colours) {
        if (!name.isEmpty()) {
            const QColor c(name);
            head.word("red", c.red());
            head.word("green", c.green());
            head.word("blue", c.blue());
        }
        head.raw(";");
    }
    head.close();
    head.newline();
    // The file's style sheet, which the paragraphs' and runs' style
    // numbers name; its fonts and colours kept their numbers above.
    const QByteArray styleSheet = root.property(StyleSheetGroup).toByteArray();
    if (!styleSheet.isEmpty()) {
        head.raw(styleSheet);
        head.newline();
    }
    QByteArray groups = root.property(DocumentGroups).toByteArray();
    if (!m_listLevels.empty()) {
        // The lists are written from the document; the file's own list
        // tables would say the same twice, or something else.
        groups = withoutGroups(groups, {"listtable", "listoverridetable"});
        listTables(head);
    }
    if (!groups.isEmpty())
        head.raw(groups);
    const QByteArray layout = root.property(PageLayout).toByteArray();
    if (!layout.isEmpty()) {
        head.raw(layout);
        head.newline();
    }

    QByteArray result = head.data();
    result += m_out.data();
    result += "}\r\n";
    return result;
}

namespace {

// The empty paragraph that the reader had to leave before a table at the
// start of the document or of a cell (which begins at `start`): the file
// had none.
bool placeBeforeTable(const QTextBlock &b, int start, QTextFrame *next)
{
    return b.position() == start && b.length() == 1 && b.blockFormat().boolProperty(TablePlace)
        && qobject_cast<QTextTable *>(next);
}

// A paragraph that ends in a hidden paragraph mark right before a table:
// the reader had to put the mark's paragraph somewhere, and the file has
// no other mark there, so its own is not written (it would add a blank
// line between the hidden mark and the table).
bool endsInHiddenMark(const QTextBlock &b, QTextFrame *next)
{
    if (!qobject_cast<QTextTable *>(next) || b.length() < 2)
        return false;
    QTextBlock::iterator last;
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
        last = it;
    const QTextFragment fr = last.fragment();
    if (!fr.isValid() || !fr.text().endsWith(QChar::ObjectReplacementCharacter))
        return false;
    const QTextCharFormat f = fr.charFormat();
    return f.objectType() == KeptObjectType && f.property(HiddenText).toString().endsWith(QChar::ParagraphSeparator);
}

// The first cell of row r that is the row's own (a cell merged down from
// above belongs to an earlier row): it carries the row's properties.
QTextTableCell rowOwnCell(QTextTable *t, int r)
{
    for (int c = 0; c < t->columns(); ++c) {
        const QTextTableCell cell = t->cellAt(r, c);
        if (cell.isValid() && cell.row() == r)
            return cell;
    }
    return t->cellAt(r, 0);
}

// How many of the file's cells a cell of row r stands for: the cells that
// \clmgf and \clmrg merged into it, else one.
int fileCellsOf(const QTextTableCell &cell, int r)
{
    const int merged = cell.format().intProperty(MergedAcross);
    return merged > 1 && cell.row() == r && cell.rowSpan() == 1 ? merged : 1;
}

// The file's own cell boundaries of row r while the row has as many cells
// as it was read with; empty otherwise (a table made or reshaped in the
// editor), and the boundaries follow from the column widths.
QList<int> keptBoundaries(QTextTable *t, int r)
{
    QList<int> kept;
    const QString text = rowOwnCell(t, r).format().stringProperty(RowBoundaries);
    for (const QStringView number : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        kept << number.toInt(&ok);
        if (!ok)
            return {};
    }
    if (kept.isEmpty())
        return {};
    qsizetype cells = 0;
    for (int c = 0; c < t->columns(); ++c) {
        const QTextTableCell cell = t->cellAt(r, c);
        if (cell.isValid() && cell.column() == c)
            cells += fileCellsOf(cell, r);
    }
    return cells == kept.size() ? kept : QList<int>{};
}

} // namespace

void Writer::frame(QTextFrame *f)
{
    QTextBlock pendingBlock;
    for (QTextFrame::iterator it = f->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (pendingBlock.isValid() && !placeBeforeTable(pendingBlock, f->firstPosition(), child))
                block(pendingBlock, false, !endsInHiddenMark(pendingBlock, child));
            pendingBlock = QTextBlock();
            if (auto *t = qobject_cast<QTextTable *>(child))
                table(t);
            else
                frame(child); // its text, as paragraphs of their own
            continue;
        }
        if (pendingBlock.isValid())
            block(pendingBlock, false);
        pendingBlock = it.currentBlock();
    }
    if (pendingBlock.isValid())
        block(pendingBlock, true);
}

// A table as rows of cells. A table inside a cell is written as a nested
// table (\itap, \nestcell, \nestrow), whose row definitions follow its
// cells. A cell that spans columns is one cell as wide as the columns it
// covers; one that spans rows is continued by \clvmrg cells below it.
void Writer::table(QTextTable *t)
{
    ++m_depth;
    const bool nested = m_depth > 1;
    auto emptyCell = [&] {
        m_out.word("pard");
        m_out.word("intbl");
        if (nested)
            m_out.word("itap", m_depth);
        m_out.word(nested ? "nestcell" : "cell");
    };
    for (int r = 0; r < t->rows(); ++r) {
        m_out.newline();
        // The row's boundaries as the file gave them, for its definition and
        // for the merged cells written back one by one.
        const QList<int> kept = keptBoundaries(t, r);
        if (!nested)
            rowDefinition(t, r, kept);
        const bool fileCells = !kept.isEmpty();
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell cell = t->cellAt(r, c);
            if (!cell.isValid() || cell.column() != c)
                continue; // covered by the cell to its left, which is as wide
            if (cell.row() != r) {
                // Covered by the cell above: its text is there.
                emptyCell();
                continue;
            }
            cellContent(cell);
            // The file's cells merged into this one follow it, empty.
            for (int k = fileCells ? fileCellsOf(cell, r) : 1; k > 1; --k)
                emptyCell();
        }
        if (nested) {
            m_out.open();
            m_out.raw("\\*");
            m_out.word("nesttableprops");
            rowDefinition(t, r, kept);
            m_out.word("nestrow");
            m_out.close();
        } else {
            m_out.word("row");
        }
        m_out.newline();
    }
    --m_depth;
}

void Writer::rowDefinition(QTextTable *t, int r, const QList<int> &kept)
{
    const QTextTableFormat tf = t->format();
    const QList<QTextLength> widths = tf.columnWidthConstraints();
    const int columns = t->columns();
    m_out.word("trowd");
    qint64 x = 0;
    // The row's own spacing, padding, left edge and height as the file
    // gave them; a table made in the editor has the usual spacing.
    const QTextTableCell own = rowOwnCell(t, r);
    const QTextCharFormat rowFormat = own.isValid() ? own.format() : QTextCharFormat();
    m_out.word("trgaph", rowFormat.hasProperty(RowGap) ? rowFormat.intProperty(RowGap) : 108);
    if (const QByteArray padding = rowFormat.property(RowPadding).toByteArray(); !padding.isEmpty())
        m_out.raw(padding);
    if (rowFormat.hasProperty(RowLeft) && rowFormat.intProperty(RowLeft) != 0) {
        x = rowFormat.intProperty(RowLeft);
        m_out.word("trleft", int(x));
    }
    if (rowFormat.hasProperty(RowHeight) && rowFormat.intProperty(RowHeight) != 0)
        m_out.word("trrh", rowFormat.intProperty(RowHeight));
    // Each row keeps the cell boundaries the file gave it (kept) while it has
    // its cells; else they follow from the table's column widths.
    qsizetype nextKept = 0;
    for (int c = 0; c < columns; ++c) {
        double w = 0;
        if (c < widths.size() && widths[c].type() == QTextLength::FixedLength)
            w = widths[c].rawValue();
        x = qMin<qint64>(x + (w > 0 ? twips(w) : 9000 / qMax(1, columns)), std::numeric_limits<int>::max());
        const QTextTableCell cell = t->cellAt(r, c);
        if (!cell.isValid() || cell.column() + cell.columnSpan() - 1 != c)
            continue; // the cell goes on to the right
        const int fileCells = kept.isEmpty() ? 1 : fileCellsOf(cell, r);
        for (int k = 0; k < fileCells; ++k)
            cellDefinition(t, r, cell, fileCells > 1 ? (k == 0 ? "clmgf" : "clmrg") : nullptr,
                           kept.isEmpty() ? int(x) : kept[nextKept++]);
    }
}

// One cell's definition: merging, alignment, lines, shading, padding and
// its right boundary.
void Writer::cellDefinition(QTextTable *t, int r, const QTextTableCell &cell, const char *mergedAcross, int right)
{
    const QTextTableFormat tf = t->format();
    const QTextTableCellFormat f = cell.format().toTableCellFormat();
    if (cell.rowSpan() > 1)
        m_out.word(cell.row() == r ? "clvmgf" : "clvmrg");
    if (mergedAcross)
        m_out.word(mergedAcross);
    if (f.hasProperty(QTextFormat::TextVerticalAlignment)) {
        switch (f.verticalAlignment()) {
        case QTextCharFormat::AlignMiddle: m_out.word("clvertalc"); break;
        case QTextCharFormat::AlignBottom: m_out.word("clvertalb"); break;
        default: m_out.word("clvertalt"); break;
        }
    }
    cellBorder("clbrdrt", f, tf, QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
               QTextFormat::TableCellTopBorderBrush);
    cellBorder("clbrdrl", f, tf, QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
               QTextFormat::TableCellLeftBorderBrush);
    cellBorder("clbrdrb", f, tf, QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
               QTextFormat::TableCellBottomBorderBrush);
    cellBorder("clbrdrr", f, tf, QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
               QTextFormat::TableCellRightBorderBrush);
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        m_out.word("clcbpat", colourNumber(f.background().color()));
    if (const QByteArray padding = f.property(CellPadding).toByteArray(); !padding.isEmpty())
        m_out.raw(padding);
    m_out.word("cellx", right);
}

// One side of a cell's border: the cell's own when it has one, else the
// table's frame line (tables made in the editor); nothing where neither has
// a line.
void Writer::cellBorder(const char *side, const QTextTableCellFormat &cell, const QTextTableFormat &table,
                        QTextFormat::Property widthProperty, QTextFormat::Property styleProperty,
                        QTextFormat::Property brushProperty)
{
    // The table's frame line is drawn as a plain grid (Qt's default
    // frame is a raised 3D line, which word processors do not have).
    double width = table.border();
    int style = QTextFrameFormat::BorderStyle_Solid;
    QColor colour;
    if (cell.hasProperty(widthProperty) || cell.hasProperty(styleProperty)) {
        width = cell.doubleProperty(widthProperty);
        style = cell.hasProperty(styleProperty) ? cell.intProperty(styleProperty)
                                                : int(QTextFrameFormat::BorderStyle_Solid);
        const QBrush brush = cell.brushProperty(brushProperty);
        colour = brush.style() != Qt::NoBrush ? brush.color() : QColor();
    }
    if (!(width > 0) || style == QTextFrameFormat::BorderStyle_None)
        return;
    m_out.word(side);
    // The file's own word where the editor draws it as the nearest line.
    static constexpr QTextFormat::Property order[] = {QTextFormat::TableCellTopBorderStyle,
                                                      QTextFormat::TableCellLeftBorderStyle,
                                                      QTextFormat::TableCellBottomBorderStyle,
                                                      QTextFormat::TableCellRightBorderStyle};
    const QStringList kept = cell.property(CellBorderWords).toStringList();
    const auto at = std::find(std::begin(order), std::end(order), styleProperty);
    const QByteArray keptWord = kept.value(int(at - std::begin(order))).toLatin1();
    if (!keptWord.isEmpty() && borderStyleOfWord(std::string_view(keptWord.constData(), std::size_t(keptWord.size()))) == style)
        m_out.word(keptWord.constData());
    else
        m_out.word(borderWordOfStyle(style));
    m_out.word("brdrw", qBound(1, twips(width), 255));
    if (colour.isValid())
        m_out.word("brdrcf", colourNumber(colour));
}

// A cell's blocks, and tables nested in it.
void Writer::cellContent(const QTextTableCell &cell)
{
    QTextBlock pending;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (pending.isValid() && !placeBeforeTable(pending, cell.firstPosition(), child))
                block(pending, false, !endsInHiddenMark(pending, child));
            pending = QTextBlock();
            if (auto *inner = qobject_cast<QTextTable *>(child))
                table(inner);
            else
                frame(child);
            continue;
        }
        if (pending.isValid())
            block(pending, false);
        pending = it.currentBlock();
    }
    if (pending.isValid()) {
        block(pending, true);
    } else {
        m_out.word("pard");
        m_out.word("intbl");
        if (m_depth > 1)
            m_out.word("itap", m_depth);
        m_out.word(m_depth > 1 ? "nestcell" : "cell");
    }
}

void Writer::block(const QTextBlock &b, bool last, bool ownMark)
{
    mayPause();
    m_out.newline();
    blockFormat(b.blockFormat());
    QTextList *list = b.textList();
    if (list)
        listMarker(b, list);
    bool any = false;
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment fr = it.fragment();
        if (fr.isValid()) {
            mayPause();
            fragment(fr);
            any = true;
        }
    }
    if (!any) {
        // An empty paragraph keeps its own formatting, which sets the
        // height of the blank line. A paragraph the reader made without
        // one (a new cell) takes that of the text before it.
        const QTextCharFormat f = b.charFormat();
        if (f.hasProperty(QTextFormat::FontPointSize) || !f.fontFamilies().toStringList().isEmpty() || !m_run)
            applyRun(f);
    }
    // A field whose result spans paragraphs keeps their marks inside it,
    // the last one too: paragraph formatting read at a mark outside the
    // field's group would be the one from before the field.
    const bool goesOn = fieldGoesOn(b);
    if (!goesOn && !m_fieldSpans)
        closeLink();
    // Raised or lowered text ends before the paragraph mark: a reader
    // drops a whole paragraph whose mark is raised when the next one
    // starts by ending it.
    if (m_run && m_run->vertical != 0) {
        m_out.word("nosupersub");
        m_run->vertical = 0;
    }
    const bool inTable = m_depth > 0;
    if (inTable && last) {
        m_out.word(m_depth > 1 ? "nestcell" : "cell");
    } else if (m_sectionHead && !inTable) {
        // The paragraph ends its section: the next one's words and its
        // headers and footers follow the break, as the file had them.
        m_out.word("sect");
        m_out.raw(*m_sectionHead);
        m_out.newline();
    } else if (ownMark && (!last || inTable || b.next().isValid())) {
        m_out.word("par");
    }
    m_sectionHead.reset();
    if (!goesOn)
        closeLink();
    m_fieldSpans = goesOn;
}

void Writer::blockFormat(const QTextBlockFormat &f)
{
    m_out.word("pard");
    if (m_depth > 0)
        m_out.word("intbl");
    if (m_depth > 1)
        m_out.word("itap", m_depth);
    // A paragraph of a style states every property it has, also where it
    // has none: a reader gives it the style's properties where it does not.
    const bool styled = f.hasProperty(ParagraphStyle);
    if (styled)
        m_out.word("s", f.intProperty(ParagraphStyle));
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        m_out.word("pagebb");
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        m_out.word("qc");
    else if (a & Qt::AlignJustify)
        m_out.word("qj");
    else if ((a & Qt::AlignRight) || ((a & Qt::AlignTrailing) && !(a & Qt::AlignAbsolute)))
        m_out.word("qr");
    else if (styled)
        m_out.word("ql");
    if (f.leftMargin() != 0 || styled)
        m_out.word("li", twips(f.leftMargin()));
    if (f.rightMargin() != 0 || styled)
        m_out.word("ri", twips(f.rightMargin()));
    if (f.textIndent() != 0 || styled)
        m_out.word("fi", twips(f.textIndent()));
    if (f.topMargin() != 0 || styled)
        m_out.word("sb", twips(f.topMargin()));
    if (f.bottomMargin() != 0 || styled)
        m_out.word("sa", twips(f.bottomMargin()));
    switch (QTextBlockFormat::LineHeightTypes(f.lineHeightType())) {
    case QTextBlockFormat::ProportionalHeight:
        if (f.lineHeight() > 0 && f.lineHeight() != 100) {
            m_out.word("sl", int(std::lround(f.lineHeight() * 240.0 / 100.0)));
            m_out.word("slmult", 1);
        } else if (styled) {
            m_out.word("sl", 240);
            m_out.word("slmult", 1);
        }
        break;
    case QTextBlockFormat::MinimumHeight:
        m_out.word("sl", twips(f.lineHeight()));
        m_out.word("slmult", 0);
        break;
    case QTextBlockFormat::FixedHeight:
        m_out.word("sl", -twips(f.lineHeight()));
        m_out.word("slmult", 0);
        break;
    default:
        if (styled) {
            m_out.word("sl", 240);
            m_out.word("slmult", 1);
        }
        break;
    }
    const QString leaders = f.stringProperty(TabLeaders);
    const QList<QTextOption::Tab> tabs = f.tabPositions();
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        const QTextOption::Tab &tab = tabs[i];
        switch (i < leaders.size() ? leaders[i].unicode() : u' ') {
        case u'.': m_out.word("tldot"); break;
        case u'-': m_out.word("tlhyph"); break;
        case u'_': m_out.word("tlul"); break;
        case u't': m_out.word("tlth"); break;
        case u'=': m_out.word("tleq"); break;
        default: break;
        }
        switch (tab.type) {
        case QTextOption::RightTab: m_out.word("tqr"); break;
        case QTextOption::CenterTab: m_out.word("tqc"); break;
        case QTextOption::DelimiterTab: m_out.word("tqdec"); break;
        default: break;
        }
        m_out.word("tx", twips(tab.position));
    }
}

// Lists: every QTextList is a level of an RTF list. Lists read from a file
// keep their list number and level; others get a number of their own, with
// their indent as the level. List number 0, which some files use but other
// readers take for "no list", is written as a number of its own.
void Writer::collectLists()
{
    int next = 1;
    for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
        mayPause();
        if (QTextList *l = b.textList(); l && l->format().hasProperty(ListNumber))
            next = qMax(next, qMin(l->format().intProperty(ListNumber), 32000) + 1);
    }
    int insteadOfZero = 0;
    for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
        mayPause();
        QTextList *l = b.textList();
        if (!l || m_lists.contains(l))
            continue;
        const QTextListFormat f = l->format();
        ListOut out;
        if (f.hasProperty(ListNumber)) {
            out.number = qBound(1, f.intProperty(ListNumber), 32000);
            if (f.intProperty(ListNumber) < 1) {
                if (insteadOfZero == 0)
                    insteadOfZero = next < 32000 ? next++ : next;
                out.number = insteadOfZero;
            }
            out.level = qBound(0, f.intProperty(ListLevel), 8);
        } else {
            out.number = next < 32000 ? next++ : next;
            out.level = qBound(0, f.indent() - 1, 8);
        }
        m_lists.insert(l, out);
        auto &levels = m_listLevels[out.number];
        if (!levels[size_t(out.level)])
            levels[size_t(out.level)] = f;
    }
}

namespace {

// The \levelnfc number of a list style.
int numberFormat(QTextListFormat::Style s)
{
    switch (s) {
    case QTextListFormat::ListUpperRoman: return 1;
    case QTextListFormat::ListLowerRoman: return 2;
    case QTextListFormat::ListUpperAlpha: return 3;
    case QTextListFormat::ListLowerAlpha: return 4;
    case QTextListFormat::ListDecimal: return 0;
    case QTextListFormat::ListStyleUndefined: return 255; // no number
    default: return 23;
    }
}

} // namespace

void Writer::listTables(Out &head)
{
    head.open();
    head.raw("\\*");
    head.word("listtable");
    for (const auto &[number, levels] : m_listLevels) {
        head.newline();
        head.open();
        head.word("list");
        head.word("listtemplateid", number);
        head.word("listhybrid");
        // A level the document does not use repeats the nearest used level
        // above it, so that a list that goes deeper later looks alike.
        QTextListFormat last;
        last.setStyle(QTextListFormat::ListDisc);
        for (size_t level = 0; level < levels.size(); ++level) {
            const QTextListFormat f = levels[level] ? *levels[level] : last;
            if (levels[level])
                last = f;
            const QTextListFormat::Style style = f.style();
            head.open();
            head.word("listlevel");
            const int nfc = style == QTextListFormat::ListDecimal && f.hasProperty(ListNumberFormat)
                ? f.intProperty(ListNumberFormat)
                : numberFormat(style);
            head.word("levelnfc", nfc);
            head.word("levelnfcn", nfc);
            head.word("leveljc", 0);
            head.word("leveljcn", 0);
            head.word("levelfollow", qBound(0, f.intProperty(ListFollow), 2));
            head.word("levelstartat", levels[level] ? listStart(f) : 1);
            // Where the level text has numbers, counted from 1.
            std::vector<int> numbersAt;
            head.open();
            head.word("leveltext");
            if (style == QTextListFormat::ListStyleUndefined) {
                head.hexByte(0);
            } else if (rtf::isBulletStyle(style)) {
                head.hexByte(1);
                head.setEncoding(Out::Encoding::UnicodeBeyondAscii);
                head.character(listBullet(style));
            } else {
                // The numbers of the levels above stand in the text as
                // numbers where the list was read with them, not as what
                // they read at its first item.
                const QString prefix = f.hasProperty(ListPrefixPattern) ? f.stringProperty(ListPrefixPattern)
                                                                         : f.numberPrefix();
                const QString suffix = listSuffix(f);
                head.hexByte(qBound(1, int(prefix.size() + 1 + suffix.size()), 255));
                head.setEncoding(Out::Encoding::UnicodeBeyondAscii);
                for (qsizetype i = 0; i < prefix.size(); ++i) {
                    if (prefix[i].unicode() < 9) {
                        head.hexByte(prefix[i].unicode());
                        numbersAt.push_back(int(i + 1));
                    } else {
                        head.character(prefix[i].unicode());
                    }
                }
                head.hexByte(int(level));
                numbersAt.push_back(int(prefix.size() + 1));
                head.text(suffix);
            }
            head.setEncoding(Out::Encoding::Cp1252);
            head.raw(";");
            head.close();
            head.open();
            head.word("levelnumbers");
            for (const int at : numbersAt)
                head.hexByte(qBound(1, at, 255));
            head.raw(";");
            head.close();
            head.word("fi", -360);
            head.word("li", 720 * int(level + 1));
            head.close();
        }
        head.word("listid", number);
        head.close();
    }
    head.close();
    head.newline();
    head.open();
    head.raw("\\*");
    head.word("listoverridetable");
    for (const auto &entry : m_listLevels) {
        head.open();
        head.word("listoverride");
        head.word("listid", entry.first);
        head.word("listoverridecount", 0);
        head.word("ls", entry.first);
        head.close();
    }
    head.close();
    head.newline();
}

// A list item: its list and level, its indent (the list's indent on top of
// the paragraph's own), and its number or bullet as text for readers
// without lists.
void Writer::listMarker(const QTextBlock &b, QTextList *list)
{
    const ListOut where = m_lists.value(list, ListOut{1, 0});
    m_out.word("ls", where.number);
    m_out.word("ilvl", where.level);
    const QTextBlockFormat bf = b.blockFormat();
    m_out.word("li", twips(bf.leftMargin() + list->format().indent() * m_doc.indentWidth()));
    if (bf.textIndent() == 0)
        m_out.word("fi", -360);
    if (list->format().style() == QTextListFormat::ListStyleUndefined)
        return; // an item without a marker
    const std::optional<RunFormat> saved = m_run;
    m_out.open();
    m_out.word("listtext");
    QTextCharFormat marker = b.charFormat();
    if (b.begin() != b.end())
        marker = b.begin().fragment().charFormat();
    m_run.reset();
    applyRun(marker);
    const QTextListFormat f = list->format();
    // The number counts from the list's first number, which the editor
    // does not show.
    m_out.text(rtf::listItemMarker(*list, b));
    // What follows the number, as the list gives it.
    const int follow = f.intProperty(ListFollow);
    if (follow == 0)
        m_out.word("tab");
    else if (follow == 1)
        m_out.text(QStringLiteral(" "));
    m_out.close();
    m_run = saved;
}

QVariant Writer::linkKey(const QTextCharFormat &f) const
{
    if (f.isAnchor() && !f.anchorHref().isEmpty())
        return f.anchorHref();
    if (f.hasProperty(FieldInstruction) && !f.isImageFormat()
        && f.objectType() != KeptObjectType)
        return f.property(FieldNumber).toInt();
    return {};
}

void Writer::openLink(const QTextCharFormat &f)
{
    const QVariant key = linkKey(f);
    if (key == m_link)
        return;
    closeLink();
    if (!key.isValid())
        return;
    m_runBeforeLink = m_run;
    m_out.open();
    m_out.word("field");
    if (key.typeId() == QMetaType::QString) {
        QString href = key.toString();
        m_out.open();
        m_out.raw("\\*");
        m_out.word("fldinst");
        QString inst = QStringLiteral("HYPERLINK ");
        const qsizetype hash = href.indexOf(u'#');
        if (hash == 0) {
            inst += QStringLiteral("\\l \"%1\"").arg(href.mid(1));
        } else if (hash > 0 && !href.contains(u':')) {
            inst += QStringLiteral("\"%1\" \\l \"%2\"").arg(href.left(hash), href.mid(hash + 1));
        } else {
            inst += u'"' + href + u'"';
        }
        m_out.text(inst);
        m_out.close();
    } else {
        m_out.raw(f.property(FieldInstruction).toByteArray());
    }
    m_out.open();
    m_out.word("fldrslt");
    m_link = key;
}

// A field whose result goes on in the next paragraph (a table of
// contents or of authorities) stays open across the paragraph mark, so
// that it is one field again; only outside tables, where a cell's end
// cannot come between.
bool Writer::fieldGoesOn(const QTextBlock &b) const
{
    if (m_depth != 0 || m_link.typeId() != QMetaType::Int)
        return false;
    const QTextBlock next = b.next();
    if (!next.isValid() || QTextCursor(next).currentTable())
        return false;
    const QTextBlock::iterator first = next.begin();
    return !first.atEnd() && linkKey(first.fragment().charFormat()) == m_link;
}

void Writer::closeLink()
{
    if (!m_link.isValid())
        return;
    m_out.close();
    m_out.close();
    m_link = QVariant();
    m_run = m_runBeforeLink;
}

void Writer::fragment(const QTextFragment &fr)
{
    const QTextCharFormat f = fr.charFormat();
    const QString text = fr.text();
    if (f.isImageFormat()) {
        closeLink();
        const QTextImageFormat img = f.toImageFormat();
        for (qsizetype i = 0; i < text.size(); ++i)
            image(img);
        return;
    }
    if (f.objectType() == KeptObjectType) {
        closeLink();
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text.at(i) == QChar::ObjectReplacementCharacter)
                keptObject(f);
        return;
    }
    const QString computed = f.property(ComputedFieldResult).toString();
    if (!computed.isEmpty() && text.startsWith(computed) && f.hasProperty(FieldInstruction)) {
        // A character a field works out (SYMBOL): the field goes back with
        // its result empty, as the file had it; readers show the character
        // themselves. Text typed behind it in its format is text of its own.
        closeLink();
        applyRun(f);
        fieldWithoutResult(f.property(FieldInstruction).toByteArray());
        if (text.size() > computed.size()) {
            QTextCharFormat rest = f;
            for (int p : {int(FieldInstruction), int(FieldNumber), int(ComputedFieldResult)})
                rest.clearProperty(p);
            runText(rest, text.mid(computed.size()));
        }
        return;
    }
    runText(f, text);
}

// Text of a run in its format, in a field or link where it has one.
void Writer::runText(const QTextCharFormat &f, const QString &text)
{
    openLink(f);
    if (f.hasProperty(AutoNumber)) {
        applyRun(f);
        m_out.raw(f.property(AutoNumber).toByteArray());
        return;
    }
    // Text read from a symbol font is shown in the document's font as the
    // characters it stands for; what the font has goes back into it.
    const int key = f.hasProperty(FormatKey) ? f.intProperty(FormatKey) : -1;
    if (const auto *bytes = m_symbolFonts.value(key); bytes && f.fontFamilies().toStringList().isEmpty()) {
        // Tabs and other control characters go out as words of their own,
        // in either font.
        auto has = [bytes](QChar ch) { return ch.unicode() < 0x20 || bytes->contains(ch.unicode()); };
        qsizetype start = 0;
        while (start < text.size()) {
            const bool inFont = has(text.at(start));
            qsizetype end = start + 1;
            while (end < text.size() && has(text.at(end)) == inFont)
                ++end;
            applyRun(f, inFont ? key : -1);
            if (inFont)
                m_out.setEncoding(Out::Encoding::FontBytes, bytes);
            m_out.text(text.mid(start, end - start));
            m_out.setEncoding(Out::Encoding::Cp1252);
            start = end;
        }
        return;
    }
    applyRun(f);
    const int font = m_run ? m_run->font : -1;
    if (const auto *bytes = m_symbolFonts.value(font))
        m_out.setEncoding(Out::Encoding::FontBytes, bytes);
    else
        m_out.setEncoding(m_otherCodePageFonts.contains(font) ? Out::Encoding::UnicodeBeyondAscii
                                                              : Out::Encoding::Cp1252);
    m_out.text(text);
    m_out.setEncoding(Out::Encoding::Cp1252);
}

// The byte of each character a symbol font's encoding has, the lowest
// where two bytes show the same character; control bytes are no text.
const QHash<char16_t, unsigned char> &Writer::symbolBytes(int codePage)
{
    auto it = m_symbolBytes.find(codePage);
    if (it != m_symbolBytes.end())
        return it->second;
    QHash<char16_t, unsigned char> bytes;
    const std::array<char16_t, 256> &table = m_codePages.singleByteTable(codePage);
    for (int b = 0x20; b < 256; ++b)
        if (!bytes.contains(table[b]))
            bytes.insert(table[b], static_cast<unsigned char>(b));
    return m_symbolBytes.emplace(codePage, std::move(bytes)).first->second;
}

void Writer::keptObject(const QTextCharFormat &f)
{
    if (f.hasProperty(InlineGroup)) {
        m_out.raw(f.property(InlineGroup).toByteArray());
        return;
    }
    if (f.hasProperty(SectionBreak)) {
        m_sectionHead = f.property(SectionBreak).toByteArray(); // written where the paragraph ends
        return;
    }
    if (f.hasProperty(HiddenText)) {
        m_out.open();
        m_out.word("v");
        m_out.text(f.property(HiddenText).toString());
        m_out.close();
        return;
    }
    if (f.hasProperty(FieldInstruction))
        fieldWithoutResult(f.property(FieldInstruction).toByteArray());
}

// A field as the file gave it, with an empty result for readers to work out.
void Writer::fieldWithoutResult(const QByteArray &instruction)
{
    m_out.open();
    m_out.word("field");
    m_out.raw(instruction);
    m_out.open();
    m_out.word("fldrslt");
    m_out.close();
    m_out.close();
}

void Writer::image(const QTextImageFormat &f)
{
    const QSizeF shown(f.width(), f.height());
    if (f.hasProperty(PictureGroup) && f.property(PictureSize).toSizeF() == shown) {
        m_out.raw(f.property(PictureGroup).toByteArray());
        return;
    }
    const QVariant res = m_doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
    QImage img;
    if (res.typeId() == QMetaType::QImage)
        img = res.value<QImage>();
    else if (res.typeId() == QMetaType::QPixmap)
        img = res.value<QPixmap>().toImage();
    else if (res.typeId() == QMetaType::QByteArray)
        img.loadFromData(res.toByteArray());
    if (img.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    const double w = f.width() > 0 ? f.width() : img.width();
    const double h = f.height() > 0 ? f.height() : img.height();
    m_out.open();
    m_out.word("pict");
    m_out.word("pngblip");
    m_out.word("picw", img.width());
    m_out.word("pich", img.height());
    m_out.word("picwgoal", twips(w));
    m_out.word("pichgoal", twips(h));
    m_out.hexData(png);
    m_out.close();
}

void Writer::applyRun(const QTextCharFormat &f, int font)
{
    RunFormat r;
    const QStringList families = f.fontFamilies().toStringList();
    // A run read from the file knows its font's number: fonts of the same
    // name may differ in their code page, so the number is kept.
    r.font = font >= 0 ? font
                       : fontNumber(families.isEmpty() ? m_doc.defaultFont().family() : families.first(),
                                    f.hasProperty(FormatKey) ? f.intProperty(FormatKey) : -1);
    const double pt = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize()
                                                                 : m_doc.defaultFont().pointSizeF();
    r.size = pt > 0 ? int(std::lround(pt * 2)) : 24;
    r.bold = f.fontWeight() >= QFont::DemiBold;
    r.italic = f.fontItalic();
    r.underline = f.fontUnderline() || f.underlineStyle() != QTextCharFormat::NoUnderline;
    r.strike = f.fontStrikeOut();
    // Kept words the reader read and the editor only draws as the nearest:
    // the underline kind while the run still has that look.
    if (r.underline && f.hasProperty(UnderlineKind)
        && f.underlineStyle() == nearestUnderline(f.intProperty(UnderlineKind)))
        r.underlineKind = qBound(0, f.intProperty(UnderlineKind), underlineKinds - 1);
    r.effects = f.intProperty(CharEffects) & 15;
    if (f.hasProperty(RaisedBy))
        r.raisedBy = f.intProperty(RaisedBy);
    r.vertical = f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
        : f.verticalAlignment() == QTextCharFormat::AlignSubScript ? -1 : 0;
    r.caps = f.fontCapitalization() == QFont::AllUppercase ? 1 : f.fontCapitalization() == QFont::SmallCaps ? 2 : 0;
    if (f.hasProperty(CharacterStyle))
        r.style = f.intProperty(CharacterStyle);
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        r.fg = colourNumber(f.foreground().color());
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        r.bg = colourNumber(f.background().color());
    if (m_run && *m_run == r)
        return;
    // Raised or lowered text is ended before \plain: a reader that
    // undoes \super only by \nosupersub loses the raised text otherwise.
    if (m_run && m_run->vertical != 0)
        m_out.word("nosupersub");
    m_out.word("plain");
    if (r.style >= 0)
        m_out.word("cs", r.style);
    m_out.word("f", r.font);
    m_out.word("fs", r.size);
    if (r.bold)
        m_out.word("b");
    if (r.italic)
        m_out.word("i");
    if (r.underline)
        m_out.word(r.underlineKind > 0 ? underlineWords[r.underlineKind] : "ul");
    if (r.strike)
        m_out.word("strike");
    for (int i = 0; i < 4; ++i)
        if (r.effects & (1 << i))
            m_out.word(effectWords[i]);
    if (r.raisedBy > 0)
        m_out.word("up", r.raisedBy);
    else if (r.raisedBy < 0)
        m_out.word("dn", -r.raisedBy);
    if (r.caps == 1)
        m_out.word("caps");
    else if (r.caps == 2)
        m_out.word("scaps");
    if (r.vertical > 0)
        m_out.word("super");
    else if (r.vertical < 0)
        m_out.word("sub");
    if (r.fg)
        m_out.word("cf", r.fg);
    if (r.bg) {
        m_out.word("cb", r.bg);
        m_out.word("chcbpat", r.bg);
    }
    m_run = r;
}

int Writer::fontNumber(const QString &family, int preferred)
{
    if (preferred >= 0) {
        const auto own = m_fontNameByNumber.constFind(preferred);
        if (own != m_fontNameByNumber.constEnd() && *own == family)
            return preferred;
    }
    const auto it = m_fontByName.constFind(family);
    if (it != m_fontByName.constEnd())
        return *it;
    const int number = m_nextFont++;
    m_fonts << Font{number, -1, family};
    m_fontByName.insert(family, number);
    return number;
}

int Writer::colourNumber(const QColor &c)
{
    const QString name = c.name();
    const auto it = m_colourByName.constFind(name);
    if (it != m_colourByName.constEnd())
        return *it;
    m_colours << name;
    const int number = int(m_colours.size()) - 1;
    m_colourByName.insert(name, number);
    return number;
}

void collectLosses(QTextFrame *frame, const QTextDocument &doc, Losses &out, int depth)
{
    auto add = [&out](Loss what) { out |= what; };
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (qobject_cast<QTextTable *>(child)) {
                // Tables, nested ones and merged cells included, are written.
            } else {
                add(Loss::TextFrames);
            }
            collectLosses(child, doc, out, depth + 1);
            continue;
        }
        const QTextBlock b = it.currentBlock();
        if (b.blockFormat().hasProperty(QTextFormat::BackgroundBrush))
            add(Loss::ParagraphBackgrounds);
        for (QTextBlock::iterator fi = b.begin(); !fi.atEnd(); ++fi) {
            const QTextCharFormat f = fi.fragment().charFormat();
            if (f.fontOverline())
                add(Loss::Overline);
            if (f.hasProperty(QTextFormat::FontLetterSpacing) || f.hasProperty(QTextFormat::FontWordSpacing))
                add(Loss::LetterSpacing);
            if (f.isImageFormat()) {
                const QTextImageFormat img = f.toImageFormat();
                const bool raw = img.hasProperty(PictureGroup)
                    && img.property(PictureSize).toSizeF() == QSizeF(img.width(), img.height());
                if (!raw && !doc.resource(QTextDocument::ImageResource, QUrl(img.name())).isValid())
                    add(Loss::ImagesWithoutData);
            }
        }
    }
}

// groups without the top-level groups named by their first word
// ({\*\listtable ...} is named "listtable").
QByteArray withoutGroups(const QByteArray &groups, const QList<QByteArray> &names)
{
    QByteArray out;
    qsizetype i = 0;
    const qsizetype n = groups.size();
    while (i < n) {
        if (groups[i] != '{') {
            out += groups[i++];
            continue;
        }
        // Find the group's end, past escaped braces and binary data.
        qsizetype j = i, depth = 0;
        for (; j < n; ++j) {
            const char ch = groups[j];
            if (ch == '\\' && j + 1 < n) {
                if (groups.mid(j + 1, 3) == "bin") {
                    qsizetype k = j + 4;
                    qint64 count = 0;
                    while (k < n && groups[k] >= '0' && groups[k] <= '9' && count < n)
                        count = count * 10 + (groups[k++] - '0');
                    if (k < n && groups[k] == ' ')
                        ++k;
                    j = qMin<qint64>(n, k + count) - 1;
                } else {
                    ++j;
                }
            } else if (ch == '{') {
                ++depth;
            } else if (ch == '}' && --depth == 0) {
                break;
            }
        }
        const QByteArray group = groups.mid(i, j + 1 - i);
        QByteArray first = group.mid(1);
        if (first.startsWith("\\*"))
            first = first.mid(2);
        first = first.trimmed();
        bool drop = false;
        for (const QByteArray &name : names)
            if (first.startsWith('\\' + name) && !std::isalpha(static_cast<unsigned char>(first.size() > name.size() + 1 ? first.at(name.size() + 1) : char(0))))
                drop = true;
        if (!drop)
            out += group;
        else if (groups.mid(j + 1, 2) == "\r\n")
            j += 2;
        i = j + 1;
    }
    return out;
}

} // namespace

QByteArray writeRtf(const QTextDocument &doc)
{
    return Writer(doc).run();
}

QByteArray writeRtf(const QTextDocument &doc, const std::function<void()> &pause)
{
    return Writer(doc, &pause).run();
}

Losses rtfLosses(const QTextDocument &doc)
{
    Losses out;
    collectLosses(doc.rootFrame(), doc, out, 0);
    return out;
}

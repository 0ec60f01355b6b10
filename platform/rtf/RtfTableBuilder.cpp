#include "RtfTableBuilder.h"

#include "RtfBorders.h"
#include "RtfKept.h"

#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <algorithm>
#include <climits>
#include <cmath>

namespace rtf {

namespace {

// What moving the text of a merged cell costs against a table's merge
// budget, in cells merged: about as much as merging twenty empty ones.
constexpr int movedCellCost = 20;

bool increasing(const std::vector<int> &xs)
{
    for (std::size_t i = 1; i < xs.size(); ++i)
        if (xs[i] <= xs[i - 1])
            return false;
    return !xs.empty() && xs.front() > 0;
}

// Appends a control word with its parameter to kept raw RTF. A row or a
// cell has eight padding words; a file that repeats them has at most
// sixteen kept (readers take the last of each).
void rawWord(QByteArray &raw, std::string_view word, int param)
{
    if (raw.count('\\') >= 16)
        return;
    raw += '\\';
    raw.append(word.data(), qsizetype(word.size()));
    raw += QByteArray::number(param);
}

} // namespace

// ---------------------------------------------------------------- definitions

void TableBuilder::rowDefinition()
{
    m_readingNested = m_nextNested;
    m_nextNested = false;
    (m_readingNested ? m_nestedDef : m_topDef) = RowDefinition{};
    m_nextCell = CellDefinition{};
    m_side = -1;
}

void TableBuilder::cellBoundary(int twips)
{
    RowDefinition &def = m_readingNested ? m_nestedDef : m_topDef;
    if (def.cellx.size() < std::size_t(maxColumns)) {
        def.cellx.push_back(twips);
        def.cells.push_back(m_nextCell);
    }
    m_nextCell = CellDefinition{};
    m_side = -1;
}

void TableBuilder::definitionWord(Cw id, std::string_view word, int param)
{
    Border *side = m_side >= 0 ? &m_nextCell.sides[std::size_t(m_side)] : nullptr;
    switch (id) {
    case Cw::ClBrdrT: m_side = 0; break;
    case Cw::ClBrdrL: m_side = 1; break;
    case Cw::ClBrdrB: m_side = 2; break;
    case Cw::ClBrdrR: m_side = 3; break;
    case Cw::RowBorder:
    case Cw::Border: m_side = -1; break;
    case Cw::BrdrStyle:
        if (side) {
            side->style = borderStyleOfWord(word);
            side->word = QString::fromLatin1(word.data(), qsizetype(word.size()));
        }
        break;
    case Cw::BrdrW:
        if (side)
            side->width = qBound(1, param, 255) / twipsPerPixel;
        break;
    case Cw::BrdrCf:
        if (side)
            side->colour = qMax(0, param);
        break;
    case Cw::ClCbPat: m_nextCell.shading = qMax(0, param); break;
    case Cw::ClVertAlT: m_nextCell.verticalAlignment = QTextCharFormat::AlignTop; break;
    case Cw::ClVertAlC: m_nextCell.verticalAlignment = QTextCharFormat::AlignMiddle; break;
    case Cw::ClVertAlB: m_nextCell.verticalAlignment = QTextCharFormat::AlignBottom; break;
    case Cw::Trrh: (m_readingNested ? m_nestedDef : m_topDef).height = qBound(-31680, param, 31680); break;
    case Cw::Trleft: (m_readingNested ? m_nestedDef : m_topDef).left = qBound(-31680, param, 31680); break;
    case Cw::Trgaph: (m_readingNested ? m_nestedDef : m_topDef).gap = qBound(0, param, 31680); break;
    case Cw::RowPadding: rawWord((m_readingNested ? m_nestedDef : m_topDef).padding, word, param); break;
    case Cw::CellPadding: rawWord(m_nextCell.padding, word, param); break;
    case Cw::MergedCell:
        if (word == "clmgf")
            m_nextCell.mergeFirst = true;
        else if (word == "clmrg")
            m_nextCell.mergeNext = true;
        else if (word == "clvmrg")
            m_nextCell.mergeDown = true;
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- moving through tables

void TableBuilder::prepare(int depth)
{
    depth = qBound(0, depth, maxNesting);
    // Tables deeper than the paragraph end here. The outermost one ends
    // only after its row or cell: other stray text inside a cell stays in it.
    while (int(m_levels.size()) > depth) {
        if (m_levels.size() == 1 && !top().rowEnded && !top().cellEnded)
            return;
        closeLevel();
    }
    if (m_levels.empty()) {
        if (depth == 0 || full())
            return;
        open();
    } else {
        Level &l = top();
        if (l.rowEnded) {
            m_out.flush();
            if (l.row + 1 >= maxRowsPerTable) {
                // Adding a row costs time that grows with the table: very
                // long tables go on in a new table.
                m_losses |= Loss::LongTablesSplit;
                closeLevel();
                if (full())
                    return;
                open();
            } else if (l.row + 1 >= l.rows && m_cells + l.columns > maxTableCells) {
                // The document has as many cells as it may: the rows after are text.
                m_cells = maxTableCells;
                closeLevel();
                return;
            } else {
                nextRow(l);
            }
        } else if (l.cellEnded) {
            m_out.flush();
            nextCell(l);
        }
    }
    while (int(m_levels.size()) < depth && !full())
        open();
}

bool TableBuilder::endCell(int level, const ParaProps &p)
{
    m_endingLevel = level;
    prepare(level);
    m_endingLevel = 0;
    if (int(m_levels.size()) < level)
        return false;
    Level &l = top();
    m_out.flush();
    m_out.cursor().setBlockFormat(blockFormat(p));
    ++l.cell;
    l.cellEnded = true;
    return true;
}

void TableBuilder::endRow(int level)
{
    m_out.flush();
    if (int(m_levels.size()) < level)
        return;
    while (int(m_levels.size()) > level)
        closeLevel(); // tables nested in the row's last cell end with it
    Level &l = top();
    if (!l.rowEnded)
        finishRow(l, level == 1 ? m_topDef : m_nestedDef);
    l.rowEnded = true;
    l.cellEnded = false;
}

bool TableBuilder::atCellStart(int position) const
{
    if (m_levels.empty())
        return false;
    const QTextTableCell cell = m_levels.back().table->cellAt(position);
    return cell.isValid() && cell.firstPosition() == position;
}

void TableBuilder::close()
{
    while (!m_levels.empty())
        closeLevel();
}

// ---------------------------------------------------------------- tables, rows and cells

void TableBuilder::open()
{
    m_out.flush();
    QTextCursor &cursor = m_out.cursor();
    const bool nested = !m_levels.empty();
    const RowAhead ahead = rowAhead(int(m_levels.size()) + 1);
    // A nested row's definition follows its cells; an outermost row's
    // precedes them, and may follow them too.
    const RowDefinition def = nested ? RowDefinition{} : m_topDef;
    const std::vector<int> cellx = ahead.cellx.empty() ? rowBounds(def.cellx, def.left, 0)
                                                       : rowBounds(ahead.cellx, ahead.left, ahead.cells);
    QTextTableFormat fmt;
    // The lines are the cells' own, as the file gives them: none where it
    // gives none.
    fmt.setBorder(0);
    fmt.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    fmt.setCellPadding(3);
    fmt.setCellSpacing(0);
    fmt.setBorderCollapse(true);
    // A table goes in after the cursor's paragraph. The empty paragraph that
    // the previous paragraph mark began is not kept, so that the paragraph
    // before the table is the one the file has there. (Tables are read one
    // after the other, so the previous paragraph is in a table exactly when
    // it ends where the last table ended; in a cell, it must be the cell's.)
    const QTextBlock current = cursor.block();
    const QTextBlock previous = current.previous();
    bool joined = false;
    if (current.length() == 1 && previous.isValid()) {
        const bool sameCell = !nested
            || top().table->cellAt(previous.position()) == top().table->cellAt(current.position());
        if (sameCell && previous.position() > (nested ? top().lastInnerEnd : m_lastTableEnd)) {
            cursor.deletePreviousChar();
            joined = true;
        }
    }
    if (!joined && current.length() == 1) {
        // Left only because a table cannot come first: the file has no
        // paragraph here.
        QTextBlockFormat place = current.blockFormat();
        place.setProperty(TablePlace, true);
        cursor.setBlockFormat(place);
    }
    Level l;
    l.columns = qBound(1, int(cellx.size()), maxColumns);
    l.rows = 1;
    l.table = cursor.insertTable(1, l.columns, fmt);
    if (increasing(cellx))
        l.bounds.assign(cellx.begin(), cellx.begin() + l.columns);
    else
        l.grid = false;
    l.def = def;
    m_cells += l.columns;
    m_levels.push_back(std::move(l));
    ++m_tables;
    Level &t = top();
    setWidths(t);
    placeRow(t, ahead);
    applyDefinition(t, t.def);
    cursor = t.table->cellAt(0, columnOf(t, 0)).firstCursorPosition();
}

void TableBuilder::closeLevel()
{
    m_out.flush();
    Level &l = top();
    mergeDown(l);
    // Rows made ahead but not reached go again. The last cell kept would
    // take the format of the first paragraph removed: it keeps its own.
    if (l.rows > l.row + 1) {
        QTextCursor last = l.table->cellAt(l.row, l.columns - 1).lastCursorPosition();
        const QTextBlockFormat block = last.blockFormat();
        const QTextCharFormat chars = last.blockCharFormat();
        l.table->removeRows(l.row + 1, l.rows - l.row - 1);
        last = l.table->cellAt(l.row, l.columns - 1).lastCursorPosition();
        last.setBlockFormat(block);
        last.setBlockCharFormat(chars);
    }
    const int end = l.table->lastPosition();
    m_levels.pop_back();
    if (m_levels.empty())
        m_lastTableEnd = end;
    else
        top().lastInnerEnd = end;
    m_out.cursor().setPosition(end + 1);
}

void TableBuilder::nextRow(Level &l)
{
    ++l.row;
    l.rowEnded = false;
    l.cellEnded = false;
    if (l.row >= l.rows) {
        // At most about 2,000 cells at a time: removing rows not reached
        // costs time that grows with the square of their cells.
        const int more = std::min({l.rows, maxRowsPerTable - l.rows, qMax(1, 2048 / l.columns),
                                   qMax(1, (maxTableCells - m_cells) / l.columns)});
        l.table->appendRows(more);
        l.rows += more;
        m_cells += more * l.columns;
    }
    if (&l == &m_levels.front())
        l.def = m_topDef;
    placeRow(l, rowAhead(int(&l - m_levels.data()) + 1));
    applyDefinition(l, l.def);
    m_out.cursor() = l.table->cellAt(l.row, columnOf(l, 0)).firstCursorPosition();
}

void TableBuilder::nextCell(Level &l)
{
    l.cellEnded = false;
    const int column = columnOf(l, l.cell);
    if (column >= maxColumns) {
        // The row's further cells go on in its last cell, apart by tabs.
        m_losses |= Loss::WideRowsAsText;
        m_out.cursor().insertText(QStringLiteral("\t"));
        return;
    }
    if (column >= l.columns && m_cells + (column + 1 - l.columns) * l.rows > maxTableCells) {
        // The document has as many cells as it may: the row goes on as text.
        m_losses |= Loss::CellsAsText;
        m_out.cursor().insertText(QStringLiteral("\t"));
        return;
    }
    if (column >= l.columns) {
        // A cell the count ahead did not see (one inside a group the row's
        // end skips, say).
        const int firstNew = l.columns;
        l.table->appendColumns(column + 1 - l.columns);
        m_cells += (column + 1 - l.columns) * l.rows;
        l.columns = column + 1;
        l.grid = false;
        extendEarlierRows(l, firstNew);
        applyDefinition(l, l.def);
    }
    m_out.cursor() = l.table->cellAt(l.row, column).firstCursorPosition();
}

// What the reader sees ahead of the row of a level about to be read. A row
// begun by the end of its first cell (an empty one) counts that cell too.
RowAhead TableBuilder::rowAhead(int level) const
{
    RowAhead ahead = m_rowAhead(level);
    if (level == m_endingLevel)
        ++ahead.cells;
    return ahead;
}

// The first column of the current row's cell `cell`.
int TableBuilder::columnOf(const Level &l, int cell) const
{
    if (std::size_t(cell) < l.place.size())
        return l.place[std::size_t(cell)].first;
    const int after = l.place.empty() ? 0 : l.place.back().second;
    return after + cell - int(l.place.size());
}

// The right boundaries of a row's cells from its left edge (\trleft), as
// word processors place rows: the first cell begins at the row's left edge,
// so rows of one table line up by their edges. Given the row's cells, a row
// with more of them than its definition has boundaries shares its width
// evenly among them, as LibreOffice shows a row whose definition comes
// among or after its cells. (Where the definition comes only before them,
// the further cells get columns of their own after the defined ones.)
std::vector<int> TableBuilder::rowBounds(const std::vector<int> &cellx, int left, int cells)
{
    std::vector<int> bounds;
    cells = qMin(cells, maxColumns);
    if (!cellx.empty() && cells > int(cellx.size())) {
        const qint64 width = qint64(cellx.back()) - left;
        for (int i = 1; i <= cells; ++i)
            bounds.push_back(int(width * i / cells));
        return bounds;
    }
    for (int x : cellx)
        bounds.push_back(int(std::clamp<qint64>(qint64(x) - left, INT_MIN, INT_MAX)));
    return bounds;
}

// Places the cells of the row about to be read on the table's columns:
// each boundary of its definition that the table lacks becomes a column
// (cells of earlier rows that it cuts are merged across it again), and the
// table gets as many columns as the row has cells.
void TableBuilder::placeRow(Level &l, const RowAhead &ahead)
{
    l.cell = 0;
    l.place.clear();
    // Boundaries after the cells are the row's own; before them, the ones
    // of the last definition (rows may share one).
    l.placedBy = ahead.cellx.empty() ? l.def.cellx : ahead.cellx;
    const std::vector<int> cellx = ahead.cellx.empty() ? rowBounds(l.placedBy, l.def.left, 0)
                                                       : rowBounds(l.placedBy, ahead.left, ahead.cells);
    if (l.grid && increasing(cellx) && l.bounds.size() == std::size_t(l.columns)) {
        if (!l.bounds.empty() && cellx.back() > l.bounds.back())
            widenTo(l, cellx.back());
        bool placed = true;
        for (int x : cellx)
            if (insertBoundary(l, x) < 0) {
                placed = false;
                break;
            }
        if (placed) {
            int first = 0;
            for (int x : cellx) {
                const int end = int(std::lower_bound(l.bounds.begin(), l.bounds.end(), x) - l.bounds.begin()) + 1;
                l.place.emplace_back(first, end);
                first = end;
            }
        }
    }
    widenForRow(l, ahead.cells);
}

// A row wider than the rows before: they are stretched to its width, each
// boundary in proportion, as word processors lay such a table out (a row
// narrower than the ones before keeps its boundaries; its last cell goes on
// to the right edge). The table's columns stay as they are.
void TableBuilder::widenTo(Level &l, int width)
{
    const std::vector<int> before = l.bounds;
    const double factor = double(width) / double(before.back());
    int previous = 0;
    for (int &x : l.bounds) {
        x = qMax(previous + 1, int(std::lround(x * factor)));
        previous = x;
    }
    l.bounds.back() = qMax(width, previous);
    for (DownMerge &m : l.downMerges) {
        if (!m.byBounds || m.left <= 0)
            continue;
        const auto at = std::lower_bound(before.begin(), before.end(), m.left);
        if (at != before.end() && *at == m.left)
            m.left = l.bounds[std::size_t(at - before.begin())];
    }
    setWidths(l);
}

// Returns the column whose right boundary is x, made where the table has
// none, or -1 where the table may have no more columns.
int TableBuilder::insertBoundary(Level &l, int x)
{
    const auto at = std::lower_bound(l.bounds.begin(), l.bounds.end(), x);
    const int column = int(at - l.bounds.begin());
    if (at != l.bounds.end() && *at == x)
        return column;
    if (l.columns >= maxColumns || l.mergeBudget <= 0 || m_cells + l.rows > maxTableCells) {
        l.grid = false;
        return -1;
    }
    m_cells += l.rows;
    if (at == l.bounds.end()) {
        // Wider than the rows before: their last cells go on to the new edge.
        l.table->appendColumns(1);
        ++l.columns;
        l.bounds.push_back(x);
        extendEarlierRows(l, l.columns - 1);
    } else {
        // The column is cut at x: the new column is its right part, which
        // the cells of earlier rows that ended with it cover again.
        l.table->insertColumns(column + 1, 1);
        ++l.columns;
        l.bounds.insert(at, x);
        for (int r = 0; r < l.row && l.mergeBudget > 0; ++r) {
            const QTextTableCell added = l.table->cellAt(r, column + 1);
            if (added.column() != column + 1 || added.row() != r || added.columnSpan() != 1 || added.rowSpan() != 1)
                continue; // a cell across the cut, widened already
            const QTextTableCell cut = l.table->cellAt(r, column);
            if (cut.row() != r)
                continue; // merged with the cell above, whose merge covers it
            merge(l, r, cut.column(), cut.rowSpan(), cut.columnSpan() + 1);
        }
    }
    setWidths(l);
    return column;
}

// Gives the table as many columns as the row about to be read has cells.
void TableBuilder::widenForRow(Level &l, int cells)
{
    int wanted = cells > 0 ? columnOf(l, cells - 1) + 1 : 1;
    if (!l.place.empty())
        wanted = qMax(wanted, l.place.back().second);
    wanted = qMin(wanted, maxColumns);
    // Within the cells the document may have: further cells are text.
    wanted = qMin(wanted, l.columns + qMax(0, (maxTableCells - m_cells) / qMax(1, l.rows)));
    if (wanted > l.columns) {
        const int firstNew = l.columns;
        l.table->appendColumns(wanted - l.columns);
        m_cells += (wanted - l.columns) * l.rows;
        l.columns = wanted;
        l.grid = false;
        extendEarlierRows(l, firstNew);
    }
}

void TableBuilder::setWidths(Level &l)
{
    if (!l.grid || l.bounds.size() != std::size_t(l.columns))
        return;
    QList<QTextLength> widths;
    int left = 0;
    for (int x : l.bounds) {
        widths << QTextLength(QTextLength::FixedLength, qMax(1, x - left) / twipsPerPixel);
        left = x;
    }
    QTextTableFormat f = l.table->format();
    f.setColumnWidthConstraints(widths);
    l.table->setFormat(f);
}

// Gives the cells of the current row the properties their definition has;
// columns no defined cell covers have no lines. Cells placed beyond the
// definition's (a row sharing its width among more cells) are drawn like
// its first cell, as LibreOffice shows them.
void TableBuilder::applyDefinition(Level &l, const RowDefinition &def)
{
    static constexpr QTextFormat::Property width[] = {
        QTextFormat::TableCellTopBorder, QTextFormat::TableCellLeftBorder,
        QTextFormat::TableCellBottomBorder, QTextFormat::TableCellRightBorder};
    static constexpr QTextFormat::Property style[] = {
        QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellLeftBorderStyle,
        QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellRightBorderStyle};
    static constexpr QTextFormat::Property brush[] = {
        QTextFormat::TableCellTopBorderBrush, QTextFormat::TableCellLeftBorderBrush,
        QTextFormat::TableCellBottomBorderBrush, QTextFormat::TableCellRightBorderBrush};
    // Which defined cell covers each column.
    std::vector<int> owner(std::size_t(l.columns), -1);
    const std::size_t defined = def.cells.size();
    for (int i = 0; std::size_t(i) < qMax(defined, defined > 0 ? l.place.size() : 0); ++i) {
        const int end = std::size_t(i) < l.place.size() ? l.place[std::size_t(i)].second : columnOf(l, i) + 1;
        for (int c = columnOf(l, i); c < qMin(end, l.columns); ++c)
            owner[std::size_t(c)] = std::size_t(i) < defined ? i : 0;
    }
    QString boundaries;
    for (int x : l.placedBy) {
        if (!boundaries.isEmpty())
            boundaries += u' ';
        boundaries += QString::number(x);
    }
    for (int c = 0; c < l.columns; ++c) {
        QTextTableCell target = l.table->cellAt(l.row, c);
        if (!target.isValid() || target.row() != l.row || target.column() != c)
            continue;
        QTextTableCellFormat f;
        if (const int cell = owner[std::size_t(c)]; cell >= 0) {
            const CellDefinition &d = def.cells[std::size_t(cell)];
            QStringList words;
            for (const Border &b : d.sides)
                words << (b.style < 0 ? QString() : b.word);
            if (words.join(QString()).size() > 0)
                f.setProperty(CellBorderWords, words);
            for (std::size_t s = 0; s < 4; ++s) {
                const Border &b = d.sides[s];
                if (b.style < 0) {
                    f.setProperty(width[s], 0.0);
                    f.setProperty(style[s], int(QTextFrameFormat::BorderStyle_None));
                    continue;
                }
                f.setProperty(width[s], b.width);
                f.setProperty(style[s], b.style);
                const QColor colour = m_colours.at(b.colour);
                f.setProperty(brush[s], QBrush(colour.isValid() ? colour : QColor(Qt::black)));
            }
            if (const QColor shade = m_colours.at(d.shading); shade.isValid())
                f.setBackground(shade);
            if (d.verticalAlignment >= 0)
                f.setVerticalAlignment(QTextCharFormat::VerticalAlignment(d.verticalAlignment));
        } else {
            for (QTextFormat::Property p : style)
                f.setProperty(p, int(QTextFrameFormat::BorderStyle_None));
        }
        if (const int cell = owner[std::size_t(c)]; cell >= 0 && !def.cells[std::size_t(cell)].padding.isEmpty())
            f.setProperty(CellPadding, def.cells[std::size_t(cell)].padding);
        if (def.height != 0)
            f.setProperty(RowHeight, def.height);
        if (def.left != 0)
            f.setProperty(RowLeft, def.left);
        if (def.gap >= 0)
            f.setProperty(RowGap, def.gap);
        if (!def.padding.isEmpty())
            f.setProperty(RowPadding, def.padding);
        if (!boundaries.isEmpty())
            f.setProperty(RowBoundaries, boundaries);
        target.setFormat(f);
    }
}

// The row has ended: the definition read with it (a nested row's comes
// after its cells) gives its cells their properties and the first row
// its widths; then cells are merged as the definition says.
void TableBuilder::finishRow(Level &l, const RowDefinition &latest)
{
    const bool changed = !(latest == l.def);
    if (changed && (l.place.empty() || latest.cellx == l.placedBy)) {
        l.def = latest;
        if (l.placedBy.empty())
            l.placedBy = latest.cellx;
        if (const std::vector<int> bounds = rowBounds(latest.cellx, latest.left, 0);
            l.place.empty() && l.row == 0 && increasing(bounds) && bounds.size() == std::size_t(l.columns)) {
            l.bounds = bounds;
            l.grid = true;
            setWidths(l);
        }
        applyDefinition(l, l.def);
    }
    mergeCells(l);
}

void TableBuilder::mergeCells(Level &l)
{
    const std::vector<CellDefinition> &cells = l.def.cells;
    const int count = qMax(l.cell, int(qMin(cells.size(), std::size_t(maxColumns))));
    auto endOf = [&](int i) {
        return std::size_t(i) < l.place.size() ? l.place[std::size_t(i)].second : columnOf(l, i) + 1;
    };
    // Across: a cell covers the columns up to its right boundary, and the
    // cells that \clmrg joins to it.
    for (int i = 0; i < count; ++i) {
        const int first = columnOf(l, i);
        const int from = i;
        while (std::size_t(i + 1) < cells.size() && i + 1 < count && cells[std::size_t(i + 1)].mergeNext)
            ++i;
        const int end = qMin(endOf(i), l.columns);
        if (first < l.columns && end - first > 1)
            merge(l, l.row, first, 1, end - first);
        if (i > from && first < l.columns) {
            // The file's cells merged here, also where they end on one
            // boundary and leave a single column.
            QTextTableCell merged = l.table->cellAt(l.row, first);
            if (merged.row() == l.row && merged.column() == first) {
                QTextCharFormat f = merged.format();
                f.setProperty(MergedAcross, i - from + 1);
                merged.setFormat(f);
            }
        }
    }
    // Down: a \clvmrg cell joins the cell above it. Merged when the table
    // ends, because adding columns to a table with cells merged down can
    // break it: the cell is kept by its boundaries until then.
    if (l.row > 0) {
        for (int i = 0; i < count && std::size_t(i) < cells.size(); ++i) {
            if (!cells[std::size_t(i)].mergeDown || cells[std::size_t(i)].mergeNext)
                continue;
            const int column = columnOf(l, i);
            if (column >= l.columns)
                continue;
            DownMerge m{l.row, column, column, l.grid && l.bounds.size() == std::size_t(l.columns)};
            if (m.byBounds) {
                m.left = column > 0 ? l.bounds[std::size_t(column - 1)] : 0;
                m.right = l.bounds[std::size_t(column)];
            }
            l.downMerges.push_back(m);
        }
    }
    // A row with fewer cells than the table: its last cell goes on to the
    // table's right edge, as word processors show such a row.
    const int used = count > 0 ? qMin(endOf(count - 1), l.columns) : 0;
    if (used > 0 && used < l.columns) {
        const QTextTableCell last = l.table->cellAt(l.row, used - 1);
        if (last.row() == l.row && last.rowSpan() == 1)
            merge(l, l.row, last.column(), 1, l.columns - last.column());
    }
}

// Merges the cells merged down, row by row, each with the cell above it
// where that is as wide.
void TableBuilder::mergeDown(Level &l)
{
    for (const DownMerge &m : l.downMerges) {
        if (m.row > l.row)
            break;
        int column = m.left;
        if (m.byBounds) {
            // The column right of the left boundary (0: the table's left edge).
            column = m.left == 0 ? 0
                                 : int(std::lower_bound(l.bounds.begin(), l.bounds.end(), m.left) - l.bounds.begin()) + 1;
        }
        if (column >= l.columns)
            continue;
        const QTextTableCell here = l.table->cellAt(m.row, column);
        const QTextTableCell above = l.table->cellAt(m.row - 1, column);
        if (!here.isValid() || !above.isValid() || here.row() != m.row || here.column() != column
            || above.column() != column || above.columnSpan() != here.columnSpan())
            continue;
        merge(l, above.row(), column, m.row - above.row() + 1, here.columnSpan());
    }
    l.downMerges.clear();
}

// Lets the last cell of each row before the current one span the columns
// from firstNew on, which those rows have no cells for.
void TableBuilder::extendEarlierRows(Level &l, int firstNew)
{
    for (int r = 0; r < l.row && l.mergeBudget > 0; ++r) {
        const QTextTableCell last = l.table->cellAt(r, firstNew - 1);
        if (last.isValid() && last.row() == r)
            merge(l, r, last.column(), last.rowSpan(), l.columns - last.column());
    }
}

// Merges cells. Qt would join the text of the cells merged into the first
// into one paragraph: their paragraphs are moved over by hand, each with
// its own format, after the first cell's (empty cells bring nothing).
void TableBuilder::merge(Level &l, int row, int column, int rows, int columns)
{
    if (l.mergeBudget <= 0) {
        // Past what a table may cost: the cells stay apart, each with its text.
        m_losses |= Loss::MergedCellsRead;
        return;
    }
    l.mergeBudget -= rows * columns;
    struct Moved {
        QTextDocumentFragment text;
        QTextBlockFormat first;
    };
    std::vector<Moved> moved;
    for (int r = row; r < row + rows; ++r) {
        for (int c = column; c < column + columns; ++c) {
            const QTextTableCell cell = l.table->cellAt(r, c);
            if (!cell.isValid() || cell.row() != r || cell.column() != c || (r == row && c == column))
                continue;
            if (cell.firstPosition() == cell.lastPosition())
                continue;
            l.mergeBudget -= movedCellCost;
            QTextCursor text = cell.firstCursorPosition();
            const QTextBlockFormat first = text.blockFormat();
            text.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
            moved.push_back({text.selection(), first});
            text.removeSelectedText();
        }
    }
    // The merge may give the first cell's paragraph another cell's format.
    // (Its character format is the cell's own format, spans included: left
    // alone.)
    QTextCursor first = l.table->cellAt(row, column).firstCursorPosition();
    const QTextBlockFormat firstFormat = first.blockFormat();
    l.table->mergeCells(row, column, rows, columns);
    const QTextTableCell cell = l.table->cellAt(row, column);
    first = cell.firstCursorPosition();
    first.setBlockFormat(firstFormat);
    if (moved.empty())
        return;
    bool empty = cell.firstPosition() == cell.lastPosition();
    QTextCursor end = cell.lastCursorPosition();
    for (const Moved &m : moved) {
        if (empty)
            end.setBlockFormat(m.first);
        else
            end.insertBlock(m.first);
        empty = false;
        end.insertFragment(m.text);
    }
}

} // namespace rtf

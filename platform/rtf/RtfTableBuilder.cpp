#include "RtfTableBuilder.h"

#include "RtfKept.h"

#include <QTextBlock>
#include <QTextTable>

#include <algorithm>

namespace rtf {

void TableBuilder::rowDefinition()
{
    m_cellx.clear();
    m_cellDefinitions.clear();
    m_nextCell = CellDefinition{};
    m_side = -1;
    m_rowHeight = 0;
}

void TableBuilder::cellBoundary(int twips)
{
    if (m_cellx.size() < std::size_t(maxColumns)) {
        m_cellx.push_back(twips);
        m_cellDefinitions.push_back(m_nextCell);
    }
    m_nextCell = CellDefinition{};
    m_side = -1;
}

namespace {

int borderStyle(std::string_view word)
{
    using F = QTextFrameFormat;
    if (word == "brdrnone" || word == "brdrnil" || word == "brdrtbl")
        return -1;
    if (word == "brdrdb")
        return F::BorderStyle_Double;
    if (word == "brdrdot")
        return F::BorderStyle_Dotted;
    if (word == "brdrdash" || word == "brdrdashsm")
        return F::BorderStyle_Dashed;
    if (word == "brdrdashd")
        return F::BorderStyle_DotDash;
    if (word == "brdrdashdd")
        return F::BorderStyle_DotDotDash;
    if (word == "brdremboss")
        return F::BorderStyle_Ridge;
    if (word == "brdrengrave")
        return F::BorderStyle_Groove;
    if (word == "brdrinset")
        return F::BorderStyle_Inset;
    if (word == "brdroutset")
        return F::BorderStyle_Outset;
    return F::BorderStyle_Solid;
}

} // namespace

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
        if (side)
            side->style = borderStyle(word);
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
    case Cw::Trrh: m_rowHeight = qBound(-31680, param, 31680); break;
    case Cw::MergedCell:
        // Merged cells are shown apart, each with its text.
        m_losses |= Loss::MergedCellsRead;
        break;
    default: break;
    }
}

void TableBuilder::applyDefinition(int row, int firstColumn)
{
    for (int c = firstColumn; c < m_columns; ++c) {
        QTextTableCell cell = m_table->cellAt(row, c);
        if (!cell.isValid())
            continue;
        QTextTableCellFormat f;
        if (std::size_t(c) < m_cellDefinitions.size()) {
            const CellDefinition &d = m_cellDefinitions[std::size_t(c)];
            static constexpr QTextFormat::Property width[] = {
                QTextFormat::TableCellTopBorder, QTextFormat::TableCellLeftBorder,
                QTextFormat::TableCellBottomBorder, QTextFormat::TableCellRightBorder};
            static constexpr QTextFormat::Property style[] = {
                QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellLeftBorderStyle,
                QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellRightBorderStyle};
            static constexpr QTextFormat::Property brush[] = {
                QTextFormat::TableCellTopBorderBrush, QTextFormat::TableCellLeftBorderBrush,
                QTextFormat::TableCellBottomBorderBrush, QTextFormat::TableCellRightBorderBrush};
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
            for (QTextFormat::Property p : {QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellLeftBorderStyle,
                                            QTextFormat::TableCellBottomBorderStyle,
                                            QTextFormat::TableCellRightBorderStyle})
                f.setProperty(p, int(QTextFrameFormat::BorderStyle_None));
        }
        if (m_rowHeight != 0)
            f.setProperty(RowHeight, m_rowHeight);
        cell.setFormat(f);
    }
}

// Merges cells; the empty paragraphs of the cells merged into the first
// are not kept (their text, where they have any, is).
void TableBuilder::merge(int row, int column, int rows, int columns)
{
    if (m_mergeBudget <= 0)
        return;
    m_mergeBudget -= rows * columns;
    m_table->mergeCells(row, column, rows, columns);
    const QTextTableCell cell = m_table->cellAt(row, column);
    for (int guard = 0; guard < rows * columns; ++guard) {
        QTextCursor last = cell.lastCursorPosition();
        const QTextBlock block = last.block();
        if (block.length() != 1 || block == cell.firstCursorPosition().block())
            break;
        last.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        const QTextBlockFormat kept = last.block().blockFormat();
        last.removeSelectedText();
        last.setBlockFormat(kept);
    }
}

void TableBuilder::mergeRow()
{
    const int columns = m_columns;
    const int used = qMin(qMax(m_col, int(m_cellDefinitions.size())), columns);
    // A row with fewer cells than the table: its last cell goes on to the
    // table's right edge, as word processors show such a row.
    if (used > 0 && used < columns) {
        const QTextTableCell last = m_table->cellAt(m_row, used - 1);
        if (last.row() == m_row)
            merge(m_row, last.column(), 1, columns - last.column());
    }
}


void TableBuilder::prepare(bool inTable)
{
    if (!m_table) {
        if (inTable && !full())
            open();
        return;
    }
    if (!inTable) {
        if (m_rowEnded || m_cellEnded)
            close();
        return; // otherwise stray text inside a cell stays in it
    }
    if (m_rowEnded) {
        m_out.flush();
        if (m_row + 1 >= maxRowsPerTable) {
            // Adding a row costs time that grows with the table: very long
            // tables go on in a new table.
            m_losses |= Loss::LongTablesSplit;
            close();
            if (!full())
                open();
            return;
        }
        if (m_cells + m_columns > maxTableCells) {
            // The document has as many cells as it may: the rows after are text.
            m_cells = maxTableCells;
            close();
            return;
        }
        nextRow();
        return;
    }
    if (m_cellEnded) {
        m_out.flush();
        nextCell();
    }
}

void TableBuilder::nextRow()
{
    ++m_row;
    ++m_cells;
    m_col = 0;
    m_rowEnded = false;
    m_cellEnded = false;
    if (m_row >= m_rows) {
        // At most about 2,000 cells at a time: removing rows not reached
        // costs time that grows with the square of their cells.
        const int more = std::min({m_rows, maxRowsPerTable - m_rows, qMax(1, 2048 / m_columns)});
        m_table->appendRows(more);
        m_rows += more;
    }
    widenForRow();
    applyDefinition(m_row, 0);
    m_out.cursor() = m_table->cellAt(m_row, 0).firstCursorPosition();
}

// Gives the table as many columns as the row about to be read has cells.
void TableBuilder::widenForRow()
{
    const int wanted = qMin(m_cellsAhead(), maxColumns);
    if (wanted > m_columns) {
        const int firstNew = m_columns;
        m_table->appendColumns(wanted - m_columns);
        m_columns = wanted;
        extendEarlierRows(firstNew);
    }
}

void TableBuilder::nextCell()
{
    m_cellEnded = false;
    if (m_col >= maxColumns) {
        // The row's further cells go on in its last cell, apart by tabs.
        m_losses |= Loss::WideRowsAsText;
        m_col = maxColumns - 1;
        m_out.cursor().insertText(QStringLiteral("\t"));
        return;
    }
    if (m_col >= m_columns) {
        // A cell the count ahead did not see (one inside a group the row's
        // end skips, say).
        m_table->appendColumns(1);
        ++m_columns;
        extendEarlierRows(m_columns - 1);
        applyDefinition(m_row, m_columns - 1);
    }
    ++m_cells;
    m_out.cursor() = m_table->cellAt(m_row, m_col).firstCursorPosition();
}

void TableBuilder::open()
{
    m_out.flush();
    QTextCursor &cursor = m_out.cursor();
    const int columns = qBound(1, int(m_cellx.size()), maxColumns);
    QTextTableFormat fmt;
    // The lines are the cells' own, as the file gives them: none where it
    // gives none.
    fmt.setBorder(0);
    fmt.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    fmt.setCellPadding(3);
    fmt.setCellSpacing(0);
    fmt.setBorderCollapse(true);
    if (!m_cellx.empty()) {
        QList<QTextLength> widths;
        int left = 0;
        for (int x : m_cellx) {
            widths << QTextLength(QTextLength::FixedLength, qMax(1, x - left) / twipsPerPixel);
            left = x;
        }
        fmt.setColumnWidthConstraints(widths);
    }
    // A table goes in after the cursor's paragraph. The empty paragraph that
    // the previous paragraph mark began is not kept, so that the paragraph
    // before the table is the one the file has there.
    // (Tables are read one after the other, so the previous paragraph is in
    // a table exactly when it ends where the last table ended.)
    const QTextBlock current = cursor.block();
    const QTextBlock previous = current.previous();
    if (current.length() == 1 && previous.isValid() && previous.position() > m_lastTableEnd)
        cursor.deletePreviousChar();
    m_table = cursor.insertTable(1, columns, fmt);
    ++m_tables;
    ++m_cells;
    m_rows = 1;
    m_columns = columns;
    m_row = 0;
    m_col = 0;
    m_rowEnded = false;
    m_cellEnded = false;
    m_mergeBudget = 20000;
    widenForRow();
    applyDefinition(0, 0);
    cursor = m_table->cellAt(0, 0).firstCursorPosition();
}

void TableBuilder::close()
{
    m_out.flush();
    // Rows made ahead but not reached go again. The last cell kept would
    // take the format of the first paragraph removed: it keeps its own.
    if (m_rows > m_row + 1) {
        QTextCursor last = m_table->cellAt(m_row, m_columns - 1).lastCursorPosition();
        const QTextBlockFormat block = last.blockFormat();
        const QTextCharFormat chars = last.blockCharFormat();
        m_table->removeRows(m_row + 1, m_rows - m_row - 1);
        last = m_table->cellAt(m_row, m_columns - 1).lastCursorPosition();
        last.setBlockFormat(block);
        last.setBlockCharFormat(chars);
    }
    const int after = m_table->lastPosition() + 1;
    m_lastTableEnd = m_table->lastPosition();
    m_table = nullptr;
    m_out.cursor().setPosition(after);
}

void TableBuilder::endCell(bool inTable, const ParaProps &p)
{
    prepare(inTable);
    m_out.flush();
    m_out.cursor().setBlockFormat(blockFormat(p));
    ++m_col;
    m_cellEnded = true;
}

void TableBuilder::extendEarlierRows(int firstNew)
{
    for (int r = 0; r < m_row && m_mergeBudget > 0; ++r) {
        const QTextTableCell last = m_table->cellAt(r, firstNew - 1);
        if (last.isValid() && last.row() == r)
            merge(r, last.column(), last.rowSpan(), m_columns - last.column());
    }
}

void TableBuilder::endRow()
{
    m_out.flush();
    if (m_table && !m_rowEnded)
        mergeRow();
    m_rowEnded = true;
    m_cellEnded = false;
}

} // namespace rtf

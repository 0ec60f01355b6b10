#include "RtfTableBuilder.h"

#include "RtfKept.h"

#include <QTextBlock>
#include <QTextTable>

namespace rtf {

void TableBuilder::rowDefinition()
{
    m_cellx.clear();
    m_cells.clear();
    m_nextCell = CellDefinition{};
    m_side = -1;
    m_rowHeight = 0;
}

void TableBuilder::cellBoundary(int twips)
{
    if (m_cellx.size() < 4096) {
        m_cellx.push_back(twips);
        m_cells.push_back(m_nextCell);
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
    for (int c = firstColumn; c < m_table->columns(); ++c) {
        QTextTableCell cell = m_table->cellAt(row, c);
        if (!cell.isValid())
            continue;
        QTextTableCellFormat f;
        if (std::size_t(c) < m_cells.size()) {
            const CellDefinition &d = m_cells[std::size_t(c)];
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

void TableBuilder::prepare(bool inTable)
{
    if (!m_table) {
        if (inTable && m_tables < maxTables)
            open();
        return;
    }
    if (!inTable) {
        if (m_rowEnded || m_cellEnded)
            close();
        return; // otherwise stray text inside a cell stays in it
    }
    QTextCursor &cursor = m_out.cursor();
    if (m_rowEnded) {
        m_out.flush();
        if (m_row + 1 >= maxRowsPerTable) {
            // Adding a row costs time that grows with the table: very long
            // tables go on in a new table.
            m_losses |= Loss::LongTablesSplit;
            close();
            if (m_tables < maxTables)
                open();
            return;
        }
        m_table->appendRows(1);
        ++m_row;
        m_col = 0;
        m_rowEnded = false;
        m_cellEnded = false;
        applyDefinition(m_row, 0);
        cursor = m_table->cellAt(m_row, 0).firstCursorPosition();
        return;
    }
    if (m_cellEnded) {
        m_out.flush();
        if (m_col >= m_table->columns()) {
            m_table->appendColumns(1);
            const int added = m_table->columns() - 1;
            applyDefinition(m_row, added);
            // The rows before have no cell there: their last cell goes on.
            for (int r = 0; r < m_row; ++r) {
                const QTextTableCell last = m_table->cellAt(r, added - 1);
                if (last.isValid() && last.row() == r)
                    merge(r, last.column(), last.rowSpan(), added - last.column() + 1);
            }
        }
        m_cellEnded = false;
        cursor = m_table->cellAt(m_row, m_col).firstCursorPosition();
    }
}

void TableBuilder::open()
{
    m_out.flush();
    QTextCursor &cursor = m_out.cursor();
    const int columns = qBound(1, int(m_cellx.size()), 4096);
    // The lines are the cells' own, as the file gives them: none where it
    // gives none.
    QTextTableFormat fmt;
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
    m_row = 0;
    m_col = 0;
    m_rowEnded = false;
    m_cellEnded = false;
    applyDefinition(0, 0);
    cursor = m_table->cellAt(0, 0).firstCursorPosition();
}

void TableBuilder::close()
{
    m_out.flush();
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

// Merges cells; the empty paragraphs of the cells merged into the first
// are not kept (their text, where they have any, is).
void TableBuilder::merge(int row, int column, int rows, int columns)
{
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
    const int columns = m_table->columns();
    const int used = qMin(qMax(m_col, int(m_cells.size())), columns);
    // A row with fewer cells than the table: its last cell goes on to the
    // table's right edge, as word processors show such a row.
    if (used > 0 && used < columns) {
        const QTextTableCell last = m_table->cellAt(m_row, used - 1);
        if (last.row() == m_row)
            merge(m_row, last.column(), 1, columns - last.column());
    }
    for (int c = 0; c < int(m_cells.size()) && c < columns; ++c) {
        const CellDefinition &d = m_cells[std::size_t(c)];
        if (d.across == 'f') {
            int n = 1;
            while (c + n < int(m_cells.size()) && c + n < columns && m_cells[std::size_t(c + n)].across == 'm')
                ++n;
            const QTextTableCell cell = m_table->cellAt(m_row, c);
            if (n > 1 && cell.row() == m_row && cell.column() == c)
                merge(m_row, c, 1, qMax(n, cell.columnSpan()));
        }
        if (d.down == 'm' && m_row > 0) {
            const QTextTableCell above = m_table->cellAt(m_row - 1, c);
            const QTextTableCell here = m_table->cellAt(m_row, c);
            if (above.isValid() && here.isValid() && above.column() == c && here.column() == c
                && here.row() == m_row && above.columnSpan() == here.columnSpan())
                merge(above.row(), c, m_row - above.row() + 1, above.columnSpan());
        }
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

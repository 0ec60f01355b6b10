#include "RtfTableBuilder.h"

#include <QTextBlock>
#include <QTextTable>

#include <algorithm>

namespace rtf {

void TableBuilder::cellBoundary(int twips)
{
    if (m_cellx.size() < std::size_t(maxColumns))
        m_cellx.push_back(twips);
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
    m_out.cursor() = m_table->cellAt(m_row, 0).firstCursorPosition();
}

// Gives the table as many columns as the row about to be read has cells.
void TableBuilder::widenForRow()
{
    const int wanted = qMin(m_cellsAhead(), maxColumns);
    if (wanted > m_columns) {
        m_table->appendColumns(wanted - m_columns);
        m_columns = wanted;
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
    fmt.setBorder(1);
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
    widenForRow();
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

void TableBuilder::endRow()
{
    m_out.flush();
    m_rowEnded = true;
    m_cellEnded = false;
}

} // namespace rtf

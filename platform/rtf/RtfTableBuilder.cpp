#include "RtfTableBuilder.h"

#include <QTextBlock>
#include <QTextTable>

namespace rtf {

void TableBuilder::cellBoundary(int twips)
{
    if (m_cellx.size() < 4096)
        m_cellx.push_back(twips);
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
        cursor = m_table->cellAt(m_row, 0).firstCursorPosition();
        return;
    }
    if (m_cellEnded) {
        m_out.flush();
        if (m_col >= m_table->columns())
            m_table->appendColumns(1);
        m_cellEnded = false;
        cursor = m_table->cellAt(m_row, m_col).firstCursorPosition();
    }
}

void TableBuilder::open()
{
    m_out.flush();
    QTextCursor &cursor = m_out.cursor();
    const int columns = qBound(1, int(m_cellx.size()), 4096);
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
    m_row = 0;
    m_col = 0;
    m_rowEnded = false;
    m_cellEnded = false;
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

void TableBuilder::endRow()
{
    m_out.flush();
    m_rowEnded = true;
    m_cellEnded = false;
}

} // namespace rtf

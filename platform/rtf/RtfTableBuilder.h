#pragma once
// Tables of an RTF file: rows (\trowd ... \row) with their cell boundaries
// (\cellx), and paragraphs marked \intbl, built into QTextTables. A table
// is opened by the first content of a paragraph in a table and closed by
// the first content after its last row that is not in a table.

#include "RtfFormatState.h"
#include "RtfLoss.h"
#include "RtfTextOutput.h"

#include <vector>

class QTextTable;

namespace rtf {

class TableBuilder
{
public:
    TableBuilder(TextOutput &out, Losses &losses) : m_out(out), m_losses(losses) {}

    // The row definition: \trowd starts it, each \cellx adds a cell.
    void rowDefinition() { m_cellx.clear(); }
    void cellBoundary(int twips);

    // Moves into, through or out of a table as the paragraph's \intbl asks,
    // before content is added.
    void prepare(bool inTable);
    // \cell and \row inside a table (see active()).
    void endCell(bool inTable, const ParaProps &p);
    void endRow();
    void close();

    bool active() const { return m_table != nullptr; }
    // No more tables are made: further rows are read as text.
    bool full() const { return m_tables >= maxTables; }

private:
    void open();

    TextOutput &m_out;
    Losses &m_losses;
    QTextTable *m_table = nullptr;
    int m_row = 0, m_col = 0;
    bool m_rowEnded = false;
    bool m_cellEnded = false;
    int m_lastTableEnd = -1;
    int m_tables = 0;
    std::vector<int> m_cellx;
};

} // namespace rtf

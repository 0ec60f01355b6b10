#pragma once
// Tables of an RTF file: rows (\trowd ... \row) with their cell boundaries
// (\cellx), and paragraphs marked \intbl, built into QTextTables. A table
// is opened by the first content of a paragraph in a table and closed by
// the first content after its last row that is not in a table.
//
// Every dimension is bounded (maxColumns, maxRowsPerTable, maxTables), and
// a row's columns are added at once (its cells counted ahead), rows in
// growing steps, because each change of a QTextTable's shape costs time
// that grows with its number of cells; rows made ahead but not reached are
// removed when the table ends.

#include "RtfColourTable.h"
#include "RtfFormatState.h"
#include "RtfLoss.h"
#include "RtfTextOutput.h"

#include <array>
#include <functional>
#include <string_view>
#include <vector>

class QTextTable;

namespace rtf {

class TableBuilder
{
public:
    // cellsAhead counts the \cell words from the reading position to the
    // row's end (at most maxColumns + 1), so that a row gets its width at once.
    TableBuilder(TextOutput &out, Losses &losses, const ColourTable &colours, std::function<int()> cellsAhead)
        : m_out(out), m_losses(losses), m_colours(colours), m_cellsAhead(std::move(cellsAhead))
    {
    }

    // The row definition: \trowd starts it, each \cellx adds a cell with
    // the cell properties read since the one before.
    void rowDefinition();
    void cellBoundary(int twips);
    // A word of a cell's or row's definition (\clbrdrt \brdrs \brdrw10
    // \brdrcf1 \clcbpat2 \clvertalc \trrh300 ...). A paragraph's or row's
    // own border words (\brdrt, \trbrdrt) end a cell border, so that the
    // \brdr words after them are not taken for the cell's.
    void definitionWord(Cw id, std::string_view word, int param);

    // Moves into, through or out of a table as the paragraph's \intbl asks,
    // before content is added.
    void prepare(bool inTable);
    // \cell and \row inside a table (see active()).
    void endCell(bool inTable, const ParaProps &p);
    void endRow();
    void close();

    bool active() const { return m_table != nullptr; }
    // No more tables are made: further rows are read as text.
    bool full() const { return m_tables >= maxTables || m_cells >= maxTableCells; }
    // Which bound full() met.
    Loss fullLoss() const { return m_tables >= maxTables ? Loss::TablesAsText : Loss::CellsAsText; }

private:
    void open();
    void nextRow();
    void nextCell();
    void widenForRow();
    // Gives the cells of row `row` from column firstColumn on the
    // properties their definition has.
    void applyDefinition(int row, int firstColumn);
    // Lets the last cell of each row before the current one span the
    // columns from firstNew on, which those rows have no cells for.
    void extendEarlierRows(int firstNew);
    // Lets the last cell of the row just ended span the columns the row has
    // no cells for.
    void mergeRow();
    void merge(int row, int column, int rows, int columns);

    struct Border {
        double width = 1;   // pixels
        int style = -1;     // QTextFrameFormat::BorderStyle; -1 when the side has none
        int colour = 0;
    };
    struct CellDefinition {
        std::array<Border, 4> sides;  // top, left, bottom, right
        int shading = 0;
        int verticalAlignment = -1;   // QTextCharFormat::VerticalAlignment
    };

    TextOutput &m_out;
    Losses &m_losses;
    const ColourTable &m_colours;
    std::vector<CellDefinition> m_cellDefinitions;
    CellDefinition m_nextCell;
    int m_side = -1;        // the side whose border \brdr words describe
    int m_rowHeight = 0;
    int m_mergeBudget = 0;  // merges a table may still make (each costs)
    std::function<int()> m_cellsAhead;
    QTextTable *m_table = nullptr;
    int m_row = 0, m_col = 0;
    int m_rows = 0, m_columns = 0;   // the table's shape, counted here (asking the table costs)
    bool m_rowEnded = false;
    bool m_cellEnded = false;
    int m_lastTableEnd = -1;
    int m_tables = 0;
    int m_cells = 0;                 // cells begun in all tables
    std::vector<int> m_cellx;
};

} // namespace rtf

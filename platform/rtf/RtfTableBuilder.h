#pragma once
// Tables of an RTF file: rows (\trowd ... \row) with their cell boundaries
// (\cellx), and paragraphs marked \intbl, built into QTextTables. A table
// is opened by the first content of a paragraph in a table and closed by
// the first content after its last row that is not in a table.

#include "RtfColourTable.h"
#include "RtfFormatState.h"
#include "RtfLoss.h"
#include "RtfTextOutput.h"

#include <array>
#include <string_view>
#include <vector>

class QTextTable;

namespace rtf {

class TableBuilder
{
public:
    TableBuilder(TextOutput &out, Losses &losses, const ColourTable &colours)
        : m_out(out), m_losses(losses), m_colours(colours)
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
    bool full() const { return m_tables >= maxTables; }

private:
    void open();
    // Gives the cells of row `row` the properties their definition has.
    void applyDefinition(int row, int firstColumn);

    struct Border {
        double width = 1;   // pixels
        int style = -1;     // QTextFrameFormat::BorderStyle; -1 when the side has none
        int colour = 0;
    };
    struct CellDefinition {
        std::array<Border, 4> sides;  // top, left, bottom, right
        int shading = 0;
        int verticalAlignment = -1;   // QTextCharFormat::VerticalAlignment
        char across = 0;              // \clmgf 'f', \clmrg 'm'
        char down = 0;                // \clvmgf 'f', \clvmrg 'm'
    };
    // Merges the cells of the row just ended as its definition says, and
    // lets its last cell span the columns the row has no cells for.
    void mergeRow();
    void merge(int row, int column, int rows, int columns);

    TextOutput &m_out;
    Losses &m_losses;
    const ColourTable &m_colours;
    std::vector<CellDefinition> m_cells;
    CellDefinition m_nextCell;
    int m_side = -1;        // the side whose border \brdr words describe
    int m_rowHeight = 0;
    QTextTable *m_table = nullptr;
    int m_row = 0, m_col = 0;
    bool m_rowEnded = false;
    bool m_cellEnded = false;
    int m_lastTableEnd = -1;
    int m_tables = 0;
    std::vector<int> m_cellx;
};

} // namespace rtf

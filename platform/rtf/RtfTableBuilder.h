#pragma once
// Tables of an RTF file built into QTextTables: rows (\trowd ... \row) with
// their cell boundaries (\cellx), paragraphs marked \intbl, and tables
// nested in cells (\itapN paragraphs, \nestcell, \nestrow with the row's
// definition in {\*\nesttableprops ...} after its cells). A table is opened
// by the first content of a paragraph in a table and closed by the first
// content after its last row that is not in it.
//
// A table's columns are the cell boundaries of all its rows, as word
// processors show them: a cell covers the columns between its left and
// right boundary, so rows with different cells keep their shape. Merged
// cells (\clmgf/\clmrg across, \clvmgf/\clvmrg down) become one cell.
//
// Every dimension is bounded (maxColumns, maxRowsPerTable, maxTables,
// maxTableCells, maxNesting), and a row's columns are added at once (its
// cells counted ahead), rows in growing steps, because each change of a
// QTextTable's shape costs time that grows with its number of cells; rows
// made ahead but not reached are removed when the table ends.

#include "RtfColourTable.h"
#include "RtfFormatState.h"
#include "RtfLoss.h"
#include "RtfTextOutput.h"

#include <QByteArray>

#include <array>
#include <functional>
#include <string_view>
#include <vector>

class QTextTable;

namespace rtf {

// What the reader sees ahead of a row about to be read: its cell ends (at
// most maxColumns + 1), so that the row gets its width at once, and the
// boundaries and left edge (\trleft) of the last definition read before the
// row's end, among or after its cells (a nested row's always comes after
// them; many writers repeat an outermost row's there, some give it only
// there). Empty boundaries: the row has no definition of its own there.
struct RowAhead {
    int cells = 0;
    std::vector<int> cellx;
    int left = 0;
};

class TableBuilder
{
public:
    // rowAhead(level) looks ahead from the reading position to the end of
    // the current row of that nesting level.
    TableBuilder(TextOutput &out, Losses &losses, const ColourTable &colours, std::function<RowAhead(int)> rowAhead)
        : m_out(out), m_losses(losses), m_colours(colours), m_rowAhead(std::move(rowAhead))
    {
    }

    // \nesttableprops: the row definition that follows is a nested row's.
    void nestedDefinition() { m_nextNested = true; }
    // The row definition: \trowd starts it, each \cellx adds a cell with
    // the cell properties read since the one before.
    void rowDefinition();
    void cellBoundary(int twips);
    // A word of a cell's or row's definition (\clbrdrt \brdrs \brdrw10
    // \brdrcf1 \clcbpat2 \clvertalc \trrh300 \clmgf ...). A paragraph's or
    // row's own border words (\brdrt, \trbrdrt) end a cell border, so that
    // the \brdr words after them are not taken for the cell's.
    void definitionWord(Cw id, std::string_view word, int param);

    // Moves into, through or out of tables as the paragraph's nesting level
    // asks (0 outside tables), before content is added.
    void prepare(int depth);
    // The end of a cell (\cell: level 1, \nestcell: its paragraph's level)
    // and of a row (\row: level 1, \nestrow: the paragraph's level).
    // endCell is false where the level's table could not be made (a
    // bound): the cell's end is then text.
    bool endCell(int level, const ParaProps &p);
    void endRow(int level);
    // Closes every open table.
    void close();

    bool active() const { return !m_levels.empty(); }
    // Whether a position is the first of a cell of the innermost open table.
    // (The cursor's own table lookup misses a cell's first position.)
    bool atCellStart(int position) const;
    // No more tables are made: further rows are read as text.
    bool full() const { return m_tables >= maxTables || m_cells >= maxTableCells; }
    // Which bound full() met.
    Loss fullLoss() const { return m_tables >= maxTables ? Loss::TablesAsText : Loss::CellsAsText; }

private:
    struct Border {
        double width = 1;   // pixels
        int style = -1;     // QTextFrameFormat::BorderStyle; -1 when the side has none
        int colour = 0;
        QString word;       // the style word as the file gives it
        bool operator==(const Border &) const = default;
    };
    struct CellDefinition {
        std::array<Border, 4> sides;  // top, left, bottom, right
        int shading = 0;
        int verticalAlignment = -1;   // QTextCharFormat::VerticalAlignment
        bool mergeFirst = false;      // \clmgf
        bool mergeNext = false;       // \clmrg: part of the cell to its left
        bool mergeDown = false;       // \clvmrg: part of the cell above
        QByteArray padding;           // \clpad* words as the file gives them
        bool operator==(const CellDefinition &) const = default;
    };
    struct RowDefinition {
        std::vector<int> cellx;
        std::vector<CellDefinition> cells;
        int height = 0;
        int left = 0;                 // \trleft: where the row's first cell begins (twips)
        int gap = -1;                 // \trgaph (twips); -1 where the file gives none
        QByteArray padding;           // \trpadd* words as the file gives them
        bool operator==(const RowDefinition &) const = default;
    };
    // A cell merged with the one above it: its row, and its left boundary
    // (twips) where the table's columns have boundaries, else its column.
    struct DownMerge {
        int row = 0;
        int left = 0;
        int right = 0;
        bool byBounds = false;
    };
    // One open table: the outermost first, each further one nested in the
    // current cell of the one before.
    struct Level {
        QTextTable *table = nullptr;
        int row = 0;
        int cell = 0;                 // cells of the current row begun
        int rows = 0, columns = 0;    // the table's shape, counted here (asking the table costs)
        bool rowEnded = false;
        bool cellEnded = false;
        // Right boundary (twips) of each column, while every column has one.
        std::vector<int> bounds;
        bool grid = true;
        // The columns [first, end) of each cell of the current row that the
        // definition placed; cells past it follow one column each.
        std::vector<std::pair<int, int>> place;
        std::vector<int> placedBy;    // the boundaries the current row was placed by, as the file gives them
        RowDefinition def;            // the definition of the current row
        int mergeBudget = 20000;      // cells merges may still touch (each costs)
        int lastInnerEnd = -1;        // where the last table nested in it ended
        std::vector<DownMerge> downMerges; // made when the table ends
    };

    Level &top() { return m_levels.back(); }
    RowAhead rowAhead(int level) const;
    void open();
    void closeLevel();
    void nextRow(Level &l);
    void nextCell(Level &l);
    void placeRow(Level &l, const RowAhead &ahead);
    static std::vector<int> rowBounds(const std::vector<int> &cellx, int left, int cells);
    void widenForRow(Level &l, int cells);
    void widenTo(Level &l, int width);
    int insertBoundary(Level &l, int x);
    void setWidths(Level &l);
    void applyDefinition(Level &l, const RowDefinition &def);
    void finishRow(Level &l, const RowDefinition &latest);
    void mergeCells(Level &l);
    void mergeDown(Level &l);
    void extendEarlierRows(Level &l, int firstNew);
    void merge(Level &l, int row, int column, int rows, int columns);
    int columnOf(const Level &l, int cell) const;

    TextOutput &m_out;
    Losses &m_losses;
    const ColourTable &m_colours;
    std::function<RowAhead(int)> m_rowAhead;
    std::vector<Level> m_levels;
    RowDefinition m_topDef;      // the last definition of an outermost row
    RowDefinition m_nestedDef;   // the last definition of a nested row
    bool m_nextNested = false;
    bool m_readingNested = false;
    CellDefinition m_nextCell;
    int m_side = -1;             // the side whose border \brdr words describe
    int m_lastTableEnd = -1;
    int m_endingLevel = 0;       // the level whose cell end is being read, 0 otherwise
    int m_tables = 0;
    int m_cells = 0;             // cells made in all tables (rows made ahead included)
};

} // namespace rtf

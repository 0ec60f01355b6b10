#pragma once
// What reading or writing RTF could not keep, as flags. The engine only
// says which kinds of content were lost; the user interface turns them into
// words for the question before a save and for the load warning.

#include <QFlags>

namespace rtf {

enum class Loss : unsigned {
    // found while reading
    EmbeddedObjects = 1u << 1,     // \object: only its picture is kept
    SectionBreaks = 1u << 2,       // \sect: read as a page break, or a paragraph break where the section goes on on the same page
    ParagraphBorders = 1u << 3,    // borders and shading of paragraphs
    Columns = 1u << 4,             // text in more than one column
    MergedCellsRead = 1u << 5,     // merged table cells (their text is kept)
    LongTablesSplit = 1u << 6,     // tables longer than maxRowsPerTable, split
    TablesAsText = 1u << 7,        // tables past maxTables, read as text
    WideRowsAsText = 1u << 8,      // cells past maxColumns, read as text in the row's last cell
    CellsAsText = 1u << 9,         // table rows past maxTableCells, read as text
    ParagraphsAsLines = 1u << 10,  // paragraphs past maxParagraphs, read as line breaks
    DeepTables = 1u << 11,         // tables nested deeper than maxNesting: their paragraphs are kept
                                   // in the cells of the deepest table kept
    DeepGroups = 1u << 15,         // groups nested deeper than maxGroupDepth: their text is kept,
                                   // their formatting, fields and links are not
    // found while writing
    TextFrames = 1u << 18,
    AutomaticLists = 1u << 19,
    ParagraphBackgrounds = 1u << 20,
    Overline = 1u << 21,
    LetterSpacing = 1u << 22,
    ImagesWithoutData = 1u << 23,
};
Q_DECLARE_FLAGS(Losses, Loss)
Q_DECLARE_OPERATORS_FOR_FLAGS(Losses)

// Losses where a bound of the reader was exceeded and the content was read
// as text: named already when the file is opened.
constexpr Losses boundLosses = Losses(Loss::TablesAsText) | Loss::WideRowsAsText | Loss::CellsAsText
    | Loss::ParagraphsAsLines | Loss::DeepGroups | Loss::DeepTables;

// Bounds of the reader that the names of the losses mention.
// Tables beyond this many become text: the text document's bookkeeping of
// tables costs time that grows with the square of their number.
constexpr int maxTables = 2000;
// Rows beyond this many go on in a new table.
constexpr int maxRowsPerTable = 1000;
// Cells of a row beyond this many go on as text in its last cell (word
// processors make at most 63).
constexpr int maxColumns = 128;
// Table cells in the whole document: each costs about as much as a
// paragraph and more while the table grows; rows past this are text.
constexpr int maxTableCells = 200000;
// Paragraphs in the document: each costs a few microseconds in the text
// document, so ten megabytes of empty paragraphs would take many seconds;
// further paragraph marks become line breaks in the last paragraph.
constexpr int maxParagraphs = 1000000;
// Tables nested deeper than this: the deeper paragraphs stay in the cells
// of the deepest table kept.
constexpr int maxNesting = 8;
// Groups nested deeper than this share the state of the deepest one kept,
// so that absurd nesting costs neither memory nor time.
constexpr int maxGroupDepth = 4096;

} // namespace rtf

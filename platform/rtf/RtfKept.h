#pragma once
// Where the RTF reader keeps what the editor does not show, and where the
// writer finds it again. All values are QByteArray holding raw RTF (as read,
// in the file's code page), except where noted.

#include <QTextFormat>

namespace rtf {

enum KeptProperty : int {
    // Root frame format: document-level groups ({\info ...}{\header ...} ...),
    // written back after the colour table.
    DocumentGroups = QTextFormat::UserProperty + 0x5200,
    // Root frame format: page layout words (\paperw12240\margl1440 ...).
    PageLayout,
    // Character format of U+FFFC: a whole group kept in place (footnote,
    // comment, shape, picture that cannot be shown).
    InlineGroup,
    // Character format of U+FFFC: hidden text (QString, U+2029 between
    // paragraphs), written back as {\v ...}.
    HiddenText,
    // Character format of a field's result text (or of U+FFFC when the
    // result is empty): the raw {\*\fldinst ...} group; FieldNumber tells
    // adjacent fields apart.
    FieldInstruction,
    FieldNumber,
    // Image format: the raw {\pict ...} group the image was read from, so an
    // unchanged image is written back byte for byte; PictureSize holds the
    // QSizeF it was shown at, to notice a change.
    PictureGroup,
    PictureSize,
    // Character format of text that the file had as an automatic number
    // (a footnote mark, \chftn): the control word, written instead of the text.
    AutoNumber,
    // Root frame format: the file's font table ("number TAB charset TAB name"
    // per entry, QStringList) and colour table (QStringList of "#rrggbb", ""
    // for automatic). The writer keeps their numbers, so that \f and \cf
    // inside kept raw groups still mean the same font and colour.
    OriginalFonts,
    OriginalColours,
    // Root frame format: the file's default font number (\deff, int).
    OriginalDefaultFont,
    // Table cell format, on every cell of a row: the row's height in twips
    // (\trrh, int; negative for an exact height), which the editor cannot show.
    RowHeight,
    // Block format: the leader of each tab stop in tabPositions(), one
    // character per stop (QString): ' ' none, '.' dots, '-' hyphens,
    // '_' underline, 't' thick line, '=' equal signs.
    TabLeaders,
    // List format: the RTF list the list was read from (\ls, int) and its
    // level in that list (\ilvl, int), so the list is written back as one.
    ListNumber,
    ListLevel,
    // Character format of the reader's own: text of a list item's number as
    // the file gives it for readers without lists (bool); the reader removes
    // it where the paragraph is an item of a list it shows.
    ListMarkerText,
    // Character format: a number that tells formats apart whose other
    // properties the document's format table cannot tell apart quickly
    // (it hashes font family lists and raw bytes by their type only, and
    // compares every format of the same hash): the font's number, or a hash
    // of a kept group (int). The writer keeps a run's font number when the
    // font of that number still has the run's family (fonts of one name may
    // differ in their code page).
    FormatKey,
    // Block format: the empty paragraph the reader had to leave before a
    // table at the start of the document or of a cell (bool); the file has
    // none there, so none is written while it stays empty.
    TablePlace,
    // Table cell format: the border style word of each side as the file
    // gives it (QStringList: top, left, bottom, right; empty for none), so
    // that styles drawn as the nearest line are written back as they were.
    CellBorderWords,
    // Root frame format: the file's style sheet ({\stylesheet ...}), written
    // back as it was, so that paragraphs and runs keep their styles (a
    // heading stays a heading).
    StyleSheetGroup,
    // Block format: the number of the paragraph's style (\s, int).
    ParagraphStyle,
    // Character format: the number of the run's character style (\cs, int).
    CharacterStyle,
    // Table cell format, on every cell of a row: where the row's first cell
    // begins, from the margin (\trleft, int twips; Word's tables usually
    // begin a little left of it, so that the cells' text lines up with the
    // text outside).
    RowLeft,
    // Character format of U+FFFC at the end of a section's last paragraph:
    // the next section's own words and header and footer groups as the file
    // gives them after its \sect, written back after a \sect there.
    SectionBreak,
    // Character format of the character a SYMBOL field stored without its
    // result shows (QString, the character): the field is written back with
    // its result empty, as the file had it, since readers work it out.
    ComputedFieldResult,
    // List format: the number the list's first item has (\levelstartat or
    // \pnstart, int; 1 when missing). The editor counts from 1 on screen;
    // the writer writes the start back and numbers the items' text from it.
    ListStart,
    // List format: the text before a level's own number as the file gives
    // it, with U+0000..U+0008 where the numbers of the levels above stand
    // (QString; "\u0000." for "2.1."). The list shows them as they are at
    // its first item; the writer writes them as numbers.
    ListPrefixPattern,
    // List format: the kind of number of a level the editor shows as plain
    // numbers (\levelnfc, int: 01 02 ..., 1st 2nd ..., numbers of other
    // scripts), written back as the file gave it.
    ListNumberFormat,
    // List format: what follows a level's number (\levelfollow, int: 1 a
    // space, 2 nothing; a tab when missing).
    ListFollow,
    // Table cell format, on every cell of a row: half the space between the
    // row's cells (\trgaph, int twips), and the row's cell padding words as
    // the file gives them (\trpaddl0\trpaddfl3 ..., raw RTF).
    RowGap,
    RowPadding,
    // Table cell format: the cell's own padding words (\clpadl ... \clpadfb,
    // raw RTF).
    CellPadding,
    // Table cell format, on every cell of a row: the right boundary of each
    // of the row's cells as the file gives them (\cellx; QString, the
    // numbers apart by blanks: the document's format table hashes strings
    // by their text, so rows of other boundaries are told apart quickly),
    // so that rows keep their own widths where the table's columns are
    // shared with rows of other widths. Written back while the row still
    // has as many cells.
    RowBoundaries,
    // Table cell format: the number of the file's cells that \clmgf and
    // \clmrg merged into this one (int, at least 2), written back as that
    // many merged cells.
    MergedAcross
};

// Object type of the invisible U+FFFC that carries a kept group.
constexpr int KeptObjectType = QTextFormat::UserObject + 0x52;

} // namespace rtf

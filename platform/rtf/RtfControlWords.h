#pragma once
// The one table of RTF control words the reader understands: each word's
// kind (flag, toggle, value, destination, symbol) and what it means to us.
// Words not in the table are ignored; inside a {\* ...} group they make the
// whole group skipped.

#include <cstdint>
#include <string_view>

namespace rtf {

enum class WordKind : std::uint8_t {
    Flag,         // a switch without meaningful parameter (\pard, \par)
    Toggle,       // on, or off with parameter 0 (\b, \b0)
    Value,        // needs its parameter (\fs24)
    Destination,  // starts a destination for the rest of the group
    Symbol        // stands for a character (\emdash)
};

// What a destination's group is used for.
enum class DestKind : std::uint8_t {
    None,
    FontTable,
    ColorTable,
    StyleSheet,
    KeepDocument,   // kept as raw RTF with the document (header, info, ...)
    KeepInline,     // kept as raw RTF at its place in the text (footnote, shape)
    Picture,
    Transparent,    // the group's content is read as normal text (\fldrslt, \listtext)
    Field,
    FieldInstruction,
    Numbering,      // \pn: a paragraph's old-style bullet or number
    NumberingText,  // \pntxtb, \pntxta: text before and after the number
    Skip            // not shown, not kept
};

enum class Cw : std::uint16_t {
    Unknown,
    // document
    Rtf, Ansi, Mac, Pc, Pca, AnsiCpg, Deff, Uc, U, Upr, Ud,
    // destinations handled specially
    FontTbl, ColorTbl, StyleSheet, Pict, ShpPict, NonShpPict, Field, FldInst, FldRslt,
    ListText, PnText, Object, ObjResult, KeepDoc, KeepInline, SkipDest,
    // font table / colour table / style sheet
    F, FCharset, Cpg, Red, Green, Blue, S, Cs, Ds, Ts, SBasedOn,
    // character formatting
    Plain, B, I, Ul, UlNone, UlStyle, Strike, StrikeD, V, Super, Sub, NoSuperSub, Up, Dn,
    Fs, Cf, Cb, Highlight, ChCbPat,
    // paragraph formatting
    Pard, Ql, Qc, Qr, Qj, Qd, Li, Ri, Fi, Lin, Rin, Sb, Sa, Sl, SlMult,
    Tx, Tqr, Tqc, Tqdec, Tb,
    // tables
    Intbl, Itap, Trowd, Cellx, Cell, Row, NestCell, NestRow, NestTableProps, NoNestTables,
    // breaks and characters
    Par, Sect, Page, Line, Tab, Bullet, Emdash, Endash, Emspace, Enspace, Qmspace,
    Lquote, Rquote, Ldblquote, Rdblquote, Zwj, Zwnj, Ltrmark, Rtlmark, Zwbo, Zwnbo,
    // pictures
    PngBlip, JpegBlip, DiBitmap, WBitmap, OtherPictKind, PicW, PicH, PicWGoal, PicHGoal,
    PicScaleX, PicScaleY,
    FootnoteMark,
    // how the next section starts: on the same page or in the next column
    SectionContinues,
    // old-style paragraph numbering (\pn)
    Pn, PnTxtB, PnTxtA, PnLvlBlt, PnLvlBody, PnLvlCont, PnLvl, PnDec, PnUcLtr, PnLcLtr, PnUcRm, PnLcRm,
    PnStart, PnF,
    // page layout kept with the document
    PageLayout,
    // formatting we cannot keep, reported once as lost
    Border, Shading, Columns, MergedCell,
    // table cells and rows: borders, shading, alignment, heights
    ClBrdrT, ClBrdrB, ClBrdrL, ClBrdrR, RowBorder, BrdrStyle, BrdrW, BrdrCf, ClCbPat,
    ClVertAlT, ClVertAlC, ClVertAlB, Trrh, Trleft, Trgaph, RowPadding, CellPadding,
    // characters and paragraphs
    Caps, SCaps, PageBreakBefore, Ls, Ilvl, TlDot, TlHyph, TlUl, TlTh, TlEq,
    // underline kinds other than \ul, in the order of underlineWords
    // (RtfCharEffects.h), and outline, shadow, emboss, engrave
    UlD, UlDb, UlDash, UlDashD, UlDashDD, UlHWave, UlLDash, UlTh, UlThD, UlThDash, UlThDashD, UlThDashDD,
    UlThLDash, UlUlDbWave, UlW, UlWave, Outl, Shad, Embo, Impr
};

struct WordInfo {
    Cw id = Cw::Unknown;
    WordKind kind = WordKind::Flag;
    DestKind dest = DestKind::None;
};

// Looks a control word up; unknown words come back with id Cw::Unknown.
WordInfo lookupWord(std::string_view name);

} // namespace rtf

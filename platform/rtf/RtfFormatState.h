#pragma once
// The RTF reader's group state: the character and paragraph properties in
// force, and which destination the group's content goes to. A group starts
// with a copy of its parent's state and drops it at its end.

#include "RtfControlWords.h"

#include <QList>
#include <QTextBlockFormat>
#include <QTextOption>

#include <cstddef>

namespace rtf {

constexpr double twipsPerPixel = 15.0; // 1440 twips an inch, 96 pixels an inch
// The list number of a paragraph that is no item of a list (\ls numbers
// start at 0).
constexpr int noList = -1;

struct CharProps {
    int font = -1;       // font number; -1 = the document's default font
    int size = 24;       // half points
    int fg = 0;          // colour table index, 0 = automatic
    int bg = 0;
    int field = -1;      // index of the field whose result this text is
    signed char vertical = 0; // 1 superscript, -1 subscript
    signed char caps = 0;     // 1 capitals, 2 small capitals
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    bool marker = false; // the text of a list item's number (\listtext)
    int style = -1;      // character style (\cs) of the style sheet, -1 for none
    signed char underlineKind = 0; // the underline word (RtfCharEffects.h), 0 for \ul
    signed char effects = 0;       // outline, shadow, emboss, engrave (CharEffect bits)
    short raisedBy = 0;            // \up (positive) or \dn (negative), half points
    bool operator==(const CharProps &) const = default;
};

struct CharPropsHash {
    std::size_t operator()(const CharProps &c) const noexcept;
};

struct ParaProps {
    int align = 0;       // 0 left, 1 centre, 2 right, 3 justified
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
    bool slmult = false;
    bool intbl = false;
    int itap = 1;
    int tabKind = 0;     // kind of the next \tx: 0 left, 1 right, 2 centre, 3 decimal
    char16_t tabLeader = u' '; // leader of the next \tx (see TabLeaders)
    bool pageBreakBefore = false;
    int ls = noList;     // list (\ls); 0 is a list like any other
    int ilvl = 0;        // level in the list
    // Old-style numbering (\pn) of the paragraph: the reader's number for
    // it, 0 for none. Like the other paragraph properties it holds until
    // \pard, so paragraphs after the one that gave it are items too.
    int pn = 0;
    int style = -1;      // paragraph style (\s) of the style sheet, -1 for none
    QList<QTextOption::Tab> tabs;
    QString tabLeaders;  // one per tab, as TabLeaders keeps them
    bool operator==(const ParaProps &) const = default;
};

struct Group {
    CharProps c;
    ParaProps p;
    DestKind dest = DestKind::None;
    int uc = 1;
    std::size_t start = 0;   // offset of the group's '{'
    int field = -1;          // innermost open field
    bool ownsField = false;  // \field appeared in this group
    bool ownsDest = false;   // the destination began in this group
    bool entry = false;      // an entry group of the font table or style sheet
    bool ignorable = false;  // \* seen
    bool listText = false;   // inside \listtext or \pntext
    bool fresh = true;       // nothing but \* read in the group yet
    // Where the instruction of a field nested in a field's instruction
    // began in that instruction's text (-1: the group began none).
    qsizetype nestedInstructionStart = -1;
};

// Applies a character or paragraph formatting word (not \s and \cs, which
// name styles). Returns false when the word is no such word.
bool applyFormatWord(CharProps &c, ParaProps &p, Cw id, bool hasParam, int param);

// The character a symbol word stands for (\emdash, \tab, ...), or 0.
char16_t symbolWordCharacter(Cw id);

QTextBlockFormat blockFormat(const ParaProps &p);

} // namespace rtf

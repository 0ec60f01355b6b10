#pragma once
// Character formatting the editor cannot show as the file has it, kept so
// that it is written back: the kind of underline (dotted, double, wavy ...),
// outline, shadow, emboss and engrave, and text raised or lowered by a
// distance of its own (\up, \dn). The editor draws the nearest it has: the
// underline style of the same look, an outline around the letters, the
// text moved up or down by that distance.

#include <QTextCharFormat>

#include <iterator>

namespace rtf {

// The underline words after \ul, numbered from 1 (0 is plain \ul).
constexpr const char *underlineWords[] = {
    nullptr, "uld", "uldb", "uldash", "uldashd", "uldashdd", "ulhwave", "ulldash", "ulth", "ulthd",
    "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"};
constexpr int underlineKinds = int(std::size(underlineWords));

// The underline style the editor draws for a kind.
QTextCharFormat::UnderlineStyle nearestUnderline(int kind);

// Bits of the effects, in the order of effectWords.
enum CharEffect : int { Outline = 1, Shadow = 2, Emboss = 4, Engrave = 8 };
constexpr const char *effectWords[] = {"outl", "shad", "embo", "impr"};

// Character format properties (beside those of RtfKept.h).
enum CharEffectProperty : int {
    UnderlineKind = QTextFormat::UserProperty + 0x5280, // int, 1..underlineKinds-1
    CharEffects,                                        // int, CharEffect bits
    RaisedBy                                            // int, half points, negative: lowered
};

// Sets what the editor shows of the kept formatting on f (a format of
// sizeHalfPoints half points) and keeps the values for the writer.
void applyCharEffects(QTextCharFormat &f, int underlineKind, int effects, int raisedBy, int sizeHalfPoints);

} // namespace rtf

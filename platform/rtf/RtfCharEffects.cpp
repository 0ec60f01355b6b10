#include "RtfCharEffects.h"

#include <QPen>

namespace rtf {

QTextCharFormat::UnderlineStyle nearestUnderline(int kind)
{
    switch (kind) {
    case 1:   // dotted
    case 9:   // thick dotted
        return QTextCharFormat::DotLine;
    case 3:   // dashed
    case 7:   // long dashes
    case 10:  // thick dashed
    case 13:  // thick long dashes
        return QTextCharFormat::DashUnderline;
    case 4:   // dash dot
    case 11:
        return QTextCharFormat::DashDotLine;
    case 5:   // dash dot dot
    case 12:
        return QTextCharFormat::DashDotDotLine;
    case 6:   // heavy wave
    case 14:  // double wave
    case 16:  // wave
        return QTextCharFormat::WaveUnderline;
    default:  // double, thick, words only
        return QTextCharFormat::SingleUnderline;
    }
}

void applyCharEffects(QTextCharFormat &f, int underlineKind, int effects, int raisedBy, int sizeHalfPoints)
{
    if (underlineKind > 0 && underlineKind < underlineKinds) {
        f.setUnderlineStyle(nearestUnderline(underlineKind));
        f.setProperty(UnderlineKind, underlineKind);
    }
    if (effects) {
        // Hollow, raised or engraved letters: an outline around them keeps
        // them visible also where their colour is that of the page (an
        // engraved word is often white).
        f.setTextOutline(QPen(QColor(0x80, 0x80, 0x80), 0));
        f.setProperty(CharEffects, effects);
    }
    if (raisedBy != 0) {
        f.setBaselineOffset(100.0 * raisedBy / qMax(2, sizeHalfPoints));
        f.setProperty(RaisedBy, raisedBy);
    }
}

} // namespace rtf

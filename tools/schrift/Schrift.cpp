/*
 * Rounds a font's size to whole points, or returns 0 without a usable size.
 */
#include "Schrift.h"

#include <cmath>

int punktgroesse(const QFont &schrift, int dpi)
{
    if (schrift.pointSizeF() > 0)
        return int(std::lround(schrift.pointSizeF()));
    if (schrift.pixelSize() > 0 && dpi > 0)
        return int(std::lround(schrift.pixelSize() * 72.0 / dpi));
    return 0;
}

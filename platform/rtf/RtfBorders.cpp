/*
 * Translates between RTF border words and QTextFrameFormat line styles by plain comparison, with
 * no state kept. Several words share one style, so the way back is not exact: "brdrtriple" gives
 * BorderStyle_Double, which comes back as "brdrdb".
 */
#include "RtfBorders.h"

#include <QTextFrameFormat>

namespace rtf {

int borderStyleOfWord(std::string_view word)
{
    using F = QTextFrameFormat;
    if (word == "brdrnone" || word == "brdrnil" || word == "brdrtbl")
        return -1;
    // The last two are compared as prefixes, so longer words such as "brdrtnthsg" count as double,
    // too.
    if (word == "brdrdb" || word == "brdrtriple" || word == "brdrwavydb" || word.starts_with("brdrtnth")
        || word.starts_with("brdrthtn"))
        return F::BorderStyle_Double;
    if (word == "brdrdot")
        return F::BorderStyle_Dotted;
    if (word == "brdrdash" || word == "brdrdashsm")
        return F::BorderStyle_Dashed;
    if (word == "brdrdashd" || word == "brdrdashdotstr")
        return F::BorderStyle_DotDash;
    if (word == "brdrdashdd")
        return F::BorderStyle_DotDotDash;
    if (word == "brdremboss")
        return F::BorderStyle_Ridge;
    if (word == "brdrengrave")
        return F::BorderStyle_Groove;
    if (word == "brdrinset")
        return F::BorderStyle_Inset;
    if (word == "brdroutset")
        return F::BorderStyle_Outset;
    // "brdrs", an empty word and those not listed above end here, so an unknown border is still
    // drawn.
    return F::BorderStyle_Solid;
}

const char *borderWordOfStyle(int style)
{
    using F = QTextFrameFormat;
    switch (style) {
    case F::BorderStyle_Dotted: return "brdrdot";
    case F::BorderStyle_Dashed: return "brdrdash";
    case F::BorderStyle_Double: return "brdrdb";
    case F::BorderStyle_DotDash: return "brdrdashd";
    case F::BorderStyle_DotDotDash: return "brdrdashdd";
    case F::BorderStyle_Groove: return "brdrengrave";
    case F::BorderStyle_Ridge: return "brdremboss";
    case F::BorderStyle_Inset: return "brdrinset";
    case F::BorderStyle_Outset: return "brdroutset";
    // Solid, but also -1 and BorderStyle_None: a caller that means no border must not ask for a
    // word.
    default: return "brdrs";
    }
}

} // namespace rtf

#pragma once
// How a list item's number reads: the text of a number in a list's style
// (1, 2 ...; A, B ...; i, ii ...), as the reader shows numbers the file
// gives only by their kind and as the writer writes them for readers
// without lists.

#include <QString>
#include <QTextListFormat>

namespace rtf {

// Whether a list's items are bullets (of any look) rather than numbers.
inline bool isBulletStyle(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
        || style == QTextListFormat::ListSquare;
}

// The number n as a list of this style writes it; letters go on past z
// doubled (aa, bb ...) as word processors count. Empty for bullets and
// for lists without numbers. Numbers below 1 are shown as 1 in the letter
// and roman styles, which have no such number.
QString listNumberText(QTextListFormat::Style style, int n);

} // namespace rtf

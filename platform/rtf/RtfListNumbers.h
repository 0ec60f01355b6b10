#pragma once
// How a list item's number reads: the text of a number in a list's style
// (1, 2 ...; A, B ...; i, ii ...), as the reader shows numbers the file
// gives only by their kind and as the writer writes them for readers
// without lists; and a whole item's marker ("•", "1.", "a)") as the writer
// writes it for such readers and a plain text shows it.

#include <QString>
#include <QTextListFormat>

class QTextBlock;
class QTextList;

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

// The bullet a list of this style shows: •, ◦ or ▪.
char16_t listBullet(QTextListFormat::Style style);
// The number of a list's first item (the editor counts from 1 on screen;
// the file's own start is kept in the list's format).
int listStart(const QTextListFormat &f);
// The text after a list's numbers; "." when the list has none of its own,
// as the editor shows them.
QString listSuffix(const QTextListFormat &f);

// The marker of the list item block in list: its bullet, or its number
// counted from the list's first number with the list's text around it.
// Empty for a list without markers.
QString listItemMarker(const QTextList &list, const QTextBlock &block);
// What follows a list item's marker: a tab, a blank or nothing, as the list
// gives it (a tab when it gives nothing).
QString listMarkerFollow(const QTextListFormat &f);

} // namespace rtf

/*
 * Builds the visible marker of a list item from its list's format. listItemMarker adds the item's
 * index to listStart, has listNumberText spell the sum in the list's style, and puts prefix and
 * suffix round it or falls back to a bullet. The separator from listMarkerFollow is not part of
 * that marker.
 */
#include "RtfListNumbers.h"

#include "RtfKept.h"

#include <QTextBlock>
#include <QTextList>
#include <QtGlobal>

#include <utility>

namespace rtf {

namespace {

// Longest number text made: a roman number of a huge value or a letter
// repeated many times stops there.
constexpr qsizetype maxNumberText = 40;

QString roman(int n)
{
    // Highest value first, with pairs such as cm and iv in their places, so taking the largest
    // part that fits is enough: 1994 gives m, cm, xc, iv.
    static const std::pair<int, const char *> parts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                         {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                         {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                         {1, "i"}};
    QString out;
    for (const auto &[value, text] : parts)
        while (n >= value && out.size() < maxNumberText) {
            out += QLatin1String(text);
            n -= value;
        }
    return out;
}

QString letters(char16_t first, int n)
{
    // 27 gives two times the letter at index 0, so aa; 52 gives zz. n must be at least 1, or the
    // remainder could fall before the first letter.
    const qsizetype times = qMin(qsizetype((n - 1) / 26 + 1), maxNumberText);
    return QString(times, QChar(char16_t(first + (n - 1) % 26)));
}

} // namespace

QString listNumberText(QTextListFormat::Style style, int n)
{
    switch (style) {
    case QTextListFormat::ListDecimal: return QString::number(n);
    case QTextListFormat::ListUpperRoman: return roman(qMax(1, n)).toUpper();
    case QTextListFormat::ListLowerRoman: return roman(qMax(1, n));
    case QTextListFormat::ListUpperAlpha: return letters(u'A', qMax(1, n));
    case QTextListFormat::ListLowerAlpha: return letters(u'a', qMax(1, n));
    default: return QString();
    }
}

char16_t listBullet(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle: return 0x25E6;
    case QTextListFormat::ListSquare: return 0x25AA;
    default: return 0x2022;
    }
}

int listStart(const QTextListFormat &f)
{
    // A missing property would read as 0, which is also a possible first number, hence the check.
    return f.hasProperty(ListStart) ? f.intProperty(ListStart) : 1;
}

QString listSuffix(const QTextListFormat &f)
{
    return f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix() : QStringLiteral(".");
}

QString listItemMarker(const QTextList &list, const QTextBlock &block)
{
    const QTextListFormat f = list.format();
    // Must come before the bullet fallback, which would take the empty number for a bullet.
    if (f.style() == QTextListFormat::ListStyleUndefined)
        return QString();
    // itemNumber counts from 0, so the third item of a list starting at 5 is 7.
    const QString number = listNumberText(f.style(), listStart(f) + list.itemNumber(block));
    if (isBulletStyle(f.style()) || number.isEmpty())
        return QString(QChar(listBullet(f.style())));
    return f.numberPrefix() + number + listSuffix(f);
}

QString listMarkerFollow(const QTextListFormat &f)
{
    switch (f.intProperty(ListFollow)) {
    case 1: return QStringLiteral(" ");
    case 2: return QString();
    default: return QStringLiteral("\t");
    }
}

} // namespace rtf

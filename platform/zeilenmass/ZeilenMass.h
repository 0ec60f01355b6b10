#pragma once
// ZeilenMass: how wide text is in one font and where long lines wrap, fast
// enough for documents of a hundred megabytes.
//
// Widths come from a table of character advances filled on first use, so
// measuring a line costs one lookup a character (no shaping). The view draws
// short pieces with Qt's text layout; these measures decide where lines wrap
// and where a piece of a very long line starts on screen.
//
// Tabs advance to the next multiple of tabAbstand(), counted from the start
// of the measured piece (the view always starts a piece at a tab stop or at
// the line start). Combining marks take no width; a surrogate pair is one
// character. Kerning and the ink of a glyph beyond its advance are not
// counted: a measured line may differ from Qt's layout by a pixel or so.
//
// The table fills on first use, in const functions too: one ZeichenBreiten
// belongs to one thread.

#include <QChar>
#include <QFont>
#include <QStringView>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

// The character drawn for c. A line or paragraph separator inside a text
// line would end Qt's layout of the line there and hide the rest, so it is
// shown (and measured) as a return arrow; every other character as itself.
constexpr char16_t sichtbaresZeichen(char16_t c)
{
    return (c == 0x2028 || c == 0x2029) ? char16_t(0x21B5) : c;
}

// The character at i of text (a surrogate pair as one) and, in laenge, the
// number of UTF-16 units it takes.
inline char32_t zeichenBei(QStringView text, qsizetype i, int &laenge)
{
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size()) {
        const char16_t n = text[i + 1].unicode();
        if (QChar::isLowSurrogate(n)) {
            laenge = 2;
            return QChar::surrogateToUcs4(c, n);
        }
    }
    laenge = 1;
    return c;
}

// The next tab stop right of x.
inline qreal naechsterTab(qreal x, qreal tab)
{
    return (std::floor(x / tab) + 1.0) * tab;
}

class ZeichenBreiten
{
public:
    explicit ZeichenBreiten(const QFont &font, qreal tabAbstand = 80.0);
    ~ZeichenBreiten();
    ZeichenBreiten(const ZeichenBreiten &) = delete;
    ZeichenBreiten &operator=(const ZeichenBreiten &) = delete;

    const QFont &schrift() const;
    qreal tabAbstand() const;
    qreal zeilenHoehe() const;                  // distance from one line's top to the next
    qreal oberlaenge() const;                   // ascent: baseline below the line's top

    qreal breite(char32_t zeichen) const;       // advance of one character
    // Width of text measured from x = 0 (tabs to the next tab stop).
    qreal breiteVon(QStringView text) const;
    // Position (in UTF-16 units, never inside a surrogate pair) whose left
    // edge lies nearest to x; text.size() when x is beyond the end.
    int spalteBei(QStringView text, qreal x) const;

private:
    struct Daten;
    std::unique_ptr<Daten> d;
};

// Where a line wraps at the given width: the starts of its second, third, ...
// display line (offsets into zeile, ascending), appended to anfaenge. A line
// breaks after the last space or tab that still fits (spaces at a break hang
// over the edge and never start a new display line); a word wider than the
// whole width breaks anywhere, at least one character a display line.
void umbruchStellen(QStringView zeile, const ZeichenBreiten &mass, qreal breite, std::vector<int> &anfaenge);
// Number of display lines of the line (at least 1), the same as
// umbruchStellen().size() + 1 but without storing the stellen.
int umbruchZeilen(QStringView zeile, const ZeichenBreiten &mass, qreal breite);

// AnzeigeZeilen: how many display lines each text line has, and their sums,
// so that "display line of a text line" and "text line of a display line"
// take O(log n) for millions of lines (a Fenwick tree over the counts).
class AnzeigeZeilen
{
public:
    // n text lines with jeZeile display lines each (without word wrap: 1).
    void setzeAnzahl(int n, int jeZeile = 1);
    int zeilen() const;                          // number of text lines
    int anzahl(int zeile) const;                 // display lines of one text line
    void setze(int zeile, int anzahl);           // O(log n)
    // Inserts n text lines before zeile (1 display line each) or removes n
    // text lines from zeile on. O(number of lines after zeile): the tree is
    // rebuilt from zeile on.
    void fuegeEin(int zeile, int n);
    void entferne(int zeile, int n);
    int gesamt() const;                          // all display lines
    int davor(int zeile) const;                  // display lines before the text line
    // Text line holding the display line, and the display line's index in it.
    // Clamped to the last display line.
    std::pair<int, int> finde(int anzeigeZeile) const;

private:
    void baue();
    void baueAb(int zeile);                      // rebuilds the nodes after zeile
    std::vector<int> m_anzahl;
    std::vector<int> m_baum;
};

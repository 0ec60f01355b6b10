#include "ZeilenMass.h"

#include <QChar>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- ZeichenBreiten

struct ZeichenBreiten::Daten
{
    Daten(const QFont &f, qreal tab)
        : schrift(f)
        , metriken(f)
        , tabAbstand(tab)
        , bmp(0x10000, -1.0f)
    {
    }

    QFont schrift;
    QFontMetricsF metriken;
    qreal tabAbstand;
    // Advances of the characters U+0000..U+FFFF; a negative entry is not
    // measured yet. Lone surrogates are measured as Qt draws them.
    std::vector<float> bmp;
    QHash<char32_t, float> weitere;     // characters beyond the BMP

    float miss(char32_t zeichen);
};

namespace {

bool istNullbreit(char32_t zeichen)
{
    if ((zeichen >= 0x200B && zeichen <= 0x200F) || zeichen == 0xFEFF)
        return true;
    const QChar::Category art = QChar::category(zeichen);
    return art == QChar::Mark_NonSpacing || art == QChar::Mark_Enclosing;
}

} // namespace

float ZeichenBreiten::Daten::miss(char32_t zeichen)
{
    float w = 0.0f;
    if (!istNullbreit(zeichen)) {
        // Measured as a string so that Qt's font fallback applies: a
        // character the font lacks gets the width it is drawn with.
        const char32_t eins[1] = {zeichen < 0x10000 ? char32_t(sichtbaresZeichen(char16_t(zeichen))) : zeichen};
        w = float(metriken.horizontalAdvance(QString::fromUcs4(eins, 1)));
        if (!(w >= 0.0f))       // negative or NaN: nothing sensible to draw
            w = 0.0f;
    }
    if (zeichen < 0x10000)
        bmp[zeichen] = w;
    else
        weitere.insert(zeichen, w);
    return w;
}

ZeichenBreiten::ZeichenBreiten(const QFont &font, qreal tabAbstand)
    : d(std::make_unique<Daten>(font, tabAbstand))
{
    // A tab stop distance of zero or less (or NaN) would never advance:
    // fall back to eight spaces.
    if (!(d->tabAbstand > 0.0))
        d->tabAbstand = 8.0 * std::max<qreal>(breite(U' '), 1.0);
}

ZeichenBreiten::~ZeichenBreiten() = default;

const QFont &ZeichenBreiten::schrift() const
{
    return d->schrift;
}

qreal ZeichenBreiten::tabAbstand() const
{
    return d->tabAbstand;
}

qreal ZeichenBreiten::zeilenHoehe() const
{
    return d->metriken.lineSpacing();
}

qreal ZeichenBreiten::oberlaenge() const
{
    return d->metriken.ascent();
}

qreal ZeichenBreiten::breite(char32_t zeichen) const
{
    if (zeichen == U'\t')
        return d->tabAbstand;
    if (zeichen < 0x10000) {
        const float w = d->bmp[zeichen];
        return w >= 0.0f ? w : d->miss(zeichen);
    }
    if (zeichen > 0x10FFFF)
        zeichen = 0xFFFD;
    const auto it = d->weitere.constFind(zeichen);
    return it != d->weitere.constEnd() ? *it : d->miss(zeichen);
}

qreal ZeichenBreiten::breiteVon(QStringView text) const
{
    const qreal tab = d->tabAbstand;
    qreal x = 0.0;
    int laenge = 1;
    for (qsizetype i = 0; i < text.size(); i += laenge) {
        const char32_t c = zeichenBei(text, i, laenge);
        x = c == U'\t' ? naechsterTab(x, tab) : x + breite(c);
    }
    return x;
}

int ZeichenBreiten::spalteBei(QStringView text, qreal x) const
{
    if (!(x > 0.0))
        return 0;
    const qreal tab = d->tabAbstand;
    qreal links = 0.0;
    int laenge = 1;
    qsizetype i = 0;
    while (i < text.size()) {
        // One step covers a character and the zero-width marks after it, so
        // the position never falls between a letter and its accent.
        const char32_t c = zeichenBei(text, i, laenge);
        const qreal rechts = c == U'\t' ? naechsterTab(links, tab) : links + breite(c);
        qsizetype ende = i + laenge;
        while (ende < text.size()) {
            int l = 1;
            const char32_t folgend = zeichenBei(text, ende, l);
            if (folgend == U'\t' || breite(folgend) != 0.0)
                break;
            ende += l;
        }
        if (x < (links + rechts) / 2.0)
            return int(i);
        links = rechts;
        i = ende;
    }
    return int(text.size());
}

// ---------------------------------------------------------------- wrapping

namespace {

// Walks the line once and calls neueZeile(start) for every display line
// after the first. One table lookup a character.
template<typename NeueZeile>
void umbrechen(QStringView zeile, const ZeichenBreiten &mass, qreal breite, NeueZeile neueZeile)
{
    const qreal tab = mass.tabAbstand();
    const qsizetype n = zeile.size();
    qsizetype start = 0;        // first unit of the current display line
    qreal x = 0.0;              // width of the display line so far
    qsizetype bruch = -1;       // where a word-boundary break would start the next line
    qreal xBruch = 0.0;         // width of the display line up to bruch
    int laenge = 1;
    for (qsizetype i = 0; i < n; i += laenge) {
        const char32_t c = zeichenBei(zeile, i, laenge);
        if (c == U' ') {
            // Spaces hang over the edge: never a reason to break.
            x += mass.breite(c);
            bruch = i + 1;
            xBruch = x;
            continue;
        }
        qreal w = c == U'\t' ? naechsterTab(x, tab) - x : mass.breite(c);
        if (w == 0.0 && c != U'\t') {
            // Combining marks and zero-width characters stay with the
            // character before them; a break just before them moves after.
            if (bruch == i) {
                bruch = i + laenge;
                xBruch = x;
            }
            continue;
        }
        if (x + w > breite && i > start) {
            if (bruch > start) {
                neueZeile(int(bruch));
                start = bruch;
                x -= xBruch;
            } else {
                neueZeile(int(i));
                start = i;
                x = 0.0;
            }
            bruch = -1;
            if (c == U'\t')
                w = naechsterTab(x, tab) - x;
            // The word so far may still be too wide for a whole line: break
            // it before this character as well.
            if (x + w > breite && i > start) {
                neueZeile(int(i));
                start = i;
                x = 0.0;
                if (c == U'\t')
                    w = tab;
            }
        }
        x += w;
        if (c == U'\t') {
            bruch = i + 1;
            xBruch = x;
        }
    }
}

} // namespace

void umbruchStellen(QStringView zeile, const ZeichenBreiten &mass, qreal breite, std::vector<int> &anfaenge)
{
    umbrechen(zeile, mass, breite, [&anfaenge](int start) { anfaenge.push_back(start); });
}

int umbruchZeilen(QStringView zeile, const ZeichenBreiten &mass, qreal breite)
{
    int zeilen = 1;
    umbrechen(zeile, mass, breite, [&zeilen](int) { ++zeilen; });
    return zeilen;
}

// ---------------------------------------------------------------- AnzeigeZeilen

// m_baum is a Fenwick tree with 1-based nodes: m_baum[k] holds the sum of
// the counts of lines k - lowbit(k) .. k - 1.

void AnzeigeZeilen::setzeAnzahl(int n, int jeZeile)
{
    n = std::max(n, 0);
    jeZeile = std::max(jeZeile, 0);
    m_anzahl.assign(size_t(n), jeZeile);
    // Every node covers lowbit(k) lines of the same count: no summing needed.
    m_baum.resize(size_t(n) + 1);
    m_baum[0] = 0;
    for (int k = 1; k <= n; ++k)
        m_baum[size_t(k)] = jeZeile * (k & -k);
}

int AnzeigeZeilen::zeilen() const
{
    return int(m_anzahl.size());
}

int AnzeigeZeilen::anzahl(int zeile) const
{
    if (zeile < 0 || zeile >= zeilen())
        return 0;
    return m_anzahl[size_t(zeile)];
}

void AnzeigeZeilen::setze(int zeile, int anzahl)
{
    if (zeile < 0 || zeile >= zeilen())
        return;
    anzahl = std::max(anzahl, 0);
    const int diff = anzahl - m_anzahl[size_t(zeile)];
    if (diff == 0)
        return;
    m_anzahl[size_t(zeile)] = anzahl;
    const int n = zeilen();
    for (int k = zeile + 1; k <= n; k += k & -k)
        m_baum[size_t(k)] += diff;
}

void AnzeigeZeilen::fuegeEin(int zeile, int n)
{
    if (n <= 0)
        return;
    zeile = std::clamp(zeile, 0, zeilen());
    m_anzahl.insert(m_anzahl.begin() + zeile, size_t(n), 1);
    baueAb(zeile);
}

void AnzeigeZeilen::entferne(int zeile, int n)
{
    if (zeile < 0 || zeile >= zeilen() || n <= 0)
        return;
    n = std::min(n, zeilen() - zeile);
    m_anzahl.erase(m_anzahl.begin() + zeile, m_anzahl.begin() + zeile + n);
    baueAb(zeile);
}

int AnzeigeZeilen::gesamt() const
{
    return davor(zeilen());
}

int AnzeigeZeilen::davor(int zeile) const
{
    zeile = std::clamp(zeile, 0, zeilen());
    int summe = 0;
    for (int k = zeile; k > 0; k -= k & -k)
        summe += m_baum[size_t(k)];
    return summe;
}

std::pair<int, int> AnzeigeZeilen::finde(int anzeigeZeile) const
{
    const int n = zeilen();
    const int alle = gesamt();
    if (n == 0 || alle == 0)
        return {0, 0};
    int rest = std::clamp(anzeigeZeile, 0, alle - 1);
    // Binary lifting: the longest prefix of lines whose display lines all
    // lie before the wanted one.
    int pos = 0;
    int schritt = 1;
    while (schritt * 2 <= n)
        schritt *= 2;
    for (; schritt > 0; schritt /= 2) {
        const int weiter = pos + schritt;
        if (weiter <= n && m_baum[size_t(weiter)] <= rest) {
            pos = weiter;
            rest -= m_baum[size_t(weiter)];
        }
    }
    return {pos, rest};
}

void AnzeigeZeilen::baue()
{
    baueAb(0);
}

void AnzeigeZeilen::baueAb(int zeile)
{
    // Nodes 1..zeile cover only lines before zeile and stay valid. The nodes
    // after it are filled with prefix sums first, then turned into range
    // sums from the top down (a node's lower neighbour still holds its
    // prefix sum when it is needed): two sequential passes, no scattered
    // writes.
    const int n = zeilen();
    zeile = std::clamp(zeile, 0, n);
    m_baum.resize(size_t(n) + 1);
    m_baum[0] = 0;
    int summe = davor(zeile);
    for (int k = zeile + 1; k <= n; ++k) {
        summe += m_anzahl[size_t(k) - 1];
        m_baum[size_t(k)] = summe;
    }
    for (int k = n; k > zeile; --k) {
        const int unten = k - (k & -k);
        m_baum[size_t(k)] -= unten > zeile ? m_baum[size_t(unten)] : davor(unten);
    }
}

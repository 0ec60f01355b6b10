// TextAnsicht's layout work: display lines with and without word wrap, the
// pass over all lines that counts wrapped lines (or measures line widths),
// wrap positions and x checkpoints of the lines in use, and the geometry of
// one display line.
#include "TextAnsichtDaten.h"

#include <QScrollBar>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace {

// x after the characters [von, bis) of text, starting at x (tabs to the
// next multiple of the tab distance counted from the line's start).
qreal laufe(QStringView text, int von, int bis, qreal x, const ZeichenBreiten &mass)
{
    const qreal tab = mass.tabAbstand();
    int laenge = 1;
    for (int i = von; i < bis; i += laenge) {
        const char32_t c = zeichenBei(text, i, laenge);
        x = c == U'\t' ? naechsterTab(x, tab) : x + mass.breite(c);
    }
    return x;
}

} // namespace

TextAnsicht::Daten::Daten(TextAnsicht *ansicht)
    : q(ansicht)
{
}

qreal TextAnsicht::Daten::wrapBreite() const
{
    const qreal breite = q->viewport()->width() - 2 * rand;
    return std::max(breite, 8.0);
}

int TextAnsicht::Daten::oben() const
{
    return q->verticalScrollBar()->value();
}

int TextAnsicht::Daten::sichtbar() const
{
    const qreal h = zeilenHoehe();
    const int n = h > 0 ? int((q->viewport()->height() - 2 * rand) / h) : 1;
    return std::max(n, 1);
}

int TextAnsicht::Daten::anzeigeZeilen() const
{
    return umbruch ? std::max(zeilen.gesamt(), 1) : zeilenZahl();
}

void TextAnsicht::Daten::aktualisiereBalken()
{
    QScrollBar *v = q->verticalScrollBar();
    const int s = sichtbar();
    v->setRange(0, std::max(0, anzeigeZeilen() - s));
    v->setPageStep(s);
    v->setSingleStep(1);
    QScrollBar *h = q->horizontalScrollBar();
    if (umbruch) {
        h->setRange(0, 0);
        return;
    }
    const int vw = q->viewport()->width();
    const qreal inhalt = breiteste + 2 * rand + 1;
    const qreal grenze = qreal(std::numeric_limits<int>::max() / 2);
    h->setRange(0, std::max(0, int(std::ceil(std::min(inhalt, grenze))) - vw));
    h->setPageStep(std::max(vw, 1));
    h->setSingleStep(std::max(1, int(mass->breite(U'x') * 2)));
}

// --------------------------------------------------------------- relayout

void TextAnsicht::Daten::groesseGeaendert()
{
    // Another width wraps anew; another height changes only the scroll range.
    if (umbruch && !layoutFaellig && std::abs(wrapBreite() - umbruchBreite) > 0.5)
        planeLayout();
    else
        aktualisiereBalken();
}

void TextAnsicht::Daten::planeLayout()
{
    if (!layoutFaellig)
        haltPosition = stueck(oben(), false).anfang;
    layoutFaellig = true;
    durchlauf->stop();
    durchlaufAktiv = false;
    q->viewport()->update();
}

void TextAnsicht::Daten::sichereLayout()
{
    if (layoutFaellig)
        starteLayout();
}

void TextAnsicht::Daten::starteLayout()
{
    layoutFaellig = false;
    stellenSpeicher.clear();
    markenSpeicher.clear();
    umbruchBreite = wrapBreite();
    if (umbruch)
        zeilen.setzeAnzahl(zeilenZahl(), 1);
    else
        zeilen.setzeAnzahl(0);
    starteDurchlauf();
    aktualisiereBalken();
    if (haltPosition >= 0) {
        q->verticalScrollBar()->setValue(anzeigeZeileVon(std::min(haltPosition, puffer.laenge())));
        haltPosition = -1;
    }
    q->viewport()->update();
}

void TextAnsicht::Daten::starteDurchlauf()
{
    durchlaufNaechste = 0;
    durchlaufAktiv = false;
    durchlauf->stop();
    if (!umbruch) {
        genau = true;
        if (breitenGueltig)
            return;
        breiteste = 0;
    }
    if (puffer.laenge() <= sofortGrenze) {
        durchlaufe(-1);
        return;
    }
    genau = !umbruch;
    durchlaufAktiv = true;
    durchlauf->start();
}

bool TextAnsicht::Daten::durchlaufe(qint64 zeitMs)
{
    QElapsedTimer uhr;
    uhr.start();
    const int n = zeilenZahl();
    int z = durchlaufNaechste;
    while (z < n) {
        const QStringView text = puffer.zeile(z);
        if (umbruch)
            zeilen.setze(z, umbruchZeilen(text, *mass, umbruchBreite));
        else
            breiteste = std::max(breiteste, mass->breiteVon(text));
        ++z;
        if (zeitMs >= 0 && (z & 31) == 0 && uhr.elapsed() >= zeitMs)
            break;
    }
    durchlaufNaechste = z;
    if (z < n)
        return false;
    if (umbruch)
        genau = true;
    else
        breitenGueltig = true;
    return true;
}

// --------------------------------------------------------------- changes

int TextAnsicht::Daten::verschiebe(int p, int pos, int entfernt, int eingefuegt)
{
    if (p < pos)
        return p;
    if (entfernt == 0 && p == pos)
        return p + eingefuegt;          // text typed at the cursor pushes it on
    if (p == pos)
        return p;
    if (p < pos + entfernt)
        return pos + eingefuegt;        // inside the replaced text: behind the new one
    return p - entfernt + eingefuegt;
}

void TextAnsicht::Daten::geaendert(int pos, int entfernt, int eingefuegt)
{
    const int altAnker = anker;
    const int altPosition = position;
    const int neuZeilen = zeilenZahl();
    // The whole text replaced (a new text set, everything deleted, or text
    // put into an empty page other than one typed character): a fresh
    // start, caret at the top.
    const bool ganz = pos == 0 && entfernt == laengeAlt && (entfernt > 0 || eingefuegt > 1);

    if (ganz) {
        // A new text: caret to its start, everything laid out anew.
        anker = position = 0;
        breitenGueltig = false;
        stellenSpeicher.clear();
        markenSpeicher.clear();
        laengeAlt = puffer.laenge();
        zeilenAlt = neuZeilen;
        layoutFaellig = true;
        haltPosition = -1;
        starteLayout();
        q->verticalScrollBar()->setValue(0);
        q->horizontalScrollBar()->setValue(0);
    } else {
        const int delta = neuZeilen - zeilenAlt;
        const int z0 = puffer.zeileVon(pos);
        const int kIns = puffer.zeileVon(pos + eingefuegt) - z0;
        const int kEntf = kIns - delta;
        const int spalte = pos - puffer.zeilenAnfang(z0);

        // Caches: lines before the change stay, the changed ones go, the
        // ones after move with the line count. A long line keeps the x
        // checkpoints before the change.
        QHash<int, std::vector<int>> stellenNeu;
        for (auto it = stellenSpeicher.begin(); it != stellenSpeicher.end(); ++it) {
            if (it.key() < z0)
                stellenNeu.insert(it.key(), std::move(it.value()));
            else if (it.key() > z0 + kEntf)
                stellenNeu.insert(it.key() + delta, std::move(it.value()));
            else if (it.key() == z0 && kIns == 0 && kEntf == 0 && umbruch && !layoutFaellig)
                stellenNeu.insert(z0, weiterGebrochen(z0, std::move(it.value()), spalte));
        }
        stellenSpeicher = std::move(stellenNeu);
        QHash<int, std::vector<std::pair<int, qreal>>> markenNeu;
        for (auto it = markenSpeicher.begin(); it != markenSpeicher.end(); ++it) {
            if (it.key() < z0) {
                markenNeu.insert(it.key(), std::move(it.value()));
            } else if (it.key() == z0) {
                auto &m = it.value();
                while (!m.empty() && m.back().first > spalte)
                    m.pop_back();
                if (!m.empty())
                    markenNeu.insert(z0, std::move(m));
            } else if (it.key() > z0 + kEntf) {
                markenNeu.insert(it.key() + delta, std::move(it.value()));
            }
        }
        markenSpeicher = std::move(markenNeu);

        laengeAlt = puffer.laenge();
        zeilenAlt = neuZeilen;
        if (!layoutFaellig) {
            if (umbruch) {
                if (delta > 0)
                    zeilen.fuegeEin(z0 + 1, delta);
                else if (delta < 0)
                    zeilen.entferne(z0 + 1, -delta);
            }
            if (eingefuegt > sofortGrenze) {
                // A big insertion: count (or measure) everything again in
                // the background rather than freezing here.
                breitenGueltig = false;
                starteDurchlauf();
            } else {
                for (int z = z0; z <= z0 + kIns; ++z) {
                    if (umbruch) {
                        if (kIns == 0)
                            stellen(z);         // keeps the count in step
                        else
                            zeilen.setze(z, umbruchZeilen(puffer.zeile(z), *mass, umbruchBreite));
                    } else {
                        const int laenge = puffer.zeilenLaenge(z);
                        const qreal breite = laenge <= langeZeile ? mass->breiteVon(puffer.zeile(z))
                                                                  : xBei(z, laenge);
                        breiteste = std::max(breiteste, breite);
                    }
                }
                if (durchlaufAktiv && durchlaufNaechste > z0)
                    durchlaufNaechste = std::max(durchlaufNaechste + delta, z0 + kIns + 1);
            }
        }
        anker = verschiebe(anker, pos, entfernt, eingefuegt);
        position = verschiebe(position, pos, entfernt, eingefuegt);
        aktualisiereBalken();
        q->viewport()->update();
    }
    if (anker != altAnker || position != altPosition)
        emit q->caretBewegt();
}

// --------------------------------------------------------------- display lines

std::vector<int> TextAnsicht::Daten::weiterGebrochen(int z, std::vector<int> stellen, int spalte)
{
    // A break is decided at the first character that no longer fits: inside
    // the display line it ends, or at the first character of the next one.
    // Wrapping started afresh at a display line's start gives the same
    // breaks as from the line's start. So the breaks up to the start of the
    // display line two before the changed one still hold and wrapping goes
    // on from there: a key press in a line of megabytes costs only the rest
    // of that line.
    const int index = int(std::upper_bound(stellen.begin(), stellen.end(), spalte) - stellen.begin());
    const int behalten = std::max(index - 2, 0);
    stellen.resize(size_t(behalten));
    const int ab = behalten > 0 ? stellen.back() : 0;
    const QStringView zeile = puffer.zeile(z);
    std::vector<int> rest;
    umbruchStellen(zeile.mid(ab), *mass, umbruchBreite, rest);
    for (int r : rest)
        stellen.push_back(ab + r);
    return stellen;
}

const std::vector<int> &TextAnsicht::Daten::stellen(int z)
{
    auto it = stellenSpeicher.find(z);
    if (it == stellenSpeicher.end()) {
        // Only the lines on screen and around the caret are needed again
        // soon; a full cache is simply dropped.
        if (stellenSpeicher.size() >= 512)
            stellenSpeicher.clear();
        std::vector<int> neu;
        umbruchStellen(puffer.zeile(z), *mass, umbruchBreite, neu);
        it = stellenSpeicher.insert(z, std::move(neu));
    }
    const int anzahl = int(it->size()) + 1;
    if (z < zeilen.zeilen() && zeilen.anzahl(z) != anzahl)
        zeilen.setze(z, anzahl);
    return *it;
}

std::pair<int, int> TextAnsicht::Daten::findeAnzeigeZeile(int anzeigeZeile)
{
    if (!umbruch)
        return {std::clamp(anzeigeZeile, 0, zeilenZahl() - 1), 0};
    // A line not yet counted by the background pass counts as one display
    // line; measuring it corrects the count, which may move the display
    // line to another text line: look again until the lines agree.
    // Each round makes one more line exact; the bound only guards against
    // a count that could never settle.
    std::pair<int, int> gefunden{0, 0};
    for (int runde = 0; runde < 1000; ++runde) {
        const auto [z, i] = zeilen.finde(anzeigeZeile);
        const int vorher = zeilen.anzahl(z);
        const int n = int(stellen(z).size()) + 1;
        gefunden = {z, std::min(i, n - 1)};
        if (n == vorher || z >= zeilen.zeilen())
            break;
    }
    return gefunden;
}

int TextAnsicht::Daten::anzeigeZeileVon(int pos)
{
    pos = std::clamp(pos, 0, puffer.laenge());
    const int z = puffer.zeileVon(pos);
    if (!umbruch)
        return z;
    const std::vector<int> &s = stellen(z);
    const int spalte = pos - puffer.zeilenAnfang(z);
    const int index = int(std::upper_bound(s.begin(), s.end(), spalte) - s.begin());
    return zeilen.davor(z) + index;
}

TextAnsicht::Daten::Stueck TextAnsicht::Daten::stueck(int anzeigeZeile, bool mitStueck)
{
    Stueck s;
    const auto [z, i] = findeAnzeigeZeile(anzeigeZeile);
    s.zeile = z;
    s.zeilenAnfang = puffer.zeilenAnfang(z);
    const int laenge = puffer.zeilenLaenge(z);
    s.zeilenEnde = s.zeilenAnfang + laenge;
    s.anfang = s.zeilenAnfang;
    s.ende = s.zeilenEnde;
    if (umbruch) {
        const std::vector<int> &st = stellen(z);
        if (i > 0)
            s.anfang = s.zeilenAnfang + st[size_t(i - 1)];
        if (size_t(i) < st.size()) {
            s.ende = s.zeilenAnfang + st[size_t(i)];
            s.letzteDerZeile = false;
        }
    }
    s.von = s.anfang;
    s.bis = s.ende;
    if (mitStueck && !umbruch && laenge > langeZeile) {
        // Only the piece on screen (plus a little on both sides, so that
        // glyphs cut by the edge come out whole).
        const qreal links = q->horizontalScrollBar()->value() - rand;
        const qreal rechts = links + q->viewport()->width() + 2 * rand;
        const auto [von, x0] = spalteVor(z, std::max<qreal>(links - 64, 0));
        const int bis = spalteVor(z, rechts + 64).first + 64;
        s.von = s.zeilenAnfang + von;
        s.x0 = x0;
        s.bis = std::min(s.zeilenAnfang + bis, s.zeilenEnde);
        if (s.bis < s.zeilenEnde && QChar::isLowSurrogate(puffer.zeichen(s.bis).unicode()))
            ++s.bis;
    }
    return s;
}

std::unique_ptr<QTextLayout> TextAnsicht::Daten::layout(const Stueck &s)
{
    QString text = puffer.abschnitt(s.von, s.bis - s.von);
    for (QChar &c : text)
        c = QChar(sichtbaresZeichen(c.unicode()));
    auto l = std::make_unique<QTextLayout>(text, q->font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    const qreal tab = mass->tabAbstand();
    option.setTabStopDistance(tab);
    const qreal rest = std::fmod(s.x0, tab);
    if (rest > 0.01 && tab - rest > 0.01) {
        // A piece that starts between tab stops: its stops given relative
        // to its own start, so that tabs line up with the whole line's.
        QList<QTextOption::Tab> stops;
        const qreal breite = q->viewport()->width() + 4 * rand + 256;
        for (qreal x = tab - rest; x < breite + tab; x += tab)
            stops.append(QTextOption::Tab(x, QTextOption::LeftTab));
        option.setTabs(stops);
    }
    l->setTextOption(option);
    l->setCacheEnabled(true);
    l->beginLayout();
    QTextLine zeile = l->createLine();
    if (zeile.isValid()) {
        zeile.setLineWidth(1e7);
        zeile.setPosition(QPointF(0, 0));
    }
    l->endLayout();
    return l;
}

// --------------------------------------------------------------- long lines

const std::vector<std::pair<int, qreal>> &TextAnsicht::Daten::marken(int z)
{
    auto it = markenSpeicher.find(z);
    if (it == markenSpeicher.end()) {
        if (markenSpeicher.size() >= 64)
            markenSpeicher.clear();
        it = markenSpeicher.insert(z, {{0, 0.0}});
    }
    auto &m = *it;
    const QStringView text = puffer.zeile(z);
    const int n = int(text.size());
    // Extends the checkpoints from the last one still valid to the end.
    if (m.back().first + markenAbstand <= n) {
        const qreal tab = mass->tabAbstand();
        int i = m.back().first;
        qreal x = m.back().second;
        int naechste = i + markenAbstand;
        int laenge = 1;
        while (i < n) {
            const char32_t c = zeichenBei(text, i, laenge);
            x = c == U'\t' ? naechsterTab(x, tab) : x + mass->breite(c);
            i += laenge;
            if (i >= naechste && i < n) {
                m.emplace_back(i, x);
                naechste = i + markenAbstand;
            }
        }
    }
    return m;
}

qreal TextAnsicht::Daten::xBei(int z, int offset)
{
    const QStringView text = puffer.zeile(z);
    offset = std::clamp(offset, 0, int(text.size()));
    if (text.size() <= langeZeile)
        return laufe(text, 0, offset, 0.0, *mass);
    const auto &m = marken(z);
    auto it = std::upper_bound(m.begin(), m.end(), offset,
                               [](int o, const std::pair<int, qreal> &p) { return o < p.first; });
    --it;
    return laufe(puffer.zeile(z), it->first, offset, it->second, *mass);
}

std::pair<int, qreal> TextAnsicht::Daten::spalteVor(int z, qreal x)
{
    const auto &m = marken(z);
    auto it = std::upper_bound(m.begin(), m.end(), x,
                               [](qreal w, const std::pair<int, qreal> &p) { return w < p.second; });
    if (it != m.begin())
        --it;
    const QStringView text = puffer.zeile(z);
    const qreal tab = mass->tabAbstand();
    const int n = int(text.size());
    int i = it->first;
    qreal links = it->second;
    int laenge = 1;
    while (i < n) {
        const char32_t c = zeichenBei(text, i, laenge);
        const qreal rechts = c == U'\t' ? naechsterTab(links, tab) : links + mass->breite(c);
        if (rechts > x)
            break;
        links = rechts;
        i += laenge;
    }
    return {i, links};
}

// --------------------------------------------------------------- geometry

qreal TextAnsicht::Daten::xVon(int pos)
{
    pos = std::clamp(pos, 0, puffer.laenge());
    const Stueck s = stueck(anzeigeZeileVon(pos));
    if (pos >= s.von && pos <= s.bis) {
        const auto l = layout(s);
        if (l->lineCount() > 0)
            return s.x0 + l->lineAt(0).cursorToX(pos - s.von);
    }
    return xBei(s.zeile, pos - s.zeilenAnfang);
}

int TextAnsicht::Daten::positionIn(int anzeigeZeile, qreal x)
{
    const Stueck s = stueck(anzeigeZeile);
    int pos;
    const auto l = layout(s);
    const qreal breite = l->lineCount() > 0 ? l->lineAt(0).naturalTextWidth() : 0;
    if ((s.von > s.anfang && x < s.x0) || (s.bis < s.ende && x > s.x0 + breite) || l->lineCount() == 0) {
        // Outside the piece on screen: from the width table.
        const auto [spalte, links] = spalteVor(s.zeile, x);
        pos = s.zeilenAnfang + spalte;
        if (pos < s.zeilenEnde) {
            int laenge = 1;
            const QString zeichen = puffer.abschnitt(pos, 2);
            const char32_t c = zeichenBei(zeichen, 0, laenge);
            const qreal w = c == U'\t' ? naechsterTab(links, mass->tabAbstand()) - links : mass->breite(c);
            if (x - links > w / 2)
                pos += laenge;
        }
    } else {
        pos = s.von + l->lineAt(0).xToCursor(x - s.x0, QTextLine::CursorBetweenCharacters);
    }
    pos = std::clamp(pos, s.anfang, s.ende);
    // Behind the end of a wrapped display line the caret stays on it,
    // before the space the line broke at.
    if (!s.letzteDerZeile && pos == s.ende && pos > s.anfang) {
        --pos;
        if (pos > s.anfang && QChar::isLowSurrogate(puffer.zeichen(pos).unicode()))
            --pos;
    }
    return pos;
}

// --------------------------------------------------------------- words and lines

namespace {

enum class Art { Wort, Leer, Anderes };

Art artVon(QChar c)
{
    if (c.isLetterOrNumber() || c.isMark() || c == u'_')
        return Art::Wort;
    if (c == u' ' || c == u'\t')
        return Art::Leer;
    return Art::Anderes;
}

} // namespace

std::pair<int, int> TextAnsicht::Daten::wortBei(int pos)
{
    const auto [anfang, ende] = zeileBei(pos);
    if (anfang == ende)
        return {pos, pos};
    // A window around pos is enough for any real word and keeps a
    // megabyte line cheap.
    const int fenster = 512;
    const int a = std::max(anfang, pos - fenster);
    const int b = std::min(ende, pos + fenster);
    const QString text = puffer.abschnitt(a, b - a);
    int i = std::clamp(pos - a, 0, int(text.size()));
    if (i == text.size() || (i > 0 && artVon(text[i]) != Art::Wort && artVon(text[i - 1]) == Art::Wort))
        --i;
    const Art art = artVon(text[i]);
    int von = i;
    int bis = i + 1;
    if (art != Art::Anderes) {
        while (von > 0 && artVon(text[von - 1]) == art)
            --von;
        while (bis < text.size() && artVon(text[bis]) == art)
            ++bis;
    } else if (QChar::isHighSurrogate(text[i].unicode()) && bis < text.size()) {
        ++bis;
    } else if (QChar::isLowSurrogate(text[i].unicode()) && von > 0) {
        --von;
    }
    return {a + von, a + bis};
}

std::pair<int, int> TextAnsicht::Daten::zeileBei(int pos)
{
    const int z = puffer.zeileVon(std::clamp(pos, 0, puffer.laenge()));
    const int anfang = puffer.zeilenAnfang(z);
    return {anfang, anfang + puffer.zeilenLaenge(z)};
}

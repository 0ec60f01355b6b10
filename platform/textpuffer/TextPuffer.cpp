#include "TextPuffer.h"

#include "GrosseSeiten.h"
#include "SchnappschussZustand.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

using Marken = std::vector<std::int8_t>;

// A user's single character: one UTF-16 unit, a surrogate pair or a letter
// with its combining marks (one grapheme), as a key press types or deletes.
constexpr int laengstesZeichen = 16;

bool istEinZeichen(QStringView s)
{
    if (s.size() == 1)
        return !s.front().isSurrogate();
    if (s.isEmpty() || s.size() > laengstesZeichen)
        return false;
    QTextBoundaryFinder grenzen(QTextBoundaryFinder::Grapheme, s);
    return grenzen.toNextBoundary() == s.size();
}

int zaehleUmbrueche(QStringView s)
{
    return int(s.count(u'\n'));
}

// Marks of n breaks taken from quelle (empty quelle: every mark -1).
void haengeMarkenAn(Marken &ziel, const Marken &quelle, qsizetype ab, int n)
{
    if (quelle.empty())
        ziel.insert(ziel.end(), size_t(n), std::int8_t(-1));
    else
        ziel.insert(ziel.end(), quelle.begin() + ab, quelle.begin() + ab + n);
}

// Calls treffer(i) for every '\n' at index i of text, looking at sixteen
// characters at a time.
template<class Treffer>
void durchsucheUmbrueche(QStringView text, Treffer treffer)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i umbruch = _mm_set1_epi16(u'\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)), umbruch);
        const __m128i b = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + 8)), umbruch);
        unsigned maske = unsigned(_mm_movemask_epi8(_mm_packs_epi16(a, b)));
        while (maske) {
            treffer(i + __builtin_ctz(maske));
            maske &= maske - 1;
        }
    }
#endif
    for (; i < n; ++i)
        if (p[i] == u'\n')
            treffer(i);
}

// Appends basis + i + 1 for every '\n' at index i of text: the starts of
// the lines that follow. Counts first, so the index grows once (growing it
// step by step costs more than the scans on big texts).
void findeZeilenAnfaenge(QStringView text, int basis, std::vector<int> &anfaenge)
{
    if (text.size() > 4096) {
        size_t anzahl = 0;
        durchsucheUmbrueche(text, [&](qsizetype) { ++anzahl; });
        anfaenge.reserve(anfaenge.size() + anzahl);
    }
    durchsucheUmbrueche(text, [&](qsizetype i) { anfaenge.push_back(basis + int(i) + 1); });
}

} // namespace

// One recorded change. Einfach: at pos, entfernt was replaced by eingefuegt.
// Bereiche: the ranges at starts (positions before the change), each
// altLaenge long, were replaced by eingefuegt; entfernt holds their old texts
// one after another (each altLaenge long), so undo restores every match
// exactly even when they differ from each other.
// Marks: those of the breaks in entfernt and in eingefuegt, in text order;
// empty means every mark was -1.
struct Schritt
{
    enum class Art : std::uint8_t { Einfach, Bereiche };
    // Which merge a step is open for: typed characters, or single-character
    // deletions (direction known from the second one on).
    enum class Verschmelzung : std::uint8_t { Keine, Tippen, Loeschen, Rueckwaerts, Vorwaerts };

    Art art = Art::Einfach;
    Verschmelzung verschmelzung = Verschmelzung::Keine;
    int pos = 0;
    int altLaenge = 0;
    QString entfernt;
    QString eingefuegt;
    Marken entferntMarken;
    Marken eingefuegtMarken;
    std::vector<int> starts;
};

using Eintrag = std::vector<Schritt>;   // one undo step: its changes in order

struct TextPuffer::Daten
{
    // --- Gap buffer: text is puffer[0, lueckeAnfang) + puffer[lueckeEnde, size)
    QString puffer;
    int lueckeAnfang = 0;
    int lueckeEnde = 0;

    // --- Line starts. Entries after stufe lack stufenVersatz (edits
    // at one place shift all later lines; the shift is applied lazily as
    // the place of editing moves).
    std::vector<int> anfaenge{0};
    int stufe = 0;
    int stufenVersatz = 0;

    Marken marken;   // one per line break, or empty: all -1

    // --- Snapshots that may still read the storage (see SchnappschussZustand.h)
    std::vector<std::weak_ptr<TextPuffer::Schnappschuss::Zustand>> abzuege;

    // --- Undo
    std::vector<Eintrag> eintraege;
    int index = 0;          // entries applied
    int sauber = 0;         // index of the unmodified state, -1: unreachable
    int gruppenTiefe = 0;
    bool gruppeOffen = false;     // the current group has its entry
    bool verschmelzenOffen = false;
    bool rueckgaengigAn = true;

    int lueckenLaenge() const { return lueckeEnde - lueckeAnfang; }

    // Forgets snapshots that are gone or read storage of their own; true
    // when one still reads the storage.
    bool hatAbzuege()
    {
        std::erase_if(abzuege, [](const auto &w) {
            const auto z = w.lock();
            return !z || !z->verbunden();
        });
        return !abzuege.empty();
    }

    // The storage is about to be moved or freed: the snapshots keep it.
    void loeseAbzuege()
    {
        for (const auto &w : abzuege)
            if (const auto z = w.lock())
                z->loese(puffer);
        abzuege.clear();
    }

    // The storage, to write [von, bis) of it. Snapshots that read it get
    // the old content of those blocks first.
    QChar *schreibbar(qsizetype von, qsizetype bis)
    {
        if (!abzuege.empty()) {
            // Storage shared with a copy of the text (text()) is copied by
            // data(): the snapshots simply keep the old storage.
            if (!puffer.isDetached())
                loeseAbzuege();
            else
                std::erase_if(abzuege, [&](const auto &w) {
                    const auto z = w.lock();
                    if (!z || !z->verbunden())
                        return true;
                    z->rette(von, bis);
                    return false;
                });
        }
        return puffer.data();
    }
    int laenge() const { return int(puffer.size()) - lueckenLaenge(); }
    bool geaendert() const { return index != sauber; }

    bool zeigtHinein(QStringView s) const
    {
        const QChar *p = puffer.constData();
        return !s.isEmpty() && s.data() >= p && s.data() < p + puffer.size();
    }

    QChar at(int pos) const
    {
        return puffer.at(pos < lueckeAnfang ? pos : pos + lueckenLaenge());
    }

    int anfang(int zeile) const
    {
        const int a = anfaenge[size_t(zeile)];
        return zeile > stufe ? a + stufenVersatz : a;
    }

    int zeileVon(int pos) const
    {
        // Largest line whose start is <= pos.
        int lo = 0;
        int hi = int(anfaenge.size()) - 1;
        while (lo < hi) {
            const int mitte = lo + (hi - lo + 1) / 2;
            if (anfang(mitte) <= pos)
                lo = mitte;
            else
                hi = mitte - 1;
        }
        return lo;
    }

    void setzeStufe(int zeile)
    {
        if (stufenVersatz == 0) {
            stufe = zeile;
            return;
        }
        const int letzte = int(anfaenge.size()) - 1;
        if (zeile > stufe) {
            const int bis = std::min(zeile, letzte);
            for (int i = stufe + 1; i <= bis; ++i)
                anfaenge[size_t(i)] += stufenVersatz;
        } else {
            const int bis = std::min(stufe, letzte);
            for (int i = zeile + 1; i <= bis; ++i)
                anfaenge[size_t(i)] -= stufenVersatz;
        }
        stufe = zeile;
        if (stufe >= letzte)
            stufenVersatz = 0;
    }

    void baueIndex()
    {
        std::vector<int>().swap(anfaenge);   // a smaller text gives the memory back
        anfaenge.push_back(0);
        stufe = 0;
        stufenVersatz = 0;
        findeZeilenAnfaenge(ganzerText(), 0, anfaenge);
    }

    void verschiebeLuecke(int pos)
    {
        if (pos == lueckeAnfang)
            return;
        const int luecke = lueckenLaenge();
        if (luecke > 0) {
            if (pos < lueckeAnfang) {
                QChar *p = schreibbar(pos + luecke, lueckeEnde);
                std::memmove(p + pos + luecke, p + pos, size_t(lueckeAnfang - pos) * sizeof(QChar));
            } else {
                QChar *p = schreibbar(lueckeAnfang, pos);
                std::memmove(p + lueckeAnfang, p + lueckeEnde, size_t(pos - lueckeAnfang) * sizeof(QChar));
            }
        }
        lueckeAnfang = pos;
        lueckeEnde = pos + luecke;
    }

    static constexpr int platzFuerSchnappschuss = 4096;

    int zuwachs() const { return std::max(64 * 1024, std::min(laenge() / 16, 8 * 1024 * 1024)); }

    // Makes the gap at least `noetig` long. Growth is bounded, so a big text
    // grows by a slice, not by its own size; a grown QString is reallocated
    // in place where the allocator can, without a copy.
    void sichereLuecke(int noetig)
    {
        if (lueckenLaenge() >= noetig)
            return;
        const qsizetype alt = puffer.size();
        const qsizetype neu = alt + (noetig - lueckenLaenge()) + zuwachs();
        // Growing may move the storage: a snapshot still reading it keeps
        // the old one, and the buffer goes on with a copy.
        loeseAbzuege();
        puffer.reserve(neu);
        grosseSeitenFuer(puffer.constData(), size_t(neu) * sizeof(QChar));
        puffer.resize(neu);
        const qsizetype hinten = alt - lueckeEnde;
        QChar *p = puffer.data();
        if (hinten > 0)
            std::memmove(p + neu - hinten, p + lueckeEnde, size_t(hinten) * sizeof(QChar));
        lueckeEnde = int(neu - hinten);
    }

    // After a big deletion the gap would keep its memory: give back what
    // exceeds the growth slice.
    void verkleinereLuecke()
    {
        const int bleibt = zuwachs();
        if (lueckenLaenge() <= std::max(4 * 1024 * 1024, 2 * bleibt) || lueckenLaenge() <= laenge())
            return;
        // Not while a snapshot reads the storage: a later change gives it back.
        if (hatAbzuege())
            return;
        const int n = laenge();
        verschiebeLuecke(n);
        puffer.resize(qsizetype(n) + bleibt);
        puffer.squeeze();
        lueckeEnde = int(puffer.size());
    }

    QStringView ganzerText()
    {
        verschiebeLuecke(laenge());
        return QStringView(puffer.constData(), laenge());
    }

    // A contiguous view of [pos, pos + n), moving the gap out of it (to the
    // nearer end) when it lies inside.
    QStringView stueck(int pos, int n)
    {
        if (lueckeAnfang > pos && lueckeAnfang < pos + n) {
            if (lueckeAnfang - pos <= pos + n - lueckeAnfang)
                verschiebeLuecke(pos);
            else
                verschiebeLuecke(pos + n);
        }
        const QChar *p = puffer.constData();
        return QStringView(pos < lueckeAnfang ? p + pos : p + pos + lueckenLaenge(), n);
    }

    QString abschnitt(int pos, int n) const
    {
        QString s;
        if (n <= 0)
            return s;
        s.resize(n);
        QChar *z = s.data();
        const QChar *p = puffer.constData();
        const int vor = std::clamp(lueckeAnfang - pos, 0, n);
        if (vor > 0)
            std::memcpy(z, p + pos, size_t(vor) * sizeof(QChar));
        if (n > vor)
            std::memcpy(z + vor, p + pos + vor + lueckenLaenge(), size_t(n - vor) * sizeof(QChar));
        return s;
    }

    // The one primitive change: replaces [pos, pos + anzahl) with neu. The
    // new breaks get neuMarken (empty: -1 each). The marks of the removed
    // breaks go to entferntMarken when given. Keeps text and line index;
    // records nothing, emits nothing.
    void ersetzeRoh(int pos, int anzahl, QStringView neu, const Marken &neuMarken, Marken *entferntMarken)
    {
        const int zeile = zeileVon(pos);
        const int bisZeile = anzahl > 0 ? zeileVon(pos + anzahl) : zeile;
        const int wegUmbrueche = bisZeile - zeile;

        if (entferntMarken) {
            entferntMarken->clear();
            if (!marken.empty() && wegUmbrueche > 0)
                entferntMarken->assign(marken.begin() + zeile, marken.begin() + bisZeile);
        }

        // Text: the gap swallows the removed part, the new text fills it.
        if (anzahl > 0) {
            if (lueckeAnfang > pos + anzahl) {
                verschiebeLuecke(pos + anzahl);
                lueckeAnfang = pos;
            } else if (lueckeAnfang < pos) {
                verschiebeLuecke(pos);
                lueckeEnde += anzahl;
            } else {
                lueckeEnde += pos + anzahl - lueckeAnfang;
                lueckeAnfang = pos;
            }
        } else {
            verschiebeLuecke(pos);
        }
        if (!neu.isEmpty()) {
            sichereLuecke(int(neu.size()));
            QChar *p = schreibbar(lueckeAnfang, lueckeAnfang + neu.size());
            std::memcpy(p + lueckeAnfang, neu.data(), size_t(neu.size()) * sizeof(QChar));
            lueckeAnfang += int(neu.size());
        }
        verkleinereLuecke();

        // Line index: lines after `zeile` are pending the step's shift.
        setzeStufe(zeile);
        std::vector<int> neueAnfaenge;
        findeZeilenAnfaenge(neu, pos, neueAnfaenge);
        const int neuUmbrueche = int(neueAnfaenge.size());
        if (wegUmbrueche > 0 || neuUmbrueche > 0) {
            auto ab = anfaenge.begin() + zeile + 1;
            if (neuUmbrueche == wegUmbrueche) {
                std::copy(neueAnfaenge.begin(), neueAnfaenge.end(), ab);
            } else {
                ab = anfaenge.erase(ab, ab + wegUmbrueche);
                anfaenge.insert(ab, neueAnfaenge.begin(), neueAnfaenge.end());
            }
            ersetzeMarken(zeile, wegUmbrueche, neuMarken, neuUmbrueche);
        }
        stufe = zeile + neuUmbrueche;
        stufenVersatz += int(neu.size()) - anzahl;
        if (stufe >= int(anfaenge.size()) - 1)
            stufenVersatz = 0;
    }

    void ersetzeMarken(int ab, int weg, const Marken &neuMarken, int neuAnzahl)
    {
        const bool neueGesetzt = !neuMarken.empty()
            && std::any_of(neuMarken.begin(), neuMarken.end(), [](std::int8_t m) { return m != -1; });
        if (marken.empty() && !neueGesetzt)
            return;
        if (marken.empty())   // the marks take shape: all others are -1
            marken.assign(anfaenge.size() - 1 - size_t(neuAnzahl) + size_t(weg), std::int8_t(-1));
        auto it = marken.erase(marken.begin() + ab, marken.begin() + ab + weg);
        if (neueGesetzt && int(neuMarken.size()) == neuAnzahl)
            marken.insert(it, neuMarken.begin(), neuMarken.end());
        else
            marken.insert(it, size_t(neuAnzahl), std::int8_t(-1));
    }

    // Replaces the ranges at pos(i), each altLaenge long, with neu(i), each
    // neuLaenge long, in one pass, as one change of the span from the first
    // to the last range. neuMarken: marks of the new breaks in order (empty:
    // -1). The old texts go to entferntText (each altLaenge long), the
    // marks of their breaks to entferntMarken. Returns the span as changed.
    template<class Pos, class Neu>
    std::pair<int, int> ersetzeVieleRoh(int anzahl, Pos pos, int altLaenge, int neuLaenge, Neu neu,
                                        const Marken &neuMarken, QString *entferntText, Marken *entferntMarken)
    {
        const int anfangSpanne = pos(0);
        const int endeSpanne = pos(anzahl - 1) + altLaenge;
        const int spanne = endeSpanne - anfangSpanne;
        const QStringView alt = stueck(anfangSpanne, spanne);

        const bool mitMarken = !marken.empty() || !neuMarken.empty();
        Marken alteMarken;
        if (mitMarken && !marken.empty()) {
            const int z = zeileVon(anfangSpanne);
            const int bis = zeileVon(endeSpanne);
            alteMarken.assign(marken.begin() + z, marken.begin() + bis);
        }
        Marken neueSpannenMarken;
        qsizetype alteMarke = 0;
        qsizetype neueMarke = 0;
        if (entferntMarken)
            entferntMarken->clear();

        QString neuerText;
        neuerText.reserve(qsizetype(spanne) + qsizetype(anzahl) * (neuLaenge - altLaenge));
        grosseSeitenFuer(neuerText.constData(), size_t(neuerText.capacity()) * sizeof(QChar));
        if (entferntText) {
            entferntText->clear();
            entferntText->reserve(qsizetype(anzahl) * altLaenge);
        }
        int hier = anfangSpanne;
        for (int i = 0; i < anzahl; ++i) {
            const int p = pos(i);
            const QStringView bleibt = alt.sliced(hier - anfangSpanne, p - hier);
            const QStringView weg = alt.sliced(p - anfangSpanne, altLaenge);
            const QStringView dafuer = neu(i);
            neuerText.append(bleibt);
            neuerText.append(dafuer);
            if (entferntText)
                entferntText->append(weg);
            if (mitMarken) {
                const int b = zaehleUmbrueche(bleibt);
                haengeMarkenAn(neueSpannenMarken, alteMarken, alteMarke, b);
                alteMarke += b;
                const int w = zaehleUmbrueche(weg);
                if (entferntMarken && !alteMarken.empty())
                    haengeMarkenAn(*entferntMarken, alteMarken, alteMarke, w);
                alteMarke += w;
                const int d = zaehleUmbrueche(dafuer);
                haengeMarkenAn(neueSpannenMarken, neuMarken, neueMarke, d);
                neueMarke += d;
            }
            hier = p + altLaenge;
        }
        ersetzeRoh(anfangSpanne, spanne, neuerText, neueSpannenMarken, nullptr);
        return {anfangSpanne, int(neuerText.size())};
    }

    void leereVerlauf()
    {
        const bool war = geaendert();
        eintraege.clear();
        index = 0;
        sauber = war ? -1 : 0;
        gruppeOffen = false;
        verschmelzenOffen = false;
    }

    // Files a new change: into the open group, merged, or as a new entry.
    void merke(Schritt &&s)
    {
        if (!rueckgaengigAn) {
            sauber = -1;
            return;
        }
        if (gruppeOffen && index > 0 && index == int(eintraege.size())) {
            eintraege.back().push_back(std::move(s));
            return;
        }
        eintraege.resize(size_t(index));
        if (sauber > index)
            sauber = -1;
        verschmelzenOffen = gruppenTiefe == 0 && s.verschmelzung != Schritt::Verschmelzung::Keine;
        eintraege.push_back(Eintrag{});
        eintraege.back().push_back(std::move(s));
        ++index;
        gruppeOffen = gruppenTiefe > 0;
    }

    // The last step, when the next typed character or deletion may join it.
    Schritt *verschmelzbar()
    {
        if (!rueckgaengigAn || !verschmelzenOffen || gruppenTiefe > 0 || index == 0
            || index != int(eintraege.size()) || sauber == index || eintraege.back().size() != 1)
            return nullptr;
        return &eintraege.back().front();
    }

    // False when a slot changed the history while an entry was being
    // undone or redone (the rest of that entry is then left alone).
    bool unveraendert(size_t nr, size_t schritte) const
    {
        return nr < eintraege.size() && eintraege[nr].size() == schritte;
    }

    // Undoes (rueck) or redoes one step; grows `bereich` to hold what the
    // step left changed.
    void wende(Schritt &s, bool rueck, int &a, int &b, TextPuffer *q)
    {
        int start;
        int weg;
        int neu;
        if (s.art == Schritt::Art::Einfach) {
            if (rueck) {
                ersetzeRoh(s.pos, int(s.eingefuegt.size()), s.entfernt, s.entferntMarken, &s.eingefuegtMarken);
                neu = int(s.entfernt.size());
                weg = int(s.eingefuegt.size());
            } else {
                ersetzeRoh(s.pos, int(s.entfernt.size()), s.eingefuegt, s.eingefuegtMarken, &s.entferntMarken);
                neu = int(s.eingefuegt.size());
                weg = int(s.entfernt.size());
            }
            start = s.pos;
        } else {
            const int n = int(s.starts.size());
            const int ersatz = int(s.eingefuegt.size());
            const int diff = ersatz - s.altLaenge;
            std::pair<int, int> spanne;
            if (rueck) {
                spanne = ersetzeVieleRoh(
                    n, [&](int i) { return s.starts[size_t(i)] + i * diff; }, ersatz, s.altLaenge,
                    [&](int i) { return QStringView(s.entfernt).sliced(qsizetype(i) * s.altLaenge, s.altLaenge); },
                    s.entferntMarken, nullptr, &s.eingefuegtMarken);
            } else {
                spanne = ersetzeVieleRoh(
                    n, [&](int i) { return s.starts[size_t(i)]; }, s.altLaenge, ersatz,
                    [&](int) { return QStringView(s.eingefuegt); }, s.eingefuegtMarken, nullptr, &s.entferntMarken);
            }
            start = spanne.first;
            neu = spanne.second;
            weg = spanne.second - n * (rueck ? -diff : diff);
        }
        // Earlier reported range moves with this change.
        if (a >= 0) {
            if (a >= start + weg) {
                a += neu - weg;
                b += neu - weg;
            } else if (b > start) {
                a = std::min(a, start);
                b = std::max(b + neu - weg, start + neu);
            }
            a = std::min(a, start);
            b = std::max(b, start + neu);
        } else {
            a = start;
            b = start + neu;
        }
        emit q->geaendert(start, weg, neu);
    }
};

TextPuffer::TextPuffer(QObject *parent) : QObject(parent), d(new Daten) {}
TextPuffer::~TextPuffer()
{
    d->loeseAbzuege();
    delete d;
}

// --- Content -------------------------------------------------------------

int TextPuffer::laenge() const { return d->laenge(); }
int TextPuffer::zeilenAnzahl() const { return int(d->anfaenge.size()); }

int TextPuffer::zeileVon(int pos) const
{
    return d->zeileVon(std::clamp(pos, 0, d->laenge()));
}

int TextPuffer::zeilenAnfang(int zeile) const
{
    return d->anfang(std::clamp(zeile, 0, zeilenAnzahl() - 1));
}

int TextPuffer::zeilenLaenge(int zeile) const
{
    zeile = std::clamp(zeile, 0, zeilenAnzahl() - 1);
    const int ende = zeile + 1 < zeilenAnzahl() ? d->anfang(zeile + 1) - 1 : d->laenge();
    return ende - d->anfang(zeile);
}

QChar TextPuffer::zeichen(int pos) const
{
    return pos >= 0 && pos < d->laenge() ? d->at(pos) : QChar();
}

QString TextPuffer::abschnitt(int pos, int anzahl) const
{
    pos = std::clamp(pos, 0, d->laenge());
    anzahl = std::clamp(anzahl, 0, d->laenge() - pos);
    return d->abschnitt(pos, anzahl);
}

QString TextPuffer::text() const
{
    if (d->lueckenLaenge() == 0)
        return d->puffer;   // shared until either side changes
    return d->abschnitt(0, d->laenge());
}

QStringView TextPuffer::ganzerText() { return d->ganzerText(); }

QStringView TextPuffer::stueck(int pos, int anzahl)
{
    pos = std::clamp(pos, 0, d->laenge());
    anzahl = std::clamp(anzahl, 0, d->laenge() - pos);
    return d->stueck(pos, anzahl);
}

QStringView TextPuffer::zeile(int zeile)
{
    zeile = std::clamp(zeile, 0, zeilenAnzahl() - 1);
    return d->stueck(d->anfang(zeile), zeilenLaenge(zeile));
}

void TextPuffer::setzeText(QString text)
{
    const int alt = d->laenge();
    const bool warGeaendert = d->geaendert();
    d->loeseAbzuege();
    d->puffer = std::move(text);
    d->lueckeAnfang = d->lueckeEnde = int(d->puffer.size());
    d->baueIndex();
    Marken().swap(d->marken);
    d->eintraege.clear();
    d->index = 0;
    d->sauber = 0;
    d->gruppeOffen = false;
    d->verschmelzenOffen = false;
    emit geaendert(0, alt, d->laenge());
    if (warGeaendert)
        emit geaendertStatus(false);
}

void TextPuffer::leere() { setzeText(QString()); }

// --- Changes ---------------------------------------------------------------

void TextPuffer::ersetze(int pos, int anzahl, QStringView einfuegen)
{
    pos = std::clamp(pos, 0, d->laenge());
    anzahl = std::clamp(anzahl, 0, d->laenge() - pos);
    if (anzahl == 0 && einfuegen.isEmpty())
        return;
    // A view into this buffer (a line handed out by zeile()) would change
    // under the gap's moves: take a copy first.
    QString kopie;
    if (d->zeigtHinein(einfuegen)) {
        kopie = einfuegen.toString();
        einfuegen = kopie;
    }
    const bool vorher = d->geaendert();
    using V = Schritt::Verschmelzung;

    bool verschmolzen = false;
    if (Schritt *s = d->verschmelzbar(); s && s->art == Schritt::Art::Einfach) {
        const bool tippen = anzahl == 0 && istEinZeichen(einfuegen);
        const bool loeschen = einfuegen.isEmpty() && anzahl <= laengstesZeichen && istEinZeichen(d->abschnitt(pos, anzahl));
        if (tippen && s->verschmelzung == V::Tippen && pos == s->pos + s->eingefuegt.size()) {
            d->ersetzeRoh(pos, 0, einfuegen, {}, nullptr);
            s->eingefuegt.append(einfuegen);
            verschmolzen = true;
        } else if (loeschen && s->eingefuegt.isEmpty()
                   && (s->verschmelzung == V::Loeschen || s->verschmelzung == V::Rueckwaerts)
                   && pos + anzahl == s->pos) {
            const QString weg = d->abschnitt(pos, anzahl);
            Marken wegMarken;
            d->ersetzeRoh(pos, anzahl, {}, {}, &wegMarken);
            s->entfernt.prepend(weg);
            s->entferntMarken.insert(s->entferntMarken.begin(), wegMarken.begin(), wegMarken.end());
            s->pos = pos;
            s->verschmelzung = V::Rueckwaerts;
            verschmolzen = true;
        } else if (loeschen && s->eingefuegt.isEmpty()
                   && (s->verschmelzung == V::Loeschen || s->verschmelzung == V::Vorwaerts) && pos == s->pos) {
            const QString weg = d->abschnitt(pos, anzahl);
            Marken wegMarken;
            d->ersetzeRoh(pos, anzahl, {}, {}, &wegMarken);
            s->entfernt.append(weg);
            s->entferntMarken.insert(s->entferntMarken.end(), wegMarken.begin(), wegMarken.end());
            s->verschmelzung = V::Vorwaerts;
            verschmolzen = true;
        }
        // Marks of merged deletions stay consistent only when both parts
        // recorded them the same way.
        if (verschmolzen && !s->entferntMarken.empty()
            && int(s->entferntMarken.size()) != zaehleUmbrueche(s->entfernt)) {
            Marken voll(size_t(zaehleUmbrueche(s->entfernt)), std::int8_t(-1));
            s->entferntMarken = std::move(voll);
        }
    }

    if (!verschmolzen) {
        Schritt s;
        s.pos = pos;
        const bool aufzeichnen = d->rueckgaengigAn;
        if (aufzeichnen) {
            s.entfernt = d->abschnitt(pos, anzahl);
            s.eingefuegt = einfuegen.toString();
            if (istEinZeichen(einfuegen))
                s.verschmelzung = V::Tippen;
            else if (einfuegen.isEmpty() && istEinZeichen(s.entfernt))
                s.verschmelzung = V::Loeschen;
        }
        d->ersetzeRoh(pos, anzahl, einfuegen, {}, aufzeichnen ? &s.entferntMarken : nullptr);
        d->merke(std::move(s));
    }

    emit geaendert(pos, anzahl, int(einfuegen.size()));
    if (d->geaendert() != vorher)
        emit geaendertStatus(d->geaendert());
}

void TextPuffer::ersetzeBereiche(const std::vector<int> &starts, int laenge, QStringView ersatz)
{
    if (laenge < 0)
        return;
    // Only ranges inside the text, ascending and apart, are taken.
    std::vector<int> gueltig;
    gueltig.reserve(starts.size());
    const int n = d->laenge();
    int frei = 0;
    for (int s : starts) {
        if (s < frei || s > n - laenge || (laenge == 0 && !gueltig.empty() && s == gueltig.back()))
            continue;
        gueltig.push_back(s);
        frei = s + laenge;
    }
    if (gueltig.empty() || (laenge == 0 && ersatz.isEmpty()))
        return;
    QString kopie;
    if (d->zeigtHinein(ersatz)) {
        kopie = ersatz.toString();
        ersatz = kopie;
    }
    const bool vorher = d->geaendert();

    Schritt s;
    s.art = Schritt::Art::Bereiche;
    s.altLaenge = laenge;
    const bool aufzeichnen = d->rueckgaengigAn;
    if (aufzeichnen)
        s.eingefuegt = ersatz.toString();
    const auto spanne = d->ersetzeVieleRoh(
        int(gueltig.size()), [&](int i) { return gueltig[size_t(i)]; }, laenge, int(ersatz.size()),
        [&](int) { return ersatz; }, {}, aufzeichnen ? &s.entfernt : nullptr,
        aufzeichnen ? &s.entferntMarken : nullptr);
    const int weg = gueltig.back() + laenge - gueltig.front();
    s.pos = gueltig.front();
    if (aufzeichnen)
        s.starts = std::move(gueltig);
    d->verschmelzenOffen = false;
    d->merke(std::move(s));
    d->verschmelzenOffen = false;

    emit geaendert(spanne.first, weg, spanne.second);
    if (d->geaendert() != vorher)
        emit geaendertStatus(d->geaendert());
}

// --- Undo --------------------------------------------------------------------

void TextPuffer::beginneGruppe()
{
    if (d->gruppenTiefe++ == 0) {
        d->gruppeOffen = false;
        d->verschmelzenOffen = false;
    }
}

void TextPuffer::beendeGruppe()
{
    if (d->gruppenTiefe == 0)
        return;
    if (--d->gruppenTiefe == 0) {
        d->gruppeOffen = false;
        d->verschmelzenOffen = false;
    }
}

void TextPuffer::trenneSchritt() { d->verschmelzenOffen = false; }

bool TextPuffer::kannRueckgaengig() const { return d->index > 0; }

TextPuffer::Bereich TextPuffer::rueckgaengig()
{
    if (d->index == 0)
        return {-1, 0};
    const bool vorher = d->geaendert();
    d->gruppeOffen = false;
    d->verschmelzenOffen = false;
    const size_t nr = size_t(--d->index);
    const size_t schritte = d->eintraege[nr].size();
    int a = -1;
    int b = -1;
    for (size_t k = schritte; k-- > 0 && d->unveraendert(nr, schritte);)
        d->wende(d->eintraege[nr][k], true, a, b, this);
    if (d->geaendert() != vorher)
        emit geaendertStatus(d->geaendert());
    return {a, b - a};
}

bool TextPuffer::kannWiederholen() const { return d->index < int(d->eintraege.size()); }

TextPuffer::Bereich TextPuffer::wiederholen()
{
    if (!kannWiederholen())
        return {-1, 0};
    const bool vorher = d->geaendert();
    d->gruppeOffen = false;
    d->verschmelzenOffen = false;
    const size_t nr = size_t(d->index++);
    const size_t schritte = d->eintraege[nr].size();
    int a = -1;
    int b = -1;
    for (size_t k = 0; k < schritte && d->unveraendert(nr, schritte); ++k)
        d->wende(d->eintraege[nr][k], false, a, b, this);
    if (d->geaendert() != vorher)
        emit geaendertStatus(d->geaendert());
    return {a, b - a};
}

void TextPuffer::setzeRueckgaengigAn(bool an)
{
    if (!an)
        d->leereVerlauf();
    d->rueckgaengigAn = an;
}

bool TextPuffer::rueckgaengigAn() const { return d->rueckgaengigAn; }

// --- Modified flag -------------------------------------------------------------

bool TextPuffer::istGeaendert() const { return d->geaendert(); }

void TextPuffer::setzeGeaendert(bool geaendert)
{
    const bool vorher = d->geaendert();
    d->sauber = geaendert ? -1 : d->index;
    d->verschmelzenOffen = false;
    d->gruppeOffen = false;     // later changes of an open group are a step of their own
    if (d->geaendert() != vorher)
        emit geaendertStatus(d->geaendert());
}

// --- Line marks ----------------------------------------------------------------

void TextPuffer::setzeZeilenMarken(std::vector<std::int8_t> marken)
{
    if (!marken.empty())
        marken.resize(d->anfaenge.size() - 1, std::int8_t(-1));
    d->marken = std::move(marken);
    d->verschmelzenOffen = false;
}

std::int8_t TextPuffer::zeilenMarke(int zeile) const
{
    return zeile >= 0 && size_t(zeile) < d->marken.size() ? d->marken[size_t(zeile)] : std::int8_t(-1);
}

// --- Snapshot ------------------------------------------------------------------

TextPuffer::Schnappschuss TextPuffer::schnappschuss() const
{
    d->hatAbzuege();
    // A buffer without room in its gap (just loaded or restored) would have
    // to move its storage at the first key press while the snapshot lives,
    // and so copy the whole text: it makes room now, while nothing shares it.
    if (d->lueckenLaenge() < Daten::platzFuerSchnappschuss)
        d->sichereLuecke(Daten::platzFuerSchnappschuss);
    Schnappschuss s;
    s.m_zustand = std::make_shared<Schnappschuss::Zustand>(d->puffer.constData(), d->puffer.size(), d->lueckeAnfang,
                                                           d->lueckeEnde, d->marken, true);
    d->abzuege.push_back(s.m_zustand);
    return s;
}

#include "TextPuffer.h"

#include <algorithm>

// First working state: a plain string with a rebuilt line index. The gap
// buffer and undo history follow.
struct TextPuffer::Daten
{
    QString text;
    std::vector<int> anfaenge{0};
    std::vector<std::int8_t> marken;
    bool geaendert = false;
    bool rueckgaengigAn = true;

    void baueIndex()
    {
        anfaenge.assign(1, 0);
        for (int i = 0; i < text.size(); ++i)
            if (text.at(i) == u'\n')
                anfaenge.push_back(i + 1);
    }
};

TextPuffer::TextPuffer(QObject *parent) : QObject(parent), d(new Daten) {}
TextPuffer::~TextPuffer() { delete d; }

int TextPuffer::laenge() const { return int(d->text.size()); }
int TextPuffer::zeilenAnzahl() const { return int(d->anfaenge.size()); }
int TextPuffer::zeileVon(int pos) const
{
    auto it = std::upper_bound(d->anfaenge.begin(), d->anfaenge.end(), pos);
    return std::max(0, int(it - d->anfaenge.begin()) - 1);
}
int TextPuffer::zeilenAnfang(int zeile) const
{
    zeile = std::clamp(zeile, 0, zeilenAnzahl() - 1);
    return d->anfaenge[size_t(zeile)];
}
int TextPuffer::zeilenLaenge(int zeile) const
{
    zeile = std::clamp(zeile, 0, zeilenAnzahl() - 1);
    const int ende = zeile + 1 < zeilenAnzahl() ? d->anfaenge[size_t(zeile) + 1] - 1 : laenge();
    return ende - d->anfaenge[size_t(zeile)];
}
QChar TextPuffer::zeichen(int pos) const
{
    return pos >= 0 && pos < laenge() ? d->text.at(pos) : QChar();
}
QString TextPuffer::abschnitt(int pos, int anzahl) const
{
    pos = std::clamp(pos, 0, laenge());
    anzahl = std::clamp(anzahl, 0, laenge() - pos);
    return d->text.mid(pos, anzahl);
}
QString TextPuffer::text() const { return d->text; }
QStringView TextPuffer::ganzerText() { return d->text; }
QStringView TextPuffer::zeile(int z)
{
    return QStringView(d->text).mid(zeilenAnfang(z), zeilenLaenge(z));
}

void TextPuffer::setzeText(QString text)
{
    const int alt = laenge();
    d->text = std::move(text);
    d->baueIndex();
    d->marken.clear();
    const bool warGeaendert = d->geaendert;
    d->geaendert = false;
    emit geaendert(0, alt, laenge());
    if (warGeaendert)
        emit geaendertStatus(false);
}
void TextPuffer::leere() { setzeText(QString()); }

void TextPuffer::ersetze(int pos, int anzahl, QStringView einfuegen)
{
    pos = std::clamp(pos, 0, laenge());
    anzahl = std::clamp(anzahl, 0, laenge() - pos);
    d->text.replace(pos, anzahl, einfuegen.toString());
    d->baueIndex();
    d->marken.clear();
    emit geaendert(pos, anzahl, int(einfuegen.size()));
    if (!d->geaendert) {
        d->geaendert = true;
        emit geaendertStatus(true);
    }
}
void TextPuffer::ersetzeBereiche(const std::vector<int> &starts, int laenge, QStringView ersatz)
{
    for (auto it = starts.rbegin(); it != starts.rend(); ++it)
        ersetze(*it, laenge, ersatz);
}

void TextPuffer::beginneGruppe() {}
void TextPuffer::beendeGruppe() {}
void TextPuffer::trenneSchritt() {}
bool TextPuffer::kannRueckgaengig() const { return false; }
TextPuffer::Bereich TextPuffer::rueckgaengig() { return {-1, 0}; }
bool TextPuffer::kannWiederholen() const { return false; }
TextPuffer::Bereich TextPuffer::wiederholen() { return {-1, 0}; }
void TextPuffer::setzeRueckgaengigAn(bool an) { d->rueckgaengigAn = an; }
bool TextPuffer::rueckgaengigAn() const { return d->rueckgaengigAn; }

bool TextPuffer::istGeaendert() const { return d->geaendert; }
void TextPuffer::setzeGeaendert(bool geaendert)
{
    if (d->geaendert == geaendert)
        return;
    d->geaendert = geaendert;
    emit geaendertStatus(geaendert);
}

void TextPuffer::setzeZeilenMarken(std::vector<std::int8_t> marken) { d->marken = std::move(marken); }
std::int8_t TextPuffer::zeilenMarke(int zeile) const
{
    return zeile >= 0 && size_t(zeile) < d->marken.size() ? d->marken[size_t(zeile)] : std::int8_t(-1);
}

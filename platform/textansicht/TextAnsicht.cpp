// TextAnsicht: layout, painting, scrolling, mouse, caret and selection.
#include "TextAnsicht.h"

#include "TextAnsichtZugang.h"
#include "TextPuffer.h"
#include "ZeilenMass.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPaintEvent>

struct TextAnsicht::Daten
{
    TextPuffer puffer;
    std::unique_ptr<ZeichenBreiten> mass;
    AnzeigeZeilen zeilen;
    int anker = 0;
    int position = 0;
    bool umbruch = false;
    bool genau = true;
};

TextAnsicht::TextAnsicht(QWidget *parent)
    : QAbstractScrollArea(parent), d(std::make_unique<Daten>())
{
    d->mass = std::make_unique<ZeichenBreiten>(font());
    d->zeilen.setzeAnzahl(1);
    verbindeZugang(*this);
}

TextAnsicht::~TextAnsicht() = default;

TextPuffer &TextAnsicht::puffer() { return d->puffer; }
const TextPuffer &TextAnsicht::puffer() const { return d->puffer; }

int TextAnsicht::anker() const { return d->anker; }
int TextAnsicht::position() const { return d->position; }
int TextAnsicht::auswahlAnfang() const { return std::min(d->anker, d->position); }
int TextAnsicht::auswahlEnde() const { return std::max(d->anker, d->position); }
bool TextAnsicht::hatAuswahl() const { return d->anker != d->position; }
QString TextAnsicht::auswahlText() const { return d->puffer.abschnitt(auswahlAnfang(), auswahlEnde() - auswahlAnfang()); }

void TextAnsicht::setzeAuswahl(int anker, int position)
{
    d->anker = anker;
    d->position = position;
    emit caretBewegt();
}

void TextAnsicht::waehleAlles() {}
void TextAnsicht::ersetzeAuswahl(QStringView) {}
void TextAnsicht::rueckgaengig() {}
void TextAnsicht::zeigeCaret() {}

void TextAnsicht::setzeUmbruch(bool an) { d->umbruch = an; }
bool TextAnsicht::umbruch() const { return d->umbruch; }
void TextAnsicht::setzeSchrift(const QFont &schrift) { setFont(schrift); }
QFont TextAnsicht::schrift() const { return font(); }

int TextAnsicht::anzeigeZeilenAnzahl() const { return d->zeilen.gesamt(); }
int TextAnsicht::anzeigeZeileVon(int) const { return 0; }
int TextAnsicht::anzeigeZeilenAnfang(int) const { return 0; }
int TextAnsicht::anzeigeZeilenEnde(int) const { return 0; }
bool TextAnsicht::anzeigeZeilenGenau() const { return d->genau; }

QRectF TextAnsicht::zeichenRechteck(int) const { return {}; }
int TextAnsicht::positionBei(QPointF) const { return 0; }
int TextAnsicht::sichtbareZeilen() const { return 1; }

bool TextAnsicht::event(QEvent *e) { return QAbstractScrollArea::event(e); }
void TextAnsicht::paintEvent(QPaintEvent *) {}
void TextAnsicht::resizeEvent(QResizeEvent *e) { QAbstractScrollArea::resizeEvent(e); }
void TextAnsicht::scrollContentsBy(int, int) {}
void TextAnsicht::mousePressEvent(QMouseEvent *) {}
void TextAnsicht::mouseMoveEvent(QMouseEvent *) {}
void TextAnsicht::mouseReleaseEvent(QMouseEvent *) {}
void TextAnsicht::mouseDoubleClickEvent(QMouseEvent *) {}
void TextAnsicht::focusInEvent(QFocusEvent *e) { QAbstractScrollArea::focusInEvent(e); }
void TextAnsicht::focusOutEvent(QFocusEvent *e) { QAbstractScrollArea::focusOutEvent(e); }
void TextAnsicht::changeEvent(QEvent *e) { QAbstractScrollArea::changeEvent(e); }

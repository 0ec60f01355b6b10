// TextAnsicht: the widget side of the plain-page view: caret and selection,
// scrolling, painting, mouse, focus and look. The layout work is in
// TextAnsichtLayout.cpp, keys and input methods in TextAnsichtTasten.cpp.
#include "TextAnsicht.h"

#include "TextAnsichtDaten.h"
#include "TextAnsichtZugang.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace {

// Tab stops every 80 pixels, as in Qt's own text editors.
constexpr qreal tabAbstand = 80.0;

} // namespace

TextAnsicht::TextAnsicht(QWidget *parent)
    : QAbstractScrollArea(parent)
    , d(std::make_unique<Daten>(this))
{
    d->durchlauf = new QTimer(this);
    d->durchlauf->setInterval(0);
    connect(d->durchlauf, &QTimer::timeout, this, [this] {
        if (!d->durchlaufAktiv || d->layoutFaellig) {
            d->durchlauf->stop();
            return;
        }
        // The text line at the top stays there while counts above it change.
        std::pair<int, int> halt{0, 0};
        if (d->umbruch)
            halt = d->zeilen.finde(d->oben());
        const bool fertig = d->durchlaufe(15);
        d->aktualisiereBalken();
        if (d->umbruch)
            verticalScrollBar()->setValue(d->zeilen.davor(halt.first) + halt.second);
        viewport()->update();
        if (fertig) {
            d->durchlauf->stop();
            d->durchlaufAktiv = false;
            if (d->umbruch)
                emit anzeigeZeilenFertig();
        }
    });

    d->blinker = new QTimer(this);
    connect(d->blinker, &QTimer::timeout, this, [this] {
        d->caretAn = !d->caretAn;
        viewport()->update(zeichenRechteck(d->position).toAlignedRect().adjusted(-1, 0, 1, 0));
    });

    // While a drag is beyond the viewport's edge, the selection follows the
    // mouse there and the view scrolls along.
    d->autoRollen = new QTimer(this);
    d->autoRollen->setInterval(50);
    d->folgeMaus = [this] {
        if (d->ziehen == Daten::Ziehen::Nichts) {
            d->autoRollen->stop();
            return;
        }
        const QPoint p = d->letzteMaus;
        const QRect r = viewport()->rect();
        if (!r.contains(p) && !d->umbruch) {
            QScrollBar *h = horizontalScrollBar();
            if (p.x() < r.left())
                h->setValue(h->value() - h->singleStep());
            else if (p.x() > r.right())
                h->setValue(h->value() + h->singleStep());
        }
        const int pos = positionBei(p);
        switch (d->ziehen) {
        case Daten::Ziehen::Woerter: {
            const auto [a, b] = d->wortBei(pos);
            pos < d->ziehVon ? setzeAuswahl(d->ziehBis, a) : setzeAuswahl(d->ziehVon, std::max(b, d->ziehBis));
            break;
        }
        case Daten::Ziehen::Zeilen: {
            const auto [a, b] = d->zeileBei(pos);
            pos < d->ziehVon ? setzeAuswahl(d->ziehBis, a) : setzeAuswahl(d->ziehVon, std::max(b, d->ziehBis));
            break;
        }
        default:
            setzeAuswahl(d->anker, pos);
            break;
        }
    };
    connect(d->autoRollen, &QTimer::timeout, this, [this] { d->folgeMaus(); });

    d->mass = std::make_unique<ZeichenBreiten>(font(), tabAbstand);
    d->laengeAlt = d->puffer.laenge();
    d->zeilenAlt = d->puffer.zeilenAnzahl();
    connect(&d->puffer, &TextPuffer::geaendert, this,
            [this](int pos, int entfernt, int eingefuegt) { d->geaendert(pos, entfernt, eingefuegt); });

    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(20);

    verbindeZugang(*this);
}

TextAnsicht::~TextAnsicht() = default;

TextPuffer &TextAnsicht::puffer() { return d->puffer; }
const TextPuffer &TextAnsicht::puffer() const { return d->puffer; }

// ------------------------------------------------------------ caret and selection

int TextAnsicht::anker() const { return d->anker; }
int TextAnsicht::position() const { return d->position; }
int TextAnsicht::auswahlAnfang() const { return std::min(d->anker, d->position); }
int TextAnsicht::auswahlEnde() const { return std::max(d->anker, d->position); }
bool TextAnsicht::hatAuswahl() const { return d->anker != d->position; }

QString TextAnsicht::auswahlText() const
{
    return d->puffer.abschnitt(auswahlAnfang(), auswahlEnde() - auswahlAnfang());
}

bool TextAnsicht::Daten::waehle(int a, int p)
{
    sichereLayout();
    const int n = puffer.laenge();
    a = std::clamp(a, 0, n);
    p = std::clamp(p, 0, n);
    const bool bewegt = a != anker || p != position;
    anker = a;
    position = p;
    // A moved caret shows at once and blinks from there.
    caretAn = true;
    if (blinker->isActive())
        blinker->start();
    q->viewport()->update();
    return bewegt;
}

void TextAnsicht::setzeAuswahl(int anker, int position)
{
    const bool bewegt = d->waehle(anker, position);
    zeigeCaret();
    if (bewegt)
        emit caretBewegt();
}

void TextAnsicht::waehleAlles()
{
    // The view stays where it is, as in common editors: selecting all is
    // no reason to jump to the end of a long text.
    if (d->waehle(0, d->puffer.laenge()))
        emit caretBewegt();
}

void TextAnsicht::ersetzeAuswahl(QStringView text)
{
    const int anfang = auswahlAnfang();
    d->puffer.beginneGruppe();
    d->puffer.ersetze(anfang, auswahlEnde() - anfang, text);
    d->puffer.beendeGruppe();
    const int hinten = anfang + int(text.size());
    m_wunschX = -1;
    setzeAuswahl(hinten, hinten);
}

void TextAnsicht::rueckgaengig()
{
    const TextPuffer::Bereich b = d->puffer.rueckgaengig();
    if (b.start < 0)
        return;
    m_wunschX = -1;
    setzeCaret(b.start + b.laenge);
}

void TextAnsicht::zeigeCaret()
{
    d->sichereLayout();
    QScrollBar *v = verticalScrollBar();
    const int zeile = d->anzeigeZeileVon(d->position);
    const int oben = d->oben();
    const int sichtbar = d->sichtbar();
    if (zeile < oben)
        v->setValue(zeile);
    else if (zeile >= oben + sichtbar)
        v->setValue(zeile - sichtbar + 1);
    if (d->umbruch)
        return;
    const qreal x = d->xVon(d->position);
    if (x + 1 > d->breiteste) {
        // The widths of long lines are known only roughly after an edit:
        // the caret beyond the widest line widens the scroll range.
        d->breiteste = x + 1;
        d->aktualisiereBalken();
    }
    QScrollBar *h = horizontalScrollBar();
    const qreal breite = viewport()->width() - 2 * Daten::rand - 1;
    if (x < h->value())
        h->setValue(int(std::floor(x)));
    else if (x > h->value() + breite)
        h->setValue(int(std::ceil(x - breite)));
}

// ------------------------------------------------------------ look

void TextAnsicht::setzeUmbruch(bool an)
{
    if (an == d->umbruch)
        return;
    d->sichereLayout();
    const QRect caret = zeichenRechteck(d->position).toAlignedRect();
    const bool caretSichtbar = viewport()->rect().intersects(caret);
    d->planeLayout();
    d->umbruch = an;
    d->sichereLayout();
    if (caretSichtbar)
        zeigeCaret();
}

bool TextAnsicht::umbruch() const { return d->umbruch; }

void TextAnsicht::setzeSchrift(const QFont &schrift)
{
    setFont(schrift);       // the FontChange that follows lays out anew
}

QFont TextAnsicht::schrift() const { return font(); }

// ------------------------------------------------------------ display lines

int TextAnsicht::anzeigeZeilenAnzahl() const
{
    d->sichereLayout();
    return d->anzeigeZeilen();
}

int TextAnsicht::anzeigeZeileVon(int pos) const
{
    d->sichereLayout();
    return d->anzeigeZeileVon(pos);
}

int TextAnsicht::anzeigeZeilenAnfang(int anzeigeZeile) const
{
    d->sichereLayout();
    if (anzeigeZeile < 0 || anzeigeZeile >= d->anzeigeZeilen())
        return -1;
    return d->stueck(anzeigeZeile, false).anfang;
}

int TextAnsicht::anzeigeZeilenEnde(int anzeigeZeile) const
{
    d->sichereLayout();
    if (anzeigeZeile < 0 || anzeigeZeile >= d->anzeigeZeilen())
        return -1;
    return d->stueck(anzeigeZeile, false).ende;
}

bool TextAnsicht::anzeigeZeilenGenau() const
{
    d->sichereLayout();
    return d->genau;
}

// ------------------------------------------------------------ geometry

QRectF TextAnsicht::zeichenRechteck(int pos) const
{
    d->sichereLayout();
    pos = std::clamp(pos, 0, d->puffer.laenge());
    const qreal h = d->zeilenHoehe();
    const int zeile = d->anzeigeZeileVon(pos);
    const qreal y = Daten::rand + (zeile - d->oben()) * h;
    const qreal x = Daten::rand - horizontalScrollBar()->value() + d->xVon(pos);
    return QRectF(x, y, 1, h);
}

int TextAnsicht::positionBei(QPointF punkt) const
{
    d->sichereLayout();
    const qreal h = d->zeilenHoehe();
    const qreal stufe = std::floor((punkt.y() - Daten::rand) / h);
    const qreal zeile = std::clamp<qreal>(d->oben() + stufe, 0, d->anzeigeZeilen() - 1);
    const qreal x = punkt.x() - Daten::rand + horizontalScrollBar()->value();
    return d->positionIn(int(zeile), x);
}

int TextAnsicht::sichtbareZeilen() const
{
    return d->sichtbar();
}

// ------------------------------------------------------------ events

bool TextAnsicht::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto *taste = static_cast<QKeyEvent *>(e);
        if (istEigeneTaste(taste)) {
            taste->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

bool TextAnsicht::focusNextPrevChild(bool)
{
    return false;
}

void TextAnsicht::paintEvent(QPaintEvent *e)
{
    d->sichereLayout();
    QPainter p(viewport());
    const QPalette::ColorGroup gruppe = !isEnabled() ? QPalette::Disabled
                                        : isActiveWindow() ? QPalette::Active
                                                           : QPalette::Inactive;
    const QPalette &farben = palette();
    p.fillRect(e->rect(), farben.brush(gruppe, QPalette::Base));
    p.setPen(farben.color(gruppe, QPalette::Text));
    QTextCharFormat auswahlFormat;
    auswahlFormat.setBackground(farben.brush(gruppe, QPalette::Highlight));
    auswahlFormat.setForeground(farben.brush(gruppe, QPalette::HighlightedText));

    const qreal h = d->zeilenHoehe();
    const int oben = d->oben();
    const int gesamtVorher = d->anzeigeZeilen();
    const int hs = horizontalScrollBar()->value();
    const int auswahlA = auswahlAnfang();
    const int auswahlE = auswahlEnde();
    const bool caretZeigen = hasFocus() && d->caretAn;
    for (int zeile = oben;; ++zeile) {
        const qreal y = Daten::rand + (zeile - oben) * h;
        if (zeile >= d->anzeigeZeilen() || y > e->rect().bottom() + 1)
            break;
        if (y + h < e->rect().top())
            continue;
        const Daten::Stueck s = d->stueck(zeile);
        const auto layout = d->layout(s);
        if (layout->lineCount() == 0)
            continue;
        const QTextLine linie = layout->lineAt(0);
        QList<QTextLayout::FormatRange> auswahl;
        if (auswahlA < s.bis && auswahlE > s.von) {
            const int a = std::max(auswahlA, s.von);
            auswahl.append({a - s.von, std::min(auswahlE, s.bis) - a, auswahlFormat});
        }
        const QPointF ursprung(Daten::rand - hs + s.x0, y);
        layout->draw(&p, ursprung, auswahl);
        // A selected line break shows as a space-wide mark behind the line.
        if (s.letzteDerZeile && s.bis == s.zeilenEnde && auswahlA <= s.zeilenEnde && auswahlE > s.zeilenEnde) {
            const qreal x = ursprung.x() + linie.naturalTextWidth();
            p.fillRect(QRectF(x, y, d->mass->breite(U' '), h), auswahlFormat.background());
        }
        const int c = d->position;
        const bool aufZeile = (c >= s.anfang && c < s.ende) || (c == s.ende && s.letzteDerZeile);
        if (caretZeigen && aufZeile && c >= s.von && c <= s.bis) {
            const qreal x = ursprung.x() + linie.cursorToX(c - s.von);
            p.fillRect(QRectF(std::round(x), y, 1, h), farben.brush(gruppe, QPalette::Text));
        }
    }
    // Lines measured for the first time while painting may have corrected
    // the estimated count.
    if (d->anzeigeZeilen() != gesamtVorher)
        d->aktualisiereBalken();
}

void TextAnsicht::resizeEvent(QResizeEvent *e)
{
    // Called for the viewport's resizes too (a scroll bar that comes or
    // goes), as QAbstractScrollArea passes them on.
    QAbstractScrollArea::resizeEvent(e);
    d->groesseGeaendert();
}

void TextAnsicht::scrollContentsBy(int, int)
{
    // Everything is painted from the scroll bars' values.
    viewport()->update();
}

void TextAnsicht::mousePressEvent(QMouseEvent *e)
{
    const QPoint punkt = e->position().toPoint();
    if (e->button() == Qt::MiddleButton) {
        // Pasting the X11 primary selection where the middle button is pressed.
        QClipboard *ablage = QGuiApplication::clipboard();
        if (ablage->supportsSelection()) {
            const QString text = ablage->text(QClipboard::Selection);
            if (!text.isEmpty()) {
                setzeCaret(positionBei(punkt));
                ersetzeAuswahl(text);
            }
        }
        e->accept();
        return;
    }
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    e->accept();
    m_wunschX = -1;
    d->letzteMaus = punkt;
    const int pos = positionBei(punkt);
    const bool dreifach = d->seitDoppelklick.isValid()
                          && d->seitDoppelklick.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()
                          && (punkt - d->doppelklickPunkt).manhattanLength() <= QApplication::startDragDistance();
    d->seitDoppelklick.invalidate();
    if (dreifach) {
        const auto [a, b] = d->zeileBei(pos);
        d->ziehen = Daten::Ziehen::Zeilen;
        d->ziehVon = a;
        d->ziehBis = b;
        setzeAuswahl(a, b);
    } else {
        d->ziehen = Daten::Ziehen::Zeichen;
        setzeAuswahl(e->modifiers() & Qt::ShiftModifier ? d->anker : pos, pos);
    }
}

void TextAnsicht::mouseMoveEvent(QMouseEvent *e)
{
    if (d->ziehen == Daten::Ziehen::Nichts || !(e->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(e);
        return;
    }
    e->accept();
    d->letzteMaus = e->position().toPoint();
    d->folgeMaus();
    if (viewport()->rect().contains(d->letzteMaus))
        d->autoRollen->stop();
    else if (!d->autoRollen->isActive())
        d->autoRollen->start();
}

void TextAnsicht::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || d->ziehen == Daten::Ziehen::Nichts) {
        QAbstractScrollArea::mouseReleaseEvent(e);
        return;
    }
    e->accept();
    d->ziehen = Daten::Ziehen::Nichts;
    d->autoRollen->stop();
    QClipboard *ablage = QGuiApplication::clipboard();
    if (hatAuswahl() && ablage->supportsSelection())
        ablage->setText(auswahlText(), QClipboard::Selection);
}

void TextAnsicht::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(e);
        return;
    }
    e->accept();
    const QPoint punkt = e->position().toPoint();
    const auto [a, b] = d->wortBei(positionBei(punkt));
    d->ziehen = Daten::Ziehen::Woerter;
    d->ziehVon = a;
    d->ziehBis = b;
    d->letzteMaus = punkt;
    d->seitDoppelklick.start();
    d->doppelklickPunkt = punkt;
    setzeAuswahl(a, b);
}

void TextAnsicht::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    d->caretAn = true;
    const int blinken = QGuiApplication::styleHints()->cursorFlashTime();
    if (blinken >= 2)
        d->blinker->start(blinken / 2);
    viewport()->update();
}

void TextAnsicht::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    d->blinker->stop();
    d->caretAn = false;
    viewport()->update();
}

void TextAnsicht::changeEvent(QEvent *e)
{
    QAbstractScrollArea::changeEvent(e);
    switch (e->type()) {
    case QEvent::FontChange:
        d->planeLayout();
        d->mass = std::make_unique<ZeichenBreiten>(font(), tabAbstand);
        d->breitenGueltig = false;
        d->sichereLayout();
        break;
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
        viewport()->update();
        break;
    default:
        break;
    }
}

// TextAnsicht: keyboard, input methods and clipboard.
//
// Every key works on the caret's neighbourhood only: characters are read one
// at a time from the puffer and lines are found through the view's
// display-line API, so a key press at the end of a document of a hundred
// megabytes costs the same as in an empty page.
#include "TextAnsicht.h"

#include "Graphem.h"

#include "TextPuffer.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace {

// --- Characters ------------------------------------------------------------

// The code point that starts at pos (a surrogate pair read whole); its length
// in UTF-16 units goes to laenge. 0 with laenge 0 outside the text.
char32_t zeichenAb(const TextPuffer &p, int pos, int *laenge)
{
    const QChar c = p.zeichen(pos);
    if (pos < 0 || pos >= p.laenge()) {
        *laenge = 0;
        return 0;
    }
    if (c.isHighSurrogate()) {
        const QChar n = p.zeichen(pos + 1);
        if (n.isLowSurrogate()) {
            *laenge = 2;
            return QChar::surrogateToUcs4(c, n);
        }
    }
    *laenge = 1;
    return c.unicode();
}

// The code point that ends at pos.
char32_t zeichenVor(const TextPuffer &p, int pos, int *laenge)
{
    if (pos <= 0 || pos > p.laenge()) {
        *laenge = 0;
        return 0;
    }
    const QChar c = p.zeichen(pos - 1);
    if (c.isLowSurrogate() && pos >= 2) {
        const QChar v = p.zeichen(pos - 2);
        if (v.isHighSurrogate()) {
            *laenge = 2;
            return QChar::surrogateToUcs4(v, c);
        }
    }
    *laenge = 1;
    return c.unicode();
}

// Caret steps go over a whole character as the user sees it (a letter with
// its combining marks, an emoji sequence), so the caret never stands inside
// one; a line break is one step.
int naechsteStelle(const TextPuffer &p, int pos)
{
    return graphemEnde([&p](int von, int anzahl) { return p.abschnitt(von, anzahl); }, p.laenge(), pos);
}

int vorigeStelle(const TextPuffer &p, int pos)
{
    return graphemAnfang([&p](int von, int anzahl) { return p.abschnitt(von, anzahl); }, p.laenge(), pos);
}

// --- Words ----------------------------------------------------------------

// A word is a run of letters, digits, marks and '_' (so "Grüße" and
// "Maß_2" are one word each); runs of other visible characters count as a
// word of their own, as in most editors; spaces and tabs only separate.
enum class Art { Leer, Wort, Zeichen, Umbruch, Ende };

Art artVon(char32_t c)
{
    if (c == u'\n')
        return Art::Umbruch;
    if (c == u'_' || QChar::isLetterOrNumber(c) || QChar::isMark(c))
        return Art::Wort;
    if (QChar::isSpace(c))
        return Art::Leer;
    return Art::Zeichen;
}

Art artAb(const TextPuffer &p, int pos, int *l)
{
    const char32_t c = zeichenAb(p, pos, l);
    return *l ? artVon(c) : Art::Ende;
}

Art artVor(const TextPuffer &p, int pos, int *l)
{
    const char32_t c = zeichenVor(p, pos, l);
    return *l ? artVon(c) : Art::Ende;
}

// Start of the next word: over the rest of this word (or run of signs) and
// the blanks after it. A line end is a stop of its own.
int naechstesWort(const TextPuffer &p, int pos)
{
    int l = 0;
    Art a = artAb(p, pos, &l);
    if (a == Art::Ende)
        return pos;
    if (a == Art::Umbruch) {
        pos += l;
    } else if (a != Art::Leer) {
        const Art lauf = a;
        while ((a = artAb(p, pos, &l)) == lauf)
            pos += l;
    }
    while (artAb(p, pos, &l) == Art::Leer)
        pos += l;
    return pos;
}

// Start of this word or of the one before: back over blanks, then over one
// word (or run of signs). From a line's start it goes to the end of the line
// before; blanks at a line's start lead to that start.
int vorigesWort(const TextPuffer &p, int pos)
{
    int l = 0;
    const int von = pos;
    while (artVor(p, pos, &l) == Art::Leer)
        pos -= l;
    const Art a = artVor(p, pos, &l);
    if (a == Art::Ende)
        return pos;
    if (a == Art::Umbruch)
        return pos == von ? pos - l : pos;
    while (artVor(p, pos, &l) == a)
        pos -= l;
    return pos;
}

// Removes the control characters a key event's text may carry (the
// keyboard's Escape, Backspace and the like); what is left is typed.
QString druckbarerText(const QString &text)
{
    QString ergebnis;
    ergebnis.reserve(text.size());
    for (QChar c : text)
        if (c.category() != QChar::Other_Control)
            ergebnis.append(c);
    return ergebnis;
}

// The modifiers that matter for a shortcut: the keypad and the AltGr level
// switch only say where a character came from.
Qt::KeyboardModifiers wesentlicheModifier(const QKeyEvent *e)
{
    return e->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
}

// Whether the key event types its text. Ctrl and Ctrl+Shift are commands;
// Ctrl+Alt is AltGr on some keyboards and types.
bool tipptText(const QKeyEvent *e)
{
    const Qt::KeyboardModifiers m = wesentlicheModifier(e);
    const bool strg = m & Qt::ControlModifier;
    const bool alt = m & Qt::AltModifier;
    if ((strg && !alt) || (m & Qt::MetaModifier))
        return false;
    return !druckbarerText(e->text()).isEmpty();
}

bool istZeilenTaste(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// Plain or with Shift only (Shift+Backspace deletes like Backspace, as in
// other editors).
bool ohneBefehlsTaste(const QKeyEvent *e)
{
    return !(wesentlicheModifier(e) & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The moves a key can make; each also exists as a selecting form.
enum class Zug { Keiner, ZeichenVor, ZeichenZurueck, WortVor, WortZurueck, ZeilenAnfang, ZeilenEnde,
                 TextAnfang, TextEnde, ZeileAb, ZeileAuf, SeiteAb, SeiteAuf };

struct ZugTaste
{
    QKeySequence::StandardKey bewegen;
    QKeySequence::StandardKey waehlen;
    Zug zug;
};

constexpr ZugTaste zugTasten[] = {
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Zug::ZeichenVor},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Zug::ZeichenZurueck},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Zug::WortVor},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Zug::WortZurueck},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Zug::ZeilenAnfang},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Zug::ZeilenEnde},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Zug::TextAnfang},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Zug::TextEnde},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Zug::ZeileAb},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Zug::ZeileAuf},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Zug::SeiteAb},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Zug::SeiteAuf},
};

// Finds the move a key asks for; waehlen tells whether it extends the
// selection.
Zug zugFuer(QKeyEvent *e, bool *waehlen)
{
    for (const ZugTaste &t : zugTasten) {
        if (e->matches(t.bewegen)) {
            *waehlen = false;
            return t.zug;
        }
        if (e->matches(t.waehlen)) {
            *waehlen = true;
            return t.zug;
        }
    }
    return Zug::Keiner;
}

bool istVertikal(Zug z)
{
    return z == Zug::ZeileAb || z == Zug::ZeileAuf || z == Zug::SeiteAb || z == Zug::SeiteAuf;
}

// Where the caret stood after the last vertical move, kept beside the
// remembered column.
constexpr char wunschStelle[] = "_pagolin_wunschStelle";

// Line breaks of pasted or committed text become the page's '\n'.
QString mitZeilenumbruechen(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Characters of the current line that input methods see around the caret:
// the whole line when it is short, else a window of this many characters on
// either side, so a line of megabytes is never copied for a query.
constexpr int imFenster = 512;

// A pre-edit string the input method has shown but not yet committed. It
// lives beside the view while a composition runs: when the view loses the
// focus or the mouse moves the caret, the input method is asked to commit
// first, and what it leaves uncommitted is typed by the view, so a composed
// word is never lost.
class VorEingabe : public QObject
{
public:
    explicit VorEingabe(TextAnsicht &ansicht) : QObject(&ansicht), m_ansicht(ansicht)
    {
        setObjectName(QStringLiteral("pagolin_voreingabe"));
        ansicht.installEventFilter(this);
        ansicht.viewport()->installEventFilter(this);
    }

    QString text;

    static VorEingabe *von(const TextAnsicht &ansicht)
    {
        return ansicht.findChild<VorEingabe *>(QStringLiteral("pagolin_voreingabe"), Qt::FindDirectChildrenOnly);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (text.isEmpty())
            return false;
        if (e->type() == QEvent::FocusOut || e->type() == QEvent::MouseButtonPress) {
            // A click keeps the focus here: the input method's commit comes
            // back to this view. When the focus goes, Qt has already asked
            // for the commit while the view still had the focus; asking
            // again now would send it to the new focus widget.
            if (e->type() == QEvent::MouseButtonPress)
                QGuiApplication::inputMethod()->commit();
            if (!text.isEmpty()) {
                const QString rest = std::exchange(text, QString());
                m_ansicht.ersetzeAuswahl(rest);
                QGuiApplication::inputMethod()->reset();
            }
        }
        return false;
    }

private:
    TextAnsicht &m_ansicht;
};

} // namespace

// --- Keys ------------------------------------------------------------------

void TextAnsicht::keyPressEvent(QKeyEvent *e)
{
    if (bearbeiteTaste(e)) {
        e->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

bool TextAnsicht::istEigeneTaste(QKeyEvent *e) const
{
    // Clipboard, undo and select-all keys are the window's commands where it
    // has them (they act on the whole text when nothing is selected); the
    // view only takes them when no shortcut claims them.
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Paste)
        || e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) || e->matches(QKeySequence::SelectAll))
        return false;
    bool waehlen = false;
    if (zugFuer(e, &waehlen) != Zug::Keiner)
        return true;
    if (e->matches(QKeySequence::DeleteStartOfWord) || e->matches(QKeySequence::DeleteEndOfWord))
        return true;
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        return ohneBefehlsTaste(e);
    default:
        break;
    }
    // Typed characters, but not Alt+letter: those open the menus.
    const Qt::KeyboardModifiers m = wesentlicheModifier(e);
    if ((m & Qt::AltModifier) && !(m & Qt::ControlModifier))
        return false;
    return tipptText(e);
}

bool TextAnsicht::bearbeiteTaste(QKeyEvent *e)
{
    TextPuffer &p = puffer();

    bool waehlen = false;
    const Zug zug = zugFuer(e, &waehlen);
    if (zug != Zug::Keiner) {
        const int von = position();
        int nach = von;
        qreal wunsch = -1;
        int seitenReihe = -1;       // screen row of the caret before a page move
        // Without Shift, a horizontal move collapses a selection to its
        // side instead of moving on from the caret.
        if (!waehlen && hatAuswahl() && (zug == Zug::ZeichenVor || zug == Zug::ZeichenZurueck)) {
            nach = zug == Zug::ZeichenVor ? auswahlEnde() : auswahlAnfang();
            setzeAuswahl(nach, nach);     // scrolls the caret into view
            p.trenneSchritt();
            m_wunschX = -1;
            return true;
        }
        switch (zug) {
        case Zug::ZeichenVor:
            nach = naechsteStelle(p, von);
            break;
        case Zug::ZeichenZurueck:
            nach = vorigeStelle(p, von);
            break;
        case Zug::WortVor:
            nach = naechstesWort(p, von);
            break;
        case Zug::WortZurueck:
            nach = vorigesWort(p, von);
            break;
        case Zug::ZeilenAnfang:
            nach = anzeigeZeilenAnfang(anzeigeZeileVon(von));
            break;
        case Zug::ZeilenEnde: {
            const int zeile = anzeigeZeileVon(von);
            nach = anzeigeZeilenEnde(zeile);
            // A wrapped display line ends where the next one starts; that
            // position shows on the next line, so End stops before the
            // blank the line wrapped at.
            if (zeile + 1 < anzeigeZeilenAnzahl() && anzeigeZeilenAnfang(zeile + 1) == nach
                && nach > anzeigeZeilenAnfang(zeile))
                nach = vorigeStelle(p, nach);
            break;
        }
        case Zug::TextAnfang:
            nach = 0;
            break;
        case Zug::TextEnde:
            nach = p.laenge();
            break;
        case Zug::ZeileAb:
        case Zug::ZeileAuf:
        case Zug::SeiteAb:
        case Zug::SeiteAuf: {
            const int schritt = (zug == Zug::ZeileAb || zug == Zug::ZeileAuf) ? 1 : std::max(1, sichtbareZeilen());
            const bool ab = zug == Zug::ZeileAb || zug == Zug::SeiteAb;
            const int zeile = anzeigeZeileVon(von);
            const int letzte = anzeigeZeilenAnzahl() - 1;
            int ziel = ab ? zeile + schritt : zeile - schritt;
            // A page move stops at the first or last line first; only from
            // there it goes on to the text's start or end.
            if (schritt > 1 && ziel > letzte && zeile < letzte)
                ziel = letzte;
            if (schritt > 1 && ziel < 0 && zeile > 0)
                ziel = 0;
            if (schritt > 1)
                seitenReihe = zeile - verticalScrollBar()->value();
            const QRectF hier = zeichenRechteck(von);
            // The column is kept as a distance from the text's left edge, so
            // horizontal scrolling between two moves does not shift it.
            const qreal links = horizontalScrollBar()->value();
            // The remembered column holds only while the caret is where the
            // last vertical move put it (a find or a program may have moved
            // it since without telling).
            const bool gilt = m_wunschX >= 0 && property(wunschStelle).toInt() == von;
            wunsch = gilt ? m_wunschX : hier.left() + links;
            if (ziel < 0) {
                nach = 0;
            } else if (ziel > letzte) {
                nach = p.laenge();
            } else {
                const int anfang = anzeigeZeilenAnfang(ziel);
                const int ende = anzeigeZeilenEnde(ziel);
                const QRectF dort = zeichenRechteck(anfang);
                nach = positionBei(QPointF(wunsch - links, dort.center().y()));
                // Stay on the target line even where the view's hit test
                // would round to a neighbour.
                nach = std::clamp(nach, anfang, std::max(anfang, ende));
                if (ziel < letzte && anzeigeZeilenAnfang(ziel + 1) == nach && nach > anfang)
                    nach = vorigeStelle(p, nach);
            }
            break;
        }
        case Zug::Keiner:
            break;
        }
        setzeAuswahl(waehlen ? anker() : nach, nach);
        // A page move scrolls the text by the page, so the caret keeps its
        // row on screen (when it was on screen).
        if (seitenReihe >= 0 && seitenReihe < sichtbareZeilen())
            verticalScrollBar()->setValue(anzeigeZeileVon(nach) - seitenReihe);
        p.trenneSchritt();
        m_wunschX = istVertikal(zug) ? wunsch : -1;
        if (istVertikal(zug))
            setProperty(wunschStelle, position());
        return true;
    }

    // Editing keys. Each leaves the remembered column behind and ends with
    // the caret on show: setzeAuswahl scrolls it there after a change; a key
    // that changed nothing scrolls it here (measuring the caret's place
    // costs time in a line of megabytes, so it is done once a key).
    const int vorher = position();
    const int laengeVorher = p.laenge();
    auto fertig = [this, &p, vorher, laengeVorher] {
        m_wunschX = -1;
        if (position() == vorher && p.laenge() == laengeVorher)
            zeigeCaret();
        return true;
    };

    if (e->matches(QKeySequence::Copy)) {
        kopieren();
        return fertig();
    }
    if (e->matches(QKeySequence::Cut)) {
        ausschneiden();
        return fertig();
    }
    if (e->matches(QKeySequence::Paste)) {
        einfuegen();
        return fertig();
    }
    if (e->matches(QKeySequence::SelectAll)) {
        waehleAlles();
        return fertig();
    }
    if (e->matches(QKeySequence::Undo)) {
        rueckgaengig();
        return fertig();
    }
    if (e->matches(QKeySequence::Redo)) {
        const TextPuffer::Bereich b = p.wiederholen();
        if (b.start >= 0)
            setzeCaret(b.start + b.laenge);
        return fertig();
    }

    if (e->matches(QKeySequence::DeleteStartOfWord) || e->matches(QKeySequence::DeleteEndOfWord)) {
        if (!hatAuswahl()) {
            const int von = position();
            const int bis = e->matches(QKeySequence::DeleteEndOfWord) ? naechstesWort(p, von) : vorigesWort(p, von);
            setzeAuswahl(von, bis);
        }
        if (hatAuswahl())
            ersetzeAuswahl({});
        return fertig();
    }

    if (e->key() == Qt::Key_Backspace && ohneBefehlsTaste(e)) {
        if (hatAuswahl()) {
            ersetzeAuswahl({});
        } else {
            // One whole character back, as Delete takes one forward: a
            // letter with its combining marks, an emoji sequence, a flag.
            const int bis = position();
            const int von = vorigeStelle(p, bis);
            if (von < bis) {
                p.ersetze(von, bis - von, {});
                setzeCaret(von);
            }
        }
        return fertig();
    }

    if (e->key() == Qt::Key_Delete && ohneBefehlsTaste(e)) {
        if (hatAuswahl()) {
            ersetzeAuswahl({});
        } else {
            const int von = position();
            const int bis = naechsteStelle(p, von);
            if (bis > von) {
                p.ersetze(von, bis - von, {});
                setzeCaret(von);
            }
        }
        return fertig();
    }

    QString text;
    if (istZeilenTaste(e) && ohneBefehlsTaste(e))
        text = QStringLiteral("\n");
    else if (e->key() == Qt::Key_Tab && ohneBefehlsTaste(e))
        text = QStringLiteral("\t");
    else if (tipptText(e))
        text = druckbarerText(e->text());
    if (text.isEmpty())
        return false;

    if (hatAuswahl()) {
        ersetzeAuswahl(text);
    } else {
        // Typed straight into the puffer: single characters typed one after
        // another merge into one undo step there.
        const int von = position();
        p.ersetze(von, 0, text);
        setzeCaret(von + int(text.size()));
    }
    return fertig();
}

// --- Input methods ---------------------------------------------------------

void TextAnsicht::inputMethodEvent(QInputMethodEvent *e)
{
    TextPuffer &p = puffer();
    const QString commit = mitZeilenumbruechen(e->commitString());
    VorEingabe *vor = VorEingabe::von(*this);

    if (!commit.isEmpty() || e->replacementLength() > 0) {
        if (hatAuswahl() && e->replacementLength() == 0) {
            ersetzeAuswahl(commit);
        } else {
            // The input method may replace characters around the caret (a
            // correction of the word just typed); its offsets count from the
            // caret and stay inside the text.
            const int caret = position();
            const int von = std::clamp(caret + e->replacementStart(), 0, p.laenge());
            const int bis = std::clamp(von + std::max(0, e->replacementLength()), von, p.laenge());
            if (hatAuswahl())
                setzeCaret(caret);
            p.ersetze(von, bis - von, commit);
            setzeCaret(von + int(commit.size()));
        }
        m_wunschX = -1;
    }

    const QString vorText = e->preeditString();
    if (!vorText.isEmpty() && !vor)
        vor = new VorEingabe(*this);
    if (vor)
        vor->text = vorText;
    e->accept();
}

QVariant TextAnsicht::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const TextPuffer &p = puffer();
    // The current line, or the window of it around the caret.
    auto fenster = [&](int *anfang, int *ende) {
        const int zeile = p.zeileVon(position());
        const int zAnfang = p.zeilenAnfang(zeile);
        const int zEnde = zAnfang + p.zeilenLaenge(zeile);
        *anfang = std::max(zAnfang, position() - imFenster);
        *ende = std::min(zEnde, position() + imFenster);
        // Never cut a surrogate pair in two.
        if (*anfang > zAnfang && p.zeichen(*anfang).isLowSurrogate())
            --*anfang;
        if (*ende < zEnde && p.zeichen(*ende).isLowSurrogate())
            ++*ende;
    };

    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    case Qt::ImReadOnly:
        return false;
    case Qt::ImFont:
        return schrift();
    // Input methods take rectangles in the widget's coordinates; the view
    // measures in its viewport's, which sits inside the frame.
    case Qt::ImCursorRectangle:
        return zeichenRechteck(position()).translated(viewport()->pos()).toAlignedRect();
    case Qt::ImAnchorRectangle:
        return zeichenRechteck(anker()).translated(viewport()->pos()).toAlignedRect();
    case Qt::ImInputItemClipRectangle:
        return viewport()->geometry();
    case Qt::ImAbsolutePosition:
        return position();
    case Qt::ImCursorPosition: {
        int a = 0, b = 0;
        fenster(&a, &b);
        return position() - a;
    }
    case Qt::ImAnchorPosition: {
        // An anchor on another line is told as the nearer end of the window.
        int a = 0, b = 0;
        fenster(&a, &b);
        return std::clamp(anker(), a, b) - a;
    }
    case Qt::ImSurroundingText: {
        int a = 0, b = 0;
        fenster(&a, &b);
        return p.abschnitt(a, b - a);
    }
    case Qt::ImTextBeforeCursor: {
        int a = 0, b = 0;
        fenster(&a, &b);
        return p.abschnitt(a, position() - a);
    }
    case Qt::ImTextAfterCursor: {
        int a = 0, b = 0;
        fenster(&a, &b);
        return p.abschnitt(position(), b - position());
    }
    case Qt::ImCurrentSelection:
        return auswahlText();
    case Qt::ImMaximumTextLength:
        return QVariant();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// --- Clipboard ---------------------------------------------------------------

void TextAnsicht::kopieren()
{
    if (hatAuswahl())
        QGuiApplication::clipboard()->setText(auswahlText());
}

void TextAnsicht::ausschneiden()
{
    if (!hatAuswahl())
        return;
    kopieren();
    ersetzeAuswahl({});
}

void TextAnsicht::einfuegen()
{
    const QString text = mitZeilenumbruechen(QGuiApplication::clipboard()->text());
    if (text.isEmpty())
        return;     // nothing usable on the clipboard: the selection stays
    ersetzeAuswahl(text);
}

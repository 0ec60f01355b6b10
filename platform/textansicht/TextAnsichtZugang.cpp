// Accessibility of the plain-text view: an editable text for screen readers
// (role EditableText, AT-SPI "text"), and the events that tell them about
// changes, caret moves and selections.
//
// Everything here works on pieces of the text: a screen reader asking for a
// word or a line near the end of a document of a hundred megabytes gets it
// without a copy of the whole text, and a change is announced with the
// changed characters only.
#include "TextAnsichtZugang.h"

#include "TextAnsicht.h"
#include "TextPuffer.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QInputMethod>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <mutex>

namespace {

// Changes longer than this are announced without their text: a screen
// reader has no use for megabytes in one event, and it reads what it needs
// through the text interface.
constexpr int meldeGrenze = 64 * 1024;

// Characters on either side of the caret kept for the announcement of a
// removal (the text is gone once the puffer reports the change).
constexpr int merkRand = 256;

// --- Text pieces ---------------------------------------------------------

enum class Art { Leer, Wort, Zeichen, Umbruch };

Art artVon(QChar c)
{
    if (c == u'\n')
        return Art::Umbruch;
    if (c == u'_' || c.isLetterOrNumber() || c.isMark() || c.isSurrogate())
        return Art::Wort;
    if (c.isSpace())
        return Art::Leer;
    return Art::Zeichen;
}

class ZugangTextAnsicht : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface
{
public:
    explicit ZugangTextAnsicht(TextAnsicht *ansicht) : QAccessibleWidget(ansicht, QAccessible::EditableText) {}

    TextAnsicht *ansicht() const { return static_cast<TextAnsicht *>(widget()); }
    TextPuffer &puffer() const { return ansicht()->puffer(); }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.multiLine = true;
        s.selectableText = true;
        s.focusable = true;
        s.focused = ansicht()->hasFocus();
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && !ansicht()->accessibleName().isEmpty())
            return ansicht()->accessibleName();
        return QAccessibleWidget::text(t);
    }

    // --- QAccessibleTextInterface ---------------------------------------
    int characterCount() const override { return puffer().laenge(); }

    QString text(int start, int end) const override
    {
        const int n = characterCount();
        if (end < 0 || end > n)
            end = n;
        start = std::clamp(start, 0, end);
        return puffer().abschnitt(start, end - start);
    }

    int cursorPosition() const override { return ansicht()->position(); }
    void setCursorPosition(int position) override { ansicht()->setzeCaret(position); }

    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index == 0 && ansicht()->hatAuswahl()) {
            *start = ansicht()->auswahlAnfang();
            *end = ansicht()->auswahlEnde();
        }
    }
    int selectionCount() const override { return ansicht()->hatAuswahl() ? 1 : 0; }
    // The view has one selection: adding one replaces it.
    void addSelection(int start, int end) override { ansicht()->setzeAuswahl(start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            ansicht()->setzeCaret(ansicht()->position());
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            ansicht()->setzeAuswahl(start, end);
    }

    // Screen coordinates: from the caret's rectangle at offset to the one
    // behind it when both are on one display line.
    QRect characterRect(int offset) const override
    {
        TextAnsicht *a = ansicht();
        if (offset < 0 || offset > characterCount())
            return {};
        QRectF r = a->zeichenRechteck(offset);
        if (offset < characterCount() && puffer().zeichen(offset) != u'\n') {
            const QRectF weiter = a->zeichenRechteck(offset + 1);
            if (qFuzzyCompare(weiter.top() + 1, r.top() + 1) && weiter.left() > r.left())
                r.setRight(weiter.left());
        }
        const QPoint oben = a->viewport()->mapToGlobal(r.topLeft().toPoint());
        return QRect(oben, r.size().toSize());
    }

    int offsetAtPoint(const QPoint &punkt) const override
    {
        TextAnsicht *a = ansicht();
        const QPoint lokal = a->viewport()->mapFromGlobal(punkt);
        if (!a->viewport()->rect().contains(lokal))
            return -1;
        return a->positionBei(lokal);
    }

    // The view scrolls to its caret only; the caret goes to the substring's
    // start so that it is on show, as a screen reader's "scroll to" expects.
    void scrollToSubstring(int start, int end) override
    {
        Q_UNUSED(end);
        ansicht()->setzeCaret(start);
        ansicht()->zeigeCaret();
    }

    // A plain page has no formatting to tell.
    QString attributes(int offset, int *start, int *end) const override
    {
        Q_UNUSED(offset);
        *start = 0;
        *end = characterCount();
        return QString();
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType art, int *start, int *end) const override
    {
        *start = *end = -1;
        const int n = characterCount();
        if (offset == -1)
            offset = n;
        if (offset < 0 || offset > n)
            return QString();
        if (!stueck(offset, art, start, end))
            return QString();
        return puffer().abschnitt(*start, *end - *start);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType art, int *start, int *end) const override
    {
        *start = *end = -1;
        const int n = characterCount();
        if (offset == -1)
            offset = n;
        if (offset < 0 || offset > n)
            return QString();
        int a = 0, b = 0;
        if (!stueck(offset, art, &a, &b) || a == 0)
            return QString();
        // The piece that ends where the one at offset starts.
        if (!stueck(a - 1, art, start, end))
            return QString();
        return puffer().abschnitt(*start, *end - *start);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType art, int *start, int *end) const override
    {
        *start = *end = -1;
        const int n = characterCount();
        if (offset == -1)
            offset = n;
        if (offset < 0 || offset > n)
            return QString();
        int a = 0, b = 0;
        if (!stueck(offset, art, &a, &b) || b >= n)
            return QString();
        if (!stueck(b, art, start, end))
            return QString();
        return puffer().abschnitt(*start, *end - *start);
    }

    // --- QAccessibleEditableTextInterface -------------------------------
    // Each edit is one undo step and leaves the caret behind it.
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString &text) override
    {
        const int n = characterCount();
        start = std::clamp(start, 0, n);
        end = std::clamp(end, start, n);
        QString neu = text;
        neu.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        neu.replace(u'\r', u'\n');
        ansicht()->setzeAuswahl(start, end);
        ansicht()->ersetzeAuswahl(neu);
    }

private:
    // The piece of the given kind that holds offset, as [start, end).
    // Lines are display lines (what the user sees) with their line break;
    // paragraphs and sentences are text lines; words are runs of word
    // characters, of blanks or of other signs.
    bool stueck(int offset, QAccessible::TextBoundaryType art, int *start, int *end) const
    {
        TextPuffer &p = puffer();
        TextAnsicht *a = ansicht();
        const int n = p.laenge();
        switch (art) {
        case QAccessible::CharBoundary: {
            if (offset >= n)
                return false;
            int b = offset + 1;
            if (p.zeichen(offset).isLowSurrogate() && offset > 0 && p.zeichen(offset - 1).isHighSurrogate())
                --offset;
            else if (p.zeichen(offset).isHighSurrogate() && p.zeichen(b).isLowSurrogate())
                ++b;
            *start = offset;
            *end = b;
            return true;
        }
        case QAccessible::WordBoundary: {
            if (n == 0)
                return false;
            if (offset >= n)
                offset = n - 1;
            const Art lauf = artVon(p.zeichen(offset));
            int s = offset;
            int e = offset + 1;
            if (lauf != Art::Umbruch) {
                while (s > 0 && artVon(p.zeichen(s - 1)) == lauf)
                    --s;
                while (e < n && artVon(p.zeichen(e)) == lauf)
                    ++e;
            }
            *start = s;
            *end = e;
            return true;
        }
        case QAccessible::LineBoundary: {
            const int zeile = a->anzeigeZeileVon(offset);
            const int s = a->anzeigeZeilenAnfang(zeile);
            const int naechste = zeile + 1 < a->anzeigeZeilenAnzahl() ? a->anzeigeZeilenAnfang(zeile + 1) : -1;
            *start = std::max(0, s);
            *end = naechste > *start ? naechste : std::max(*start, a->anzeigeZeilenEnde(zeile));
            if (naechste < 0)
                *end = n;
            return true;
        }
        case QAccessible::SentenceBoundary:
        case QAccessible::ParagraphBoundary: {
            const int zeile = p.zeileVon(offset);
            *start = p.zeilenAnfang(zeile);
            *end = std::min(n, *start + p.zeilenLaenge(zeile) + 1);
            return true;
        }
        case QAccessible::NoBoundary:
            *start = 0;
            *end = n;
            return true;
        }
        return false;
    }
};

QAccessibleInterface *zugangFabrik(const QString &klasse, QObject *objekt)
{
    if (klasse == QLatin1String("TextAnsicht"))
        if (auto *ansicht = qobject_cast<TextAnsicht *>(objekt))
            return new ZugangTextAnsicht(ansicht);
    return nullptr;
}

// Sends the view's changes, caret moves and selections to the screen
// readers while accessibility is active. It keeps the characters around
// the caret (and the selection) so a removal can be told with its text.
class ZugangsMelder : public QObject
{
public:
    explicit ZugangsMelder(TextAnsicht &ansicht) : QObject(&ansicht), m_ansicht(ansicht)
    {
        setObjectName(QStringLiteral("pagolin_zugangsmelder"));
        connect(&ansicht.puffer(), &TextPuffer::geaendert, this, &ZugangsMelder::textGeaendert);
        connect(&ansicht, &TextAnsicht::caretBewegt, this, &ZugangsMelder::caretBewegt);
    }

    static ZugangsMelder *von(TextAnsicht &ansicht)
    {
        return ansicht.findChild<ZugangsMelder *>(QStringLiteral("pagolin_zugangsmelder"), Qt::FindDirectChildrenOnly);
    }

    std::function<void(QAccessibleEvent *)> beobachter;

private:
    bool hoertJemandZu() const { return QAccessible::isActive() || beobachter; }

    void melde(QAccessibleEvent *e)
    {
        if (beobachter)
            beobachter(e);
        QAccessible::updateAccessibility(e);
    }

    void merke()
    {
        const TextPuffer &p = m_ansicht.puffer();
        int von = std::max(0, m_ansicht.position() - merkRand);
        int bis = std::min(p.laenge(), m_ansicht.position() + merkRand);
        if (m_ansicht.hatAuswahl() && m_ansicht.auswahlEnde() - m_ansicht.auswahlAnfang() <= meldeGrenze) {
            von = std::min(von, m_ansicht.auswahlAnfang());
            bis = std::max(bis, m_ansicht.auswahlEnde());
        }
        m_merkAnfang = von;
        m_gemerkt = p.abschnitt(von, bis - von);
    }

    void vergiss()
    {
        m_merkAnfang = -1;
        m_gemerkt.clear();
    }

    void textGeaendert(int pos, int entfernt, int eingefuegt)
    {
        if (!hoertJemandZu()) {
            vergiss();
            return;
        }
        const int neueLaenge = m_ansicht.puffer().laenge();
        if (entfernt > meldeGrenze || eingefuegt > meldeGrenze) {
            // Too much to tell: an update without text makes the reader
            // ask for what it needs.
            QAccessibleTextUpdateEvent ev(&m_ansicht, pos, QString(), QString());
            ev.setCursorPosition(std::min(m_ansicht.position(), neueLaenge));
            melde(&ev);
        } else {
            if (entfernt > 0) {
                QString weg;
                if (m_merkAnfang >= 0 && pos >= m_merkAnfang
                    && pos + entfernt <= m_merkAnfang + int(m_gemerkt.size()))
                    weg = m_gemerkt.mid(pos - m_merkAnfang, entfernt);
                else
                    weg = QString(entfernt, u' ');      // unknown text, right length
                QAccessibleTextRemoveEvent ev(&m_ansicht, pos, weg);
                ev.setCursorPosition(std::min(m_ansicht.position(), neueLaenge));
                melde(&ev);
            }
            if (eingefuegt > 0) {
                QAccessibleTextInsertEvent ev(&m_ansicht, pos, m_ansicht.puffer().abschnitt(pos, eingefuegt));
                ev.setCursorPosition(std::min(m_ansicht.position(), neueLaenge));
                melde(&ev);
            }
        }
        merke();
    }

    void caretBewegt()
    {
        if (!hoertJemandZu()) {
            vergiss();
            return;
        }
        // The view reports the caret moved by a change before this melder
        // hears of the change itself; what is kept must still be the text
        // before it, so the new neighbourhood is read only once the change
        // is through (each change also keeps it up to date itself).
        if (!m_merkenGeplant) {
            m_merkenGeplant = true;
            QTimer::singleShot(0, this, [this] {
                m_merkenGeplant = false;
                if (hoertJemandZu())
                    merke();
            });
        }
        QAccessibleTextCursorEvent caret(&m_ansicht, m_ansicht.position());
        melde(&caret);
        const int a = m_ansicht.auswahlAnfang();
        const int e = m_ansicht.auswahlEnde();
        const bool hat = a != e;
        if (hat || m_warAuswahl) {
            if (!hat || a != m_auswahlAnfang || e != m_auswahlEnde) {
                QAccessibleTextSelectionEvent auswahl(&m_ansicht, a, e);
                auswahl.setCursorPosition(m_ansicht.position());
                melde(&auswahl);
            }
        }
        m_warAuswahl = hat;
        m_auswahlAnfang = a;
        m_auswahlEnde = e;
    }

    TextAnsicht &m_ansicht;
    int m_merkAnfang = -1;
    QString m_gemerkt;
    bool m_merkenGeplant = false;
    bool m_warAuswahl = false;
    int m_auswahlAnfang = 0;
    int m_auswahlEnde = 0;
};

} // namespace

void verbindeZugang(TextAnsicht &ansicht)
{
    static std::once_flag einmal;
    std::call_once(einmal, [] { QAccessible::installFactory(zugangFabrik); });
    new ZugangsMelder(ansicht);
    // Input methods (and the on-screen keyboards of assistive tools) place
    // their windows at the caret and read the text around it: the focused
    // view tells them of every caret move. The selection's text is left
    // out; it is read only when asked for.
    QObject::connect(&ansicht, &TextAnsicht::caretBewegt, &ansicht, [a = &ansicht] {
        if (a->hasFocus())
            QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle | Qt::ImCursorPosition
                                                   | Qt::ImAnchorPosition | Qt::ImSurroundingText);
    });
}

void beobachteZugang(TextAnsicht &ansicht, std::function<void(QAccessibleEvent *)> beobachter)
{
    if (ZugangsMelder *melder = ZugangsMelder::von(ansicht))
        melder->beobachter = std::move(beobachter);
}

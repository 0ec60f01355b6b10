#include "StueckweiserSatz.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimerEvent>

namespace {

// Longest slice of layout work before the event loop runs again.
constexpr qint64 scheibeMs = 12;
// Pause after a slice: input and painting get their turn.
constexpr qint64 pauseMs = 4;

// A block is laid out when it has lines; a hidden block never gets any and
// counts as laid out.
bool gesetzt(const QTextBlock &b)
{
    return !b.isVisible() || b.layout()->lineCount() > 0;
}

// Keys that put the caret at the document's end: the editor would lay out
// the whole rest of the document at once to show the caret there.
bool springtAnsEnde(const QKeyEvent &taste)
{
    return taste.matches(QKeySequence::MoveToEndOfDocument) || taste.matches(QKeySequence::SelectEndOfDocument);
}

double jetztMs()
{
    static const QElapsedTimer uhr = [] {
        QElapsedTimer u;
        u.start();
        return u;
    }();
    return double(uhr.nsecsElapsed()) / 1e6;
}

} // namespace

StueckweiserSatz::StueckweiserSatz(QTextEdit &feld)
    : QObject(&feld)
    , m_feld(feld)
{
    feld.viewport()->installEventFilter(this);
    feld.installEventFilter(this);
    // The editor's text control blinks the caret on a timer of its own; each
    // blink asks the layout where the caret is.
    for (QObject *kind : feld.children())
        if (kind->inherits("QWidgetTextControl")) {
            m_steuerung = kind;
            m_blinktakt.emplace(*kind);
            kind->installEventFilter(this);
        }
    // The user scrolling or moving the caret wants to be elsewhere than
    // where the view stood before a font change.
    connect(feld.verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { m_merkstelleOffen = false; });
    connect(&feld, &QTextEdit::cursorPositionChanged, this, [this] { m_merkstelleOffen = false; });
    beobachteLayout();
}

void StueckweiserSatz::beobachteLayout()
{
    QAbstractTextDocumentLayout *layout = m_feld.document()->documentLayout();
    if (layout == m_layout)
        return;
    if (m_layout)
        m_layout->removeEventFilter(this);
    m_layout = layout;
    layout->installEventFilter(this);
    connect(layout, &QAbstractTextDocumentLayout::update, this, &StueckweiserSatz::nachAenderung);
}

// An edit while the document is not laid out to its end makes Qt's layout
// run through the rest without laying it out and call itself done: the rest
// of the page would stay blank. Then the layout starts again from the top,
// still in slices (what the view shows is laid out again at once).
void StueckweiserSatz::nachAenderung()
{
    QTextDocument &doc = *m_feld.document();
    if (m_neuBeginn || doc.pageSize().isNull())
        return;
    const QTextBlock offen = ersterOffenerBlock();
    if (!offen.isValid())
        return;
    doc.documentLayout()->blockBoundingRect(offen);
    if (gesetzt(offen))
        return;   // the layout goes on in its steps
    m_neuBeginn = true;
    doc.setPageSize(doc.pageSize());
    m_neuBeginn = false;
}

// Qt lays a document out from the top, so the laid-out blocks are the first
// ones: when the last shown block has lines, all have (the case while typing
// on a page laid out whole, asked at every key, paint and layout timer),
// else the first block without lines is found by halving.
QTextBlock StueckweiserSatz::ersterOffenerBlock() const
{
    const QTextDocument &doc = *m_feld.document();
    QTextBlock letzter = doc.lastBlock();
    for (int i = 0; i < 16 && letzter.isValid() && !letzter.isVisible(); ++i)
        letzter = letzter.previous();
    if (letzter.isValid() && letzter.isVisible() && gesetzt(letzter))
        return QTextBlock();
    int von = 0;
    int bis = doc.blockCount();
    while (von < bis) {
        const int mitte = von + (bis - von) / 2;
        if (gesetzt(doc.findBlockByNumber(mitte)))
            von = mitte + 1;
        else
            bis = mitte;
    }
    return doc.findBlockByNumber(von);
}

bool StueckweiserSatz::fertig() const
{
    return !ersterOffenerBlock().isValid();
}

bool StueckweiserSatz::scheibe()
{
    beobachteLayout();
    QTextBlock b = ersterOffenerBlock();
    if (!b.isValid())
        return false;
    QAbstractTextDocumentLayout *layout = m_feld.document()->documentLayout();
    QElapsedTimer uhr;
    uhr.start();
    do {
        // Asking for a block's place lays the document out up to it, in the
        // layout's own steps of a few hundred lines.
        layout->blockBoundingRect(b);
        if (!gesetzt(b))
            return false;   // the layout does not lay out (no page size yet)
        do
            b = b.next();
        while (b.isValid() && gesetzt(b));
    } while (b.isValid() && uhr.elapsed() < scheibeMs);
    m_letzteScheibeEnde = jetztMs();
    // The view sizes its scroll bar when the layout reports a new size (it
    // reads the size from the layout itself); the layout's own report comes
    // from the timer this object takes over.
    emit layout->documentSizeChanged(QSizeF(m_feld.viewport()->width(), gesetztBis(b)));
    if (m_merkstelleOffen)
        rueckeZurMerkstelle(b);
    if (m_hinweisGemalt)
        m_feld.viewport()->update();
    return true;
}

bool StueckweiserSatz::warte(const std::function<bool()> &weiter)
{
    const QPointer<StueckweiserSatz> lebt(this);
    for (int scheiben = 0; weiter() && scheibe(); ++scheiben) {
        // Longer than a slice: the view shows how far the layout is.
        if (scheiben == 1) {
            m_wartet = true;
            m_feld.viewport()->update();
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!lebt)
            return false;
    }
    if (m_wartet) {
        m_wartet = false;
        m_feld.viewport()->update();
    }
    return true;
}

bool StueckweiserSatz::setzeBis(int position)
{
    return warte([this, position] {
        const QTextBlock offen = ersterOffenerBlock();
        return offen.isValid() && offen.position() <= position;
    });
}

bool StueckweiserSatz::setzeBisAnsicht()
{
    return warte([this] {
        const QTextBlock offen = ersterOffenerBlock();
        return offen.isValid() && ansichtVoraus(offen);
    });
}

void StueckweiserSatz::merkeAnsicht()
{
    m_merkstelleOffen = false;
    m_merkstelle = -1;
    // Only where the view shows laid-out text: finding the place in a part
    // not laid out would lay out everything above it at once.
    const QTextBlock offen = ersterOffenerBlock();
    const int oben = m_feld.verticalScrollBar()->value();
    if (offen.isValid() && gesetztBis(offen) < oben + m_feld.viewport()->height())
        return;
    m_merkstelle = m_feld.cursorForPosition(QPoint(0, 0)).position();
    // How far the view's top lies below the top of that line.
    m_merkVersatz = qMax(0.0, oben - zeilenOben(m_merkstelle).first);
}

int StueckweiserSatz::stelleOben() const
{
    const QTextBlock offen = ersterOffenerBlock();
    if (offen.isValid() && gesetztBis(offen) < m_feld.verticalScrollBar()->value() + m_feld.viewport()->height())
        return -1;
    // The line that shows at least half its height at the top.
    return m_feld.cursorForPosition(QPoint(0, m_feld.fontMetrics().height() / 2)).position();
}

void StueckweiserSatz::merkeStelle(int position)
{
    m_merkstelleOffen = false;
    m_merkstelle = position;
    m_merkVersatz = 0;
}

std::pair<qreal, qreal> StueckweiserSatz::zeilenOben(int position) const
{
    const QTextDocument &doc = *m_feld.document();
    const QTextBlock block = doc.findBlock(position);
    const QTextLine zeile = block.layout()->lineForTextPosition(position - block.position());
    const qreal oben = doc.documentLayout()->blockBoundingRect(block).top();
    return zeile.isValid() ? std::pair{oben + zeile.y(), zeile.height()} : std::pair{oben, 0.0};
}

void StueckweiserSatz::zurMerkstelle()
{
    if (m_merkstelle < 0)
        return;
    m_merkstelleOffen = true;
    rueckeZurMerkstelle(ersterOffenerBlock());
    m_feld.viewport()->update();
}

void StueckweiserSatz::rueckeZurMerkstelle(const QTextBlock &offen)
{
    const QTextBlock block = m_feld.document()->findBlock(m_merkstelle);
    if (!block.isValid()) {
        m_merkstelleOffen = false;
        return;
    }
    if (offen.isValid() && offen.blockNumber() <= block.blockNumber())
        return;   // not laid out so far yet
    const auto [oben, hoehe] = zeilenOben(m_merkstelle);
    QScrollBar *balken = m_feld.verticalScrollBar();
    const int ziel = qRound(oben + qMin(m_merkVersatz, hoehe));
    balken->setValue(ziel);
    // The scroll bar's range may still be an estimate below the place: then
    // again after the next slice, until the layout is done.
    if (balken->value() == ziel || !offen.isValid())
        m_merkstelleOffen = false;
}

bool StueckweiserSatz::caretVoraus() const
{
    const QTextBlock offen = ersterOffenerBlock();
    const QTextCursor caret = m_feld.textCursor();
    return offen.isValid() && qMax(caret.position(), caret.anchor()) >= offen.position();
}

qreal StueckweiserSatz::gesetztBis(const QTextBlock &offen) const
{
    const QTextBlock letzter = offen.isValid() ? offen.previous() : m_feld.document()->lastBlock();
    if (!letzter.isValid())
        return 0;
    return m_feld.document()->documentLayout()->blockBoundingRect(letzter).bottom();
}

bool StueckweiserSatz::ansichtVoraus(const QTextBlock &offen) const
{
    // The view is still to go back to the text it showed.
    if (m_merkstelleOffen)
        return true;
    const int hoehe = m_feld.viewport()->height();
    const qreal unten = m_feld.verticalScrollBar()->value() + hoehe;
    return unten > gesetztBis(offen) + 2 * hoehe;
}

void StueckweiserSatz::maleHinweis(const QTextBlock &offen)
{
    QWidget *flaeche = m_feld.viewport();
    QPainter maler(flaeche);
    maler.fillRect(flaeche->rect(), m_feld.palette().base());
    maler.setPen(m_feld.palette().color(QPalette::PlaceholderText));
    const qint64 gesamt = qMax(1, m_feld.document()->characterCount());
    const int prozent = int(qint64(offen.position()) * 100 / gesamt);
    maler.drawText(flaeche->rect(), Qt::AlignCenter, QStringLiteral("Der Text wird noch gesetzt … %1 %").arg(prozent));
    m_hinweisGemalt = true;
}

bool StueckweiserSatz::eventFilter(QObject *objekt, QEvent *ereignis)
{
    if (ereignis->type() == QEvent::Timer && objekt == m_layout) {
        // Done: the layout's own timers finish (final size, page count).
        if (fertig()) {
            if (m_merkstelleOffen)
                rueckeZurMerkstelle(QTextBlock());
            return false;
        }
        if (jetztMs() - m_letzteScheibeEnde < pauseMs)
            return true;
        // Where this object cannot drive the layout, Qt does its own step.
        return scheibe();
    }
    if (ereignis->type() == QEvent::Timer && objekt == m_steuerung && m_blinktakt) {
        // No blink while the layout has not reached the caret: the view does
        // not show it there anyway. The control's other timers run.
        return caretVoraus() && m_blinktakt->istBlinken(*static_cast<QTimerEvent *>(ereignis));
    }
    if (ereignis->type() == QEvent::KeyPress && objekt == &m_feld) {
        // The editor handles the key once the document is laid out as far
        // as the key needs (to its end, or to the caret the key moves from);
        // a page closed meanwhile takes no key. After a font change the view
        // first goes back to the text it showed.
        if (m_merkstelleOffen && !setzeBis(m_merkstelle))
            return true;
        if (springtAnsEnde(*static_cast<QKeyEvent *>(ereignis)))
            return !setzeBis(m_feld.document()->characterCount());
        if (caretVoraus()) {
            const QTextCursor caret = m_feld.textCursor();
            return !setzeBis(qMax(caret.position(), caret.anchor()));
        }
    }
    if ((ereignis->type() == QEvent::MouseButtonPress || ereignis->type() == QEvent::MouseButtonDblClick)
        && objekt == m_feld.viewport()) {
        // A click where the view shows the progress note finds its place in
        // the text once the layout has reached the view.
        if (ereignis->type() == QEvent::MouseButtonDblClick && m_blinktakt)
            m_blinktakt->vorDoppelklick();
        const QTextBlock offen = ersterOffenerBlock();
        if (offen.isValid() && ansichtVoraus(offen))
            return !setzeBisAnsicht();
    }
    if (ereignis->type() == QEvent::Paint && objekt == m_feld.viewport()) {
        beobachteLayout();
        const QTextBlock offen = ersterOffenerBlock();
        if (offen.isValid() && (m_wartet || ansichtVoraus(offen))) {
            maleHinweis(offen);
            return true;
        }
        m_hinweisGemalt = false;
    }
    return QObject::eventFilter(objekt, ereignis);
}

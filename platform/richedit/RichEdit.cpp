#include "RichEdit.h"

#include "TextAnsicht.h"
#include "TextPuffer.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Up to this many characters, stale line counts of a rich page are brought up
// to date when the status values are asked for; bigger documents count in the
// background.
constexpr int kleinesDokument = 1'000'000;
// An edit this big lays out again like new text: in the background.
constexpr int grosseAenderung = 100'000;
// Time slice of the background count before the event loop runs again.
constexpr qint64 zaehlSchrittMs = 15;

// The document's text with paragraph breaks as '\n'; unlike toPlainText()
// this keeps no-break spaces and line separators as they are.
QString rawTextOf(const QTextDocument &doc)
{
    QString text = doc.toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

// Number of displayed lines of one paragraph, laying it out if needed.
int displayedLines(const QTextDocument &doc, const QTextBlock &block)
{
    doc.documentLayout()->blockBoundingRect(block);
    const int lines = block.layout() ? block.layout()->lineCount() : 0;
    return qMax(1, lines);
}

// Brings one block's line count up to date; the document sums the counts.
void countLines(const QTextDocument &doc, QTextBlock block)
{
    const int lines = displayedLines(doc, block);
    if (block.lineCount() != lines)
        block.setLineCount(lines);
}

} // namespace

RichEdit::RichEdit(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_font = font();
    m_countTimer = new QTimer(this);
    m_countTimer->setSingleShot(true);
    m_countTimer->setInterval(0);
    connect(m_countTimer, &QTimer::timeout, this, &RichEdit::continueLineCounts);
    buildView(nullptr);
}

RichEdit::~RichEdit()
{
    delete m_groupCursor;
}

QAbstractScrollArea *RichEdit::view() const
{
    if (m_rich)
        return m_rich;
    return m_plainView;
}

QWidget *RichEdit::focusTarget() const
{
    return view();
}

QTextDocument *RichEdit::richDocument() const
{
    return m_rich ? m_rich->document() : nullptr;
}

TextPuffer *RichEdit::plainDocument() const
{
    return m_plainView ? &m_plainView->puffer() : nullptr;
}

std::unique_ptr<QTextDocument> RichEdit::documentCopy() const
{
    if (m_rich)
        return std::unique_ptr<QTextDocument>(m_rich->document()->clone());
    auto kopie = std::make_unique<QTextDocument>();
    kopie->setDefaultFont(m_font);
    kopie->setPlainText(m_plainView->puffer().text());
    return kopie;
}

void RichEdit::buildView(QTextDocument *doc, QString text, bool modified)
{
    if (doc)
        modified = doc->isModified();
    const bool hadFocus = view() && view()->hasFocus();
    delete m_groupCursor;
    m_groupCursor = nullptr;
    m_editGroupDepth = 0;
    delete m_rich;
    delete m_plainView;
    m_rich = nullptr;
    m_plainView = nullptr;

    QAbstractScrollArea *area;
    if (m_plain) {
        delete doc;
        m_plainView = new TextAnsicht(this);
        m_plainView->setzeSchrift(m_font);
        m_plainView->setzeUmbruch(m_wordWrap);
        m_plainView->puffer().setzeText(std::move(text));
        m_plainView->puffer().setzeGeaendert(modified);
        connect(m_plainView, &TextAnsicht::caretBewegt, this, &RichEdit::caretMoved);
        // The exact line count after a relayout arrives later for big texts.
        connect(m_plainView, &TextAnsicht::anzeigeZeilenFertig, this, &RichEdit::caretMoved);
        area = m_plainView;
    } else {
        m_rich = new QTextEdit(this);
        if (doc) {
            doc->setParent(m_rich);
            m_rich->setDocument(doc);
        } else if (!text.isEmpty()) {
            m_rich->document()->setPlainText(text);
        }
        m_rich->setAcceptRichText(true);
        m_rich->setLineWrapMode(m_wordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
        m_rich->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_rich->setTabChangesFocus(false);
        m_rich->setFont(m_font);
        m_rich->document()->setDefaultFont(m_font);
        m_rich->document()->setModified(modified);
        connect(m_rich, &QTextEdit::cursorPositionChanged, this, &RichEdit::caretMoved);
        connect(m_rich, &QTextEdit::selectionChanged, this, &RichEdit::caretMoved);
        area = m_rich;
    }
    area->setObjectName(QStringLiteral("Textfeld"));
    area->setAccessibleName(m_beschriftung);
    area->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(area, &QWidget::customContextMenuRequested, this, [this, area](const QPoint &pos) {
        if (m_contextMenu)
            m_contextMenu->exec(area->viewport()->mapToGlobal(pos));
    });
    area->installEventFilter(this);
    area->viewport()->installEventFilter(this);
    setFocusProxy(area);
    layout()->addWidget(area);
    connectDocument();
    lineCountsStale();
    if (hadFocus)
        area->setFocus();
}

void RichEdit::connectDocument()
{
    if (m_plainView) {
        TextPuffer *puffer = &m_plainView->puffer();
        connect(puffer, &TextPuffer::geaendert, this, &RichEdit::changed);
        connect(puffer, &TextPuffer::geaendertStatus, this, &RichEdit::modificationChanged);
        return;
    }
    QTextDocument *doc = m_rich->document();
    connect(doc, &QTextDocument::contentsChanged, this, &RichEdit::changed);
    connect(doc, &QTextDocument::modificationChanged, this, &RichEdit::modificationChanged);
    connect(doc, &QTextDocument::contentsChange, this, &RichEdit::noteChange);
}

void RichEdit::lineCountsStale()
{
    m_countsStale = true;
    m_nextBlockToCount = 0;
    m_changedFrom = m_changedTo = -1;
    if (m_rich && m_wordWrap && textLength() > kleinesDokument)
        m_countTimer->start();
    else
        m_countTimer->stop();
}

// Widens the range of positions whose blocks may have lost their layout;
// positions after an earlier change move with the text.
void RichEdit::noteChange(int from, int removed, int added)
{
    if (added + removed > grosseAenderung) {
        lineCountsStale();
        return;
    }
    if (m_changedFrom < 0) {
        m_changedFrom = from;
        m_changedTo = from + added;
        return;
    }
    int to = m_changedTo;
    if (to >= from + removed)
        to += added - removed;
    else if (to >= from)
        to = from + added;
    m_changedFrom = qMin(m_changedFrom, from);
    m_changedTo = qMax(to, from + added);
}

// Lays out every block of a rich page whose layout was dropped, so each
// block's line count and the document's sums are exact again.
void RichEdit::refreshLineCounts() const
{
    const QTextDocument &doc = *m_rich->document();
    if (m_countsStale && textLength() <= kleinesDokument) {
        for (QTextBlock b = doc.findBlockByNumber(m_nextBlockToCount); b.isValid(); b = b.next())
            countLines(doc, b);
        m_countsStale = false;
        m_countTimer->stop();
    }
    if (m_changedFrom >= 0) {
        const QTextBlock last = doc.findBlock(qBound(0, m_changedTo, textLength()));
        for (QTextBlock b = doc.findBlock(qBound(0, m_changedFrom, textLength())); b.isValid(); b = b.next()) {
            countLines(doc, b);
            if (b == last)
                break;
        }
        m_changedFrom = m_changedTo = -1;
    }
}

// One time slice of the background count of a rich page; when it is done the
// status values are exact, and the caret-moved notification lets the window
// show them.
void RichEdit::continueLineCounts()
{
    if (!m_rich || !m_countsStale || !m_wordWrap)
        return;
    QElapsedTimer uhr;
    uhr.start();
    const QTextDocument &doc = *m_rich->document();
    QTextBlock b = doc.findBlockByNumber(m_nextBlockToCount);
    for (int n = 1; b.isValid(); b = b.next(), ++n) {
        countLines(doc, b);
        if (n % 256 == 0 && uhr.elapsed() >= zaehlSchrittMs) {
            b = b.next();
            break;
        }
    }
    if (b.isValid()) {
        m_nextBlockToCount = b.blockNumber();
        m_countTimer->start();
        return;
    }
    m_countsStale = false;
    emit caretMoved();
}

int RichEdit::textLength() const
{
    if (m_plainView)
        return m_plainView->puffer().laenge();
    return m_rich->document()->characterCount() - 1;
}

void RichEdit::clear()
{
    if (m_plainView) {
        m_plainView->puffer().leere();
        return;
    }
    m_rich->clear();
    m_rich->document()->setModified(false);
}

void RichEdit::setText(QString text)
{
    if (m_plainView) {
        m_plainView->puffer().setzeText(std::move(text));
        m_plainView->setzeCaret(0);
    } else {
        m_rich->setPlainText(text);
    }
}

void RichEdit::setText(QString text, const std::function<void(qint64, qint64)> &progress)
{
    constexpr qsizetype stueck = qsizetype(1) << 20;
    const qsizetype gesamt = text.size();
    if (m_plainView || !progress || text.size() <= stueck) {
        // A plain page takes the text at once: only its line breaks are
        // looked for, the view lays out what is on screen.
        setText(std::move(text));
        if (progress)
            progress(gesamt, gesamt);
        return;
    }
    // A rich page is filled in place with undo off: a document of its own
    // attached afterwards measured slower and bigger.
    clear();
    QTextDocument *doc = m_rich->document();
    const bool undoWar = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor c(doc);
    qsizetype von = 0;
    while (von < text.size()) {
        // Pieces end after a line break: a line is never built in two steps
        // (a long line laid out again after every piece would cost dearly).
        qsizetype bis = qMin(text.size(), von + stueck);
        if (bis < text.size()) {
            const qsizetype zurueck = text.lastIndexOf(u'\n', bis - 1);
            const qsizetype vor = text.indexOf(u'\n', bis);
            bis = zurueck >= von ? zurueck + 1 : (vor < 0 ? text.size() : vor + 1);
        }
        c.movePosition(QTextCursor::End);
        c.insertText(text.mid(von, bis - von));
        von = bis;
        progress(von, text.size());
    }
    doc->setUndoRedoEnabled(undoWar);
    doc->setModified(false);
    setRichCursor(QTextCursor(doc));
}

QString RichEdit::text() const
{
    if (m_plainView)
        return m_plainView->puffer().text();
    return rawTextOf(*m_rich->document());
}

void RichEdit::takeDocument(QTextDocument *doc)
{
    if (m_plain) {
        const bool modified = doc->isModified();
        QString content = rawTextOf(*doc);
        delete doc;
        buildView(nullptr, std::move(content), modified);
        return;
    }
    buildView(doc);
}

QTextCursor RichEdit::richCursor() const
{
    return m_rich->textCursor();
}

void RichEdit::setRichCursor(const QTextCursor &cursor)
{
    m_rich->setTextCursor(cursor);
    m_rich->ensureCursorVisible();
}

int RichEdit::selStart() const
{
    if (m_plainView)
        return m_plainView->auswahlAnfang();
    return richCursor().selectionStart();
}

int RichEdit::selLength() const
{
    if (m_plainView)
        return m_plainView->auswahlEnde() - m_plainView->auswahlAnfang();
    const QTextCursor c = richCursor();
    return c.selectionEnd() - c.selectionStart();
}

QString RichEdit::selText() const
{
    if (m_plainView)
        return m_plainView->auswahlText();
    QString text = richCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

void RichEdit::setSelStart(int pos)
{
    select(pos, 0);
}

void RichEdit::setSelLength(int length)
{
    select(selStart(), length);
}

void RichEdit::select(int start, int length)
{
    const int from = qBound(0, start, textLength());
    const int to = qBound(0, from + length, textLength());
    if (m_plainView) {
        m_plainView->setzeAuswahl(from, to);
        return;
    }
    QTextCursor c = richCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    setRichCursor(c);
}

void RichEdit::replaceSelection(const QString &text)
{
    if (m_plainView) {
        m_plainView->ersetzeAuswahl(text);
        return;
    }
    // Its own undo step: an edit block is never merged with the typing next to it.
    QTextCursor c = richCursor();
    c.beginEditBlock();
    c.insertText(text);
    c.endEditBlock();
    setRichCursor(c);
}

void RichEdit::selectAll()
{
    if (m_plainView)
        m_plainView->waehleAlles();
    else
        m_rich->selectAll();
}

bool RichEdit::isUndoAvailable() const
{
    if (m_plainView)
        return m_plainView->puffer().kannRueckgaengig();
    return m_rich->document()->isUndoAvailable();
}

int RichEdit::lineFromChar(int pos) const
{
    pos = qBound(0, pos, textLength());
    if (m_plainView)
        return m_plainView->anzeigeZeileVon(pos);
    const QTextDocument &doc = *m_rich->document();
    const QTextBlock block = doc.findBlock(pos);
    if (!m_wordWrap)
        return block.blockNumber();
    refreshLineCounts();
    displayedLines(doc, block);
    int inBlock = 0;
    if (block.layout() && block.layout()->lineCount() > 0) {
        const QTextLine line = block.layout()->lineForTextPosition(pos - block.position());
        inBlock = line.isValid() ? line.lineNumber() : block.layout()->lineCount() - 1;
    }
    return block.firstLineNumber() + inBlock;
}

int RichEdit::lineIndex(int line) const
{
    if (m_plainView)
        return m_plainView->anzeigeZeilenAnfang(line);
    const QTextDocument &doc = *m_rich->document();
    if (!m_wordWrap) {
        const QTextBlock block = doc.findBlockByNumber(line);
        return block.isValid() ? block.position() : -1;
    }
    refreshLineCounts();
    if (line < 0 || line >= doc.lineCount())
        return -1;
    const QTextBlock b = doc.findBlockByLineNumber(line);
    if (!b.isValid())
        return -1;
    displayedLines(doc, b);
    const int inBlock = line - b.firstLineNumber();
    if (b.layout() && inBlock >= 0 && inBlock < b.layout()->lineCount())
        return b.position() + b.layout()->lineAt(inBlock).textStart();
    return b.position();
}

int RichEdit::lineCount() const
{
    if (m_plainView) {
        // An empty last line (the text ends in a break) is no line of its own.
        const TextPuffer &puffer = m_plainView->puffer();
        const int zeilen = m_plainView->anzeigeZeilenAnzahl();
        return puffer.zeilenLaenge(puffer.zeilenAnzahl() - 1) == 0 ? zeilen - 1 : zeilen;
    }
    const QTextDocument &doc = *m_rich->document();
    const bool lastEmpty = doc.lastBlock().length() <= 1;
    int lines;
    if (!m_wordWrap) {
        lines = doc.blockCount();
    } else {
        refreshLineCounts();
        lines = doc.lineCount();
    }
    return lastEmpty ? lines - 1 : lines;
}

bool RichEdit::lineCountExact() const
{
    if (m_plainView)
        return m_plainView->anzeigeZeilenGenau();
    return !m_wordWrap || !m_countsStale || textLength() <= kleinesDokument;
}

bool RichEdit::isModified() const
{
    if (m_plainView)
        return m_plainView->puffer().istGeaendert();
    return m_rich->document()->isModified();
}

void RichEdit::setModified(bool modified)
{
    if (m_plainView)
        m_plainView->puffer().setzeGeaendert(modified);
    else
        m_rich->document()->setModified(modified);
}

void RichEdit::setPlainText(bool plain)
{
    if (plain == m_plain)
        return;
    const bool modified = isModified();
    QString content = text();
    m_plain = plain;
    buildView(nullptr, std::move(content), modified);
}

void RichEdit::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    lineCountsStale();
    if (m_plainView)
        m_plainView->setzeUmbruch(wrap);
    else
        m_rich->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void RichEdit::setEditorFont(const QFont &font)
{
    m_font = font;
    if (m_plainView) {
        m_plainView->setzeSchrift(font);
        return;
    }
    m_rich->setFont(font);
    m_rich->document()->setDefaultFont(font);
    lineCountsStale();
}

void RichEdit::undo()
{
    if (m_plainView) {
        m_plainView->rueckgaengig();
        return;
    }
    m_rich->document()->undo(nullptr);
    // Keep the view's caret where the undone change was.
    m_rich->ensureCursorVisible();
}

void RichEdit::cut()
{
    if (m_plainView)
        m_plainView->ausschneiden();
    else
        m_rich->cut();
}

void RichEdit::copy()
{
    if (m_plainView)
        m_plainView->kopieren();
    else
        m_rich->copy();
}

void RichEdit::paste()
{
    if (m_plainView)
        m_plainView->einfuegen();
    else
        m_rich->paste();
}

void RichEdit::deleteForward()
{
    if (m_plainView) {
        const int anfang = m_plainView->auswahlAnfang();
        int ende = m_plainView->auswahlEnde();
        if (anfang == ende) {
            // The character after the caret; a surrogate pair is one character.
            const TextPuffer &puffer = m_plainView->puffer();
            if (anfang >= puffer.laenge())
                return;
            ende = anfang + 1;
            if (puffer.zeichen(anfang).isHighSurrogate() && puffer.zeichen(ende).isLowSurrogate())
                ++ende;
            m_plainView->setzeAuswahl(anfang, ende);
        }
        m_plainView->ersetzeAuswahl(QStringView());
        return;
    }
    QTextCursor c = richCursor();
    if (c.hasSelection())
        c.removeSelectedText();
    else
        c.deleteChar();
    setRichCursor(c);
}

void RichEdit::beginEditGroup()
{
    if (m_editGroupDepth++ != 0)
        return;
    if (m_plainView) {
        m_plainView->puffer().beginneGruppe();
        return;
    }
    m_groupCursor = new QTextCursor(m_rich->document());
    m_groupCursor->beginEditBlock();
}

void RichEdit::endEditGroup()
{
    if (m_editGroupDepth <= 0 || --m_editGroupDepth != 0)
        return;
    if (m_plainView) {
        m_plainView->puffer().beendeGruppe();
        return;
    }
    if (m_groupCursor) {
        m_groupCursor->endEditBlock();
        delete m_groupCursor;
        m_groupCursor = nullptr;
    }
}

void RichEdit::setBeschriftung(const QString &name)
{
    m_beschriftung = name;
    setAccessibleName(name);
    view()->setAccessibleName(name);
}

void RichEdit::setContextMenu(QMenu *menu)
{
    m_contextMenu = menu;
}

void RichEdit::reserveShortcuts(const QList<QKeySequence> &keys)
{
    m_reserved = keys;
}

bool RichEdit::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Leave the window's menu shortcuts to the window: not accepting the
        // override lets the shortcut fire instead of the editor's own handling.
        auto *key = static_cast<QKeyEvent *>(event);
        if (m_reserved.contains(QKeySequence(key->keyCombination()))) {
            event->ignore();
            return true;
        }
        break;
    }
    case QEvent::Resize:
        // A new width wraps every line of a rich page anew (a plain page's
        // view counts its own lines).
        if (m_rich && m_wordWrap && watched == m_rich->viewport())
            lineCountsStale();
        break;
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat())
            emit keyReleased(key->key());
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

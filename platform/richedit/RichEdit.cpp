#include "RichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Up to this many characters, stale line counts are brought up to date when
// the status values are asked for; bigger documents count in the background.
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

QTextDocument *newDocument(bool plain, QObject *parent)
{
    auto *doc = new QTextDocument(parent);
    if (plain)
        doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
    return doc;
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

QTextDocument *RichEdit::document() const
{
    return m_rich ? m_rich->document() : m_plainView->document();
}

void RichEdit::buildView(QTextDocument *doc)
{
    const bool modified = doc ? doc->isModified() : false;
    const bool hadFocus = view() && view()->hasFocus();
    delete m_rich;
    delete m_plainView;
    m_rich = nullptr;
    m_plainView = nullptr;

    QAbstractScrollArea *area;
    if (m_plain) {
        m_plainView = new QPlainTextEdit(this);
        if (doc) {
            doc->setParent(m_plainView);
            m_plainView->setDocument(doc);
        }
        m_plainView->setLineWrapMode(m_wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        m_plainView->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_plainView->setTabChangesFocus(false);
        connect(m_plainView, &QPlainTextEdit::cursorPositionChanged, this, &RichEdit::caretMoved);
        connect(m_plainView, &QPlainTextEdit::selectionChanged, this, &RichEdit::caretMoved);
        area = m_plainView;
    } else {
        m_rich = new QTextEdit(this);
        if (doc) {
            doc->setParent(m_rich);
            m_rich->setDocument(doc);
        }
        m_rich->setAcceptRichText(true);
        m_rich->setLineWrapMode(m_wordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
        m_rich->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_rich->setTabChangesFocus(false);
        connect(m_rich, &QTextEdit::cursorPositionChanged, this, &RichEdit::caretMoved);
        connect(m_rich, &QTextEdit::selectionChanged, this, &RichEdit::caretMoved);
        area = m_rich;
    }
    area->setObjectName(QStringLiteral("Textfeld"));
    area->setAccessibleName(m_beschriftung);
    area->setFont(m_font);
    document()->setDefaultFont(m_font);
    document()->setModified(modified);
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
    QTextDocument *doc = document();
    connect(doc, &QTextDocument::contentsChanged, this, &RichEdit::changed);
    connect(doc, &QTextDocument::modificationChanged, this, &RichEdit::modificationChanged);
    connect(doc, &QTextDocument::contentsChange, this, &RichEdit::noteChange);
}

// Number of displayed lines of one paragraph, laying it out if needed.
static int displayedLines(const QTextDocument &doc, const QTextBlock &block)
{
    if (auto *plainLayout = qobject_cast<QPlainTextDocumentLayout *>(doc.documentLayout()))
        plainLayout->ensureBlockLayout(block);
    else
        doc.documentLayout()->blockBoundingRect(block);
    const int lines = block.layout() ? block.layout()->lineCount() : 0;
    return qMax(1, lines);
}

// Brings one block's line count up to date: the plain layout keeps it itself
// once the block is laid out; for rich text the editor records it.
static void countLines(const QTextDocument &doc, QTextBlock block)
{
    const int lines = displayedLines(doc, block);
    if (!qobject_cast<QPlainTextDocumentLayout *>(doc.documentLayout()) && block.lineCount() != lines)
        block.setLineCount(lines);
}

void RichEdit::lineCountsStale()
{
    m_countsStale = true;
    m_nextBlockToCount = 0;
    m_changedFrom = m_changedTo = -1;
    if (m_wordWrap && textLength() > kleinesDokument)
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

// Lays out every block whose layout was dropped, so each block's line count
// and the document's sums are exact again.
void RichEdit::refreshLineCounts() const
{
    const QTextDocument &doc = *document();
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

// One time slice of the background count; when it is done the status values
// are exact, and the caret-moved notification lets the window show them.
void RichEdit::continueLineCounts()
{
    if (!m_countsStale || !m_wordWrap)
        return;
    QElapsedTimer uhr;
    uhr.start();
    QTextBlock b = document()->findBlockByNumber(m_nextBlockToCount);
    for (int n = 1; b.isValid(); b = b.next(), ++n) {
        countLines(*document(), b);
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
    return document()->characterCount() - 1;
}

void RichEdit::clear()
{
    if (m_rich)
        m_rich->clear();
    else
        m_plainView->clear();
    document()->setModified(false);
}

void RichEdit::setText(const QString &text)
{
    if (m_rich)
        m_rich->setPlainText(text);
    else
        m_plainView->setPlainText(text);
}

void RichEdit::setText(const QString &text, const std::function<void(qint64, qint64)> &progress)
{
    constexpr qsizetype stueck = qsizetype(1) << 20;
    if (!progress || text.size() <= stueck) {
        setText(text);
        if (progress)
            progress(text.size(), text.size());
        return;
    }
    // Filled in place with undo off: a document of its own attached afterwards
    // measured slower and bigger (the view's relayout of a whole new document
    // gives every block a layout object at once).
    clear();
    QTextDocument *doc = document();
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
    setTextCursor(QTextCursor(doc));
}

QString RichEdit::text() const
{
    return rawTextOf(*document());
}

void RichEdit::takeDocument(QTextDocument *doc)
{
    if (m_plain && !qobject_cast<QPlainTextDocumentLayout *>(doc->documentLayout()))
        doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
    buildView(doc);
}

QTextCursor RichEdit::textCursor() const
{
    return m_rich ? m_rich->textCursor() : m_plainView->textCursor();
}

void RichEdit::setTextCursor(const QTextCursor &cursor)
{
    if (m_rich) {
        m_rich->setTextCursor(cursor);
        m_rich->ensureCursorVisible();
    } else {
        m_plainView->setTextCursor(cursor);
        m_plainView->ensureCursorVisible();
    }
}

int RichEdit::selStart() const
{
    return textCursor().selectionStart();
}

int RichEdit::selLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

QString RichEdit::selText() const
{
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

void RichEdit::setSelStart(int pos)
{
    QTextCursor c = textCursor();
    c.setPosition(qBound(0, pos, textLength()));
    setTextCursor(c);
}

void RichEdit::setSelLength(int length)
{
    select(selStart(), length);
}

void RichEdit::select(int start, int length)
{
    QTextCursor c = textCursor();
    const int from = qBound(0, start, textLength());
    c.setPosition(from);
    c.setPosition(qBound(0, from + length, textLength()), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void RichEdit::replaceSelection(const QString &text)
{
    // Its own undo step: an edit block is never merged with the typing next to it.
    QTextCursor c = textCursor();
    c.beginEditBlock();
    c.insertText(text);
    c.endEditBlock();
    setTextCursor(c);
}

void RichEdit::selectAll()
{
    if (m_rich)
        m_rich->selectAll();
    else
        m_plainView->selectAll();
}

int RichEdit::lineFromChar(int pos) const
{
    const QTextDocument &doc = *document();
    const QTextBlock block = doc.findBlock(qBound(0, pos, textLength()));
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
    const QTextDocument &doc = *document();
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
    const QTextDocument &doc = *document();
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

bool RichEdit::isModified() const
{
    return document()->isModified();
}

void RichEdit::setModified(bool modified)
{
    document()->setModified(modified);
}

void RichEdit::setPlainText(bool plain)
{
    if (plain == m_plain)
        return;
    QTextDocument *old = document();
    const bool modified = old->isModified();
    const QString content = rawTextOf(*old);
    m_plain = plain;
    QTextDocument *doc = newDocument(plain, nullptr);
    doc->setDefaultFont(m_font);
    doc->setPlainText(content);
    doc->setModified(modified);
    buildView(doc);
}

void RichEdit::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    lineCountsStale();
    if (m_rich)
        m_rich->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    else
        m_plainView->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void RichEdit::setEditorFont(const QFont &font)
{
    m_font = font;
    view()->setFont(font);
    document()->setDefaultFont(font);
    lineCountsStale();
}

void RichEdit::undo()
{
    document()->undo(nullptr);
    // Keep the view's caret where the undone change was.
    if (m_rich)
        m_rich->ensureCursorVisible();
    else
        m_plainView->ensureCursorVisible();
}

void RichEdit::cut()
{
    if (m_rich)
        m_rich->cut();
    else
        m_plainView->cut();
}

void RichEdit::copy()
{
    if (m_rich)
        m_rich->copy();
    else
        m_plainView->copy();
}

void RichEdit::paste()
{
    if (m_rich)
        m_rich->paste();
    else
        m_plainView->paste();
}

void RichEdit::deleteForward()
{
    QTextCursor c = textCursor();
    if (c.hasSelection())
        c.removeSelectedText();
    else
        c.deleteChar();
    setTextCursor(c);
}

void RichEdit::beginEditGroup()
{
    if (m_editGroupDepth++ == 0) {
        m_groupCursor = new QTextCursor(document());
        m_groupCursor->beginEditBlock();
    }
}

void RichEdit::endEditGroup()
{
    if (m_editGroupDepth > 0 && --m_editGroupDepth == 0) {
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
        // A new width wraps every line anew.
        if (m_wordWrap && view() && watched == view()->viewport())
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

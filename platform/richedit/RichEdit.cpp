#include "RichEdit.h"

#include <QAbstractTextDocumentLayout>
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
#include <QVBoxLayout>

namespace {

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
    if (hadFocus)
        area->setFocus();
}

void RichEdit::connectDocument()
{
    QTextDocument *doc = document();
    connect(doc, &QTextDocument::contentsChanged, this, &RichEdit::changed);
    connect(doc, &QTextDocument::modificationChanged, this, &RichEdit::modificationChanged);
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

int RichEdit::displayedLinesBefore(int blockNumber) const
{
    const QTextDocument &doc = *document();
    int lines = 0;
    for (QTextBlock b = doc.begin(); b.isValid() && b.blockNumber() < blockNumber; b = b.next())
        lines += displayedLines(doc, b);
    return lines;
}

int RichEdit::lineFromChar(int pos) const
{
    const QTextDocument &doc = *document();
    const QTextBlock block = doc.findBlock(qBound(0, pos, textLength()));
    if (!m_wordWrap)
        return block.blockNumber();
    displayedLines(doc, block);
    int inBlock = 0;
    if (block.layout() && block.layout()->lineCount() > 0) {
        const QTextLine line = block.layout()->lineForTextPosition(pos - block.position());
        inBlock = line.isValid() ? line.lineNumber() : block.layout()->lineCount() - 1;
    }
    return displayedLinesBefore(block.blockNumber()) + inBlock;
}

int RichEdit::lineIndex(int line) const
{
    const QTextDocument &doc = *document();
    if (!m_wordWrap) {
        const QTextBlock block = doc.findBlockByNumber(line);
        return block.isValid() ? block.position() : -1;
    }
    int first = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int n = displayedLines(doc, b);
        if (line < first + n) {
            const int inBlock = line - first;
            if (b.layout() && inBlock < b.layout()->lineCount())
                return b.position() + b.layout()->lineAt(inBlock).textStart();
            return b.position();
        }
        first += n;
    }
    return -1;
}

int RichEdit::lineCount() const
{
    const QTextDocument &doc = *document();
    const bool lastEmpty = doc.lastBlock().length() <= 1;
    int lines;
    if (!m_wordWrap) {
        lines = doc.blockCount();
    } else {
        lines = 0;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            lines += displayedLines(doc, b);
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

/*
 * Forwards the editor's operations to the one implementation held in m_art and adds what both
 * kinds share: clamping of positions, nesting of edit groups, focus, context menu and key
 * handling. buildView replaces that implementation whenever the mode changes or a document is
 * taken. Font, wrap and accessible name are therefore kept here as well and given to each new
 * view. Events of the view come back through eventFilter, which reports key releases and passes
 * width changes on.
 */
#include "RichEdit.h"

#include "DokumentArt.h"
#include "Graphem.h"
#include "Klartext.h"
#include "TextArt.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QVBoxLayout>

RichEdit::RichEdit(QWidget *parent)
    : QWidget(parent)
{
    // The layout must exist before buildView, which adds the view to it; m_font must be set too,
    // since the implementation is built with it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_font = font();
    buildView(nullptr);
}

// Defaulted here because the header only declares RichEditArt, and unique_ptr needs the complete
// type to delete it.
RichEdit::~RichEdit() = default;

QWidget *RichEdit::focusTarget() const
{
    return m_art->ansicht();
}

// Takes ownership of doc. With a document, its own modified flag replaces the parameter, and a
// rich page ignores text. The old implementation is destroyed on the way, so whatever is still
// needed from it has to be fetched before the call.
void RichEdit::buildView(QTextDocument *doc, QString text, bool modified)
{
    if (doc)
        modified = doc->isModified();
    // The old view is the window's focus widget also while a dialog of the
    // window is active (a Save As that switched the page's kind): the new
    // view takes its place there, so the keys come back to it.
    const bool hadFocus = m_art && (m_art->ansicht()->hasFocus() || window()->focusWidget() == m_art->ansicht());
    // An open group belonged to the old implementation. With the depth at 0, an endEditGroup that
    // still follows is ignored instead of reaching a view that never began one.
    m_editGroupDepth = 0;
    m_art.reset();
    if (m_plain) {
        delete doc;
        m_art = std::make_unique<TextArt>(*this, std::move(text), modified, m_font, m_wordWrap);
    } else {
        m_art = std::make_unique<DokumentArt>(*this, doc, text, modified, m_font, m_wordWrap);
    }
    QAbstractScrollArea *area = m_art->ansicht();
    area->setObjectName(QStringLiteral("Textfeld"));
    area->setAccessibleName(m_beschriftung);
    area->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is looked up at each request, so setContextMenu also works after the view was
    // built.
    connect(area, &QWidget::customContextMenuRequested, this, [this, area](const QPoint &pos) {
        if (m_contextMenu)
            m_contextMenu->exec(area->viewport()->mapToGlobal(pos));
    });
    // Both widgets need the filter: keys arrive at the area, which has the focus, while the
    // resizes that matter are those of its viewport.
    area->installEventFilter(this);
    area->viewport()->installEventFilter(this);
    setFocusProxy(area);
    layout()->addWidget(area);
    // On a page on screen the new view shows at once (the layout would show
    // it only on the next turn of the event loop), so it can take the focus.
    if (isVisible())
        area->show();
    if (hadFocus)
        area->setFocus();
}

// --- Content ---------------------------------------------------------------

int RichEdit::textLength() const
{
    return m_art->laenge();
}

void RichEdit::clear()
{
    m_art->leere();
}

void RichEdit::setText(QString text)
{
    m_art->setzeText(std::move(text), {});
}

void RichEdit::setText(QString text, const std::function<void(qint64, qint64)> &progress)
{
    m_art->setzeText(std::move(text), progress);
}

QString RichEdit::text() const
{
    return m_art->text();
}

QString RichEdit::textRange(int pos, int length) const
{
    // Clamps the start first, then the length to what is left: in a text of 10, pos 8 and length 5
    // give 2 characters from 8. A negative length gives an empty string.
    const int from = qBound(0, pos, textLength());
    return m_art->abschnitt(from, qBound(0, length, textLength() - from));
}

void RichEdit::takeDocument(QTextDocument *doc)
{
    if (m_plain) {
        // Flag and text are read before doc is deleted; a rich page instead hands doc on, and
        // buildView reads the flag from it.
        const bool modified = doc->isModified();
        QString content = klartext(*doc);
        delete doc;
        buildView(nullptr, std::move(content), modified);
        return;
    }
    buildView(doc);
}

std::unique_ptr<QTextDocument> RichEdit::documentCopy() const
{
    return m_art->dokumentKopie(m_font);
}

void RichEdit::withDocument(const std::function<void(const QTextDocument &)> &f) const
{
    m_art->mitDokument(f, m_font);
}

bool RichEdit::hasFormatting() const
{
    return m_art->traegtFormatierung();
}

void RichEdit::textPieces(const std::function<void(QStringView)> &take) const
{
    m_art->textStuecke(take);
}

void RichEdit::linesWithMarks(const std::function<void(QStringView, int)> &take) const
{
    m_art->zeilenMitMarken(take);
}

void RichEdit::setLineMarks(std::vector<std::int8_t> marks)
{
    m_art->setzeZeilenMarken(std::move(marks));
}

TextPuffer::Schnappschuss RichEdit::textSnapshot() const
{
    return m_art->abzug();
}

// --- Selection -------------------------------------------------------------

int RichEdit::selStart() const
{
    return m_art->auswahlAnfang();
}

int RichEdit::selLength() const
{
    return m_art->auswahlEnde() - m_art->auswahlAnfang();
}

QString RichEdit::selText() const
{
    return m_art->auswahlText();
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
    // Both ends are clamped separately. In a text of 10, select(8, 5) selects 8 to 10; a negative
    // length puts the caret before the anchor, so select(8, -3) has anchor 8 and caret 5.
    const int from = qBound(0, start, textLength());
    const int to = qBound(0, from + length, textLength());
    m_art->waehle(from, to);
}

void RichEdit::replaceSelection(const QString &text)
{
    m_art->ersetzeAuswahl(text);
}

void RichEdit::selectAll()
{
    m_art->waehleAlles();
}

// --- Find and replace ------------------------------------------------------

int RichEdit::find(const QString &text, int from, int to, SuchOptionen options) const
{
    return m_art->finde(text, from, to, options);
}

ErsetzenErgebnis RichEdit::replaceAll(const QString &text, const QString &replacement, SuchOptionen options)
{
    return m_art->ersetzeAlle(text, replacement, options);
}

// --- Lines -----------------------------------------------------------------

int RichEdit::lineFromChar(int pos) const
{
    return m_art->zeileVon(qBound(0, pos, textLength()));
}

int RichEdit::lineIndex(int line) const
{
    return m_art->zeilenAnfang(line);
}

int RichEdit::lineCount() const
{
    return m_art->zeilenAnzahl();
}

bool RichEdit::lineCountExact() const
{
    return m_art->zeilenGenau();
}

// --- State -----------------------------------------------------------------

bool RichEdit::isModified() const
{
    return m_art->geaendert();
}

void RichEdit::setModified(bool modified)
{
    m_art->setzeGeaendert(modified);
}

void RichEdit::setPlainText(bool plain)
{
    if (plain == m_plain)
        return;
    {
        // The page goes on as it was: the same text (a formatted page's as
        // plain text), undo history, caret, selection and view. Nothing of
        // the switch goes out as a change.
        const QSignalBlocker stumm(this);
        // Geometry and content must be taken while the old view lives, because buildView destroys
        // it.
        const QRect flaeche = m_art->ansicht()->geometry();
        const Uebergabe uebergabe = m_art->uebergib();
        // Has to change before buildView, which chooses the implementation by it.
        m_plain = plain;
        buildView(m_plain ? nullptr : DokumentArt::dokumentAus(uebergabe).release());
        // The new view gets its size before uebernimm restores caret and scroll position, because
        // with word wrap the lines depend on the width.
        m_art->ansicht()->setGeometry(flaeche);
        m_art->uebernimm(uebergabe);
    }
    // Sent after the blocker has gone out of scope, so listeners get one notice once the new view
    // is complete.
    emit caretMoved();
}

void RichEdit::setWordWrap(bool wrap)
{
    // Stored as well as applied, so that the next buildView starts with the same wrap.
    m_wordWrap = wrap;
    m_art->setzeUmbruch(wrap);
}

void RichEdit::setEditorFont(const QFont &font)
{
    m_font = font;
    m_art->setzeSchrift(font);
}

// --- Commands --------------------------------------------------------------

void RichEdit::undo()
{
    m_art->rueckgaengig();
}

bool RichEdit::isUndoAvailable() const
{
    return m_art->kannRueckgaengig();
}

void RichEdit::cut()
{
    m_art->ausschneiden();
}

void RichEdit::copy()
{
    m_art->kopieren();
}

void RichEdit::paste()
{
    m_art->einfuegen();
}

void RichEdit::deleteForward()
{
    // With nothing selected, the character after the caret is selected first and then removed like
    // any selection. Before a surrogate pair at caret 4, graphemEnde gives 6 and 4 to 6 is
    // replaced by nothing. At the end of the text there is no edit at all.
    if (selLength() == 0) {
        const int caret = selStart();
        const int end = graphemEnde([this](int pos, int length) { return m_art->abschnitt(pos, length); },
                                    textLength(), caret);
        if (end <= caret)
            return;
        m_art->waehle(caret, end);
    }
    m_art->ersetzeAuswahl({});
}

void RichEdit::beginEditGroup()
{
    // Groups nest, and only the outermost pair reaches the implementation: begin, begin, end, end
    // takes the depth through 1, 2, 1, 0 and calls beginneGruppe and beendeGruppe once each.
    if (m_editGroupDepth++ == 0)
        m_art->beginneGruppe();
}

void RichEdit::endEditGroup()
{
    // The check for a depth above 0 keeps a surplus end from making the count negative, which
    // would swallow the next begin.
    if (m_editGroupDepth > 0 && --m_editGroupDepth == 0)
        m_art->beendeGruppe();
}

void RichEdit::takeFocus()
{
    // A button of a dialog window had the focus: the editor's window becomes
    // the active one again, or keys would still go to the dialog.
    QWidget *fenster = window();
    if (fenster->isMinimized())
        fenster->showNormal();
    fenster->activateWindow();
    m_art->ansicht()->setFocus(Qt::OtherFocusReason);
}

void RichEdit::setBeschriftung(const QString &name)
{
    m_beschriftung = name;
    setAccessibleName(name);
    m_art->ansicht()->setAccessibleName(name);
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
        // Compares for equality with a single key combination, so a reserved sequence of several
        // strokes does not match here.
        if (m_reserved.contains(QKeySequence(key->keyCombination()))) {
            event->ignore();
            return true;
        }
        break;
    }
    case QEvent::Resize:
        // Only the viewport counts, since a scroll bar that appears narrows it without resizing
        // the area.
        if (watched == m_art->ansicht()->viewport())
            m_art->breiteGeaendert();
        break;
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        // A held key can produce repeated releases; only the real one is reported.
        if (!key->isAutoRepeat())
            emit keyReleased(key->key());
        break;
    }
    default:
        break;
    }
    // Apart from the reserved keys nothing is consumed, so the view still handles its resizes and
    // key releases itself.
    return QWidget::eventFilter(watched, event);
}

/*
 * Gives the rich editor a Backspace that takes whole characters and an accessibility interface
 * that speaks plain text. The first field constructed installs a factory and an update handler for
 * the whole process. From then on the factory supplies the interface object for a field, whose
 * methods read and edit through text cursors on the field's document. Change events pass through
 * the handler, which swaps texts holding document marks for plain text and hands the event on. Key
 * presses go to the Backspace handling first and reach QTextEdit only when it declines. Offsets
 * are document positions in UTF-16 units throughout.
 */
#include "RichTextfeld.h"

#include "Graphem.h"
#include "Klartext.h"
#include "Sonderzeichen.h"
#include "TextNachPosition.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <mutex>

namespace {

// Holds no text or position of its own: each call asks the field afresh, so nothing here needs
// updating after an edit. Offsets from outside are clamped to 0..characterCount() before a cursor
// takes them, because QTextCursor refuses a position beyond the document and would stay where it
// was.
class ZugangRichTextfeld : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface
{
public:
    explicit ZugangRichTextfeld(RichTextfeld *feld)
        : QAccessibleWidget(feld, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        // A read-only field does not offer the editing interface; the request then falls through
        // to the base class.
        if (t == QAccessible::EditableTextInterface && !feld()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !feld()->isReadOnly();
        s.readOnly = feld()->isReadOnly();
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        // The value is the whole text in its plain form; name, description and the rest come from
        // the base class.
        if (t == QAccessible::Value)
            return text(0, characterCount());
        return QAccessibleWidget::text(t);
    }

    // --- QAccessibleTextInterface -----------------------------------------

    void selection(int index, int *anfang, int *ende) const override
    {
        *anfang = *ende = 0;
        const QTextCursor c = feld()->textCursor();
        if (index == 0 && c.hasSelection()) {
            *anfang = c.selectionStart();
            *ende = c.selectionEnd();
        }
    }

    int selectionCount() const override { return feld()->textCursor().hasSelection() ? 1 : 0; }

    // The editor has a single selection, so adding one replaces the current one.
    void addSelection(int anfang, int ende) override { setSelection(0, anfang, ende); }

    void removeSelection(int index) override
    {
        // Index 0 is the only selection there is; other indexes change nothing.
        if (index != 0)
            return;
        QTextCursor c = feld()->textCursor();
        c.clearSelection();
        feld()->setTextCursor(c);
    }

    void setSelection(int index, int anfang, int ende) override
    {
        if (index != 0)
            return;
        QTextCursor c = feld()->textCursor();
        // The first call places anchor and caret, the second moves only the caret. With anfang 8
        // and ende 3 the text 3 to 8 is selected and the caret stands at 3.
        c.setPosition(qBound(0, anfang, characterCount()));
        c.setPosition(qBound(0, ende, characterCount()), QTextCursor::KeepAnchor);
        feld()->setTextCursor(c);
    }

    int cursorPosition() const override { return feld()->textCursor().position(); }

    // Equal ends give an empty selection, so moving the caret also drops a selection that was
    // there.
    void setCursorPosition(int position) override { setSelection(0, position, position); }

    QString text(int anfang, int ende) const override
    {
        // A cursor of its own on the document leaves the user's caret and selection alone.
        QTextCursor c(feld()->document());
        c.setPosition(qBound(0, anfang, characterCount()));
        c.setPosition(qBound(0, ende, characterCount()), QTextCursor::KeepAnchor);
        return klartextGleichLang(c.selectedText());
    }

    // QTextDocument also counts the final paragraph separator, so an empty document reports 1 and
    // gives 0 here. The result is also the last valid caret position.
    int characterCount() const override { return feld()->document()->characterCount() - 1; }

    QRect characterRect(int offset) const override
    {
        QTextCursor c(feld()->document());
        c.setPosition(qBound(0, offset, characterCount()));
        QRect r = feld()->cursorRect(c);
        // A caret rectangle has no character width, so the width comes from the caret place after
        // the character. When that lies on another line, or there is no next character, the plain
        // caret rectangle is returned.
        c.movePosition(QTextCursor::NextCharacter);
        const QRect naechste = feld()->cursorRect(c);
        if (naechste.top() == r.top() && naechste.left() > r.left())
            r.setRight(naechste.left());
        return QRect(feld()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    int offsetAtPoint(const QPoint &punkt) const override
    {
        const QPoint lokal = feld()->viewport()->mapFromGlobal(punkt);
        // Points outside the viewport give -1; cursorForPosition alone would answer with the
        // nearest character.
        if (!feld()->viewport()->rect().contains(lokal))
            return -1;
        return feld()->cursorForPosition(lokal).position();
    }

    void scrollToSubstring(int anfang, int ende) override
    {
        // Scrolls without moving the caret or the selection.
        QTextCursor c(feld()->document());
        c.setPosition(qBound(0, ende, characterCount()));
        const QRect bis = feld()->cursorRect(c);
        c.setPosition(qBound(0, anfang, characterCount()));
        const QRect von = feld()->cursorRect(c);
        QScrollBar *senkrecht = feld()->verticalScrollBar();
        // Both rectangles are in viewport coordinates, so their overshoot is the distance to
        // scroll. The start takes precedence over the end: with a height of 400, an end at 450 and
        // a start at 30, the view moves by 30 and not 50, which keeps the start visible.
        const int hoehe = feld()->viewport()->height();
        if (von.top() < 0)
            senkrecht->setValue(senkrecht->value() + von.top());
        else if (bis.bottom() > hoehe)
            senkrecht->setValue(senkrecht->value() + qMin(bis.bottom() - hoehe, von.top()));
    }

    QString attributes(int offset, int *anfang, int *ende) const override
    {
        *anfang = *ende = qBound(0, offset, characterCount());
        return {};
    }

    // --- QAccessibleEditableTextInterface ---------------------------------
    // Each edit is one undo step, as a command's; the caret follows it.

    void deleteText(int anfang, int ende) override { replaceText(anfang, ende, QString()); }

    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }

    void replaceText(int anfang, int ende, const QString &text) override
    {
        // Checked again here because a caller may still hold the editing interface from before the
        // field became read-only.
        if (feld()->isReadOnly())
            return;
        QTextCursor c(feld()->document());
        c.setPosition(qBound(0, anfang, characterCount()));
        c.setPosition(qBound(0, ende, characterCount()), QTextCursor::KeepAnchor);
        c.beginEditBlock();
        // Inserting replaces what the cursor has selected. Equal ends therefore make a pure
        // insertion, and an empty text a pure deletion.
        c.insertText(text);
        c.endEditBlock();
        feld()->setTextCursor(c);
    }

private:
    // The cast holds because the constructor accepts nothing but a RichTextfeld.
    RichTextfeld *feld() const { return static_cast<RichTextfeld *>(widget()); }
};

// --- Change events -----------------------------------------------------------
// The editor reports a change of its text with the document's own characters
// (table marks, paragraph separators), which a screen reader would read out.
// The events of a RichTextfeld go on with the plain text instead, of the
// same length, so positions stay right.

// The handler that was installed before (none: the platform's bridge).
QAccessible::UpdateHandler vorherigeMeldung = nullptr;

// Declared ahead because gibWeiter has to install this handler again after taking it out.
void meldeMitKlartext(QAccessibleEvent *ereignis);

void gibWeiter(QAccessibleEvent *ereignis)
{
    if (vorherigeMeldung) {
        vorherigeMeldung(ereignis);
        return;
    }
    // Without a handler Qt hands the event to the platform's bridge.
    QAccessible::installUpdateHandler(nullptr);
    // With the handler still installed this call would come straight back to meldeMitKlartext and
    // recurse without end.
    QAccessible::updateAccessibility(ereignis);
    QAccessible::installUpdateHandler(meldeMitKlartext);
}

bool hatMarken(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return sonderzeichen::trenntZeilen(c.unicode()); });
}

void meldeMitKlartext(QAccessibleEvent *ereignis)
{
    QObject *objekt = ereignis->object();
    // Events of other widgets, and events without an object, pass through unchanged.
    if (!qobject_cast<RichTextfeld *>(objekt)) {
        gibWeiter(ereignis);
        return;
    }
    switch (ereignis->type()) {
    case QAccessible::TextInserted: {
        auto *e = static_cast<QAccessibleTextInsertEvent *>(ereignis);
        if (hatMarken(e->textInserted())) {
            // The replacement lives on the stack and is valid only until gibWeiter returns.
            QAccessibleTextInsertEvent klar(objekt, e->changePosition(), klartextGleichLang(e->textInserted()));
            gibWeiter(&klar);
            return;
        }
        break;
    }
    case QAccessible::TextRemoved: {
        auto *e = static_cast<QAccessibleTextRemoveEvent *>(ereignis);
        if (hatMarken(e->textRemoved())) {
            QAccessibleTextRemoveEvent klar(objekt, e->changePosition(), klartextGleichLang(e->textRemoved()));
            gibWeiter(&klar);
            return;
        }
        break;
    }
    case QAccessible::TextUpdated: {
        auto *e = static_cast<QAccessibleTextUpdateEvent *>(ereignis);
        // A mark in either text is enough to rebuild the event, and then both texts are converted.
        if (hatMarken(e->textRemoved()) || hatMarken(e->textInserted())) {
            QAccessibleTextUpdateEvent klar(objekt, e->changePosition(), klartextGleichLang(e->textRemoved()),
                                            klartextGleichLang(e->textInserted()));
            gibWeiter(&klar);
            return;
        }
        break;
    }
    default:
        break;
    }
    gibWeiter(ereignis);
}

QAccessibleInterface *zugangFabrik(const QString &klasse, QObject *objekt)
{
    if (klasse == QLatin1String(RichTextfeld::staticMetaObject.className()) && objekt && objekt->isWidgetType())
        return new ZugangRichTextfeld(static_cast<RichTextfeld *>(objekt));
    // Null tells Qt that this factory does not serve the class, so that it goes on looking
    // elsewhere.
    return nullptr;
}

} // namespace

RichTextfeld::RichTextfeld(QWidget *parent)
    : QTextEdit(parent)
{
    static std::once_flag einmal;
    // Must run only once: a second installation would return meldeMitKlartext itself as the
    // previous handler, and gibWeiter would then call it in an endless loop.
    std::call_once(einmal, [] {
        QAccessible::installFactory(zugangFabrik);
        vorherigeMeldung = QAccessible::installUpdateHandler(meldeMitKlartext);
    });
}

void RichTextfeld::keyPressEvent(QKeyEvent *event)
{
    if (loescheZeichenDavor(event)) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

bool RichTextfeld::loescheZeichenDavor(const QKeyEvent *event)
{
    // Backspace alone or with Shift, as the editor's own handling takes it.
    const Qt::KeyboardModifiers befehl = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Ctrl, Alt or Meta with Backspace is a different command and is left to the editor.
    if (event->key() != Qt::Key_Backspace || befehl || isReadOnly())
        return false;
    QTextCursor c = textCursor();
    // A selection, and the paragraph's start (where Backspace ends a list
    // item or an indent first), stay the editor's own handling.
    if (c.hasSelection() || c.atBlockStart())
        return false;
    QTextDocument *doc = document();
    const auto abschnitt = [doc](int pos, int anzahl) { return textNachPosition(*doc, pos, anzahl); };
    const int bis = c.position();
    // The lower bound is the paragraph's start, so this deletion never joins two paragraphs.
    const int von = qMax(c.block().position(), graphemAnfang(abschnitt, doc->characterCount() - 1, bis));
    // One code point (a surrogate pair is one) the editor removes the same
    // way, merging steps of typing and deleting into one undo step as usual.
    const bool einCodepunkt = bis - von == 1
        || (bis - von == 2 && doc->characterAt(von).isHighSurrogate() && doc->characterAt(von + 1).isLowSurrogate());
    // A lone emoji stored as a surrogate pair is left to the editor, while an "e" followed by a
    // combining accent, also two units, goes on below.
    if (einCodepunkt)
        return false;
    // The edit block makes the several deletions one undo step.
    c.beginEditBlock();
    for (int vorher = bis; c.position() > von; vorher = c.position()) {
        // Each call removes one code point. An emoji with a skin tone ending at 10 takes two
        // passes, from 10 to 8 and then to 6.
        c.deletePreviousChar();
        if (c.position() == vorher)
            break;   // nothing the editor may remove (a frame's edge)
    }
    c.endEditBlock();
    // textCursor() returned a copy, so the field has to be given the new position.
    setTextCursor(c);
    ensureCursorVisible();
    return true;
}

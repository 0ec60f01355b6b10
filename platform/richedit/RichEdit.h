#pragma once
// RichEdit: the editor of one page. Its interface is what the program needs of
// an editor control: text and selection in character positions, lines, the
// modified flag, plain or rich mode, word wrap, font, the clipboard commands,
// edit groups, and notifications of changes, caret moves and key releases.
//
// The widget behind it is a detail of this class: a QTextEdit over a
// QTextDocument in rich mode, and in plain mode the program's own TextAnsicht
// over a TextPuffer (built for documents of a hundred megabytes, which a
// QTextDocument cannot carry fast). Nothing outside this class touches the
// widget; the file commands, the search and printing reach the content
// through richDocument() or plainDocument(), whichever the mode has.
// Switching the mode moves the text to the other kind of editor and keeps
// text, modified flag, wrap and font.
//
// Positions: 0 at the start, a paragraph or line break counts as one
// character (the same numbers in both modes).

#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QWidget>

#include <functional>

#include <memory>

class QAbstractScrollArea;
class QTimer;
class QMenu;
class QTextCursor;
class QTextDocument;
class QTextEdit;
class TextAnsicht;
class TextPuffer;

class RichEdit : public QWidget
{
    Q_OBJECT

public:
    explicit RichEdit(QWidget *parent = nullptr);
    ~RichEdit() override;

    // Content: the document of the page's mode; the other one is null.
    QTextDocument *richDocument() const;
    TextPuffer *plainDocument() const;
    // A copy of the content as a QTextDocument in the editor's font (for
    // printing); the caller owns it.
    std::unique_ptr<QTextDocument> documentCopy() const;
    int textLength() const;
    void clear();                              // empties the editor, not modified afterwards
    // Plain text, lines split at '\n'; no undo history, not modified. Pass big
    // texts with std::move: a plain page takes the string without a copy.
    void setText(QString text);
    // The same for big texts, calling progress(done, total) in characters
    // while the editor is filled (a rich page fills piece by piece, whole
    // lines at a time).
    void setText(QString text, const std::function<void(qint64, qint64)> &progress);
    QString text() const;                      // plain text, lines joined by '\n'
    // Replaces the whole document with doc's content (the editor takes
    // ownership); a plain page takes doc's text.
    void takeDocument(QTextDocument *doc);

    // Selection
    int selStart() const;
    int selLength() const;
    QString selText() const;
    void setSelStart(int pos);                 // removes the selection, caret at pos (clamped)
    void setSelLength(int length);             // selects from selStart, scrolls it into view
    void select(int start, int length);
    void replaceSelection(const QString &text);  // one undo step
    void selectAll();
    bool isUndoAvailable() const;

    // Lines as the user sees them: with word wrap on, every displayed line counts.
    int lineFromChar(int pos) const;
    int lineIndex(int line) const;
    // Number of lines, less one when the last line is empty; 0 for an empty editor.
    int lineCount() const;
    // False while the lines of a big page are still being counted after a
    // relayout (word wrap switched on, new width or font); the values above
    // are estimates then, and caretMoved() follows when the count is done.
    bool lineCountExact() const;

    // State
    bool isModified() const;
    void setModified(bool modified);
    bool isPlainText() const { return m_plain; }
    void setPlainText(bool plain);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap);
    QFont editorFont() const { return m_font; }
    void setEditorFont(const QFont &font);

    // Commands
    void undo();
    void cut();
    void copy();
    void paste();
    // Removes the selection, or the character after the caret when nothing is selected.
    void deleteForward();

    // Edit groups: everything between begin and end is one undo step.
    void beginEditGroup();
    void endEditGroup();

    // The name a screen reader announces for the editor (e.g. the page's caption).
    void setBeschriftung(const QString &name);

    void setContextMenu(QMenu *menu);
    // Keys that belong to the window's menu commands: the editor leaves them
    // to the window's shortcuts instead of handling them itself.
    void reserveShortcuts(const QList<QKeySequence> &keys);

    // The widget that takes the keyboard focus (for focus and event tests).
    QWidget *focusTarget() const;

signals:
    void changed();                  // the text changed, by whatever means
    void caretMoved();               // caret or selection moved
    void keyReleased(int key);       // a key was released in the editor
    void modificationChanged(bool modified);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractScrollArea *view() const;
    // Builds the widget of the current mode; a rich page takes doc (or a new
    // empty document), a plain page takes text.
    void buildView(QTextDocument *doc, QString text = {}, bool modified = false);
    QTextCursor richCursor() const;
    void setRichCursor(const QTextCursor &cursor);
    void connectDocument();
    void lineCountsStale();
    void noteChange(int from, int removed, int added);
    void refreshLineCounts() const;
    void continueLineCounts();

    bool m_plain = false;
    bool m_wordWrap = false;
    QFont m_font;
    QMenu *m_contextMenu = nullptr;
    QString m_beschriftung;
    QList<QKeySequence> m_reserved;
    QTextEdit *m_rich = nullptr;
    TextAnsicht *m_plainView = nullptr;
    int m_editGroupDepth = 0;
    QTextCursor *m_groupCursor = nullptr;

    // Displayed-line counts of a rich page with word wrap (a plain page's view
    // keeps its own): every block keeps its own count and the document sums
    // them, so the status values need no walk over the whole document. After a relayout (wrap, width, font, new
    // text) the counts are brought up to date block by block: at once for
    // small documents, in the background for big ones. Edits mark the range of
    // positions whose blocks may have lost their layout.
    mutable bool m_countsStale = false;
    mutable int m_nextBlockToCount = 0;
    mutable int m_changedFrom = -1;
    mutable int m_changedTo = -1;
    QTimer *m_countTimer = nullptr;
};

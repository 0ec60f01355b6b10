#pragma once
// RichEdit: the editor of one page, and the one interface through which the
// program reaches a page's content. Its operations are what the commands
// need of an editor control: text and selection in character positions,
// find and replace all, delete, undo and edit groups, lines, the modified
// flag, plain or rich mode, word wrap, the font, the clipboard commands, a
// document for printing and the content access of the file commands, and
// notifications of changes, caret moves and key releases.
//
// Behind it works one implementation per kind of page (RichEditArt): in rich
// mode a QTextEdit over a QTextDocument, in plain mode the program's own
// TextAnsicht over a TextPuffer (built for documents of a hundred megabytes,
// which a QTextDocument cannot carry fast). Nothing outside this class sees
// which one a page has. Switching the mode moves the text to the other kind
// (a formatted page's as its plain text, Klartext.h) and keeps modified
// flag, undo history, caret, selection, the text at the view's top, wrap
// and font.
//
// Positions: 0 at the start, a paragraph or line break counts as one
// character (the same numbers in both modes).

#include "SuchMaschine.h"
#include "TextPuffer.h"

#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QTextDocument;
class RichEditArt;

class RichEdit : public QWidget
{
    Q_OBJECT

public:
    explicit RichEdit(QWidget *parent = nullptr);
    ~RichEdit() override;

    // --- Content ---------------------------------------------------------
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
    QString textRange(int pos, int length) const;   // clamped to the text
    // Replaces the whole content with doc's (the editor takes ownership); a
    // plain page takes doc's text.
    void takeDocument(QTextDocument *doc);
    // A copy of the content as a QTextDocument in the editor's font (for
    // printing); the caller owns it.
    std::unique_ptr<QTextDocument> documentCopy() const;
    // Calls f with the content as a formatted document (for writing RTF); a
    // rich page's own document is not copied.
    void withDocument(const std::function<void(const QTextDocument &)> &f) const;
    // Whether the content carries anything a plain-text file cannot hold:
    // character or paragraph formats, tables, images.
    bool hasFormatting() const;
    // The text as a plain-text file holds it, in consecutive pieces (breaks
    // as '\n'; a rich page in its plain form, Klartext.h). A plain page
    // hands out views of its own text: the whole is never copied.
    void textPieces(const std::function<void(QStringView)> &take) const;
    // The same line by line without the breaks, each with the mark that was
    // given for the break ending it (setLineMarks), -1 where none.
    void linesWithMarks(const std::function<void(QStringView line, int mark)> &take) const;
    // One small mark per line break, kept through edits (a plain page keeps
    // them; a rich page has none).
    void setLineMarks(std::vector<std::int8_t> marks);
    // The text and line marks as they are now, to be read on another thread
    // while the page goes on changing. A plain page shares its buffer's
    // storage instead of copying it (the buffer copies once, at its next
    // change); a rich page gives a copy of its text.
    TextPuffer::Schnappschuss textSnapshot() const;

    // --- Selection -------------------------------------------------------
    int selStart() const;
    int selLength() const;
    QString selText() const;
    void setSelStart(int pos);                 // removes the selection, caret at pos (clamped)
    void setSelLength(int length);             // selects from selStart, scrolls it into view
    void select(int start, int length);
    void replaceSelection(const QString &text);  // one undo step
    void selectAll();

    // --- Find and replace ------------------------------------------------
    // First match of text inside [from, to), or -1 (see SuchMaschine.h).
    int find(const QString &text, int from, int to, SuchOptionen options) const;
    // Replaces exactly the matches the text holds now, left to right, as one
    // undo step.
    ErsetzenErgebnis replaceAll(const QString &text, const QString &replacement, SuchOptionen options);

    // --- Lines as the user sees them --------------------------------------
    // With word wrap on, every displayed line counts.
    int lineFromChar(int pos) const;
    int lineIndex(int line) const;
    // Number of lines, less one when the last line is empty; 0 for an empty editor.
    int lineCount() const;
    // False while the lines of a big page are still being counted after a
    // relayout (word wrap switched on, new width or font); the values above
    // are estimates then, and caretMoved() follows when the count is done.
    bool lineCountExact() const;

    // --- State -----------------------------------------------------------
    bool isModified() const;
    void setModified(bool modified);
    bool isPlainText() const { return m_plain; }
    void setPlainText(bool plain);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap);
    QFont editorFont() const { return m_font; }
    // The page's font. On a rich page every run then shows its face and
    // size, also a run with a face or size of its own, and keeps its own
    // weight, slant, underline and colour; only the display changes, the
    // document keeps its runs' fonts (a file written from it is unchanged).
    // A document taken afterwards (takeDocument) shows its own fonts, with
    // this font as the default for text without one.
    void setEditorFont(const QFont &font);

    // --- Commands --------------------------------------------------------
    void undo();
    bool isUndoAvailable() const;
    void cut();
    void copy();
    void paste();
    // Removes the selection, or the whole character after the caret when
    // nothing is selected: a letter with its combining marks, a surrogate
    // pair, an emoji sequence.
    void deleteForward();
    // Edit groups: everything between begin and end is one undo step.
    void beginEditGroup();
    void endEditGroup();

    // Gives the editor the keyboard focus and makes its window the active
    // one (after a dialog's button, keys typed next land in the text).
    void takeFocus();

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
    // Builds the implementation of the current mode; a rich page takes doc
    // (or a new empty document), a plain page takes text.
    void buildView(QTextDocument *doc, QString text = {}, bool modified = false);

    bool m_plain = false;
    bool m_wordWrap = false;
    QFont m_font;
    QMenu *m_contextMenu = nullptr;
    QString m_beschriftung;
    QList<QKeySequence> m_reserved;
    std::unique_ptr<RichEditArt> m_art;
    int m_editGroupDepth = 0;
};

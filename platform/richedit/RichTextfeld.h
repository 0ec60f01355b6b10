#pragma once
// RichTextfeld: the QTextEdit of a rich page. It differs from its base in
// two things:
//  - Backspace removes the whole character before the caret (a letter with
//    its combining marks, an emoji sequence), as on a plain page and as
//    Delete does forward.
//  - What a screen reader reads and edits: the text as plain text. The
//    document keeps marks for the start and end of a table or frame (U+FDD0,
//    U+FDD1) and paragraph separators; the accessible text has a line break
//    in their place, so positions stay the positions of the document. The
//    text can be edited through accessibility too (insert, delete, replace).

#include <QTextEdit>

class RichTextfeld : public QTextEdit
{
    Q_OBJECT

public:
    explicit RichTextfeld(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Backspace without a selection: removes the whole character before the
    // caret when it is more than one code point; true when it did.
    bool loescheZeichenDavor(const QKeyEvent *event);
};

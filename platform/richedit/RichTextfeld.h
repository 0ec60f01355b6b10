#pragma once
// RichTextfeld: the QTextEdit of a rich page. It differs from its base only
// in what a screen reader reads: the text as plain text. The document keeps
// marks for the start and end of a table or frame (U+FDD0, U+FDD1) and
// paragraph separators; the accessible text has a line break in their place,
// so positions stay the positions of the document.

#include <QTextEdit>

class RichTextfeld : public QTextEdit
{
    Q_OBJECT

public:
    explicit RichTextfeld(QWidget *parent = nullptr);
};

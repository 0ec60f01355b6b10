#pragma once
// Fields of an RTF file ({\field{\*\fldinst ...}{\fldrslt ...}}): their
// instruction as read (kept for writing back) and as text, hyperlink
// targets, and the character a SYMBOL field stands for.

#include "RtfCodePages.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace rtf {

struct Field {
    QByteArray instRaw;
    QString instText;
    QString href;
    bool hyperlink = false;
    bool hasResult = false;
    // Parts of instText that were the instructions of fields nested in
    // this one's (their results stay part of it), as [begin, end).
    std::vector<std::pair<qsizetype, qsizetype>> nestedInstructions;
};

class Fields
{
public:
    // A new field; its index.
    int open()
    {
        m_fields.emplace_back();
        return int(m_fields.size()) - 1;
    }
    Field &operator[](int index) { return m_fields[std::size_t(index)]; }
    const Field &operator[](int index) const { return m_fields[std::size_t(index)]; }

    // At the end of the instruction group: raw is the whole group (empty
    // when the file was cut short inside it).
    void finishInstruction(int index, const QByteArray &raw);

    // At the end of a group that began the instruction of a field nested
    // in field index's instruction, at position begin of its text.
    void endNestedInstruction(int index, qsizetype begin);

    // The character of a field "SYMBOL 97 \f "Symbol"", or nothing for any
    // other field.
    static QString symbolResult(const QString &instruction, CodePages &codePages);

    // The display text of a field "MACROBUTTON name text": the text after
    // the macro's name, with the results of fields nested in it and without
    // format switches (\* MERGEFORMAT); nothing for any other field.
    static QString macroButtonText(const Field &field);

private:
    std::vector<Field> m_fields;
};

} // namespace rtf

#pragma once
// Fields of an RTF file ({\field{\*\fldinst ...}{\fldrslt ...}}): their
// instruction as read (kept for writing back) and as text, hyperlink
// targets, and the character a SYMBOL field stands for.

#include "RtfCodePages.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace rtf {

struct Field {
    QByteArray instRaw;
    QString instText;
    QString href;
    bool hyperlink = false;
    bool hasResult = false;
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

    // The character of a field "SYMBOL 97 \f "Symbol"", or nothing for any
    // other field.
    static QString symbolResult(const QString &instruction, CodePages &codePages);

private:
    std::vector<Field> m_fields;
};

} // namespace rtf

/*
 * Walks the document's blocks in order and joins their text with line feeds, none after the last
 * block.
 */
#include "RtfPlainText.h"

#include <QTextBlock>
#include <QTextDocument>

QString rtfPlainText(const QTextDocument &doc)
{
    QString out;
    out.reserve(doc.characterCount());
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b != doc.begin())
            out += u'\n';
        const QString text = b.text();
        for (const QChar ch : text) {
            if (ch == QChar::ObjectReplacementCharacter)
                continue;
            // A line separator is a break within a block.
            out += ch == QChar::LineSeparator ? QChar(u'\n') : ch;
        }
    }
    return out;
}

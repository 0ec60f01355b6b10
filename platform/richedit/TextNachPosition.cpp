#include "TextNachPosition.h"

#include <QTextBlock>
#include <QTextDocument>

QString textNachPosition(const QTextDocument &doc, int pos, int anzahl)
{
    const int laenge = doc.characterCount() - 1;   // without the document's closing mark
    const int von = qBound(0, pos, laenge);
    const int bis = qBound(von, pos + qMax(0, anzahl), laenge);
    QString text;
    text.reserve(bis - von);
    // Blocks cover the positions one after the other, each its text and then
    // the one character that ends it (a paragraph end or a frame's mark).
    for (int p = von; p < bis;) {
        const QTextBlock block = doc.findBlock(p);
        if (!block.isValid())
            break;
        const int anfang = block.position();
        const int ende = anfang + block.length() - 1;   // position of the ending character
        if (p < ende) {
            const int n = qMin(ende, bis) - p;
            text += QStringView(block.text()).mid(p - anfang, n);
            p += n;
        }
        if (p == ende && p < bis) {
            const QChar zeichen = doc.characterAt(p);
            text += zeichen == QChar::ParagraphSeparator ? QChar(u'\n') : zeichen;
            ++p;
        }
    }
    return text;
}

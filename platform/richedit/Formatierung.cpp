/*
 * Looks at the root's child frames first, where tables sit, then at each block's paragraph format
 * and the character formats of its fragments. The first find ends the search, so only an
 * unformatted document is walked to its end.
 */
#include "Formatierung.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

bool traegtFormatierung(const QTextDocument &doc)
{
    if (!doc.rootFrame()->childFrames().isEmpty())
        return true;
    // Supplies the alignment a block has when none was set, so a block without one does not count
    // as formatted.
    const QTextBlockFormat leererAbsatz;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat absatz = b.blockFormat();
        if (absatz.alignment() != leererAbsatz.alignment() || absatz.leftMargin() != 0 || absatz.rightMargin() != 0
            || absatz.textIndent() != 0 || absatz.topMargin() != 0 || absatz.bottomMargin() != 0
            || b.textList())
            return true;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat zeichen = it.fragment().charFormat();
            if (zeichen.isImageFormat() || zeichen.objectType() != QTextFormat::NoObject)
                return true;
            // Any explicit character property (weight, italics, size, colour, font ...)
            if (!zeichen.properties().isEmpty())
                return true;
        }
    }
    return false;
}

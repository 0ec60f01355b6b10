#pragma once
// Where the RTF reader's text goes: the cursor into the document, the run
// of text waiting to be inserted with one format, hidden text waiting to be
// kept, and the character formats made from the group state (one per
// distinct state, made once).

#include "RtfColourTable.h"
#include "RtfFields.h"
#include "RtfFontTable.h"
#include "RtfFormatState.h"

#include <QBrush>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>

#include <unordered_map>
#include <vector>

class QTextDocument;

namespace rtf {

class TextOutput
{
public:
    TextOutput(QTextDocument &doc, const std::vector<Group> &stack, const FontTable &fonts,
               const ColourTable &colours, Fields &fields)
        : m_cursor(&doc), m_stack(stack), m_fonts(fonts), m_colours(colours), m_fields(fields)
    {
    }

    QTextCursor &cursor() { return m_cursor; }

    // The buffer for text of these properties: the run waiting to be
    // inserted, begun anew where the properties change.
    QString &run(const CharProps &c);
    // The buffer for hidden text.
    QString &hidden();

    // Inserts the waiting run, and the waiting hidden text as a kept object.
    void flushPending();
    void flushHidden();
    void flush()
    {
        flushPending();
        flushHidden();
    }

    const QTextCharFormat &charFormat(const CharProps &c);

private:
    // Text in the Symbol font or Wingdings, which the reader turns into
    // Unicode characters.
    bool shownInUnicode(const CharProps &c) const;
    const QBrush &brush(int colour);

    QTextCursor m_cursor;
    const std::vector<Group> &m_stack;
    const FontTable &m_fonts;
    const ColourTable &m_colours;
    Fields &m_fields;

    QString m_pending;
    CharProps m_pendingProps;
    QString m_hidden;
    // The formats made so far, at most maxCachedFormats of them: a file
    // whose runs all differ would otherwise keep a second copy of every
    // format beside the document's own.
    std::unordered_map<CharProps, QTextCharFormat, CharPropsHash> m_formats;
    // One font list per font and one brush per colour, shared by the formats.
    std::unordered_map<int, QStringList> m_families;
    std::unordered_map<int, QBrush> m_brushes;
    const CharProps *m_lastProps = nullptr;
    const QTextCharFormat *m_lastFormat = nullptr;
};

} // namespace rtf

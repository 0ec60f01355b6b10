#pragma once
// Paragraph numbering of RTF: the old-style \pn group that gives a
// paragraph's bullet or number when the file has no \pntext for it. The
// marker is made the way word processors show it, counting on from the
// paragraph before at the same level.

#include "RtfCodePages.h"
#include "RtfControlWords.h"
#include "RtfListNumbers.h"

#include <QByteArray>
#include <QString>
#include <QTextListFormat>

#include <string_view>

namespace rtf {

class ParagraphNumbering
{
public:
    void begin() { m_pn = Numbering{}; }
    // Which text a \pntxtb or \pntxta group gives.
    void beginText(bool before) { m_before = before; }
    void word(Cw id, int param);
    void text(std::string_view bytes);
    void byte(char b);

    // \pnlvlcont: the paragraph continues the one before, without a marker.
    bool continues() const { return m_pn.kind == Numbering::Continue; }
    // The font of the marker, -1 when the paragraph's own.
    int font() const { return m_pn.font; }
    // The marker's text with its tab, in the marker font's code page; counts.
    QString marker(CodePages &codePages, int codePage);
    // The paragraph's numbering as a list: bullets or the kind of number,
    // the texts before and after it, and the level as the list's indent.
    QTextListFormat listFormat(CodePages &codePages, int codePage) const;
    // The level a list item is at (0 for simple bullets and numbers).
    int level() const { return m_pn.level; }

private:
    struct Numbering {
        enum Kind { Bullet, Number, Continue } kind = Number;
        QTextListFormat::Style style = QTextListFormat::ListDecimal;
        int level = 0;
        int start = 1;
        int font = -1;
        QByteArray before, after;
    };

    Numbering m_pn;
    bool m_before = true;     // which text a \pntxt group is
    int m_counter = 0;        // last number given, and at which level
    int m_counterLevel = -1;
};

} // namespace rtf

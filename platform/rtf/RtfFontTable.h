#pragma once
// The font table of an RTF file ({\fonttbl ...}): each font's number, name
// and code page, and the document's code page and default font, which the
// text of every font without a code page of its own is read in.

#include "RtfCodePages.h"
#include "RtfControlWords.h"

#include <QString>
#include <QStringList>

#include <string_view>
#include <unordered_map>

namespace rtf {

struct FontEntry {
    QString name;
    int charset = -1;
    int codePage = 0;
    bool explicitCodePage = false;
};

class FontTable
{
public:
    explicit FontTable(CodePages &codePages) : m_codePages(codePages) {}

    // The document's code page (\ansi, \ansicpg, ...) and default font (\deff).
    void setAnsiCodePage(int codePage) { m_ansiCpg = codePage; }
    int ansiCodePage() const { return m_ansiCpg; }
    void setDefaultFont(int number) { m_deff = number; }
    int defaultFont() const { return m_deff; }

    // Reading the table: begin() at \fonttbl, then the words, text and
    // characters of its entries; finishEntry() at the end of an entry group
    // and of the table.
    void begin();
    void word(Cw id, bool hasParam, int param);
    void text(std::string_view bytes);
    void byte(char b);              // a \'hh or an escaped \ { } of a name
    void character(char16_t ch);    // a \u character of a name
    void finishEntry();

    // The font a CharProps font number means (-1: the default font), or null.
    const FontEntry *find(int number) const;
    // The code page of text in a font.
    int codePage(int number) const;
    // "number TAB charset TAB name" per font, in the file's order.
    const QStringList &order() const { return m_order; }

private:
    void decodeName();

    CodePages &m_codePages;
    int m_ansiCpg = 1252;
    int m_deff = 0;
    std::unordered_map<int, FontEntry> m_fonts;
    QStringList m_order;

    // the entry being read
    int m_number = -1;
    FontEntry m_entry;
    QByteArray m_name;      // bytes not yet decoded
    QString m_nameText;     // decoded so far
};

} // namespace rtf

#pragma once
// What a reader sees of a document, taken from LibreOffice's HTML export of
// it: the words of the text, the tables with their rows, cells and cell
// borders, the list items with their levels, and how many characters are
// bold, italic, underlined, raised or lowered. Two views are compared to
// tell whether a document read the same before and after a round trip.

#include <QList>
#include <QString>
#include <QStringList>

struct ReaderView {
    struct Cell {
        int columnSpan = 1, rowSpan = 1;
        QString borders;   // "top|bottom|left|right", each "none" or "width style colour"
        bool operator==(const Cell &) const = default;
    };
    struct Table {
        int depth = 0;     // 0 for a table in the text, 1 for one inside a cell, ...
        QList<QList<Cell>> rows;
        bool operator==(const Table &) const = default;
    };
    struct ListItem {
        int level = 0;     // 1 for the outermost list
        QString kind;      // "ul", or "ol" with its numbering type ("ol 1", "ol a", "ol I", ...)
        bool operator==(const ListItem &) const = default;
    };
    enum Emphasis { Bold, Italic, Underline, Superscript, Subscript, EmphasisCount };

    QStringList words;
    QList<Table> tables;
    QList<ListItem> listItems;
    int emphasis[EmphasisCount] = {};
};

// Reads LibreOffice's HTML export (UTF-8).
ReaderView readerViewOfHtml(const QByteArray &html);

// Share of the words of `of` (with repetitions) that `in` has too; 1 when
// `of` has none.
double wordShare(const QStringList &of, const QStringList &in);

// How `written` differs from `original`, one German line per difference;
// empty when a reader sees the same.
QStringList readerViewDifferences(const ReaderView &original, const ReaderView &written);

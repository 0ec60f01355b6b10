#pragma once
// SchriftAnzeige: shows the page's chosen font on a rich page's runs that
// carry a face or size of their own, without changing the document.
//
// A run read from an RTF file names its own face and size, so the page's
// default font alone would never reach it. After the font command every run
// shows the chosen face and size, while its own weight, slant, underline and
// colour stay as they are. Only the display changes: the chosen face and size
// lie over the runs as additional formats of each paragraph's layout, so the
// document, its undo history and its modified flag stay untouched, and a
// file written from it keeps the runs' own fonts.
//
// Paragraphs that change afterwards (typing, pasting, undo) get the same
// display again.

#include <QObject>
#include <QTextCharFormat>

class QFont;
class QTextBlock;
class QTextDocument;

class SchriftAnzeige final : public QObject
{
public:
    // Lies over doc's runs from now on; the document owns the display.
    explicit SchriftAnzeige(QTextDocument &doc);

    // Shows font's face and size on every run with a face or size of its own.
    void zeige(const QFont &font);

private:
    // Brings the paragraphs of a change up to date (the document's signal).
    void geaendert(int von, int entfernt, int eingefuegt);
    // Sets one paragraph's display formats; true when they changed (the
    // caller tells the layout, once for all paragraphs of a pass).
    bool frischeAuf(const QTextBlock &block);
    // Tells the layout that the paragraphs from von to bis look different.
    void neuAuslegen(int von, int bis);

    QTextDocument &m_doc;
    QTextCharFormat m_format;          // for runs sized in points
    QTextCharFormat m_formatInPixeln;  // for runs sized in pixels
    bool m_beiDerArbeit = false;
};

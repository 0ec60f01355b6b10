#pragma once
// Finding and replacing text in a QTextDocument (rich pages) or in one plain
// text (plain pages, whose lines are joined by '\n').
//
// Positions: 0 at the start, a paragraph or line break counts as one
// position. A match lies inside one paragraph (the search text cannot hold a
// break), so a text containing a line break is never found.
//
// Options: "whole word" means the match neither starts inside a word nor ends
// inside one (word characters: letters, digits, combining marks and the
// underscore, umlauts and ß included); without "match case" letters compare
// as QString::compare with Qt::CaseInsensitive does (Ä = ä, ß = ß).

#include <QString>
#include <QStringView>

class QTextDocument;
class TextPuffer;

struct SuchOptionen
{
    bool ganzesWort = false;
    bool grossKlein = false;
};

// First match of text that lies inside [from, to), or -1. An empty text is
// never found. from and to are clamped to the document.
int findeText(const QTextDocument &doc, const QString &text, int from, int to, SuchOptionen o);
int findeText(QStringView inhalt, const QString &text, int from, int to, SuchOptionen o);

struct ErsetzenErgebnis
{
    int anzahl;   // number of replacements
    int ende;     // position behind the last replacement, -1 when none
};

// Replaces exactly the matches the document holds now, found left to right
// without overlap, so text inserted by one replacement is never searched again
// ("a" -> "aa" in "aaa" gives six a). All replacements form one edit block,
// one undo step; each replacement takes the character format of the first
// character it replaces, so the formatting around matches stays as it was.
ErsetzenErgebnis ersetzeAlle(QTextDocument &doc, const QString &text, const QString &ersatz, SuchOptionen o);
// The same for a plain page: its text is rebuilt in one pass, one undo step.
ErsetzenErgebnis ersetzeAlle(TextPuffer &puffer, const QString &text, const QString &ersatz, SuchOptionen o);

#pragma once
// The plain text of a formatted document, as a plain-text file holds it and
// as the program gives it wherever a formatted page becomes plain (a save
// under a text name, pagolin-convert, the journal's plain form):
//  - each paragraph, and each table cell's paragraph, on a line of its own
//    (LibreOffice's text export writes cells so, too); the empty paragraph
//    a document must have before a table at its start is left out;
//  - a line break inside a paragraph as a line break;
//  - a list item with the marker it has ("•", "1.", "a)") and what follows
//    the marker in its list (a tab unless the list says a blank or nothing);
//  - nothing of what stands for no text: images, kept groups and hidden
//    text (the object character), frame marks and separators.
// Lines are separated by '\n'; no character of Sonderzeichen.h is left.

#include <QString>

#include <vector>

class QTextDocument;

QString klartext(const QTextDocument &doc);

// The same; each of positionen, a position in doc (0 .. characterCount()-1),
// is changed into the position in the plain text where its character stands
// (a position inside a list marker or on a left-out character goes to the
// next character of the text).
QString klartext(const QTextDocument &doc, std::vector<int> &positionen);

// For a text whose every position must stay a position of the document (a
// screen reader's text and its offsets): line and paragraph breaks and
// frame marks become '\n' one for one; the object character stays, as
// screen readers know it for an embedded object.
QString klartextGleichLang(QString text);

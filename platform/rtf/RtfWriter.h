#pragma once
// Writes a QTextDocument as Rich Text Format that word processors read with
// the same text and formatting: code page 1252 with \'hh escapes, \uN? for
// every other character, a font and a colour table, paragraphs with
// alignment, indents, spacing and tab stops, character runs, links as
// HYPERLINK fields, images as PNG pictures, tables as \trowd rows; lines of
// at most about 200 characters, separated by CR LF.
//
// What the reader kept without showing it (see RtfKept.h) is written back
// where it was: document groups after the colour table, hidden text, field
// instructions and other kept groups at their place in the text. Fonts and
// colours of the file the document came from keep their numbers.

#include "RtfLoss.h"

#include <QByteArray>

class QTextDocument;

QByteArray writeRtf(const QTextDocument &doc);

// What writeRtf cannot keep of doc, so a save can ask first; none if all.
rtf::Losses rtfLosses(const QTextDocument &doc);

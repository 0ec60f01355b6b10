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

#include <functional>

class QTextDocument;

QByteArray writeRtf(const QTextDocument &doc);

// The same, calling pause() between paragraphs and pieces of text, so that
// the writing can be spread over slices of time. pause() is called often and
// should be cheap; it may throw to end the writing, which then reads nothing
// more of doc.
QByteArray writeRtf(const QTextDocument &doc, const std::function<void()> &pause);

// What writeRtf cannot keep of doc, so a save can ask first; none if all.
rtf::Losses rtfLosses(const QTextDocument &doc);

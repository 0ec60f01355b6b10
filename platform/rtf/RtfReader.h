#pragma once
// Reads Rich Text Format into a QTextDocument.
//
// What the editor shows becomes ordinary text, block and character formats,
// tables (QTextTable) and images (document resources). What it cannot show is
// kept with the document, so that writeRtf() puts it back (see RtfKept.h):
//  - document-level groups (document info, headers and footers, list and
//    theme tables, ...) and the page layout words travel as raw RTF in a
//    property of the root frame's format;
//  - hidden text, field instructions, footnotes, comments, drawing objects
//    and pictures that cannot be displayed travel inline: as a property of
//    the character format of the field's result text, or of an invisible
//    object replacement character (U+FFFC) standing at their place.
// Because both live inside the document's own formats, they survive edits
// of other parts of the text, undo and redo.
//
// For speed, read into a document that no view shows yet (no layout runs
// while reading); undo is switched off while reading and restored after.

#include "RtfLoss.h"

#include <QByteArray>
#include <functional>

class QTextDocument;

struct RtfReadResult {
    enum class Status { Ok, NotRtf, Damaged };
    Status status = Status::Ok;
    rtf::Losses losses;    // what could not be kept
};

// Reads RTF bytes into doc (cleared first). With NotRtf the document stays
// empty and the caller reads the bytes as plain text. Damaged means the file
// ended early or its braces do not match; everything up to the damage is in
// doc. progress, when given, is called now and then (about every 128 KB)
// with (bytesDone, bytesTotal).
RtfReadResult readRtf(const QByteArray &bytes, QTextDocument &doc,
                      const std::function<void(qint64, qint64)> &progress = {});

// True when the bytes start with "{\rtf" (after an optional UTF-8 BOM).
bool looksLikeRtf(const QByteArray &bytes);

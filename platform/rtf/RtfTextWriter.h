#pragma once
// Writes plain text as RTF straight from the text, in one pass and without
// building a QTextDocument first (which costs far more than the text for
// many short lines): the same bytes writeRtf gives for a document that
// holds the text (QTextDocument::setPlainText) in the given default font.
//
// Paragraphs end at '\n', '\r', CR LF and U+2029, as setPlainText splits
// them; the text after the last break is the last paragraph (empty when the
// text ends in a break), written without a paragraph mark of its own.

#include <QByteArray>
#include <QFont>
#include <QStringView>

#include <functional>

// The text given a piece at a time: pieces(take) calls take for each piece
// in order. A CR LF split between two pieces is still one break.
using RtfTextPieces = std::function<void(const std::function<void(QStringView)> &take)>;

QByteArray writeRtfFromText(const RtfTextPieces &pieces, const QFont &font);
QByteArray writeRtfFromText(QStringView text, const QFont &font);

#pragma once
// Whether a document carries anything that plain text cannot hold: character
// or paragraph formats, tables, images.

class QTextDocument;

bool traegtFormatierung(const QTextDocument &doc);

#pragma once
// A readable description of a document for comparing two of them: its blocks
// in order (with their table cell, if any), each with its paragraph format
// and its runs of equally formatted text. Formats show the properties that
// RTF carries; runs that differ only in other properties are merged.

#include <QString>

class QTextDocument;

QString describeDocument(const QTextDocument &doc);

#pragma once
// The text of a document as a reader sees it: paragraphs and table cells on
// lines of their own, line breaks as line feeds, and without the invisible
// object characters that stand for images and kept RTF groups.

#include <QString>

class QTextDocument;

QString rtfPlainText(const QTextDocument &doc);

#pragma once
// A piece of a document's text read by positions: exactly the characters
// from pos to pos + anzahl, paragraph ends as '\n', table and frame marks as
// the document holds them. A cursor's selection is no way to read it: Qt
// widens a selection that starts or ends inside a table to whole cells.

#include <QString>

class QTextDocument;

QString textNachPosition(const QTextDocument &doc, int pos, int anzahl);

#pragma once
// A rich page on screen that shows a document read from RTF, the way the
// program shows an opened file: the document is read first, then handed to
// the shown page.

#include "RichEdit.h"
#include "RtfReader.h"

#include <QByteArray>
#include <QTextDocument>

inline void zeigeRtfSeite(RichEdit &seite, const QByteArray &rtf, int breite, int hoehe)
{
    auto *doc = new QTextDocument;
    readRtf(rtf, *doc);
    seite.resize(breite, hoehe);
    seite.show();
    seite.takeDocument(doc);
}

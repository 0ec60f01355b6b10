#pragma once
// What font a rich page draws its text with, read off the glyphs its layout
// draws (the face the font system matched, and that font file's own weight
// and slant; what the font system reports for a font is the request, not
// what it found).

#include "RichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QColor>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

// Weight and slant of the font file a raw font was loaded from, read from
// the file's own OS/2 table.
struct Schnitt {
    bool fett = false;
    bool kursiv = false;
};

inline Schnitt schnittVon(const QRawFont &font)
{
    const QByteArray os2 = font.fontTable("OS/2");
    if (os2.size() < 64)
        return {};
    const auto wort = [&os2](int i) { return (quint8(os2[i]) << 8) | quint8(os2[i + 1]); };
    const int gewicht = wort(4);
    const int auswahl = wort(62);
    return {gewicht >= 600, (auswahl & 0x1) != 0 || (auswahl & 0x200) != 0};
}

// How a piece of text shows on screen.
struct Anzeige {
    QString familie;   // empty when nothing is drawn there
    qreal pixel = 0;
    Schnitt schnitt;
    bool unter = false;
    QColor farbe;
};

// The display of laenge characters of the document from position on, after
// laying out their paragraph.
inline Anzeige anzeigeAn(const QTextDocument &d, int position, int laenge)
{
    const QTextBlock b = d.findBlock(position);
    if (!b.isValid())
        return {};
    d.documentLayout()->blockBoundingRect(b);
    const QList<QGlyphRun> laeufe = b.layout()->glyphRuns(position - b.position(), laenge);
    if (laeufe.isEmpty())
        return {};
    const QRawFont schrift = laeufe.first().rawFont();
    QColor farbe;
    for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().contains(position))
            farbe = it.fragment().charFormat().foreground().color();
    return {schrift.familyName(), schrift.pixelSize(), schnittVon(schrift), laeufe.first().underline(), farbe};
}

// The display of the first run of a page that holds wort.
inline Anzeige zeigtLauf(const RichEdit &e, const QString &wort)
{
    Anzeige a;
    e.withDocument([&](const QTextDocument &d) {
        for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const int stelle = int(it.fragment().text().indexOf(wort));
                if (stelle >= 0) {
                    a = anzeigeAn(d, it.fragment().position() + stelle, int(wort.size()));
                    return;
                }
            }
        }
    });
    return a;
}

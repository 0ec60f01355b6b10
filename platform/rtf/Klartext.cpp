#include "Klartext.h"

#include "RtfKept.h"
#include "RtfListNumbers.h"
#include "Sonderzeichen.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace {

// Appends a paragraph's own text without the characters that are no text.
void haengeAbsatzAn(QString &out, const QString &text)
{
    for (const QChar c : text) {
        if (c == sonderzeichen::Objekt)
            continue;
        out += sonderzeichen::trenntZeilen(c.unicode()) ? QChar(u'\n') : c;
    }
}

// The position in the plain text of the character at index im of a
// paragraph's text whose plain form starts at anfang.
int positionImAbsatz(const QString &text, int im, int anfang)
{
    int pos = anfang;
    for (int i = 0; i < im && i < text.size(); ++i)
        if (text[i] != sonderzeichen::Objekt)
            ++pos;
    return pos;
}

QString klartextMitAnfaengen(const QTextDocument &doc, std::vector<int> *absatzAnfaenge)
{
    QString out;
    out.reserve(doc.characterCount());
    bool erster = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // The empty paragraph a document needs before a table at its start
        // or at a cell's start is none of the text.
        if (b.length() == 1 && b.blockFormat().boolProperty(rtf::TablePlace)) {
            if (absatzAnfaenge)
                absatzAnfaenge->push_back(int(out.size()));
            continue;
        }
        if (!erster)
            out += u'\n';
        erster = false;
        if (const QTextList *liste = b.textList()) {
            const QString marke = rtf::listItemMarker(*liste, b);
            if (!marke.isEmpty())
                out += marke + rtf::listMarkerFollow(liste->format());
        }
        if (absatzAnfaenge)
            absatzAnfaenge->push_back(int(out.size()));
        haengeAbsatzAn(out, b.text());
    }
    return out;
}

} // namespace

QString klartext(const QTextDocument &doc)
{
    return klartextMitAnfaengen(doc, nullptr);
}

QString klartext(const QTextDocument &doc, std::vector<int> &positionen)
{
    std::vector<int> anfaenge;
    anfaenge.reserve(size_t(doc.blockCount()));
    const QString out = klartextMitAnfaengen(doc, &anfaenge);
    for (int &pos : positionen) {
        const QTextBlock b = doc.findBlock(qBound(0, pos, doc.characterCount() - 1));
        const size_t nummer = size_t(b.blockNumber());
        if (!b.isValid() || nummer >= anfaenge.size()) {
            pos = int(out.size());
            continue;
        }
        pos = qMin(int(out.size()), positionImAbsatz(b.text(), pos - b.position(), anfaenge[nummer]));
    }
    return out;
}

QString klartextGleichLang(QString text)
{
    for (QChar &c : text)
        if (sonderzeichen::trenntZeilen(c.unicode()))
            c = u'\n';
    return text;
}

#include "SuchMaschine.h"

#include "Sonderzeichen.h"
#include "TextPuffer.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace {

bool istWortZeichen(char32_t c)
{
    return c == U'_' || QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

char32_t zeichenVor(QStringView s, qsizetype i)
{
    if (i <= 0)
        return 0;
    const QChar c = s.at(i - 1);
    if (c.isLowSurrogate() && i >= 2 && s.at(i - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(s.at(i - 2), c);
    return c.unicode();
}

char32_t zeichenAb(QStringView s, qsizetype i)
{
    if (i >= s.size())
        return 0;
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, s.at(i + 1));
    return c.unicode();
}

// A match at [start, start + laenge) of zeile is a whole word when it neither
// continues a word at its start nor at its end.
bool ganzesWortBei(QStringView zeile, qsizetype start, qsizetype laenge)
{
    const qsizetype ende = start + laenge;
    if (istWortZeichen(zeichenVor(zeile, start)) && istWortZeichen(zeichenAb(zeile, start)))
        return false;
    if (istWortZeichen(zeichenVor(zeile, ende)) && istWortZeichen(zeichenAb(zeile, ende)))
        return false;
    return true;
}

bool suchbar(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c == u'\n' || c == u'\r' || sonderzeichen::trenntZeilen(c.unicode()) || c == sonderzeichen::Objekt)
            return false;
    return true;
}

// Calls treffer(position) for each match in [from, to), left to right without
// overlap, until it returns false.
//
// The paragraphs are searched in chunks of about 64K characters, joined by
// U+2029 as the document joins them, so a chunk position maps straight onto a
// document position and one search covers many short lines. The search text
// holds no paragraph separator, so no match spans two paragraphs.
template <typename Treffer>
void durchsuche(const QTextDocument &doc, const QString &text, int from, int to, SuchOptionen o, Treffer treffer)
{
    if (!suchbar(text))
        return;
    const int letzte = doc.characterCount() - 1;   // the final paragraph end is no text
    from = qBound(0, from, letzte);
    to = qBound(0, to, letzte);
    const Qt::CaseSensitivity cs = o.grossKlein ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qsizetype n = text.size();
    constexpr qsizetype kStueck = 64 * 1024;

    QString stueck;
    stueck.reserve(kStueck + 1024);
    int stueckPos = 0;
    // Searches the collected chunk; false when treffer asked to stop.
    const auto durchsucheStueck = [&]() {
        qsizetype ab = qMax(0, from - stueckPos);
        const qsizetype bis = qBound(qsizetype(0), qsizetype(to - stueckPos), stueck.size());
        const QStringView bereich = QStringView(stueck).first(bis);
        while (ab + n <= bereich.size()) {
            const qsizetype i = bereich.indexOf(text, ab, cs);
            if (i < 0)
                break;
            if (o.ganzesWort && !ganzesWortBei(stueck, i, n)) {
                ab = i + 1;
                continue;
            }
            if (!treffer(stueckPos + int(i)))
                return false;
            ab = i + n;
        }
        return true;
    };

    // Block positions are summed up along the walk: asking each block for its
    // position costs a tree lookup.
    QTextBlock block = doc.findBlock(from);
    int blockPos = block.isValid() ? block.position() : to;
    stueckPos = blockPos;
    for (; block.isValid() && blockPos < to; block = block.next()) {
        stueck += block.text();
        stueck += QChar(sonderzeichen::Absatzende);
        blockPos += block.length();
        if (stueck.size() >= kStueck) {
            if (!durchsucheStueck())
                return;
            stueck.clear();
            stueckPos = blockPos;
        }
    }
    if (!stueck.isEmpty())
        durchsucheStueck();
}

// The same over one plain text: it is searched as it is, without copies.
template <typename Treffer>
void durchsuche(QStringView inhalt, const QString &text, int from, int to, SuchOptionen o, Treffer treffer)
{
    if (!suchbar(text))
        return;
    const qsizetype bis = qBound(qsizetype(0), qsizetype(to), inhalt.size());
    qsizetype ab = qBound(qsizetype(0), qsizetype(from), bis);
    const QStringView bereich = inhalt.first(bis);
    const Qt::CaseSensitivity cs = o.grossKlein ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qsizetype n = text.size();
    while (ab + n <= bereich.size()) {
        const qsizetype i = bereich.indexOf(text, ab, cs);
        if (i < 0)
            return;
        if (o.ganzesWort && !ganzesWortBei(inhalt, i, n)) {
            ab = i + 1;
            continue;
        }
        if (!treffer(int(i)))
            return;
        ab = i + n;
    }
}

// First match in [from, to) of a document or a plain text, or -1.
template <typename Quelle>
int ersterTreffer(const Quelle &quelle, const QString &text, int from, int to, SuchOptionen o)
{
    int gefunden = -1;
    durchsuche(quelle, text, from, to, o, [&gefunden](int pos) {
        gefunden = pos;
        return false;
    });
    return gefunden;
}

// Every match, left to right without overlap.
template <typename Quelle>
std::vector<int> alleTreffer(const Quelle &quelle, const QString &text, int laenge, SuchOptionen o)
{
    std::vector<int> treffer;
    durchsuche(quelle, text, 0, laenge, o, [&treffer](int pos) {
        treffer.push_back(pos);
        return true;
    });
    return treffer;
}

// The result of replacing every match: the count, and where the text behind
// the last replacement starts.
ErsetzenErgebnis ergebnisNach(const std::vector<int> &treffer, qsizetype textLaenge, qsizetype ersatzLaenge)
{
    const int anzahl = int(treffer.size());
    const int ende = treffer.back() + (anzahl - 1) * int(ersatzLaenge - textLaenge) + int(ersatzLaenge);
    return {anzahl, ende};
}

} // namespace

int findeText(QStringView inhalt, const QString &text, int from, int to, SuchOptionen o)
{
    return ersterTreffer(inhalt, text, from, to, o);
}

ErsetzenErgebnis ersetzeAlle(TextPuffer &puffer, const QString &text, const QString &ersatz, SuchOptionen o)
{
    const QStringView inhalt = puffer.ganzerText();
    const std::vector<int> treffer = alleTreffer(inhalt, text, int(inhalt.size()), o);
    if (treffer.empty())
        return {0, -1};
    puffer.ersetzeBereiche(treffer, int(text.size()), ersatz);
    return ergebnisNach(treffer, text.size(), ersatz.size());
}

int findeText(const QTextDocument &doc, const QString &text, int from, int to, SuchOptionen o)
{
    return ersterTreffer(doc, text, from, to, o);
}

ErsetzenErgebnis ersetzeAlle(QTextDocument &doc, const QString &text, const QString &ersatz, SuchOptionen o)
{
    const std::vector<int> treffer = alleTreffer(doc, text, doc.characterCount(), o);
    if (treffer.empty())
        return {0, -1};

    const int n = int(text.size());
    // From the last match to the first, so the positions still to be replaced
    // never move.
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    for (auto it = treffer.rbegin(); it != treffer.rend(); ++it) {
        cursor.setPosition(*it + 1);
        const QTextCharFormat format = cursor.charFormat();   // of the match's first character
        cursor.setPosition(*it);
        cursor.setPosition(*it + n, QTextCursor::KeepAnchor);
        cursor.insertText(ersatz, format);
    }
    cursor.endEditBlock();
    return ergebnisNach(treffer, text.size(), ersatz.size());
}

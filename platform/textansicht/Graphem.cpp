#include "Graphem.h"

#include <QTextBoundaryFinder>

namespace {

// Characters looked at first; a cluster that reaches the edge of the piece
// is looked at again in a piece four times as big, up to this limit.
constexpr int erstesStueck = 32;
constexpr int groesstesStueck = 32 * 1024;

} // namespace

int graphemEnde(const TextAbschnitt &abschnitt, int laenge, int pos)
{
    pos = qBound(0, pos, laenge);
    for (int n = erstesStueck;; n *= 4) {
        const QString stueck = abschnitt(pos, n);
        if (stueck.isEmpty())
            return pos;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, stueck);
        finder.setPosition(0);
        const qsizetype grenze = finder.toNextBoundary();
        const bool ganz = grenze > 0 && grenze < stueck.size();
        if (ganz || pos + stueck.size() >= laenge || n >= groesstesStueck)
            return pos + int(grenze > 0 ? grenze : stueck.size());
    }
}

int graphemAnfang(const TextAbschnitt &abschnitt, int laenge, int pos)
{
    pos = qBound(0, pos, laenge);
    for (int n = erstesStueck;; n *= 4) {
        const int von = qMax(0, pos - n);
        const QString stueck = abschnitt(von, pos - von);
        if (stueck.isEmpty())
            return pos;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, stueck);
        finder.setPosition(stueck.size());
        const qsizetype grenze = finder.toPreviousBoundary();
        if (grenze > 0 || von == 0 || n >= groesstesStueck)
            return von + int(grenze >= 0 ? grenze : 0);
    }
}

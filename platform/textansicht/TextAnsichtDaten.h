#pragma once
// Private state of TextAnsicht and the layout work behind it: display lines,
// wrap positions, the background pass over all lines, and the geometry of
// one display line (TextAnsichtLayout.cpp).

#include "TextAnsicht.h"
#include "TextPuffer.h"
#include "ZeilenMass.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPoint>
#include <QTextLayout>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct TextAnsicht::Daten
{
    explicit Daten(TextAnsicht *ansicht);

    // Space between the viewport's edge and the text, as in Qt's plain
    // text editor.
    static constexpr qreal rand = 4.0;
    // Texts up to this many characters are measured and counted at once;
    // longer ones in the background.
    static constexpr int sofortGrenze = 1'000'000;
    // Lines longer than this are laid out only in the piece on screen.
    static constexpr int langeZeile = 2000;
    // Distance of the x checkpoints kept for long lines.
    static constexpr int markenAbstand = 4096;

    TextAnsicht *q;
    TextPuffer puffer;
    std::unique_ptr<ZeichenBreiten> mass;

    int anker = 0;
    int position = 0;

    // Length and line count before the change that geaendert reports.
    int laengeAlt = 0;
    int zeilenAlt = 1;

    // --- Layout ----------------------------------------------------------
    bool umbruch = false;
    qreal umbruchBreite = 0;        // the width the wrap counts hold for
    bool layoutFaellig = true;      // a relayout is due before the next use
    int haltPosition = -1;          // stays at the top through a relayout
    AnzeigeZeilen zeilen;           // display lines per text line (with wrap only)

    // The pass over all lines: wrap counts with wrap, line widths without.
    QTimer *durchlauf = nullptr;
    int durchlaufNaechste = 0;      // lines before this one are done
    bool durchlaufAktiv = false;
    bool genau = true;              // wrap counts exact
    qreal breiteste = 0;            // widest line seen (without wrap)
    bool breitenGueltig = false;    // breiteste covers every line

    // Wrap positions of the lines used lately (those on screen), and x
    // checkpoints (offset, x) of long lines.
    QHash<int, std::vector<int>> stellenSpeicher;
    QHash<int, std::vector<std::pair<int, qreal>>> markenSpeicher;

    // --- Caret and mouse ---------------------------------------------------
    QTimer *blinker = nullptr;
    bool caretAn = true;
    enum class Ziehen { Nichts, Zeichen, Woerter, Zeilen };
    Ziehen ziehen = Ziehen::Nichts;
    int ziehVon = 0;                // the word or line the drag started on
    int ziehBis = 0;
    QTimer *autoRollen = nullptr;
    std::function<void()> folgeMaus;    // selection to the last mouse point
    QPoint letzteMaus;
    QElapsedTimer seitDoppelklick;
    QPoint doppelklickPunkt;

    // Sets anker and position (clamped) without scrolling; true when they moved.
    bool waehle(int a, int p);

    // --- Layout work (TextAnsichtLayout.cpp) -------------------------------
    void planeLayout();
    void groesseGeaendert();        // the viewport's size changed
    void sichereLayout();
    void starteLayout();
    void starteDurchlauf();
    // One slice of the pass; true when the pass is finished.
    bool durchlaufe(qint64 zeitMs);
    void geaendert(int pos, int entfernt, int eingefuegt);
    qreal wrapBreite() const;

    int anzeigeZeilen() const;
    int zeilenZahl() const { return puffer.zeilenAnzahl(); }
    // The word (or run of spaces, or single other character) at pos, and
    // the text line's range.
    std::pair<int, int> wortBei(int pos);
    std::pair<int, int> zeileBei(int pos);
    // Wrap positions of text line z (offsets of its 2nd, 3rd ... display
    // line); keeps the count of the line in zeilen in step with them.
    const std::vector<int> &stellen(int z);
    // The wrap positions of line z after a change at spalte inside it,
    // from its wrap positions before.
    std::vector<int> weiterGebrochen(int z, std::vector<int> stellen, int spalte);
    int anzeigeZeileVon(int pos);
    // Text line and index of the display line inside it.
    std::pair<int, int> findeAnzeigeZeile(int anzeigeZeile);

    // One display line, or its piece on screen: positions [von, bis)
    // drawn with its left edge at x0 (content x, 0 = the line's start).
    struct Stueck
    {
        int zeile = 0;
        int zeilenAnfang = 0;
        int zeilenEnde = 0;         // end of the text line (before its break)
        int anfang = 0;             // the display line's range
        int ende = 0;
        int von = 0;                // the piece laid out
        int bis = 0;
        qreal x0 = 0;
        bool letzteDerZeile = true; // the display line ends its text line
    };
    // mitStueck false: the display line's range only, no piece worked out.
    Stueck stueck(int anzeigeZeile, bool mitStueck = true);
    std::unique_ptr<QTextLayout> layout(const Stueck &s);

    // Long lines: x of an offset, and the offset whose left edge lies at or
    // before x (with its x), from checkpoints.
    const std::vector<std::pair<int, qreal>> &marken(int z);
    qreal xBei(int z, int offset);
    std::pair<int, qreal> spalteVor(int z, qreal x);

    // Content x of a position inside its display line, and the nearest
    // position to content x in a display line.
    qreal xVon(int pos);
    int positionIn(int anzeigeZeile, qreal x);

    qreal zeilenHoehe() const { return mass->zeilenHoehe(); }
    int oben() const;               // first display line on screen
    int sichtbar() const;           // display lines that fit
    void aktualisiereBalken();

    // Moves anker and position as a text cursor moves with a change.
    static int verschiebe(int p, int pos, int entfernt, int eingefuegt);
};

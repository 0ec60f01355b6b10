#pragma once
// StueckweiserSatz: lays out a rich page's document in short slices while the
// window keeps answering.
//
// Qt lays a document out lazily from the top, on a 10 ms timer, in steps that
// double up to 200,000 characters: on a page of 20 MB a single step took half
// a second, and a view scrolled far down laid out everything above it at once.
// This object takes those steps over. While the document is not laid out to
// its end, every timer event of the document's layout does one slice of a few
// milliseconds instead (the layout stops at points of its own every few
// hundred lines, so a slice never runs much longer), and the view is told the
// grown size. A view scrolled beyond what is laid out shows a note with the
// progress instead of the text until the layout has reached it. A caret or
// selection placed far ahead (find, select all, Ctrl+End) waits for the
// layout in slices, showing the same note meanwhile; so does a key pressed
// or a click made while the caret or the view lies beyond what is laid out
// (after a font change the layout starts again from the top), and the
// caret does not blink there, since each blink asks for the caret's place
// and would lay out everything above it at once. After a font change or
// switching word wrap the view goes back to the text it showed once the
// layout has reached it again. An edit before the
// layout is done would make Qt's layout stop for good with the rest of the
// page blank: then the layout starts again from the top.

#include "Blinktakt.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>

class QAbstractTextDocumentLayout;
class QTextBlock;
class QTextEdit;

class StueckweiserSatz final : public QObject
{
public:
    // Works on feld's document from now on (feld is the parent).
    explicit StueckweiserSatz(QTextEdit &feld);

    // Whether the document is laid out to its end.
    bool fertig() const;
    // Lays out one slice; false when there was nothing left to lay out.
    bool scheibe();
    // Lays the document out up to position, slice by slice, while the window
    // repaints and its timers run (input waits until it is done): before the
    // caret or a selection goes far beyond what is laid out. While it waits
    // longer than a slice, the view shows the progress note. False when the
    // editor was closed meanwhile.
    bool setzeBis(int position);
    // The same up to what the view shows; false when the editor was closed
    // meanwhile.
    bool setzeBisAnsicht();

    // Around a change that lays the page out again from the top (a font
    // change, word wrap switched): merkeAnsicht before it remembers the text at the top of the
    // view; zurMerkstelle after it scrolls that text back to the top, at
    // once or as soon as the layout has reached it (meanwhile the view shows
    // the progress note). Scrolling or moving the caret meanwhile forgets it.
    void merkeAnsicht();
    void zurMerkstelle();
    // The position of the text at the view's top; -1 while the view shows
    // a part that is not laid out yet.
    int stelleOben() const;
    // Remembers position as the text to bring to the view's top with
    // zurMerkstelle (a page that shows a text another view showed).
    void merkeStelle(int position);

protected:
    bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
    void beobachteLayout();
    void nachAenderung();
    QTextBlock ersterOffenerBlock() const;
    // Bottom of what is laid out, in the document's coordinates.
    qreal gesetztBis(const QTextBlock &offen) const;
    // Whether the view shows a part that is not laid out yet (beyond a
    // margin the layout may as well do at once when it is painted).
    bool ansichtVoraus(const QTextBlock &offen) const;
    void maleHinweis(const QTextBlock &offen);
    // Whether the caret (or the selection's other end) lies beyond what is
    // laid out.
    bool caretVoraus() const;
    // Lays out slice by slice while weiter() holds, the window repainting
    // and running its timers; false when the editor was closed meanwhile.
    bool warte(const std::function<bool()> &weiter);
    // Scrolls the remembered text to the top of the view once the layout
    // has reached it (offen: the first block not laid out).
    void rueckeZurMerkstelle(const QTextBlock &offen);
    // Top and height of the line holding position, in the document's
    // coordinates (its paragraph laid out).
    std::pair<qreal, qreal> zeilenOben(int position) const;

    QTextEdit &m_feld;
    QPointer<QAbstractTextDocumentLayout> m_layout;
    // The editor's text control, whose timer makes the caret blink.
    QPointer<QObject> m_steuerung;
    std::optional<Blinktakt> m_blinktakt;
    // The text at the top of the view before a font change (a position in
    // the document), and whether the view is still to go back to it.
    int m_merkstelle = -1;
    qreal m_merkVersatz = 0;   // the view's top below that line's top
    bool m_merkstelleOffen = false;
    double m_letzteScheibeEnde = 0;
    bool m_hinweisGemalt = false;
    bool m_neuBeginn = false;
    bool m_wartet = false;   // setzeBis waits for the layout
};

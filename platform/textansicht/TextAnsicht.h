#pragma once
// TextAnsicht: the editor view of a plain page, over a TextPuffer.
//
// Built for big documents: it lays out only what is on screen. Without word
// wrap every text line is one display line; with word wrap the number of
// display lines of every text line is kept in an AnzeigeZeilen tree, counted
// with the character-width table of ZeilenMass (for big documents in the
// background, in short time slices, while the window stays responsive).
// Very long lines (megabytes) are drawn only in the piece that is visible.
//
// The view owns its TextPuffer. It keeps a selection as anker (where it
// started) and position (the caret); changes to the puffer made by others
// move both like a text cursor would.
//
// Files: TextAnsicht.cpp (layout, painting, scrolling, mouse, caret and
// selection), TextAnsichtTasten.cpp (keyboard, input methods, clipboard),
// TextAnsichtZugang.cpp (accessibility for screen readers).

#include <QAbstractScrollArea>
#include <QFont>
#include <QString>

#include <memory>

class TextPuffer;
class ZeichenBreiten;
class AnzeigeZeilen;
class QTimer;

class TextAnsicht : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TextAnsicht(QWidget *parent = nullptr);
    ~TextAnsicht() override;

    TextPuffer &puffer();
    const TextPuffer &puffer() const;

    // --- Caret and selection ---------------------------------------------
    int anker() const;
    int position() const;                       // the caret
    int auswahlAnfang() const;                  // min(anker, position)
    int auswahlEnde() const;
    bool hatAuswahl() const;
    QString auswahlText() const;                // line breaks as '\n'
    // Selects from anker to position (both clamped); the caret goes to
    // position and is scrolled into view. Emits caretBewegt when it moved.
    void setzeAuswahl(int anker, int position);
    void setzeCaret(int position) { setzeAuswahl(position, position); }
    void waehleAlles();
    // Replaces the selection (or inserts at the caret) as one undo step;
    // the caret goes behind the inserted text.
    void ersetzeAuswahl(QStringView text);
    // Undoes the last step and puts the caret behind the text that is back.
    void rueckgaengig();
    void zeigeCaret();                          // scrolls the caret into view

    // --- Clipboard (plain text) ------------------------------------------
    void ausschneiden();
    void kopieren();
    void einfuegen();

    // --- Look ------------------------------------------------------------
    void setzeUmbruch(bool an);                 // word wrap at the view's width
    bool umbruch() const;
    void setzeSchrift(const QFont &schrift);    // also the widget's font
    QFont schrift() const;

    // --- Display lines (what the user sees as lines) ---------------------
    // With word wrap these count every wrapped piece; without, text lines.
    int anzeigeZeilenAnzahl() const;
    int anzeigeZeileVon(int pos) const;
    int anzeigeZeilenAnfang(int anzeigeZeile) const;   // -1 outside
    int anzeigeZeilenEnde(int anzeigeZeile) const;     // position behind its last character (before a break)
    // False while the background count after a relayout is still running;
    // the counts above are then estimates. anzeigeZeilenFertig() follows.
    bool anzeigeZeilenGenau() const;

    // --- Geometry (viewport coordinates) ---------------------------------
    QRectF zeichenRechteck(int pos) const;      // the caret's rectangle at pos
    int positionBei(QPointF punkt) const;       // nearest caret position
    int sichtbareZeilen() const;                // display lines that fit the viewport

signals:
    void caretBewegt();                         // caret or selection moved
    void anzeigeZeilenFertig();                 // background line count done

protected:
    bool event(QEvent *e) override;             // ShortcutOverride for the keys the view handles
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;
    // Tab types a tab into the text instead of moving the focus on.
    bool focusNextPrevChild(bool next) override;
    // TextAnsichtTasten.cpp
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
public:
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    // TextAnsichtTasten.cpp: one key press as an editing command; false when
    // the view does not handle the key.
    bool bearbeiteTaste(QKeyEvent *e);
    bool istEigeneTaste(QKeyEvent *e) const;    // for ShortcutOverride

    struct Daten;
    std::unique_ptr<Daten> d;
    // Remembered x of vertical caret moves (up/down keep their column).
    qreal m_wunschX = -1;
};

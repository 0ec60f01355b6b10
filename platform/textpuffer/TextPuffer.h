#pragma once
// TextPuffer: the text of a plain page, built for big documents.
//
// The text is one UTF-16 string in a gap buffer (typing at one place costs no
// copy of the rest), with an index of line starts, so a line, a position's
// line and a line's start are found without walking the text. Lines are
// separated by '\n'; position 0 is the start, a line break counts as one
// position (the same positions the rest of the editor uses).
//
// Every change goes through ersetze() or ersetzeBereiche(); both record undo
// steps and report the change with the signal geaendert(). The modified flag
// follows the undo history: undoing back to the state marked unmodified makes
// the text unmodified again.
//
// Line marks: a page that must write every line end back as it was (mixed
// line ends in a file) keeps one small mark per line break. A break the user
// types gets mark -1 ("the file's usual end"); joining two lines removes the
// mark of the break that went away; splitting a line keeps the old break's
// mark on the second part.
//
// Positions and line numbers outside the text are clamped to it. Slots
// connected to the signals read the buffer but must not change it.

#include <QObject>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TextPuffer : public QObject
{
    Q_OBJECT

public:
    explicit TextPuffer(QObject *parent = nullptr);
    ~TextPuffer() override;

    // --- Content ---------------------------------------------------------
    int laenge() const;                         // characters, line breaks included
    int zeilenAnzahl() const;                   // line breaks + 1 (an empty text has one line)
    int zeileVon(int pos) const;                // line that holds pos; laenge() gives the last line
    int zeilenAnfang(int zeile) const;          // position of the line's first character
    int zeilenLaenge(int zeile) const;          // without its line break
    QChar zeichen(int pos) const;               // '\n' at a line break; QChar() outside the text
    QString abschnitt(int pos, int anzahl) const;   // clamped to the text
    QString text() const;                       // a copy of the whole text
    // The whole text, or one line without its break, as one contiguous view.
    // May move the gap (hence not const). Valid until the next change.
    QStringView ganzerText();
    QStringView zeile(int zeile);
    // A piece of the text as one view (clamped), moving the gap only when it
    // lies inside the piece: for the visible part of a very long line, where
    // zeile() would move the gap across megabytes after every key press.
    QStringView stueck(int pos, int anzahl);

    // Replaces the whole text (the string is taken, not copied: pass it with
    // std::move), without undo history, unmodified, all line marks -1.
    // Emits geaendert(0, old length, new length), so views lay out anew.
    void setzeText(QString text);
    void leere();                               // empty text, no history, unmodified; as setzeText

    // --- Changes (each records undo and emits geaendert) ----------------
    // Replaces anzahl characters at pos with einfuegen (clamped to the text).
    // einfuegen may be a view into this buffer (e.g. from zeile()).
    void ersetze(int pos, int anzahl, QStringView einfuegen);
    // Replaces every range [start, start + laenge) with ersatz in one pass
    // over the text and as one undo step. starts ascending, not overlapping;
    // a range that breaks this or lies outside the text is left out. Undo
    // restores each range's own old text.
    // Emits geaendert once, for the span from the first to the last range.
    void ersetzeBereiche(const std::vector<int> &starts, int laenge, QStringView ersatz);

    // --- Undo ------------------------------------------------------------
    // Everything between beginneGruppe and beendeGruppe is one undo step
    // (nested calls count; the outermost pair decides).
    void beginneGruppe();
    void beendeGruppe();
    // Single-character insertions typed one after another at adjacent
    // positions merge into one undo step, as in common editors; so do
    // adjacent single-character deletions of the same direction. Any other
    // change, a group, or trenneSchritt() ends the merging.
    void trenneSchritt();
    bool kannRueckgaengig() const;
    // Undoes the last step; returns the range the undone step leaves changed
    // (start and length of the text that is back), so the caller can put the
    // caret there. {-1, 0} when there is nothing to undo.
    struct Bereich { int start; int laenge; };
    Bereich rueckgaengig();
    bool kannWiederholen() const;
    Bereich wiederholen();
    void setzeRueckgaengigAn(bool an);          // off: changes record nothing, history cleared
    bool rueckgaengigAn() const;

    // --- Modified flag ----------------------------------------------------
    bool istGeaendert() const;
    void setzeGeaendert(bool geaendert);        // false marks the current state as saved

    // --- Line marks ------------------------------------------------------
    // One mark per line break (zeilenAnzahl() - 1 values; a shorter vector
    // is filled up with -1, a longer one cut) or an empty vector for "no
    // marks" (then every mark reads -1). Changes the undo history never.
    void setzeZeilenMarken(std::vector<std::int8_t> marken);
    std::int8_t zeilenMarke(int zeile) const;   // mark of the break that ends the line

    // --- Snapshot --------------------------------------------------------
    // The text and line marks as they are now, to be read on another thread
    // while the buffer goes on changing. Taking it copies no text: the
    // snapshot reads the buffer's own storage, and the buffer, before it
    // first writes over a block of it while the snapshot lives, hands the
    // block's old content to the snapshot. So a key press after a snapshot
    // costs the copy of one block, never of the whole text. Only where the
    // storage itself must move (its gap is used up) is the snapshot given
    // the old storage whole, and the buffer copies it once.
    class Schnappschuss
    {
    public:
        Schnappschuss();
        // A snapshot of a text that nothing changes (it is kept as it is).
        explicit Schnappschuss(QString text);
        ~Schnappschuss();
        Schnappschuss(const Schnappschuss &);
        Schnappschuss &operator=(const Schnappschuss &);

        int laenge() const;
        const std::vector<std::int8_t> &marken() const;   // empty: every mark -1
        // Hands the text to stueck piece by piece, in order (a piece may end
        // inside a surrogate pair). Safe on any thread while the buffer changes.
        void lies(const std::function<void(QStringView)> &stueck) const;
        QString text() const;   // the whole text, for small texts and tests

        struct Zustand;

    private:
        friend class TextPuffer;
        std::shared_ptr<Zustand> m_zustand;
    };
    Schnappschuss schnappschuss() const;

signals:
    // pos: where the change starts; entfernt/eingefuegt: characters removed
    // and inserted there (like QTextDocument::contentsChange). Emitted after
    // every change, undo and redo (one per step of a group), and by
    // setzeText() and leere(); the buffer already holds the new text.
    void geaendert(int pos, int entfernt, int eingefuegt);
    void geaendertStatus(bool geaendert);       // the modified flag changed

private:
    struct Daten;
    Daten *d;
};

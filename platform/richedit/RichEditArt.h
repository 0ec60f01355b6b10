#pragma once
// RichEditArt: what one kind of page does behind RichEdit. RichEdit is the
// one interface the program sees; each kind of page implements these
// operations on its own content:
//  - TextArt: a plain page, the program's own view (TextAnsicht) over a
//    TextPuffer, built for documents of a hundred megabytes;
//  - DokumentArt: a rich page, a QTextEdit over a QTextDocument.
// What both kinds do the same way (deleting a whole character, edit group
// nesting, shortcuts, the context menu, key releases) is done once, in
// RichEdit, on top of these operations.
//
// Positions: 0 at the start, a line or paragraph break counts as one.
// Selections given here are already clamped to the text.

#include "SuchMaschine.h"

#include "TextPuffer.h"
#include "Uebergabe.h"

#include <QFont>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAbstractScrollArea;
class QTextDocument;

class RichEditArt
{
public:
    virtual ~RichEditArt() = default;

    // The widget that shows the page and takes the keyboard focus.
    virtual QAbstractScrollArea *ansicht() const = 0;

    // --- Content ---------------------------------------------------------
    virtual int laenge() const = 0;
    virtual QString text() const = 0;                          // lines joined by '\n'
    virtual QString abschnitt(int pos, int anzahl) const = 0;  // breaks as '\n'
    // New text, lines split at '\n'; no undo history. progress(done, total)
    // may be called while a big text is filled in.
    virtual void setzeText(QString text, const std::function<void(qint64, qint64)> &progress) = 0;
    virtual void leere() = 0;                                  // empty, not modified
    // The content as a formatted document in font: a copy the caller owns.
    virtual std::unique_ptr<QTextDocument> dokumentKopie(const QFont &font) const = 0;
    // Calls f with the content as a formatted document: a rich page's own
    // document, a plain page's text in a document made for the call.
    virtual void mitDokument(const std::function<void(const QTextDocument &)> &f, const QFont &font) const = 0;
    virtual bool traegtFormatierung() const = 0;
    // The text as a plain-text file holds it, in consecutive pieces whose
    // breaks are '\n'; a rich page gives its plain form (Klartext.h).
    virtual void textStuecke(const std::function<void(QStringView)> &nimm) const = 0;
    // The same line by line (without the breaks), with each line's mark:
    // what kind of break ended the line in the file, -1 when not known.
    virtual void zeilenMitMarken(const std::function<void(QStringView, int)> &nimm) const = 0;
    virtual void setzeZeilenMarken(std::vector<std::int8_t> marken) = 0;
    // Text and marks for reading on another thread (RichEdit::textSnapshot).
    virtual TextPuffer::Schnappschuss abzug() const = 0;

    // --- Selection -------------------------------------------------------
    virtual int auswahlAnfang() const = 0;
    virtual int auswahlEnde() const = 0;
    virtual QString auswahlText() const = 0;                   // breaks as '\n'
    // Selects from anker to position; the caret goes to position, in view.
    virtual void waehle(int anker, int position) = 0;
    // Replaces the selection (or inserts at the caret) as one undo step.
    virtual void ersetzeAuswahl(QStringView text) = 0;
    virtual void waehleAlles() = 0;

    // --- Search ----------------------------------------------------------
    virtual int finde(const QString &text, int von, int bis, SuchOptionen o) const = 0;
    virtual ErsetzenErgebnis ersetzeAlle(const QString &text, const QString &ersatz, SuchOptionen o) = 0;

    // --- Lines as the user sees them ------------------------------------
    virtual int zeileVon(int pos) const = 0;
    virtual int zeilenAnfang(int zeile) const = 0;
    virtual int zeilenAnzahl() const = 0;     // less one when the last line is empty
    virtual bool zeilenGenau() const = 0;
    virtual void breiteGeaendert() {}

    // --- State -----------------------------------------------------------
    virtual bool geaendert() const = 0;
    virtual void setzeGeaendert(bool geaendert) = 0;
    virtual void setzeUmbruch(bool an) = 0;
    virtual void setzeSchrift(const QFont &font) = 0;

    // --- Commands --------------------------------------------------------
    virtual void rueckgaengig() = 0;
    virtual bool kannRueckgaengig() const = 0;
    virtual void ausschneiden() = 0;
    virtual void kopieren() = 0;
    virtual void einfuegen() = 0;
    virtual void beginneGruppe() = 0;
    virtual void beendeGruppe() = 0;

    // --- Changing the page's kind -----------------------------------------
    // The content with its history and the view's state, for a page of the
    // other kind. Walks through the page's own history to read it: the
    // last call before the page is given up.
    virtual Uebergabe uebergib() = 0;
    // Takes over what a page of the other kind handed over (this page is
    // new and has its size on screen): content and history, unless the page
    // was built with them, and the view.
    virtual void uebernimm(const Uebergabe &u) = 0;
};

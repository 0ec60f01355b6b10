/*
 * Runs a plain-text page by passing the editor's requests on to a view and the text buffer that
 * view holds. Edits, selection, clipboard and scrolling go through the view, while whole-text
 * access, search, line marks and undo grouping work on the buffer. Signals flow the other way:
 * both objects are connected straight to the editor's own signals. Two kinds of line occur: buffer
 * lines end at a break, display lines also depend on wrapping. When the page changes its kind,
 * uebergib records the undo history as replayable steps and uebernimm plays such a record into a
 * page's buffer.
 */
#include "TextArt.h"

#include "RichEdit.h"
#include "TextAnsicht.h"
#include "TextPuffer.h"

#include <QScrollBar>
#include <QTextDocument>

// The text and the modified flag are set before the signals are connected, so filling a new page
// does not reach the editor as a change.
TextArt::TextArt(RichEdit &editor, QString text, bool modified, const QFont &font, bool umbruch)
    : m_ansicht(new TextAnsicht(&editor))
{
    m_ansicht->setzeSchrift(font);
    m_ansicht->setzeUmbruch(umbruch);
    TextPuffer &puffer = m_ansicht->puffer();
    puffer.setzeText(std::move(text));
    puffer.setzeGeaendert(modified);
    QObject::connect(m_ansicht, &TextAnsicht::caretBewegt, &editor, &RichEdit::caretMoved);
    // The exact line count after a relayout arrives later for big texts.
    QObject::connect(m_ansicht, &TextAnsicht::anzeigeZeilenFertig, &editor, &RichEdit::caretMoved);
    QObject::connect(&puffer, &TextPuffer::geaendert, &editor, &RichEdit::changed);
    QObject::connect(&puffer, &TextPuffer::geaendertStatus, &editor, &RichEdit::modificationChanged);
}

TextArt::~TextArt()
{
    delete m_ansicht;
}

QAbstractScrollArea *TextArt::ansicht() const
{
    return m_ansicht;
}

int TextArt::laenge() const
{
    return m_ansicht->puffer().laenge();
}

QString TextArt::text() const
{
    return m_ansicht->puffer().text();
}

QString TextArt::abschnitt(int pos, int anzahl) const
{
    return m_ansicht->puffer().abschnitt(pos, anzahl);
}

void TextArt::setzeText(QString text, const std::function<void(qint64, qint64)> &progress)
{
    // Only the line breaks are looked for; the view lays out what is on screen.
    const qint64 gesamt = text.size();
    // The text is moved away here, so its size has to be read before.
    m_ansicht->puffer().setzeText(std::move(text));
    m_ansicht->setzeCaret(0);
    // Reported once, already complete; an empty text gives (0, 0), so progress must not divide by
    // the total unchecked.
    if (progress)
        progress(gesamt, gesamt);
}

void TextArt::leere()
{
    m_ansicht->puffer().leere();
}

std::unique_ptr<QTextDocument> TextArt::dokumentKopie(const QFont &font) const
{
    auto kopie = std::make_unique<QTextDocument>();
    kopie->setDefaultFont(font);
    kopie->setPlainText(m_ansicht->puffer().text());
    return kopie;
}

// The document is a temporary that dies when f returns, so f must not keep a reference to it. Each
// call copies the whole text.
void TextArt::mitDokument(const std::function<void(const QTextDocument &)> &f, const QFont &font) const
{
    f(*dokumentKopie(font));
}

void TextArt::textStuecke(const std::function<void(QStringView)> &nimm) const
{
    // Views of the buffer a piece at a time: the buffer's gap moves by at
    // most half a piece, never across the whole text.
    constexpr int teil = 64 * 1024;
    TextPuffer &puffer = m_ansicht->puffer();
    // The last request may reach past the end: with 100,000 characters the second piece starts at
    // 65,536 and only 34,464 are left. Pieces are cut at fixed positions, so a surrogate pair can
    // be split between two calls.
    for (int pos = 0, laenge = puffer.laenge(); pos < laenge; pos += teil)
        nimm(puffer.stueck(pos, teil));
}

void TextArt::zeilenMitMarken(const std::function<void(QStringView, int)> &nimm) const
{
    TextPuffer &puffer = m_ansicht->puffer();
    const int zeilen = puffer.zeilenAnzahl();
    // Goes by buffer lines, not display lines. The last line has no break behind it and gets -1:
    // "a\nb" gives "a" with its mark, then "b" with -1.
    for (int z = 0; z < zeilen; ++z)
        nimm(puffer.stueck(puffer.zeilenAnfang(z), puffer.zeilenLaenge(z)),
             z + 1 < zeilen ? int(puffer.zeilenMarke(z)) : -1);
}

void TextArt::setzeZeilenMarken(std::vector<std::int8_t> marken)
{
    m_ansicht->puffer().setzeZeilenMarken(std::move(marken));
}

int TextArt::auswahlAnfang() const
{
    return m_ansicht->auswahlAnfang();
}

int TextArt::auswahlEnde() const
{
    return m_ansicht->auswahlEnde();
}

QString TextArt::auswahlText() const
{
    return m_ansicht->auswahlText();
}

void TextArt::waehle(int anker, int position)
{
    m_ansicht->setzeAuswahl(anker, position);
}

void TextArt::ersetzeAuswahl(QStringView text)
{
    m_ansicht->ersetzeAuswahl(text);
}

void TextArt::waehleAlles()
{
    m_ansicht->waehleAlles();
}

int TextArt::finde(const QString &text, int von, int bis, SuchOptionen o) const
{
    // The buffer's whole text as one view: no copy.
    return findeText(m_ansicht->puffer().ganzerText(), text, von, bis, o);
}

// The leading :: is needed, since the member of the same name hides the free function here.
ErsetzenErgebnis TextArt::ersetzeAlle(const QString &text, const QString &ersatz, SuchOptionen o)
{
    // The text is rebuilt in one pass, one undo step.
    return ::ersetzeAlle(m_ansicht->puffer(), text, ersatz, o);
}

int TextArt::zeileVon(int pos) const
{
    return m_ansicht->anzeigeZeileVon(pos);
}

int TextArt::zeilenAnfang(int zeile) const
{
    return m_ansicht->anzeigeZeilenAnfang(zeile);
}

int TextArt::zeilenAnzahl() const
{
    // An empty last line (the text ends in a break) is no line of its own.
    const TextPuffer &puffer = m_ansicht->puffer();
    const int zeilen = m_ansicht->anzeigeZeilenAnzahl();
    // An empty line cannot wrap, so it takes one display line: unwrapped, "a\nb\n" has three, and
    // the result is 2.
    return puffer.zeilenLaenge(puffer.zeilenAnzahl() - 1) == 0 ? zeilen - 1 : zeilen;
}

bool TextArt::zeilenGenau() const
{
    return m_ansicht->anzeigeZeilenGenau();
}

bool TextArt::geaendert() const
{
    return m_ansicht->puffer().istGeaendert();
}

void TextArt::setzeGeaendert(bool geaendert)
{
    m_ansicht->puffer().setzeGeaendert(geaendert);
}

void TextArt::setzeUmbruch(bool an)
{
    m_ansicht->setzeUmbruch(an);
}

void TextArt::setzeSchrift(const QFont &font)
{
    m_ansicht->setzeSchrift(font);
}

void TextArt::rueckgaengig()
{
    m_ansicht->rueckgaengig();
}

bool TextArt::kannRueckgaengig() const
{
    return m_ansicht->puffer().kannRueckgaengig();
}

void TextArt::ausschneiden()
{
    m_ansicht->ausschneiden();
}

void TextArt::kopieren()
{
    m_ansicht->kopieren();
}

void TextArt::einfuegen()
{
    m_ansicht->einfuegen();
}

void TextArt::beginneGruppe()
{
    m_ansicht->puffer().beginneGruppe();
}

void TextArt::beendeGruppe()
{
    m_ansicht->puffer().beendeGruppe();
}

TextPuffer::Schnappschuss TextArt::abzug() const
{
    return m_ansicht->puffer().schnappschuss();
}

// --- Changing the page's kind ------------------------------------------------

Uebergabe TextArt::uebergib()
{
    Uebergabe u;
    TextAnsicht &ansicht = *m_ansicht;
    TextPuffer &puffer = ansicht.puffer();
    // Selection, scroll position and modified flag are read first, because the undoing and redoing
    // below can change them. The top is kept as a text position, as a display line number would
    // not fit another font or wrapping.
    u.anker = ansicht.anker();
    u.position = ansicht.position();
    u.oben = ansicht.anzeigeZeilenAnfang(ansicht.verticalScrollBar()->value());
    u.links = ansicht.horizontalScrollBar()->value();
    u.geaendert = puffer.istGeaendert();
    // Back to the oldest text kept, then forward through every step, which
    // tells each change with its place and the text it put there.
    size_t wiederholbar = 0;
    // Redoing to the newest state first counts the undone steps and brings them into the record as
    // well.
    while (puffer.kannWiederholen()) {
        puffer.wiederholen();
        ++wiederholbar;
    }
    size_t schritte = 0;
    while (puffer.kannRueckgaengig()) {
        puffer.rueckgaengig();
        ++schritte;
    }
    u.anfang = puffer.text();
    std::vector<Textaenderung> *schritt = nullptr;
    // Connected only after the undoing, when schritt is about to get a target; one step may report
    // several changes, which collect in the same entry. The inserted text is copied at once,
    // before a later change can move it.
    const QMetaObject::Connection mitschrift =
        QObject::connect(&puffer, &TextPuffer::geaendert, [&](int pos, int entfernt, int eingefuegt) {
            schritt->push_back({pos, entfernt, puffer.abschnitt(pos, eingefuegt)});
        });
    for (size_t i = 0; i < schritte; ++i) {
        schritt = &u.schritte.emplace_back();
        puffer.wiederholen();
    }
    // The lambda refers to local variables, so it must not outlive this call. The buffer stays at
    // the newest state, even if steps were undone on entry.
    QObject::disconnect(mitschrift);
    // With five steps, two of them undone, this gives 3. qMin keeps the unsigned subtraction from
    // wrapping below zero.
    u.erledigt = schritte - qMin(schritte, wiederholbar);
    return u;
}

void TextArt::uebernimm(const Uebergabe &u)
{
    TextPuffer &puffer = m_ansicht->puffer();
    puffer.setzeText(u.anfang);
    for (const std::vector<Textaenderung> &schritt : u.schritte) {
        // One group per recorded step, so that one undo takes back the whole step. Its changes
        // keep their order, since each position counts in the text the previous change left.
        puffer.beginneGruppe();
        for (const Textaenderung &a : schritt)
            puffer.ersetze(a.pos, a.entfernt, a.eingefuegt);
        puffer.beendeGruppe();
    }
    // Takes back the steps that were undone, leaving them to be redone: with five steps and
    // erledigt 3 it undoes two.
    for (size_t i = u.erledigt; i < u.schritte.size(); ++i)
        puffer.rueckgaengig();
    // Set after the replay, whose edits would otherwise decide the flag.
    puffer.setzeGeaendert(u.geaendert);
    m_ansicht->setzeAuswahl(u.anker, u.position);
    // The same text at the top, where the caret may have been scrolled away from.
    if (u.oben >= 0)
        m_ansicht->verticalScrollBar()->setValue(m_ansicht->anzeigeZeileVon(qMin(u.oben, puffer.laenge())));
    m_ansicht->horizontalScrollBar()->setValue(u.links);
}

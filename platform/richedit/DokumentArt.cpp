#include "DokumentArt.h"

#include "Formatierung.h"
#include "Klartext.h"
#include "RichEdit.h"
#include "RichTextfeld.h"
#include "SchriftAnzeige.h"
#include "Sonderzeichen.h"
#include "StueckweiserSatz.h"
#include "TextNachPosition.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

namespace {

// Up to this many characters, stale line counts are brought up to date when
// the status values are asked for; bigger documents count in the background.
constexpr int kleinesDokument = 1'000'000;
// An edit this big lays out again like new text: in the background.
constexpr int grosseAenderung = 100'000;
// Time slice of the background count before the event loop runs again.
constexpr qint64 zaehlSchrittMs = 15;

// The document's text with paragraph breaks as '\n'; unlike toPlainText()
// this keeps no-break spaces and line separators as they are.
QString rohText(const QTextDocument &doc)
{
    QString text = doc.toRawText();
    text.replace(QChar(sonderzeichen::Absatzende), u'\n');
    return text;
}

// Number of displayed lines of one paragraph, laying it out if needed.
int angezeigteZeilen(const QTextDocument &doc, const QTextBlock &block)
{
    doc.documentLayout()->blockBoundingRect(block);
    const int zeilen = block.layout() ? block.layout()->lineCount() : 0;
    return qMax(1, zeilen);
}

// Brings one block's line count up to date; the document sums the counts.
void zaehleZeilen(const QTextDocument &doc, QTextBlock block)
{
    const int zeilen = angezeigteZeilen(doc, block);
    if (block.lineCount() != zeilen)
        block.setLineCount(zeilen);
}

// The page's default character format for font. Only face, size and the
// plain style properties go in: a style name ("Kursiv", "Standard") would
// stand above the weight and slant that each run has of its own, so bold
// runs would show regular and italic runs would follow the name.
QFont standardSchrift(const QFont &font)
{
    QFont standard;
    standard.setFamilies(font.families().isEmpty() ? QStringList{font.family()} : font.families());
    if (font.pointSizeF() > 0)
        standard.setPointSizeF(font.pointSizeF());
    else if (font.pixelSize() > 0)
        standard.setPixelSize(font.pixelSize());
    standard.setWeight(font.weight());
    standard.setItalic(font.italic());
    standard.setUnderline(font.underline());
    standard.setStrikeOut(font.strikeOut());
    return standard;
}

} // namespace

DokumentArt::DokumentArt(RichEdit &editor, QTextDocument *doc, const QString &text, bool modified,
                         const QFont &font, bool umbruch)
    : m_editor(editor)
    , m_edit(new RichTextfeld(&editor))
    , m_umbruch(umbruch)
    , m_zaehlTimer(new QTimer(this))
{
    // Wrapping and fonts are set before the document is shown: every such
    // change later lays a big document out anew.
    m_edit->setAcceptRichText(true);
    m_edit->setLineWrapMode(umbruch ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    m_edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_edit->setTabChangesFocus(false);
    // The document's own runs show their own fonts: the page's font is only
    // the default for text without a font of its own until it is changed.
    setzeStandardSchrift(font);
    if (doc) {
        doc->setDefaultFont(standardSchrift(font));
        doc->setParent(m_edit);
        m_edit->setDocument(doc);
        // The edit keeps the empty format of its former document as the
        // format for typing, which would give text typed at the page's start
        // the default font: a fresh cursor takes the format of the text
        // next to it.
        m_edit->setTextCursor(QTextCursor(doc));
    } else if (!text.isEmpty()) {
        m_edit->document()->setPlainText(text);
    }
    m_edit->document()->setModified(modified);
    // A big document is laid out in short slices after it is shown.
    m_satz = new StueckweiserSatz(*m_edit);

    m_zaehlTimer->setSingleShot(true);
    m_zaehlTimer->setInterval(0);
    connect(m_zaehlTimer, &QTimer::timeout, this, &DokumentArt::zaehlungFortsetzen);
    connect(m_edit, &QTextEdit::cursorPositionChanged, &editor, &RichEdit::caretMoved);
    connect(m_edit, &QTextEdit::selectionChanged, &editor, &RichEdit::caretMoved);
    QTextDocument *d = m_edit->document();
    connect(d, &QTextDocument::contentsChanged, &editor, &RichEdit::changed);
    connect(d, &QTextDocument::modificationChanged, &editor, &RichEdit::modificationChanged);
    connect(d, &QTextDocument::contentsChange, this, &DokumentArt::aenderungVermerken);
    zaehlungVeraltet();
}

DokumentArt::~DokumentArt()
{
    m_gruppenCursor.reset();
    delete m_edit;
}

QAbstractScrollArea *DokumentArt::ansicht() const
{
    return m_edit;
}

QTextDocument &DokumentArt::dokument() const
{
    return *m_edit->document();
}

void DokumentArt::setzeCursor(const QTextCursor &cursor)
{
    m_edit->setTextCursor(cursor);
    m_edit->ensureCursorVisible();
}

// --- Content ---------------------------------------------------------------

int DokumentArt::laenge() const
{
    return dokument().characterCount() - 1;
}

QString DokumentArt::text() const
{
    return rohText(dokument());
}

QString DokumentArt::abschnitt(int pos, int anzahl) const
{
    return textNachPosition(dokument(), pos, anzahl);
}

void DokumentArt::setzeText(QString text, const std::function<void(qint64, qint64)> &progress)
{
    constexpr qsizetype stueck = qsizetype(1) << 20;
    const qsizetype gesamt = text.size();
    if (!progress || gesamt <= stueck) {
        m_edit->setPlainText(text);
        if (progress)
            progress(gesamt, gesamt);
        return;
    }
    // A big text is filled in place with undo off, piece by piece: a document
    // of its own attached afterwards measured slower and bigger.
    leere();
    QTextDocument &doc = dokument();
    const bool undoWar = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    QTextCursor c(&doc);
    qsizetype von = 0;
    while (von < gesamt) {
        // Pieces end after a line break: a line is never built in two steps
        // (a long line laid out again after every piece would cost dearly).
        qsizetype bis = qMin(gesamt, von + stueck);
        if (bis < gesamt) {
            const qsizetype zurueck = text.lastIndexOf(u'\n', bis - 1);
            const qsizetype vor = text.indexOf(u'\n', bis);
            bis = zurueck >= von ? zurueck + 1 : (vor < 0 ? gesamt : vor + 1);
        }
        c.movePosition(QTextCursor::End);
        c.insertText(text.mid(von, bis - von));
        von = bis;
        progress(von, gesamt);
    }
    doc.setUndoRedoEnabled(undoWar);
    doc.setModified(false);
    setzeCursor(QTextCursor(&doc));
}

void DokumentArt::leere()
{
    m_edit->clear();
    dokument().setModified(false);
}

std::unique_ptr<QTextDocument> DokumentArt::dokumentKopie(const QFont &) const
{
    return std::unique_ptr<QTextDocument>(dokument().clone());
}

void DokumentArt::mitDokument(const std::function<void(const QTextDocument &)> &f, const QFont &) const
{
    f(dokument());
}

bool DokumentArt::traegtFormatierung() const
{
    return ::traegtFormatierung(dokument());
}

void DokumentArt::textStuecke(const std::function<void(QStringView)> &nimm) const
{
    nimm(klartext(dokument()));
}

void DokumentArt::zeilenMitMarken(const std::function<void(QStringView, int)> &nimm) const
{
    const QString text = klartext(dokument());
    for (const QStringView zeile : QStringView(text).split(u'\n'))
        nimm(zeile, -1);
}

// --- Selection -------------------------------------------------------------

int DokumentArt::auswahlAnfang() const
{
    return m_edit->textCursor().selectionStart();
}

int DokumentArt::auswahlEnde() const
{
    return m_edit->textCursor().selectionEnd();
}

QString DokumentArt::auswahlText() const
{
    QString text = m_edit->textCursor().selectedText();
    text.replace(QChar(sonderzeichen::Absatzende), u'\n');
    return text;
}

void DokumentArt::waehle(int anker, int position)
{
    // Placing the caret lays the page out up to it: far down a page that is
    // still laid out in the background, that is done in slices first.
    if (!m_satz->setzeBis(qMax(anker, position)))
        return;
    QTextCursor c = m_edit->textCursor();
    c.setPosition(anker);
    c.setPosition(position, QTextCursor::KeepAnchor);
    setzeCursor(c);
}

void DokumentArt::ersetzeAuswahl(QStringView text)
{
    // Its own undo step: an edit block is never merged with the typing next to it.
    QTextCursor c = m_edit->textCursor();
    c.beginEditBlock();
    c.insertText(text.toString());
    c.endEditBlock();
    setzeCursor(c);
}

void DokumentArt::waehleAlles()
{
    if (m_satz->setzeBis(laenge()))
        m_edit->selectAll();
}

// --- Search ----------------------------------------------------------------

int DokumentArt::finde(const QString &text, int von, int bis, SuchOptionen o) const
{
    return findeText(dokument(), text, von, bis, o);
}

ErsetzenErgebnis DokumentArt::ersetzeAlle(const QString &text, const QString &ersatz, SuchOptionen o)
{
    return ::ersetzeAlle(dokument(), text, ersatz, o);
}

// --- Lines -----------------------------------------------------------------

void DokumentArt::zaehlungVeraltet()
{
    m_zaehlungVeraltet = true;
    m_naechsterBlock = 0;
    m_geaendertVon = m_geaendertBis = -1;
    if (m_umbruch && laenge() > kleinesDokument)
        m_zaehlTimer->start();
    else
        m_zaehlTimer->stop();
}

// Widens the range of positions whose blocks may have lost their layout;
// positions after an earlier change move with the text.
void DokumentArt::aenderungVermerken(int von, int entfernt, int eingefuegt)
{
    if (eingefuegt + entfernt > grosseAenderung) {
        zaehlungVeraltet();
        return;
    }
    if (m_geaendertVon < 0) {
        m_geaendertVon = von;
        m_geaendertBis = von + eingefuegt;
        return;
    }
    int bis = m_geaendertBis;
    if (bis >= von + entfernt)
        bis += eingefuegt - entfernt;
    else if (bis >= von)
        bis = von + eingefuegt;
    m_geaendertVon = qMin(m_geaendertVon, von);
    m_geaendertBis = qMax(bis, von + eingefuegt);
}

// Lays out every block whose layout was dropped, so each block's line count
// and the document's sums are exact again.
void DokumentArt::zaehlungAuffrischen() const
{
    const QTextDocument &doc = dokument();
    if (m_zaehlungVeraltet && laenge() <= kleinesDokument) {
        for (QTextBlock b = doc.findBlockByNumber(m_naechsterBlock); b.isValid(); b = b.next())
            zaehleZeilen(doc, b);
        m_zaehlungVeraltet = false;
        m_zaehlTimer->stop();
    }
    if (m_geaendertVon >= 0) {
        const QTextBlock letzter = doc.findBlock(qBound(0, m_geaendertBis, laenge()));
        for (QTextBlock b = doc.findBlock(qBound(0, m_geaendertVon, laenge())); b.isValid(); b = b.next()) {
            zaehleZeilen(doc, b);
            if (b == letzter)
                break;
        }
        m_geaendertVon = m_geaendertBis = -1;
    }
}

// One time slice of the background count; when it is done the status values
// are exact, and the caret-moved notification lets the window show them.
void DokumentArt::zaehlungFortsetzen()
{
    if (!m_zaehlungVeraltet || !m_umbruch)
        return;
    QElapsedTimer uhr;
    uhr.start();
    const QTextDocument &doc = dokument();
    QTextBlock b = doc.findBlockByNumber(m_naechsterBlock);
    for (int n = 1; b.isValid(); b = b.next(), ++n) {
        zaehleZeilen(doc, b);
        if (n % 256 == 0 && uhr.elapsed() >= zaehlSchrittMs) {
            b = b.next();
            break;
        }
    }
    if (b.isValid()) {
        m_naechsterBlock = b.blockNumber();
        m_zaehlTimer->start();
        return;
    }
    m_zaehlungVeraltet = false;
    emit m_editor.caretMoved();
}

int DokumentArt::zeileVon(int pos) const
{
    const QTextDocument &doc = dokument();
    const QTextBlock block = doc.findBlock(pos);
    if (!m_umbruch)
        return block.blockNumber();
    zaehlungAuffrischen();
    angezeigteZeilen(doc, block);
    int imBlock = 0;
    if (block.layout() && block.layout()->lineCount() > 0) {
        const QTextLine zeile = block.layout()->lineForTextPosition(pos - block.position());
        imBlock = zeile.isValid() ? zeile.lineNumber() : block.layout()->lineCount() - 1;
    }
    return block.firstLineNumber() + imBlock;
}

int DokumentArt::zeilenAnfang(int zeile) const
{
    const QTextDocument &doc = dokument();
    if (!m_umbruch) {
        const QTextBlock block = doc.findBlockByNumber(zeile);
        return block.isValid() ? block.position() : -1;
    }
    zaehlungAuffrischen();
    if (zeile < 0 || zeile >= doc.lineCount())
        return -1;
    const QTextBlock b = doc.findBlockByLineNumber(zeile);
    if (!b.isValid())
        return -1;
    angezeigteZeilen(doc, b);
    const int imBlock = zeile - b.firstLineNumber();
    if (b.layout() && imBlock >= 0 && imBlock < b.layout()->lineCount())
        return b.position() + b.layout()->lineAt(imBlock).textStart();
    return b.position();
}

int DokumentArt::zeilenAnzahl() const
{
    const QTextDocument &doc = dokument();
    const bool letzteLeer = doc.lastBlock().length() <= 1;
    int zeilen;
    if (!m_umbruch) {
        zeilen = doc.blockCount();
    } else {
        zaehlungAuffrischen();
        zeilen = doc.lineCount();
    }
    return letzteLeer ? zeilen - 1 : zeilen;
}

bool DokumentArt::zeilenGenau() const
{
    return !m_umbruch || !m_zaehlungVeraltet || laenge() <= kleinesDokument;
}

void DokumentArt::breiteGeaendert()
{
    // A new width wraps every line anew.
    if (m_umbruch)
        zaehlungVeraltet();
}

// --- State -----------------------------------------------------------------

bool DokumentArt::geaendert() const
{
    return dokument().isModified();
}

void DokumentArt::setzeGeaendert(bool geaendert)
{
    dokument().setModified(geaendert);
}

void DokumentArt::setzeUmbruch(bool an)
{
    m_umbruch = an;
    zaehlungVeraltet();
    // The page is laid out anew from the top; the view stays on its text.
    m_satz->merkeAnsicht();
    m_edit->setLineWrapMode(an ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    m_satz->zurMerkstelle();
}

void DokumentArt::setzeStandardSchrift(const QFont &font)
{
    const QFont standard = standardSchrift(font);
    m_edit->setFont(standard);
    dokument().setDefaultFont(standard);
    zaehlungVeraltet();
}

void DokumentArt::setzeSchrift(const QFont &font)
{
    // The page is laid out anew from the top; the view stays on its text.
    m_satz->merkeAnsicht();
    setzeStandardSchrift(font);
    // From now on the chosen face and size show on every run of this
    // document, also on runs with a face or size of their own; the document
    // keeps its fonts (a file written from it is unchanged).
    if (!m_schriftAnzeige)
        m_schriftAnzeige = new SchriftAnzeige(dokument());
    m_schriftAnzeige->zeige(font);
    m_satz->zurMerkstelle();
}

// --- Commands --------------------------------------------------------------

void DokumentArt::rueckgaengig()
{
    dokument().undo(nullptr);
    // Keep the view's caret where the undone change was.
    m_edit->ensureCursorVisible();
}

bool DokumentArt::kannRueckgaengig() const
{
    return dokument().isUndoAvailable();
}

void DokumentArt::ausschneiden()
{
    m_edit->cut();
}

void DokumentArt::kopieren()
{
    m_edit->copy();
}

void DokumentArt::einfuegen()
{
    m_edit->paste();
}

void DokumentArt::beginneGruppe()
{
    m_gruppenCursor = std::make_unique<QTextCursor>(&dokument());
    m_gruppenCursor->beginEditBlock();
}

void DokumentArt::beendeGruppe()
{
    if (m_gruppenCursor) {
        m_gruppenCursor->endEditBlock();
        m_gruppenCursor.reset();
    }
}

TextPuffer::Schnappschuss DokumentArt::abzug() const
{
    // Read as a plain text is read: in the plain form of the page.
    return TextPuffer::Schnappschuss(klartext(dokument()));
}

// --- Changing the page's kind ------------------------------------------------

namespace {

// Reading the history costs the plain text of the document once per step:
// beyond this many characters read, older steps are given up, so a big page
// keeps its newest steps and the save does not stall (bench_artwechsel).
constexpr qint64 verlaufAufwand = 10'000'000;

// The change that turns aelter into neuer: the part between their common
// start and their common end.
Textaenderung aenderung(const QString &aelter, const QString &neuer)
{
    const qsizetype kuerzer = qMin(aelter.size(), neuer.size());
    qsizetype vorn = 0;
    while (vorn < kuerzer && aelter[vorn] == neuer[vorn])
        ++vorn;
    qsizetype hinten = 0;
    while (hinten < kuerzer - vorn && aelter[aelter.size() - 1 - hinten] == neuer[neuer.size() - 1 - hinten])
        ++hinten;
    return {int(vorn), int(aelter.size() - vorn - hinten), neuer.mid(vorn, neuer.size() - vorn - hinten)};
}

} // namespace

Uebergabe DokumentArt::uebergib()
{
    Uebergabe u;
    QTextDocument &doc = dokument();
    const QTextCursor c = m_edit->textCursor();
    const int oben = m_satz->stelleOben();
    std::vector<int> stellen{c.anchor(), c.position(), qMax(0, oben)};
    QString text = klartext(doc, stellen);
    u.anker = stellen[0];
    u.position = stellen[1];
    u.oben = oben >= 0 ? stellen[2] : -1;
    u.links = m_edit->horizontalScrollBar()->value();
    u.geaendert = doc.isModified();

    // The history is read in plain text: forward to its newest step, then
    // back step by step, each step told by how the plain text differs. The
    // walk goes on the document taken from the view and without its layout,
    // so no step is laid out; nothing of it goes out as a change of the page.
    m_gruppenCursor.reset();
    std::unique_ptr<QTextDocument> weg(&doc);
    doc.setParent(nullptr);
    m_edit->setDocument(new QTextDocument(m_edit));
    doc.setDocumentLayout(nullptr);
    const QSignalBlocker stumm(&doc);
    size_t wiederholbar = 0;
    while (doc.isRedoAvailable()) {
        const int vorher = doc.availableRedoSteps();
        doc.redo();
        if (doc.availableRedoSteps() >= vorher)
            break;
        ++wiederholbar;
    }
    if (wiederholbar > 0)
        text = klartext(doc);
    std::vector<std::vector<Textaenderung>> rueckwaerts;
    size_t zurueck = 0;
    size_t wiederholbarMitText = 0;
    qint64 aufwand = 0;
    while (doc.isUndoAvailable() && (zurueck < wiederholbar || aufwand < verlaufAufwand)) {
        const int vorher = doc.availableUndoSteps();
        doc.undo();
        if (doc.availableUndoSteps() >= vorher)
            break;
        QString aelter = klartext(doc);
        aufwand += aelter.size();
        const bool wiederholbarerSchritt = ++zurueck <= wiederholbar;
        // A step that changed formats only is no step of a plain text.
        if (aelter == text)
            continue;
        if (wiederholbarerSchritt)
            ++wiederholbarMitText;
        rueckwaerts.push_back({aenderung(aelter, text)});
        text = std::move(aelter);
    }
    u.anfang = std::move(text);
    u.schritte.assign(std::make_move_iterator(rueckwaerts.rbegin()), std::make_move_iterator(rueckwaerts.rend()));
    u.erledigt = u.schritte.size() - wiederholbarMitText;
    return u;
}

std::unique_ptr<QTextDocument> DokumentArt::dokumentAus(const Uebergabe &u)
{
    // Filled before any view lays it out: each step costs only its edit.
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    doc->setPlainText(u.anfang);
    doc->setUndoRedoEnabled(true);
    QTextCursor c(doc.get());
    const auto laenge = [&doc] { return doc->characterCount() - 1; };
    for (const std::vector<Textaenderung> &schritt : u.schritte) {
        c.beginEditBlock();
        for (const Textaenderung &a : schritt) {
            c.setPosition(qBound(0, a.pos, laenge()));
            c.setPosition(qBound(0, a.pos + a.entfernt, laenge()), QTextCursor::KeepAnchor);
            c.insertText(a.eingefuegt);
        }
        c.endEditBlock();
    }
    for (size_t i = u.erledigt; i < u.schritte.size(); ++i)
        doc->undo();
    doc->setModified(u.geaendert);
    return doc;
}

void DokumentArt::uebernimm(const Uebergabe &u)
{
    // The content came with the document the page was built with.
    waehle(qBound(0, u.anker, laenge()), qBound(0, u.position, laenge()));
    if (u.oben >= 0) {
        m_satz->merkeStelle(qBound(0, u.oben, laenge()));
        m_satz->zurMerkstelle();
    }
    m_edit->horizontalScrollBar()->setValue(u.links);
}

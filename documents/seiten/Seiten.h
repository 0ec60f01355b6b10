#pragma once
// The page model: the notebook's pages, one Dokument each (the page's editor
// and everything about its file), in the notebook's order. Keeps the
// invariants that nobody else can break: one Dokument per page at the
// page's index, one editor per page with a name used once in a run
// ("Editor<n>", n from the editor counter), and a tab caption and editor
// name for screen readers that always match the page's file.
//
// The per-page lists Dateinamen and Editornamen, the editor counter and the
// two flags are read from here; only the page model changes them. Owns the
// Dokumente; the pages belong to the notebook, each editor to its page.

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class Dokument;
class QTabWidget;
class RichEdit;

class Seiten : public QObject
{
    Q_OBJECT

public:
    static const QString Unbenannt;

    explicit Seiten(QTabWidget *kartei, QObject *parent = nullptr);
    ~Seiten() override;

    QTabWidget *kartei() const { return m_kartei; }
    int anzahl() const;
    int aktuellerIndex() const;

    // The document of page i; throws the list-index error for an index out of range.
    Dokument &dokument(int i) const;
    Dokument &aktuellesDokument() const { return dokument(aktuellerIndex()); }
    // Whether page i has its document (false once the lists are given up).
    bool hatDokument(int i) const { return i >= 0 && size_t(i) < m_dokumente.size(); }
    // The document whose editor this is, or null.
    Dokument *dokumentVon(const RichEdit *editor) const;

    // The editor of page i; throws the list-index error for an index out of range.
    RichEdit *editor(int i) const;
    // The editor of the current page (the same error without a current page).
    RichEdit *aktuellerEditor() const { return editor(aktuellerIndex()); }
    int indexVon(const RichEdit *editor) const;

    // Makes the next page "Unbenannt" with its editor "Editor<n>" and an
    // untitled document: the first call takes over the notebook's initial
    // page, every later call appends a page. The new page is current.
    Dokument &neueSeite();

    // Binds page i's document to a file (or to none), with caption and
    // editor name to match; the file is not read.
    void binde(int i, const std::optional<QString> &pfad);
    // Caption and editor name of page i follow its document's file again
    // (after a save that changed it).
    void titelNachDatei(int i);

    // Removes page i with its document; its editor goes with it. A page
    // whose file is being loaded is not removed (Fehler).
    void entferneSeite(int i);
    // The pages' lists are given up (the program ends): nothing may look at
    // them afterwards. Not while a page is being loaded (Fehler). behalten:
    // the editor names of pages whose unsaved work is to be kept (their
    // save was cancelled).
    void gibListenFrei(const QStringList &behalten = {});

    QString titel(int i) const;

    // Read access to the lists and counters of the page model.
    QStringList Dateinamen() const;
    QStringList Editornamen() const;
    qint32 EditorZaehler() const { return m_editorZaehler; }
    bool KarteiBelegt() const { return m_karteiBelegt; }
    bool SchliessenLaeuft() const { return m_schliessenLaeuft; }

    // The first page has been made; from now on every page is appended.
    void karteiBelegt() { m_karteiBelegt = true; }
    // While a page is removed, page changes refresh nothing.
    void setzeSchliessenLaeuft(bool laeuft) { m_schliessenLaeuft = laeuft; }

signals:
    // A page was made (its document is untitled yet); a page was removed;
    // all pages are given up because the program ends normally (sent while
    // they are still there), but for the unsaved work of those named.
    void seiteGemacht(Dokument *dokument);
    void seiteEntfernt(const QString &editorName);
    void listenFreigegeben(const QStringList &behalten);

private:
    QTabWidget *m_kartei;
    std::vector<std::unique_ptr<Dokument>> m_dokumente;
    qint32 m_editorZaehler = 0;
    bool m_karteiBelegt = false;
    bool m_schliessenLaeuft = false;
};

// The text of the list-index error for index i.
QString listenIndexFehler(int i);

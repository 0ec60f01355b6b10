#pragma once
// The page model: the notebook's pages with one editor each, and the two
// per-page lists indexed like the pages (file path, editor name), the editor
// counter and the two flags. Owns nothing: the pages belong to the notebook,
// each editor to its page. Keeps the invariants: both lists and the notebook
// have the same count, entry i of each list belongs to page i, editor names
// are unique.

#include <QObject>
#include <QStringList>

class QTabWidget;
class RichEdit;

class Seiten : public QObject
{
    Q_OBJECT

public:
    static inline const QString Unbenannt = QStringLiteral("Unbenannt");

    explicit Seiten(QTabWidget *kartei, QObject *parent = nullptr);

    QTabWidget *kartei() const { return m_kartei; }
    int anzahl() const;
    int aktuellerIndex() const;

    // The editor of page i; throws the list-index error for an index out of range.
    RichEdit *editor(int i) const;
    // The editor of the current page (the same error without a current page).
    RichEdit *aktuellerEditor() const { return editor(aktuellerIndex()); }
    int indexVon(const RichEdit *editor) const;

    // Makes the next page "Unbenannt" with its editor "Editor<n>" and the
    // editor's list entry: the first call takes over the notebook's initial
    // page, every later call appends a page. The new page is current.
    // Dateinamen gets no entry here; the caller adds it (untitled or a file).
    RichEdit *neueSeite();

    // Removes page i with both list entries; its editor goes with it.
    void entferneSeite(int i);

    void setzeTitel(int i, const QString &titel);
    QString titel(int i) const;

    QStringList Dateinamen;
    QStringList Editornamen;
    qint32 EditorZaehler = 0;
    bool KarteiBelegt = false;
    bool SchliessenLaeuft = false;

private:
    QTabWidget *m_kartei;
};

// The text of the list-index error for index i.
QString listenIndexFehler(int i);

#pragma once
// DokumentArt: a rich page behind RichEdit, a QTextEdit over a QTextDocument.
//
// A font change shows the chosen face and size on every run (SchriftAnzeige)
// without changing the document; the font given when the page is built is
// only the default for text without a font of its own.
//
// It keeps the displayed-line counts of a wrapped page: every block keeps its
// own count and the document sums them, so the status values need no walk
// over the whole document. After a relayout (wrap, width, font, new text) the
// counts are brought up to date block by block: at once for small documents,
// in the background for big ones. Edits mark the range of positions whose
// blocks may have lost their layout.

#include "RichEditArt.h"

#include <QObject>

class QTextCursor;
class QTextEdit;
class QTimer;
class RichEdit;
class StueckweiserSatz;
class SchriftAnzeige;

class DokumentArt final : public QObject, public RichEditArt
{
public:
    // Shows doc (the page takes it; a new empty document when null) or,
    // without one, text in a new editor on editor; the page's notifications
    // go out through editor's signals.
    DokumentArt(RichEdit &editor, QTextDocument *doc, const QString &text, bool modified, const QFont &font,
                bool umbruch);
    ~DokumentArt() override;

    QAbstractScrollArea *ansicht() const override;

    int laenge() const override;
    QString text() const override;
    QString abschnitt(int pos, int anzahl) const override;
    void setzeText(QString text, const std::function<void(qint64, qint64)> &progress) override;
    void leere() override;
    std::unique_ptr<QTextDocument> dokumentKopie(const QFont &font) const override;
    void mitDokument(const std::function<void(const QTextDocument &)> &f, const QFont &font) const override;
    bool traegtFormatierung() const override;
    void textStuecke(const std::function<void(QStringView)> &nimm) const override;
    void zeilenMitMarken(const std::function<void(QStringView, int)> &nimm) const override;
    void setzeZeilenMarken(std::vector<std::int8_t>) override {}
    TextPuffer::Schnappschuss abzug() const override;

    int auswahlAnfang() const override;
    int auswahlEnde() const override;
    QString auswahlText() const override;
    void waehle(int anker, int position) override;
    void ersetzeAuswahl(QStringView text) override;
    void waehleAlles() override;

    int finde(const QString &text, int von, int bis, SuchOptionen o) const override;
    ErsetzenErgebnis ersetzeAlle(const QString &text, const QString &ersatz, SuchOptionen o) override;

    int zeileVon(int pos) const override;
    int zeilenAnfang(int zeile) const override;
    int zeilenAnzahl() const override;
    bool zeilenGenau() const override;
    void breiteGeaendert() override;

    bool geaendert() const override;
    void setzeGeaendert(bool geaendert) override;
    void setzeUmbruch(bool an) override;
    void setzeSchrift(const QFont &font) override;

    void rueckgaengig() override;
    bool kannRueckgaengig() const override;
    void ausschneiden() override;
    void kopieren() override;
    void einfuegen() override;
    void beginneGruppe() override;
    void beendeGruppe() override;

    Uebergabe uebergib() override;
    // The view only: the content and history come with the document the
    // page is built with, made by dokumentAus.
    void uebernimm(const Uebergabe &u) override;
    // A document with the text and undo history handed over.
    static std::unique_ptr<QTextDocument> dokumentAus(const Uebergabe &u);

private:
    QTextDocument &dokument() const;
    // The default font for text without a font of its own.
    void setzeStandardSchrift(const QFont &font);
    void setzeCursor(const QTextCursor &cursor);
    void zaehlungVeraltet();
    void aenderungVermerken(int von, int entfernt, int eingefuegt);
    void zaehlungAuffrischen() const;
    void zaehlungFortsetzen();

    RichEdit &m_editor;
    QTextEdit *m_edit;
    StueckweiserSatz *m_satz = nullptr;
    bool m_umbruch;
    std::unique_ptr<QTextCursor> m_gruppenCursor;

    mutable bool m_zaehlungVeraltet = false;
    mutable int m_naechsterBlock = 0;
    mutable int m_geaendertVon = -1;
    mutable int m_geaendertBis = -1;
    QTimer *m_zaehlTimer;
    // The chosen font over the runs, once the font was changed (the
    // document owns it).
    SchriftAnzeige *m_schriftAnzeige = nullptr;
};

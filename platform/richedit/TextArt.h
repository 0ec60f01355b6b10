#pragma once
// TextArt: a plain page behind RichEdit, the program's own view
// (TextAnsicht) over a TextPuffer. Searching, replacing and saving work on
// the buffer's text in place, never on a copy of the whole text.

#include "RichEditArt.h"

class RichEdit;
class TextAnsicht;

class TextArt final : public RichEditArt
{
public:
    // Shows text in a new view on editor; the page's notifications go out
    // through editor's signals.
    TextArt(RichEdit &editor, QString text, bool modified, const QFont &font, bool umbruch);
    ~TextArt() override;

    QAbstractScrollArea *ansicht() const override;

    int laenge() const override;
    QString text() const override;
    QString abschnitt(int pos, int anzahl) const override;
    void setzeText(QString text, const std::function<void(qint64, qint64)> &progress) override;
    void leere() override;
    std::unique_ptr<QTextDocument> dokumentKopie(const QFont &font) const override;
    void mitDokument(const std::function<void(const QTextDocument &)> &f, const QFont &font) const override;
    bool traegtFormatierung() const override { return false; }
    void textStuecke(const std::function<void(QStringView)> &nimm) const override;
    void zeilenMitMarken(const std::function<void(QStringView, int)> &nimm) const override;
    void setzeZeilenMarken(std::vector<std::int8_t> marken) override;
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
    void uebernimm(const Uebergabe &u) override;

private:
    TextAnsicht *m_ansicht;
};

#include "Dokument.h"

#include "Dateien.h"
#include "Dateiregeln.h"
#include "RichEdit.h"
#include "RtfTextWriter.h"
#include "RtfWriter.h"
#include "Zeilenbruch.h"

#include <QTextDocument>

namespace {

// A text page this big stays a text page when it is saved under an RTF
// name: it holds no formatting to show, and as a formatted page its every
// line would cost many times its text (a second or more per 100,000 lines
// and per 2 million characters here, and 10 million empty lines would not
// fit into a gigabyte). Its file is RTF all the same, and so is every save.
constexpr int hoechstensZeilen = 100'000;
constexpr int hoechstensZeichen = 2 * 1024 * 1024;

bool zuGrossFuerFormatierteSeite(const RichEdit &editor)
{
    if (editor.textLength() > hoechstensZeichen)
        return true;
    qsizetype zeilen = 1;
    editor.textPieces([&zeilen](QStringView stueck) { zeilen += stueck.count(u'\n'); });
    return zeilen > hoechstensZeilen;
}

} // namespace

QString Dokument::titel() const
{
    return m_pfad ? dateinamenTeil(*m_pfad) : Unbenannt;
}

QString Dokument::lokalerPfad() const
{
    return m_pfad ? ::lokalerPfad(*m_pfad) : QString();
}

std::optional<Dateiidentitaet> Dokument::identitaetJetzt() const
{
    if (!m_pfad)
        return std::nullopt;
    return dateiIdentitaet(lokalerPfad());
}

void Dokument::binde(const std::optional<QString> &pfad)
{
    m_pfad = pfad;
    m_format = TextFormat{};
    m_gemischteEnden = false;
    m_rtfVerluste = {};
    // Noted before the file is read: a change while it is read then counts
    // as a change from outside.
    m_identitaet = identitaetJetzt();
    m_gemeldet.reset();
}

void Dokument::ladeText(Seitentext &&text, const std::function<void(qint64, qint64)> &fortschritt)
{
    m_format = text.format;
    m_gemischteEnden = text.gemischt;
    std::vector<std::int8_t> marken = std::move(text.marken);
    m_editor->setText(std::move(text.text), fortschritt);
    if (!marken.empty())
        m_editor->setLineMarks(std::move(marken));
}

void Dokument::ladeRtf(QTextDocument *doc, rtf::Losses verluste)
{
    m_rtfVerluste = verluste;
    m_editor->takeDocument(doc);
}

void Dokument::setzeFormat(const TextFormat &f, bool gemischteEnden)
{
    m_format = f;
    m_gemischteEnden = gemischteEnden;
}

void Dokument::schreibeText(const QString &ziel, const TextFormat &f)
{
    // The page's text goes through the encoder into the file piece by
    // piece, straight from the editor: a plain page hands out views of its
    // buffer, so no copy of the whole text and no buffer of the whole file
    // are made. A character the encoding cannot hold stops the save before
    // the old file is touched.
    if (!m_gemischteEnden) {
        speichereDatei(ziel, [&](const Dateiziel &datei) {
            Kodierer kodierer({}, f, datei);
            m_editor->textPieces([&](QStringView stueck) { kodierer.schreibe(stueck); });
            kodierer.beende();
        });
        return;
    }
    // Every line's own break: a line end of its kind, or a paragraph
    // separator that goes back into the text as the character it was.
    QList<Zeilenende> enden;
    std::vector<bool> absatz;
    m_editor->linesWithMarks([&](QStringView, int marke) {
        const Zeilenbruch bruch = alsZeilenbruch(std::int8_t(marke));
        absatz.push_back(bruch == Zeilenbruch::Absatztrenner);
        if (bruch != Zeilenbruch::Absatztrenner)
            enden.append(zeilenendeVon(bruch, m_format.standardEnde));
    });
    // The last line ends the text: no break behind it.
    if (enden.isEmpty() || absatz.back())
        enden.append(Zeilenende::Keins);
    else
        enden.last() = Zeilenende::Keins;
    speichereDatei(ziel, [&](const Dateiziel &datei) {
        Kodierer kodierer(enden, f, datei);
        size_t z = 0;
        m_editor->linesWithMarks([&](QStringView zeile, int) {
            if (z > 0)
                kodierer.schreibe(absatz[z - 1] ? u"\u2029" : u"\n");
            kodierer.schreibe(zeile);
            ++z;
        });
        kodierer.beende();
    });
}

rtf::Losses Dokument::rtfVerlusteBeimSchreiben() const
{
    rtf::Losses verluste = m_rtfVerluste;
    // Plain text loses nothing in RTF.
    if (!m_editor->isPlainText())
        m_editor->withDocument([&verluste](const QTextDocument &doc) { verluste |= rtfLosses(doc); });
    return verluste;
}

QByteArray Dokument::alsRtf() const
{
    // A plain page is written straight from its text: a document made of
    // it first would cost many times the text for many short lines.
    if (m_editor->isPlainText())
        return writeRtfFromText([this](const auto &take) { m_editor->textPieces(take); }, m_editor->editorFont());
    QByteArray rtf;
    m_editor->withDocument([&rtf](const QTextDocument &doc) { rtf = writeRtf(doc); });
    return rtf;
}

void Dokument::gespeichert(const QString &pfad, const TextFormat &f)
{
    m_pfad = pfad;
    // The file written no longer holds what was lost on reading.
    m_rtfVerluste = {};
    if (!istRtfName(pfad))
        m_format = f;
    // After a save the page's mode follows its file name; only a big text
    // page saved under an RTF name stays a text page (see below).
    if (!(istRtfName(pfad) && m_editor->isPlainText() && zuGrossFuerFormatierteSeite(*m_editor)))
        m_editor->setPlainText(!istRtfName(pfad));
    m_editor->setModified(false);
    m_identitaet = identitaetJetzt();
    // The file as written is what the page knows now: a later change or
    // deletion is news again, even one like a change reported before.
    m_gemeldet.reset();
}

Dokument::Inhalt Dokument::schnappschuss() const
{
    // A plain page is journaled as its text and line marks, a rich page as
    // RTF, so that formatting comes back too; a rich page without any
    // formatting as its text, so that it comes back without any.
    Inhalt inhalt;
    if (m_editor->isPlainText() || !m_editor->hasFormatting()) {
        inhalt.text = m_editor->textSnapshot();
    } else {
        inhalt.rtf = true;
        inhalt.rtfBytes = alsRtf();
    }
    return inhalt;
}

#include "Dokument.h"

#include "Dateien.h"
#include "Dateiregeln.h"
#include "RichEdit.h"
#include "RtfWriter.h"
#include "TextPuffer.h"
#include "Zeilenbruch.h"

#include <QTextDocument>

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
}

void Dokument::ladeText(Seitentext &&text, const std::function<void(qint64, qint64)> &fortschritt)
{
    m_format = text.format;
    m_gemischteEnden = text.gemischt;
    std::vector<std::int8_t> marken = std::move(text.marken);
    m_editor->setText(std::move(text.text), fortschritt);
    if (!marken.empty())
        m_editor->plainDocument()->setzeZeilenMarken(std::move(marken));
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
    // piece, straight from the page's buffer: no copy of the whole text and
    // no buffer of the whole file are made. A character the encoding cannot
    // hold stops the save before the old file is touched.
    TextPuffer *puffer = m_editor->plainDocument();
    if (!puffer) {
        schreibeTextdatei(ziel, textFuerTextdatei(*m_editor->richDocument()), {}, f);
        return;
    }
    if (!m_gemischteEnden) {
        // Views of the buffer a piece at a time: the buffer's gap moves by at
        // most half a piece, never across the whole text.
        constexpr int teil = 64 * 1024;
        speichereDatei(ziel, [&](const Dateiziel &datei) {
            Kodierer kodierer({}, f, datei);
            for (int pos = 0, laenge = puffer->laenge(); pos < laenge; pos += teil)
                kodierer.schreibe(puffer->stueck(pos, teil));
            kodierer.beende();
        });
        return;
    }
    // Every line's own break: a line end of its kind, or a paragraph
    // separator that goes back into the text as the character it was.
    const int zeilen = puffer->zeilenAnzahl();
    QList<Zeilenende> enden;
    enden.reserve(zeilen);
    for (int z = 0; z + 1 < zeilen; ++z) {
        const Zeilenbruch bruch = alsZeilenbruch(puffer->zeilenMarke(z));
        if (bruch != Zeilenbruch::Absatztrenner)
            enden.append(zeilenendeVon(bruch, m_format.standardEnde));
    }
    enden.append(Zeilenende::Keins);
    speichereDatei(ziel, [&](const Dateiziel &datei) {
        Kodierer kodierer(enden, f, datei);
        for (int z = 0; z < zeilen; ++z) {
            kodierer.schreibe(puffer->stueck(puffer->zeilenAnfang(z), puffer->zeilenLaenge(z)));
            if (z + 1 < zeilen) {
                const bool absatz = alsZeilenbruch(puffer->zeilenMarke(z)) == Zeilenbruch::Absatztrenner;
                kodierer.schreibe(absatz ? u"\u2029" : u"\n");
            }
        }
        kodierer.beende();
    });
}

rtf::Losses Dokument::rtfVerlusteBeimSchreiben() const
{
    std::unique_ptr<QTextDocument> kopie;
    const QTextDocument *doc = m_editor->richDocument();
    if (!doc) {
        kopie = m_editor->documentCopy();
        doc = kopie.get();
    }
    return m_rtfVerluste | rtfLosses(*doc);
}

QByteArray Dokument::alsRtf() const
{
    // A plain page being saved as RTF goes through a document of its text.
    if (const QTextDocument *doc = m_editor->richDocument())
        return writeRtf(*doc);
    return writeRtf(*m_editor->documentCopy());
}

void Dokument::gespeichert(const QString &pfad, const TextFormat &f)
{
    m_pfad = pfad;
    // The file written no longer holds what was lost on reading.
    m_rtfVerluste = {};
    if (!istRtfName(pfad))
        m_format = f;
    // After a save the page's mode follows its file name.
    m_editor->setPlainText(!istRtfName(pfad));
    m_editor->setModified(false);
    m_identitaet = identitaetJetzt();
}

Dokument::Inhalt Dokument::schnappschuss() const
{
    Inhalt inhalt;
    if (TextPuffer *puffer = m_editor->plainDocument()) {
        inhalt.text = puffer->schnappschuss();
    } else {
        inhalt.rtf = true;
        inhalt.rtfBytes = writeRtf(*m_editor->richDocument());
    }
    return inhalt;
}

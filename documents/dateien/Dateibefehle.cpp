#include "Dateibefehle.h"

#include "Dateien.h"
#include "Fehler.h"
#include "ImHintergrund.h"
#include "Ladeanzeige.h"
#include "Laufwerke.h"
#include "Pfadnamen.h"
#include "RichEdit.h"
#include "RtfReader.h"
#include "RtfVerluste.h"
#include "RtfWriter.h"
#include "Seiten.h"

#include <QFileInfo>
#include <QTabWidget>
#include <QTextDocument>

#include <memory>

namespace {

const QString ladeWarnung = QStringLiteral("Datei kann nicht geladen werden!");

// Block state of a paragraph that ended in a paragraph separator (U+2029) in
// the file; other blocks hold their Zeilenende.
constexpr int AbsatztrennerZustand = 100;

// The local file behind a path: drive paths through the drive map.
QString lokalerPfad(const QString &pfad)
{
    const QString lokal = loeseLaufwerkspfad(pfad);
    return lokal.isEmpty() ? pfad : lokal;
}

QString zeichenBeschreibung(char32_t zeichen)
{
    const QString code = QStringLiteral("U+%1").arg(uint(zeichen), 4, 16, QLatin1Char('0')).toUpper();
    if (zeichen < 0x20 || (zeichen >= 0xD800 && zeichen <= 0xDFFF))
        return code;
    return QStringLiteral("„%1“ (%2)").arg(QString::fromUcs4(&zeichen, 1), code);
}

} // namespace

Dateibefehle::Dateibefehle(Seiten &seiten, Dialoge &dialoge, Fenster fenster)
    : m_seiten(seiten)
    , m_dialoge(dialoge)
    , m_fenster(std::move(fenster))
{
}

Dateibefehle::Seitendatei &Dateibefehle::datei(const RichEdit &editor)
{
    return m_dateien[editor.objectName()];
}

bool Dateibefehle::hatDatei(const RichEdit &editor) const
{
    return m_dateien.value(editor.objectName()).gebunden;
}

bool Dateibefehle::frage(MeldungsArt art, const QString &text)
{
    return m_dialoge.meldung(art, text, Knopf::Ja | Knopf::Nein) == Knopf::Ja;
}

void Dateibefehle::waehleSeite(int index)
{
    if (index >= 0 && index < m_seiten.anzahl())
        m_seiten.kartei()->setCurrentIndex(index);
}

void Dateibefehle::bindeUnbenannt(RichEdit &editor)
{
    m_seiten.Dateinamen.append(Seiten::Unbenannt);
    datei(editor) = Seitendatei{};
}

void Dateibefehle::binde(RichEdit &editor, const QString &pfad)
{
    m_seiten.Dateinamen.append(pfad);
    const int index = m_seiten.indexVon(&editor);
    m_seiten.setzeTitel(index, dateinamenTeil(pfad));
    editor.setBeschriftung(dateinamenTeil(pfad));
    editor.setPlainText(!istRtfName(pfad));
    Seitendatei &d = datei(editor);
    d = Seitendatei{};
    d.gebunden = true;
    try {
        lade(editor, pfad);
    } catch (const std::exception &) {
        // Whatever went wrong, the page stays bound to its path.
        m_dialoge.meldung(MeldungsArt::Warnung, ladeWarnung, Knopf::Ja);
    }
    editor.setModified(false);
}

void Dateibefehle::lade(RichEdit &editor, const QString &pfad)
{
    // A load that takes longer than half a second shows its progress, and the
    // window keeps answering between its steps.
    Ladeanzeige anzeige(editor.window(), QFileInfo(pfad).fileName());
    // Reading and decoding run on a thread of their own, so that the window
    // keeps repainting however big the file is; they take about a second for
    // 60 MB here, which the progress shown assumes.
    const QString lokal = lokalerPfad(pfad);
    const qint64 erwartetMs = QFileInfo(lokal).size() / 60'000;
    QByteArray bytes = imHintergrund(anzeige, [lokal] { return leseDatei(lokal); }, erwartetMs / 8, 0.0, 0.02);
    if (istRtfName(pfad) && looksLikeRtf(bytes)) {
        auto *doc = new QTextDocument;
        doc->setDefaultFont(editor.editorFont());
        const RtfReadResult ergebnis = readRtf(bytes, *doc, [&anzeige](qint64 erledigt, qint64 gesamt) {
            anzeige.melde(erledigt, gesamt, 0.0, 0.9);
        });
        if (ergebnis.status != RtfReadResult::Status::NotRtf) {
            // What the reader could not keep is named before the file is overwritten.
            datei(editor).rtfNichtBehalten = rtfVerlustNamen(ergebnis.losses);
            editor.takeDocument(doc);
            // A damaged file, and one where the reader's bounds turned part of
            // it into text (hostile tables), is named when it is opened.
            const QStringList begrenzt = rtfVerlustNamen(ergebnis.losses & rtf::boundLosses);
            if (ergebnis.status == RtfReadResult::Status::Damaged || !begrenzt.isEmpty()) {
                QString text = ladeWarnung;
                if (!begrenzt.isEmpty())
                    text += QStringLiteral("\nNicht vollständig übernommen: %1.").arg(begrenzt.join(QStringLiteral(", ")));
                m_dialoge.meldung(MeldungsArt::Warnung, text, Knopf::Ja);
            }
            return;
        }
        delete doc;
    }

    // Plain text: the editor shows the lines; the page remembers the encoding
    // and, where the file mixes them, every line's own line end.
    DekodierterText t = imHintergrund(
        anzeige,
        // The file's bytes are given up as they are decoded: less memory at the peak.
        [datei = std::move(bytes)]() mutable { return dekodiere(std::move(datei)); },
        erwartetMs, 0.02, 0.9);
    if (t.zeilenenden.last() != Zeilenende::Keins) {
        t.text.append(u'\n');
        t.zeilenenden.append(Zeilenende::Keins);
    }
    Seitendatei &d = datei(editor);
    d.format = t.format;
    // A paragraph separator (U+2029) in the text becomes a line break in the
    // editor, like a line end; its mark remembers which it was.
    const bool mitAbsatztrennern = t.text.contains(QChar::ParagraphSeparator);
    d.gemischteEnden = mitAbsatztrennern;
    for (qsizetype i = 0; !d.gemischteEnden && i + 1 < t.zeilenenden.size(); ++i)
        d.gemischteEnden = t.zeilenenden[i] != t.format.standardEnde;
    std::vector<std::int8_t> marken;
    if (d.gemischteEnden) {
        marken.reserve(size_t(t.zeilenenden.size()));
        qsizetype zeile = 0;
        QChar *zeichen = t.text.data();
        for (qsizetype i = 0, n = t.text.size(); i < n; ++i) {
            if (zeichen[i] == u'\n') {
                marken.push_back(std::int8_t(zeile < t.zeilenenden.size() ? int(t.zeilenenden[zeile++]) : -1));
            } else if (zeichen[i] == QChar::ParagraphSeparator) {
                zeichen[i] = u'\n';
                marken.push_back(AbsatztrennerZustand);
            }
        }
    }
    t.zeilenenden.clear();
    editor.setText(std::move(t.text), [&anzeige](qint64 erledigt, qint64 gesamt) {
        anzeige.melde(erledigt, gesamt, 0.9, 1.0);
    });
    if (!marken.empty())
        editor.setLineMarks(std::move(marken));
}

void Dateibefehle::alsText(RichEdit &editor, Seitendatei &d, const QString &ziel)
{
    // The page's text goes through the encoder into the file piece by
    // piece, straight from the editor: a plain page hands out views of its
    // buffer, so no copy of the whole text and no buffer of the whole file
    // are made. A character the encoding cannot hold stops the save before
    // the old file is touched.
    const auto speichere = [&](const TextFormat &format) {
        if (!d.gemischteEnden) {
            speichereDatei(ziel, [&](const Dateiziel &datei) {
                Kodierer kodierer({}, format, datei);
                editor.textPieces([&](QStringView stueck) { kodierer.schreibe(stueck); });
                kodierer.beende();
            });
            return;
        }
        // Every line's own break: a line end of its kind, or a paragraph
        // separator that goes back into the text as the character it was.
        QList<Zeilenende> enden;
        QList<bool> absatz;
        editor.linesWithMarks([&](QStringView, int marke) {
            absatz.append(marke == AbsatztrennerZustand);
            if (marke == AbsatztrennerZustand)
                return;
            const bool bekannt = marke >= int(Zeilenende::LF) && marke <= int(Zeilenende::CR);
            enden.append(bekannt ? Zeilenende(marke) : d.format.standardEnde);
        });
        // The last line ends the text: no break behind it.
        enden.last() = Zeilenende::Keins;
        speichereDatei(ziel, [&](const Dateiziel &datei) {
            Kodierer kodierer(enden, format, datei);
            qsizetype z = 0;
            editor.linesWithMarks([&](QStringView zeile, int) {
                if (z > 0)
                    kodierer.schreibe(absatz[z - 1] ? u"\u2029" : u"\n");
                kodierer.schreibe(zeile);
                ++z;
            });
            kodierer.beende();
        });
    };
    TextFormat format = d.format;
    try {
        speichere(format);
    } catch (const NichtKodierbar &n) {
        // UTF-8 holds every character but a lone surrogate: nothing to offer then.
        if (format.kodierung == Kodierung::Utf8)
            throw;
        const QString frageText = QStringLiteral("Das Zeichen %1 kann in der Kodierung %2 nicht gespeichert werden.\n"
                                                 "Soll die Datei als UTF-8 gespeichert werden?")
                                      .arg(zeichenBeschreibung(n.zeichen), kodierungsName(format.kodierung));
        if (!frage(MeldungsArt::Bestaetigung, frageText))
            throw SpeichernAbgelehnt();
        format.kodierung = Kodierung::Utf8;
        format.bom = false;
        format.restbyte.clear();
        speichere(format);
        d.format = format;
    }
}

QByteArray Dateibefehle::alsRtf(RichEdit &editor)
{
    QStringList verluste = datei(editor).rtfNichtBehalten;
    editor.withDocument([&verluste](const QTextDocument &doc) { verluste += rtfVerlustNamen(rtfLosses(doc)); });
    verluste.removeDuplicates();
    if (!verluste.isEmpty()) {
        const QString frageText = QStringLiteral("Im RTF-Format kann nicht gespeichert werden: %1.\nTrotzdem speichern?")
                                      .arg(verluste.join(QStringLiteral(", ")));
        if (!frage(MeldungsArt::Bestaetigung, frageText))
            throw SpeichernAbgelehnt();
    }
    QByteArray rtf;
    editor.withDocument([&rtf](const QTextDocument &doc) { rtf = writeRtf(doc); });
    return rtf;
}

void Dateibefehle::schreibe(RichEdit &editor, const QString &pfad)
{
    if (istRtfName(pfad)) {
        const QByteArray bytes = alsRtf(editor);
        speichereDatei(lokalerPfad(pfad), bytes);
    } else {
        if (editor.hasFormatting()) {
            const QString frageText =
                QStringLiteral("„%1“ wird als reiner Text gespeichert; die Formatierung geht dabei verloren.\n"
                               "Trotzdem speichern?")
                    .arg(dateinamenTeil(pfad));
            if (!frage(MeldungsArt::Bestaetigung, frageText))
                throw SpeichernAbgelehnt();
        }
        Seitendatei kopie = datei(editor);
        alsText(editor, kopie, lokalerPfad(pfad));
        datei(editor).format = kopie.format;
    }
    fertigGespeichert(editor, pfad);
}

void Dateibefehle::fertigGespeichert(RichEdit &editor, const QString &pfad)
{
    // After a save the page's mode follows its file name.
    editor.setPlainText(!istRtfName(pfad));
    editor.setModified(false);
    datei(editor).gebunden = true;
    // The file written no longer holds what was lost on reading.
    datei(editor).rtfNichtBehalten.clear();
    m_fenster.statusupdate();
}

void Dateibefehle::oeffnen()
{
    const std::optional<QString> name = m_dialoge.oeffnenDialog(m_letzterOeffnenName);
    if (!name)
        return;
    m_letzterOeffnenName = *name;
    m_fenster.offnen(*name);
}

void Dateibefehle::systemdateien()
{
    static const QStringList pfade = {
        QStringLiteral("C:\\Config.sys"),         QStringLiteral("C:\\Autoexec.bat"),
        QStringLiteral("C:\\Windows\\System.ini"), QStringLiteral("C:\\Windows\\Win.ini"),
        QStringLiteral("C:\\Windows\\MSMail.ini"), QStringLiteral("C:\\Windows\\Protocol.ini"),
    };
    for (const QString &pfad : pfade) {
        const QString lokal = loeseLaufwerkspfad(pfad);
        if (!lokal.isEmpty() && QFileInfo(lokal).isFile())
            m_fenster.offnen(pfad);
    }
    // Always six back, whatever was opened.
    waehleSeite(m_seiten.aktuellerIndex() - 6);
}

void Dateibefehle::speichern()
{
    RichEdit *editor = m_seiten.aktuellerEditor();
    if (!hatDatei(*editor)) {
        speichernAls();
        return;
    }
    schreibe(*editor, m_seiten.Dateinamen.at(m_seiten.aktuellerIndex()));
}

void Dateibefehle::speichernAls()
{
    RichEdit *editor = m_seiten.aktuellerEditor();
    const std::optional<Dialoge::SpeicherWahl> wahl = m_dialoge.speichernDialog(m_letzterSpeichernName, m_letzterFilter);
    if (!wahl)
        return;
    m_letzterSpeichernName = wahl->name;
    m_letzterFilter = wahl->filter;
    QString name = wahl->name;
    if (erweiterung(name).isEmpty())
        name += wahl->filter == 2 ? QStringLiteral(".rtf") : QStringLiteral(".txt");
    const int index = m_seiten.aktuellerIndex();
    m_seiten.Dateinamen[index] = name;
    m_seiten.setzeTitel(index, dateinamenTeil(name));
    editor->setBeschriftung(dateinamenTeil(name));
    schreibe(*editor, name);
}

void Dateibefehle::speichernAlle()
{
    const int gemerkt = m_seiten.aktuellerIndex();
    const int anzahl = m_seiten.anzahl();
    for (int i = 0; i < anzahl; ++i) {
        if (!m_seiten.editor(i)->isModified())
            continue;
        waehleSeite(i);
        speichern();
    }
    waehleSeite(gemerkt);
}

void Dateibefehle::schliessen()
{
    RichEdit *editor = m_seiten.aktuellerEditor();
    if (editor->isModified()
        && frage(MeldungsArt::Warnung,
                 QStringLiteral("Datei nicht gesichert! Soll die Datei vor dem Schließen gesichert werden?")))
        speichern();

    if (!editor->isModified() || frage(MeldungsArt::Warnung, QStringLiteral("Karteikarte wirklich schließen?"))) {
        m_seiten.SchliessenLaeuft = true;
        m_dateien.remove(editor->objectName());
        m_seiten.entferneSeite(m_seiten.aktuellerIndex());
        if (m_seiten.anzahl() > 0) {
            waehleSeite(m_seiten.anzahl() - 1);
        } else if (frage(MeldungsArt::Warnung, QStringLiteral("Tarvek Pagolin 1 beenden?"))) {
            m_beendet = true;
            m_fenster.schliessen();
        } else {
            m_fenster.offnen(QString());
        }
    }
    m_seiten.SchliessenLaeuft = false;
    if (m_seiten.aktuellerIndex() >= 0)
        m_fenster.statusupdate();
}

void Dateibefehle::beenden()
{
    const int gemerkt = m_seiten.aktuellerIndex();
    const int anzahl = m_seiten.anzahl();
    for (int i = 0; i < anzahl; ++i) {
        waehleSeite(i);
        if (m_seiten.editor(i)->isModified()
            && frage(MeldungsArt::Bestaetigung, QStringLiteral("Datei noch ungesichert? Soll sie jetzt gesichert werden?")))
            speichern();
    }
    waehleSeite(gemerkt);
    // From here on nothing may look at the pages' lists.
    m_beendet = true;
    m_seiten.Dateinamen.clear();
    m_seiten.Editornamen.clear();
    m_fenster.schliessen();
}

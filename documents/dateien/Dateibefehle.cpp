#include "Dateibefehle.h"

#include "Dateien.h"
#include "Dateiregeln.h"
#include "Dokument.h"
#include "Fehler.h"
#include "ImHintergrund.h"
#include "Journal.h"
#include "Journaldatei.h"
#include "Ladeanzeige.h"
#include "Laufwerke.h"
#include "RichEdit.h"
#include "RtfReader.h"
#include "RtfVerluste.h"
#include "Seiten.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

const QString ladeWarnung = QStringLiteral("Datei kann nicht geladen werden!");
// The file was loaded, but parts of it are shown as text only. The note names
// the file, since several files may be opened at once.
const QString teilweiseGeladen = QStringLiteral("Die Datei „%1“ wurde geladen.");

QString zeichenBeschreibung(char32_t zeichen)
{
    const QString code = QStringLiteral("U+%1").arg(uint(zeichen), 4, 16, QLatin1Char('0')).toUpper();
    if (zeichen < 0x20 || (zeichen >= 0xD800 && zeichen <= 0xDFFF))
        return code;
    return QStringLiteral("„%1“ (%2)").arg(QString::fromUcs4(&zeichen, 1), code);
}

// Selects the first place of the page's text that holds zeichen, so that
// the user sees it behind the question, and tells its line and column as
// the status line counts them (" in Zeile 3, Spalte 5"); empty when the
// character is not found on the page (the text written is another form of
// it, such as a formatted page's plain text).
QString zeigeZeichen(RichEdit &editor, char32_t zeichen)
{
    const QString gesucht = QString::fromUcs4(&zeichen, 1);
    const QString text = editor.text();
    qsizetype stelle = text.indexOf(gesucht);
    // A lone high half stands before a low one nowhere it counts as lone:
    // look further while the match is part of a pair.
    while (stelle >= 0 && gesucht.size() == 1 && QChar::isSurrogate(zeichen)
           && ((QChar::isHighSurrogate(zeichen) && stelle + 1 < text.size() && text.at(stelle + 1).isLowSurrogate())
               || (QChar::isLowSurrogate(zeichen) && stelle > 0 && text.at(stelle - 1).isHighSurrogate())))
        stelle = text.indexOf(gesucht, stelle + 1);
    if (stelle < 0)
        return QString();
    editor.select(int(stelle), int(gesucht.size()));
    const int zeile = editor.lineFromChar(int(stelle));
    return QStringLiteral(" in Zeile %1, Spalte %2").arg(zeile + 1).arg(int(stelle) - editor.lineIndex(zeile));
}

// The folder a local path names its file in must exist before a page is
// saved there; when it is gone (deleted since the page was loaded, say) the
// file cannot be created, and the save says so in the words of any other
// failure to create it.
void pruefeOrdner(const QString &lokal)
{
    if (!QFileInfo(QFileInfo(lokal).absolutePath()).isDir())
        throw Fehler(QStringLiteral("Datei %1 kann nicht erstellt werden").arg(lokal));
}

} // namespace

Dateibefehle::Dateibefehle(Seiten &seiten, Dialoge &dialoge, Fenster fenster)
    : m_seiten(seiten)
    , m_dialoge(dialoge)
    , m_fenster(std::move(fenster))
{
}

bool Dateibefehle::hatDatei(const RichEdit &editor) const
{
    const Dokument *d = m_seiten.dokumentVon(&editor);
    return d && d->hatDatei();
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

void Dateibefehle::binde(RichEdit &editor, const QString &pfad)
{
    // A name whose bytes are not UTF-8 reaches the program with U+FFFD in
    // place of those bytes; it names another file than the one meant, and a
    // save would make that other file. Such a page stays untitled.
    if (pfad.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(lokalerPfad(pfad))) {
        m_dialoge.meldung(MeldungsArt::Warnung,
                          QStringLiteral("Der Name „%1“ enthält Zeichen, die nicht in UTF-8 geschrieben sind; "
                                         "die Datei kann unter diesem Namen nicht geöffnet werden.\n"
                                         "Die Karteikarte bleibt unbenannt.")
                              .arg(pfad),
                          Knopf::OK);
        return;
    }
    const int index = m_seiten.indexVon(&editor);
    m_seiten.binde(index, pfad);
    const bool warText = editor.isPlainText();
    editor.setPlainText(!istRtfName(pfad));
    ladeSeite(m_seiten.dokument(index), warText);
}

void Dateibefehle::ladeSeite(Dokument &d, bool warText)
{
    const QPointer<RichEdit> editor = &d.editor();
    try {
        lade(d);
    } catch (const LadenAbgebrochen &) {
        // Nothing of the file is on the page (a load stops only before the
        // page is filled): it is left empty and bound to no file, so that
        // no save can put an empty text over the file.
        m_ladenAbgebrochen = true;
        m_seiten.binde(m_seiten.indexVon(editor.data()), std::nullopt);
        editor->setText(QString());
        editor->setPlainText(warText);
    } catch (const std::exception &) {
        // Whatever went wrong, the page stays bound to its path.
        m_dialoge.meldung(MeldungsArt::Warnung, ladeWarnung, Knopf::Ja);
    }
    if (editor)
        editor->setModified(false);
    nachDemLaden();
}

void Dateibefehle::brichLadenAb()
{
    for (Ladeanzeige *anzeige : m_ladungen)
        anzeige->brichAb();
}

void Dateibefehle::nachDemLaden()
{
    if (laedt() || (!m_beendenDanach && !m_schliessenDanach))
        return;
    // After the event that ended the load: the load's caller still uses the page.
    auto befehl = [this] {
        if (std::exchange(m_beendenDanach, false)) {
            m_schliessenDanach.clear();
            beenden();
        } else if (const QPointer<RichEdit> editor = std::exchange(m_schliessenDanach, nullptr)) {
            waehleSeite(m_seiten.indexVon(editor.data()));
            if (m_seiten.aktuellerEditor() == editor)
                schliessen();
        }
    };
    if (m_fenster.spaeter)
        m_fenster.spaeter(befehl);
    else
        QTimer::singleShot(0, m_seiten.kartei(), befehl);
}

void Dateibefehle::lade(Dokument &d)
{
    RichEdit &editor = d.editor();
    // A load that takes longer than half a second shows its progress, and the
    // window keeps answering between its steps.
    Ladeanzeige anzeige(editor.window(), QFileInfo(d.lokalerPfad()).fileName());
    // The page is in use until the load ends: it is neither removed, saved
    // nor journaled meanwhile.
    d.setzeLaedt(true);
    m_ladungen.push_back(&anzeige);
    const auto ende = qScopeGuard([this, &d, &anzeige] {
        d.setzeLaedt(false);
        m_ladungen.erase(std::find(m_ladungen.begin(), m_ladungen.end(), &anzeige));
    });
    // Reading and decoding run on a thread of their own, so that the window
    // keeps repainting however big the file is; they take about a second for
    // 60 MB here, which the progress shown assumes.
    const QString lokal = d.lokalerPfad();
    const qint64 erwartetMs = QFileInfo(lokal).size() / 60'000;
    QByteArray bytes = imHintergrund(anzeige, [lokal] { return leseDatei(lokal); }, erwartetMs / 8, 0.0, 0.02);
    if (alsRtfLesen(d.pfad(), bytes)) {
        auto doc = std::make_unique<QTextDocument>();
        doc->setDefaultFont(editor.editorFont());
        // A load asked to stop stops here, in the reader's own document.
        const RtfReadResult ergebnis = readRtf(bytes, *doc, [&anzeige](qint64 erledigt, qint64 gesamt) {
            anzeige.melde(erledigt, gesamt, 0.0, 0.9);
            anzeige.pruefe();
        });
        anzeige.pruefe();
        if (ergebnis.status != RtfReadResult::Status::NotRtf) {
            // The document's first layout (its fonts, the frames of its
            // tables) takes a step of its own before the page shows it: the
            // window repaints between the two.
            doc->documentLayout();
            anzeige.melde(1, 2, 0.9, 1.0);
            anzeige.pruefe();
            // What the reader could not keep is named before the file is overwritten.
            d.ladeRtf(doc.release(), ergebnis.losses);
            // A damaged file (truncated, unbalanced) is a failed load and
            // shows the load warning. A file that was read whole, but where
            // the reader's bounds turned part of it into text (hostile
            // tables), was loaded: the note says so and names those parts.
            const QStringList begrenzt = rtfVerlustNamen(ergebnis.losses & rtf::boundLosses);
            const QString teile = QStringLiteral("Nicht vollständig übernommen: %1.").arg(begrenzt.join(QStringLiteral(", ")));
            if (ergebnis.status == RtfReadResult::Status::Damaged)
                m_dialoge.meldung(MeldungsArt::Warnung,
                                  begrenzt.isEmpty() ? ladeWarnung : ladeWarnung + QLatin1Char('\n') + teile, Knopf::Ja);
            else if (!begrenzt.isEmpty())
                m_dialoge.meldung(MeldungsArt::Warnung,
                                  teilweiseGeladen.arg(QFileInfo(lokal).fileName()) + QLatin1Char('\n') + teile,
                                  Knopf::OK);
            return;
        }
    }

    // Plain text: the editor shows the lines; the document remembers the
    // encoding and, where the file mixes them, every line's own line end.
    Seitentext t = imHintergrund(
        anzeige,
        // The file's bytes are given up as they are decoded: less memory at the peak.
        [datei = std::move(bytes)]() mutable { return alsSeitentext(dekodiere(std::move(datei))); },
        erwartetMs, 0.02, 0.9);
    d.ladeText(std::move(t), [&anzeige](qint64 erledigt, qint64 gesamt) { anzeige.melde(erledigt, gesamt, 0.9, 1.0); });
}

TextFormat Dateibefehle::alsText(Dokument &d, const QString &ziel)
{
    TextFormat format = d.format();
    // At most twice: a character the file's encoding cannot hold may lead to
    // UTF-8, and a lone surrogate (which UTF-8 cannot hold either) to UTF-8
    // with U+FFFD in its place. The page's text stays as it is.
    for (;;) {
        try {
            d.schreibeText(ziel, format);
            format.einzelneSurrogateErsetzen = false;
            return format;
        } catch (const NichtKodierbar &n) {
            if (format.einzelneSurrogateErsetzen)
                throw;
            const QString wo = zeigeZeichen(d.editor(), n.zeichen);
            QString frageText;
            if (format.kodierung == Kodierung::Utf8) {
                frageText = QStringLiteral("Das Zeichen %1%2 kann in keiner Kodierung gespeichert werden.\n"
                                           "Soll die Datei als UTF-8 gespeichert werden, mit „\uFFFD“ (U+FFFD) an "
                                           "seiner Stelle? Der Text auf der Karteikarte bleibt, wie er ist.")
                                .arg(zeichenBeschreibung(n.zeichen), wo);
            } else {
                frageText = QStringLiteral("Das Zeichen %1%2 kann in der Kodierung %3 nicht gespeichert werden.\n"
                                           "Soll die Datei als UTF-8 gespeichert werden?")
                                .arg(zeichenBeschreibung(n.zeichen), wo, kodierungsName(format.kodierung));
            }
            if (!frage(MeldungsArt::Bestaetigung, frageText))
                throw SpeichernAbgelehnt();
            if (format.kodierung == Kodierung::Utf8)
                format.einzelneSurrogateErsetzen = true;
            format.kodierung = Kodierung::Utf8;
            format.bom = false;
            format.restbyte.clear();
        }
    }
}

void Dateibefehle::pruefeVorDemUeberschreiben(const Dokument &d, const QString &pfad)
{
    // Only the page's own file: its state at the last load or save is known.
    if (!d.hatDatei() || lokalerPfad(pfad) != d.lokalerPfad())
        return;
    const std::optional<Dateiidentitaet> jetzt = d.identitaetJetzt();
    // A file that vanished is simply made anew; what is no file any more
    // (a folder, say) fails to be written and says so.
    if (!jetzt || jetzt == d.identitaet() || !QFileInfo(lokalerPfad(pfad)).isFile())
        return;
    const QString text = (vonUnsGeschrieben(d, jetzt)
                              ? QStringLiteral("Die Datei „%1“ wurde seit dem Laden auf einer anderen Karteikarte "
                                               "gespeichert.\n")
                              : QStringLiteral("Die Datei „%1“ wurde seit dem Laden von einem anderen Programm geändert.\n"))
                             .arg(d.titel())
                         + QStringLiteral("Trotzdem speichern und die dortigen Änderungen überschreiben?");
    if (m_dialoge.meldung(MeldungsArt::ProgrammWarnung, text, Knopf::Ja | Knopf::Nein, Knopf::Nein) != Knopf::Ja)
        throw SpeichernAbgelehnt();
}

void Dateibefehle::schreibe(Dokument &d, const QString &pfad)
{
    const QString lokal = lokalerPfad(pfad);
    pruefeOrdner(lokal);
    pruefeVorDemUeberschreiben(d, pfad);
    RichEdit &editor = d.editor();
    TextFormat format = d.format();
    if (istRtfName(pfad)) {
        const QStringList verluste = rtfVerlustNamen(d.rtfVerlusteBeimSchreiben());
        if (!verluste.isEmpty()) {
            const QString frageText = QStringLiteral("Im RTF-Format kann nicht gespeichert werden: %1.\nTrotzdem speichern?")
                                          .arg(verluste.join(QStringLiteral(", ")));
            if (!frage(MeldungsArt::Bestaetigung, frageText))
                throw SpeichernAbgelehnt();
        }
        speichereDatei(lokal, d.alsRtf());
    } else {
        if (editor.hasFormatting()) {
            const QString frageText =
                QStringLiteral("„%1“ wird als reiner Text gespeichert; die Formatierung geht dabei verloren.\n"
                               "Trotzdem speichern?")
                    .arg(dateinamenTeil(pfad));
            if (!frage(MeldungsArt::Bestaetigung, frageText))
                throw SpeichernAbgelehnt();
        }
        format = alsText(d, lokal);
    }
    // Only a file written binds the page to it.
    d.gespeichert(pfad, format);
    if (const std::optional<Dateiidentitaet> &neu = d.identitaet())
        m_geschrieben.insert(d.lokalerPfad(), *neu);
    m_seiten.titelNachDatei(m_seiten.indexVon(&editor));
    m_fenster.statusupdate();
}

void Dateibefehle::pruefeAenderungVonAussen()
{
    // A question shown here activates the window again when it closes.
    if (m_prueftGerade || m_beendet || laedt())
        return;
    m_prueftGerade = true;
    const auto fertig = qScopeGuard([this] { m_prueftGerade = false; });
    pruefeSeiteAufAenderung(m_seiten.aktuellerIndex());
}

void Dateibefehle::pruefeAlleAufAenderungVonAussen()
{
    if (m_prueftGerade || m_beendet || laedt())
        return;
    m_prueftGerade = true;
    const auto fertig = qScopeGuard([this] { m_prueftGerade = false; });
    // Pages are found by their editor: a reload or a question must not
    // make the walk skip or repeat a page.
    QList<QPointer<RichEdit>> editoren;
    const int aktuell = m_seiten.aktuellerIndex();
    if (m_seiten.hatDokument(aktuell))
        editoren.append(&m_seiten.dokument(aktuell).editor());
    for (int i = 0; i < m_seiten.anzahl(); ++i)
        if (i != aktuell && m_seiten.hatDokument(i))
            editoren.append(&m_seiten.dokument(i).editor());
    for (const QPointer<RichEdit> &editor : std::as_const(editoren))
        if (editor && !m_beendet)
            pruefeSeiteAufAenderung(m_seiten.indexVon(editor.data()));
}

bool Dateibefehle::vonUnsGeschrieben(const Dokument &d, const std::optional<Dateiidentitaet> &jetzt) const
{
    const auto it = m_geschrieben.constFind(d.lokalerPfad());
    return jetzt && it != m_geschrieben.constEnd() && *it == *jetzt;
}

void Dateibefehle::pruefeSeiteAufAenderung(int index)
{
    if (index < 0 || !m_seiten.hatDokument(index))
        return;
    Dokument &d = m_seiten.dokument(index);
    if (!d.hatDatei())
        return;
    const std::optional<Dateiidentitaet> jetzt = d.identitaetJetzt();
    if (jetzt == d.identitaet() || d.schonGemeldet(jetzt))
        return;
    // A file that was missing at the last load or save and is still missing
    // is nothing new; one that was there and is gone is said once.
    d.merkeGemeldet(jetzt);
    if (!jetzt) {
        m_dialoge.meldung(MeldungsArt::ProgrammWarnung,
                          QStringLiteral("Die Datei „%1“ wurde gelöscht oder umbenannt.\n"
                                         "Der Text bleibt auf der Karteikarte; beim Speichern wird die Datei neu angelegt.")
                              .arg(d.titel()),
                          Knopf::OK);
        return;
    }
    // A page with unsaved changes keeps them; saving it asks first.
    if (d.editor().isModified())
        return;
    const QString text = (vonUnsGeschrieben(d, jetzt)
                              ? QStringLiteral("Die Datei „%1“ wurde auf einer anderen Karteikarte gespeichert.\nNeu laden?")
                              : QStringLiteral("Die Datei „%1“ wurde von einem anderen Programm geändert.\nNeu laden?"))
                             .arg(d.titel());
    const QPointer<RichEdit> editor = &d.editor();
    if (m_dialoge.meldung(MeldungsArt::ProgrammFrage, text, Knopf::Ja | Knopf::Nein) != Knopf::Ja)
        return;
    // The page may have gone or moved while the question was open.
    index = editor ? m_seiten.indexVon(editor.data()) : -1;
    if (index < 0)
        return;
    Dokument &seite = m_seiten.dokument(index);
    m_seiten.binde(index, seite.pfad());
    const bool warText = editor->isPlainText();
    editor->setPlainText(!istRtfName(seite.pfad()));
    ladeSeite(seite, warText);
    m_fenster.statusupdate();
}

void Dateibefehle::oeffnen()
{
    if (laedt())
        return;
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
    if (laedt())
        return;
    // A load the user cancels ends the command: the files after it stay closed.
    m_ladenAbgebrochen = false;
    for (const QString &pfad : pfade) {
        if (m_ladenAbgebrochen || m_beendenDanach)
            break;
        const QString lokal = loeseLaufwerkspfad(pfad);
        if (!lokal.isEmpty() && QFileInfo(lokal).isFile())
            m_fenster.offnen(pfad);
    }
    // Always six back, whatever was opened.
    waehleSeite(m_seiten.aktuellerIndex() - 6);
}

void Dateibefehle::speichern()
{
    // A page half filled is never written over its file.
    if (laedt())
        return;
    Dokument &d = m_seiten.aktuellesDokument();
    if (!d.hatDatei()) {
        speichernAls();
        return;
    }
    schreibe(d, d.pfad());
}

void Dateibefehle::speichernAls()
{
    if (laedt())
        return;
    Dokument &d = m_seiten.aktuellesDokument();
    const std::optional<Dialoge::SpeicherWahl> wahl = m_dialoge.speichernDialog(m_letzterSpeichernName, m_letzterFilter);
    if (!wahl)
        return;
    m_letzterSpeichernName = wahl->name;
    m_letzterFilter = wahl->filter;
    QString name = wahl->name;
    if (erweiterung(name).isEmpty())
        name += wahl->filter == 2 ? QStringLiteral(".rtf") : QStringLiteral(".txt");
    // The page takes the new name only once its file is written there.
    schreibe(d, name);
}

void Dateibefehle::speichernAlle()
{
    if (laedt())
        return;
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
    // The page the load fills is still in use: the load stops, then the
    // page closes.
    if (laedt()) {
        m_schliessenDanach = m_seiten.aktuellerEditor();
        brichLadenAb();
        return;
    }
    RichEdit *editor = m_seiten.aktuellerEditor();
    if (editor->isModified()
        && frage(MeldungsArt::Warnung,
                 QStringLiteral("Datei nicht gesichert! Soll die Datei vor dem Schließen gesichert werden?")))
        speichern();

    if (!editor->isModified() || frage(MeldungsArt::Warnung, QStringLiteral("Karteikarte wirklich schließen?"))) {
        m_seiten.setzeSchliessenLaeuft(true);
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
    m_seiten.setzeSchliessenLaeuft(false);
    if (m_seiten.aktuellerIndex() >= 0)
        m_fenster.statusupdate();
}

void Dateibefehle::beenden()
{
    // Quit cannot be cancelled: a load still running stops first, then the
    // steps of Quit run (the window stays open until then).
    if (laedt()) {
        m_beendenDanach = true;
        brichLadenAb();
        return;
    }
    const int gemerkt = m_seiten.aktuellerIndex();
    const int anzahl = m_seiten.anzahl();
    // Pages the user wanted saved but whose save dialog was cancelled: Quit
    // goes on, and their unsaved work stays in the journal for the next start.
    QStringList behalten;
    for (int i = 0; i < anzahl; ++i) {
        waehleSeite(i);
        RichEdit *editor = m_seiten.editor(i);
        if (editor->isModified()
            && frage(MeldungsArt::Bestaetigung, QStringLiteral("Datei noch ungesichert? Soll sie jetzt gesichert werden?"))) {
            speichern();
            if (editor->isModified())
                behalten.append(editor->objectName());
        }
    }
    waehleSeite(gemerkt);
    // From here on nothing may look at the pages' lists.
    m_beendet = true;
    m_seiten.gibListenFrei(behalten);
    m_fenster.schliessen();
}

void Dateibefehle::bieteWiederherstellungAn(Journal &journal)
{
    QList<JournalEintrag> seiten = journal.verwaisteSeiten();
    if (seiten.isEmpty()) {
        journal.uebernimm();
        return;
    }
    const QString text = QStringLiteral("Tarvek Pagolin 1 wurde nicht ordnungsgemäß beendet.\n"
                                        "Ungesicherte Änderungen an %1 Karteikarte(n) wiederherstellen?")
                             .arg(seiten.size());
    if (m_dialoge.meldung(MeldungsArt::ProgrammFrage, text, Knopf::Ja | Knopf::Nein, Knopf::Ja) != Knopf::Ja) {
        journal.legeBeiseite();
        return;
    }
    // The empty page of the start, untouched, gives way to the pages brought back.
    int leereStartseite = -1;
    if (m_seiten.anzahl() == 1 && m_seiten.hatDokument(0) && !m_seiten.dokument(0).hatDatei()
        && !m_seiten.editor(0)->isModified() && m_seiten.editor(0)->textLength() == 0)
        leereStartseite = 0;
    for (JournalEintrag &e : seiten) {
        if (leereStartseite >= 0)
            waehleSeite(std::exchange(leereStartseite, -1));
        else
            m_fenster.offnen(QString());
        const int index = m_seiten.aktuellerIndex();
        Dokument &d = m_seiten.dokument(index);
        RichEdit &editor = d.editor();
        // Bound to its file without reading it: the file stays as it is.
        m_seiten.binde(index, e.kopf.pfad);
        d.setzeIdentitaet(e.kopf.identitaet);
        editor.setPlainText(!e.kopf.rtf);
        if (inhaltIstRtf(e.kopf)) {
            auto *doc = new QTextDocument;
            doc->setDefaultFont(editor.editorFont());
            readRtf(e.rtf, *doc);
            d.ladeRtf(doc, e.kopf.rtfVerluste);
        } else {
            Seitentext t;
            t.text = std::move(e.text);
            t.format = e.kopf.format;
            t.marken = std::move(e.marken);
            t.gemischt = e.kopf.gemischteEnden;
            d.ladeText(std::move(t));
        }
        d.setzeFormat(e.kopf.format, e.kopf.gemischteEnden);
        editor.setSelStart(e.kopf.auswahlAnfang);
        if (e.kopf.auswahlLaenge != 0)
            editor.setSelLength(e.kopf.auswahlLaenge);
        editor.setModified(true);
        // The journal read becomes this page's journal: until this run has
        // written its own, the page is never without one.
        journal.uebernimmSeite(e.datei, editor.objectName());
    }
    // The old folders go only when every page lives on in this run's journal.
    journal.uebernimm();
    // Typing goes on in the last page brought back: it took the focus when
    // it was made, and kept it when it took its text.
    m_fenster.statusupdate();
}

// The journal of unsaved pages, on real files in a private state folder:
// modified pages reach it within seconds and leave it when saved or closed,
// a run's folder is never taken while its process lives, and pages brought
// back from a run that did not end save to exactly the bytes a normal save
// gives. A big rich page's RTF is written in slices between the window's
// events and begun again when the page changes meanwhile.

#include "Anwendung.h"
#include "Dateibefehle.h"
#include "Dokument.h"
#include "Journal.h"
#include "Journaldatei.h"
#include "RichEdit.h"
#include "RtfInScheiben.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "Scheibenlauf.h"
#include "Seiten.h"
#include "StatusZeile.h"
#include "Testfenster.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <functional>
#include <stdexcept>

namespace {

QByteArray lies(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

void schreib(const QString &pfad, const QByteArray &bytes)
{
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void menue(THauptfenster *f, const char *name)
{
    QAction *a = f->findChild<QAction *>(QString::fromLatin1(name));
    QVERIFY2(a, name);
    a->trigger();
}

void tippe(RichEdit *e, const QString &text)
{
    QTest::keyClicks(e->focusTarget(), text);
}

QStringList journale(const QString &ordner)
{
    return QDir(ordner).entryList({QStringLiteral("*.seite")}, QDir::Files, QDir::Name);
}

// The run that wrote a journal folder is made one whose process is gone.
void machVerwaist(const QString &ordner)
{
    schreib(ordner + QStringLiteral("/lauf"), "999999999\n0\n/nichts\n");
}

const QString wiederherstellenFrage = QStringLiteral("Tarvek Pagolin 1 wurde nicht ordnungsgemäß beendet.\n"
                                                      "Ungesicherte Änderungen an %1 Karteikarte(n) wiederherstellen?");

// In Windows-1252 with CR LF: "Grüße" and "Straße".
const QByteArray ansiCrLf = QByteArrayLiteral("Gr\xFC\xDF" "e\r\nStra\xDF" "e\r\n");

// A rich page big enough that writing its RTF takes many slices: formatted
// runs, a list, a table with a nested one, a link field, several fonts and
// colours.
QByteArray grosseRtfSeite(int abschnitte)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                     "{\\colortbl;\\red200\\green0\\blue0;\\red0\\green0\\blue160;}\\f0\\fs22 ";
    for (int i = 0; i < abschnitte; ++i) {
        const QByteArray n = QByteArray::number(i);
        rtf += "\\pard Abschnitt " + n + ": {\\b fett} und {\\i kursiv}, {\\cf1 rot} {\\f1\\fs28 gro\\'df}, "
               "Gr\\'fc\\'dfe aus der Stra\\'dfe.\\par "
               "{\\pntext 1.\\tab}\\pard{\\*\\pn\\pnlvlbody\\pndec}\\fi-360\\li720 Punkt " + n + "\\par\\pard "
               "\\trowd\\cellx2000\\cellx4000\\intbl Zelle " + n + "\\cell "
               "\\pard\\intbl\\itap2 innen\\nestcell{\\*\\nesttableprops\\trowd\\cellx1500\\nestrow}"
               "\\pard\\intbl danach\\cell\\row\\pard "
               "{\\field{\\*\\fldinst HYPERLINK \"https://example.org/" + n + "\"}{\\fldrslt Verweis}}\\par ";
    }
    return rtf + "}";
}

QString klartext(const QByteArray &rtf)
{
    QTextDocument doc;
    readRtf(rtf, doc);
    return doc.toPlainText();
}

// The run writing a rich page's RTF for the journal, while one is going.
RtfInScheiben *laufenderRtfLauf(const Journal &journal)
{
    for (RtfInScheiben *lauf : journal.findChildren<RtfInScheiben *>())
        if (lauf->laeuft())
            return lauf;
    return nullptr;
}

// Waits until the journal writes a rich page's RTF, then counts the turns
// of the event loop while it does; tut runs at the third of them (with
// the run going on behind it, past the page's start).
void waehrendRtfLauf(const Journal &journal, int &runden, const std::function<void()> &tut = {})
{
    runden = 0;
    bool getan = false;
    QTimer takt;
    QObject::connect(&takt, &QTimer::timeout, [&] {
        if (!laufenderRtfLauf(journal))
            return;
        ++runden;
        if (!getan && tut && runden == 3) {
            getan = true;
            tut();
        }
    });
    takt.start(0);
    // Begun within the few seconds after the change, and over before long.
    QTRY_VERIFY_WITH_TIMEOUT(runden > 0, Journal::spaetestensMs + 2000);
    QTRY_VERIFY_WITH_TIMEOUT(!laufenderRtfLauf(journal), 30'000);
    QVERIFY2(!tut || getan, "the run ended before its third turn");
}

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString pfad(const QString &name) const { return m_tmp.filePath(name); }
    QString basis(const QString &name) const { return m_tmp.filePath(QStringLiteral("zustand-") + name); }

private slots:
    void geaenderteSeiteKommtInsJournalUndGehtWieder();
    void laufenderLaufWirdNieUebernommen();
    void wiederherstellenGibtDieBytesEinesNormalenSpeicherns();
    void neinLegtBeiseiteBisZumNaechstenStart();
    void wiederhergestellteSeiteIstWieSieWar_data();
    void wiederhergestellteSeiteIstWieSieWar();
    void beendenMitAbgebrochenemSpeichernBehaeltJournal();
    void reicheSeiteImJournalWieBeimSpeichern();
    void grosseReicheSeiteZwischenDenEreignissen();
    void reicheSeiteGeaendertWaehrendIhrRtfEntsteht_data();
    void reicheSeiteGeaendertWaehrendIhrRtfEntsteht();
    void scheibenlaufGibtFehlerWeiterUndLaesstSichAufgeben();
};

void TestJournal::geaenderteSeiteKommtInsJournalUndGehtWieder()
{
    schreib(pfad("a.txt"), "eins\n");
    Testfenster f({pfad("a.txt")});
    f->show();
    auto *journal = new Journal(f->seiten(), basis("a"), {}, f.fenster.get());
    const QString ordner = journal->ordner();
    QVERIFY(journale(ordner).isEmpty());

    tippe(f->Editor(), QStringLiteral("neu "));
    QTRY_COMPARE_WITH_TIMEOUT(journale(ordner), QStringList{"Editor0.seite"}, 5000);
    std::optional<JournalEintrag> e;
    QTRY_VERIFY_WITH_TIMEOUT((e = liesJournal(ordner + "/Editor0.seite")) && e->text == "neu eins\n", 5000);
    QCOMPARE(e->kopf.pfad, std::optional<QString>(pfad("a.txt")));
    QVERIFY(!e->kopf.rtf);
    QVERIFY(e->kopf.identitaet.has_value());

    // Saved: the journal goes; changed again and closed unsaved: it goes too.
    menue(f.fenster.get(), "HMSpeichern");
    QTRY_VERIFY_WITH_TIMEOUT(journale(ordner).isEmpty(), 5000);
    menue(f.fenster.get(), "HMNeu");
    tippe(f->Editor(), QStringLiteral("unbenannt"));
    QTRY_COMPARE_WITH_TIMEOUT(journale(ordner), QStringList{"Editor1.seite"}, 5000);
    f.dialoge->antworte(Knopf::Nein);   // not saved
    f.dialoge->antworte(Knopf::Ja);     // closed anyway
    menue(f.fenster.get(), "HMSchliessen");
    QCOMPARE(f->seiten().anzahl(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(journale(ordner).isEmpty(), 5000);

    // Quitting normally (the changes declined) leaves no folder behind.
    tippe(f->Editor(), QStringLiteral("x"));
    journal->sichereJetzt();
    QCOMPARE(journale(ordner).size(), 1);
    f.dialoge->antworte(Knopf::Nein);
    menue(f.fenster.get(), "HMBeenden");
    delete journal;
    QVERIFY(!QFileInfo::exists(ordner));
}

void TestJournal::laufenderLaufWirdNieUebernommen()
{
    // Copy one runs with a modified page; copy two starts beside it.
    Testfenster eins;
    auto *journalEins = new Journal(eins->seiten(), basis("b"), {}, eins.fenster.get());
    eins->Editor()->replaceSelection("von Kopie eins");
    journalEins->sichereJetzt();
    const QString ordnerEins = journalEins->ordner();
    QCOMPARE(journale(ordnerEins).size(), 1);

    Testfenster zwei;
    Journal journalZwei(zwei->seiten(), basis("b"), {});
    zwei->dateibefehle().bieteWiederherstellungAn(journalZwei);
    QVERIFY(zwei.dialoge->gefragt.isEmpty());
    QCOMPARE(zwei->seiten().anzahl(), 1);
    QCOMPARE(journale(ordnerEins).size(), 1);

    // Its lock given up while its process (this one) still runs as the same
    // program: still never taken.
    journalEins->setParent(nullptr);
    delete journalEins;
    QCOMPARE(journale(ordnerEins).size(), 1);
    zwei->dateibefehle().bieteWiederherstellungAn(journalZwei);
    QVERIFY(zwei.dialoge->gefragt.isEmpty());
    QCOMPARE(journale(ordnerEins).size(), 1);
}

void TestJournal::wiederherstellenGibtDieBytesEinesNormalenSpeicherns()
{
    // What a normal save of the edited page writes.
    schreib(pfad("normal.txt"), ansiCrLf);
    {
        Testfenster f({pfad("normal.txt")});
        f->Editor()->replaceSelection("Liebe ");
        f->Editor()->setSelStart(f->Editor()->textLength());
        f->Editor()->replaceSelection("Ende\n");
        menue(f.fenster.get(), "HMSpeichern");
    }
    const QByteArray erwartet = lies(pfad("normal.txt"));
    QCOMPARE(erwartet, QByteArray("Liebe Gr\xFC\xDF" "e\r\nStra\xDF" "e\r\nEnde\r\n"));

    // The same edits, then the run ends without saving.
    schreib(pfad("ansi.txt"), ansiCrLf);
    QString ordner;
    {
        Testfenster f({pfad("ansi.txt")});
        Journal journal(f->seiten(), basis("c"), {});
        f->Editor()->replaceSelection("Liebe ");
        f->Editor()->setSelStart(f->Editor()->textLength());
        f->Editor()->replaceSelection("Ende\n");
        menue(f.fenster.get(), "HMNeu");
        f->Editor()->replaceSelection(QStringLiteral("ohne Datei: ☺"));
        journal.sichereJetzt();
        ordner = journal.ordner();
    }
    QCOMPARE(journale(ordner).size(), 2);
    machVerwaist(ordner);

    // The next start brings both pages back, bound as they were, in place
    // of the empty start page; the files are not touched.
    Testfenster f;
    Journal journal(f->seiten(), basis("c"), {});
    f.dialoge->antworte(Knopf::Ja);
    f->dateibefehle().bieteWiederherstellungAn(journal);
    QCOMPARE(f.dialoge->gefragt.size(), 1);
    QCOMPARE(f.dialoge->gefragt.first().text, wiederherstellenFrage.arg(2));
    QCOMPARE(f.dialoge->gefragt.first().art, MeldungsArt::ProgrammFrage);
    QCOMPARE(f.dialoge->gefragt.first().standard, Knopf::Ja);
    QCOMPARE(f->seiten().anzahl(), 2);
    QCOMPARE(f->seiten().Dateinamen(), (QStringList{pfad("ansi.txt"), "Unbenannt"}));
    QCOMPARE(lies(pfad("ansi.txt")), ansiCrLf);
    QVERIFY(!QFileInfo::exists(ordner));
    QCOMPARE(journale(journal.ordner()).size(), 2);

    QCOMPARE(f->seiten().editor(1)->text(), QStringLiteral("ohne Datei: ☺"));
    QVERIFY(f->seiten().editor(1)->isModified());
    QCOMPARE(f->statusZeile()->panelText(2), QStringLiteral("Geändert"));
    f->kartei()->setCurrentIndex(0);
    QCOMPARE(f->Editor()->text(), QStringLiteral("Liebe Grüße\nStraße\nEnde\n"));
    QVERIFY(f->Editor()->isModified());
    QCOMPARE(f->kartei()->tabText(0), QStringLiteral("ansi.txt"));
    menue(f.fenster.get(), "HMSpeichern");
    QCOMPARE(lies(pfad("ansi.txt")), erwartet);
    QCOMPARE(f.dialoge->gefragt.size(), 1);
}

// "Nein" drops nothing: the pages stay in their journal, and every next
// start asks again until they are brought back.
void TestJournal::neinLegtBeiseiteBisZumNaechstenStart()
{
    QString ordner;
    {
        Testfenster f;
        Journal journal(f->seiten(), basis("d"), {});
        f->Editor()->replaceSelection("vielleicht später");
        journal.sichereJetzt();
        ordner = journal.ordner();
    }
    machVerwaist(ordner);
    {
        Testfenster f;
        Journal journal(f->seiten(), basis("d"), {});
        f.dialoge->antworte(Knopf::Nein);
        f->dateibefehle().bieteWiederherstellungAn(journal);
        QCOMPARE(f.dialoge->gefragt.size(), 1);
        QCOMPARE(f->seiten().anzahl(), 1);
        QCOMPARE(journale(ordner).size(), 1);   // kept for now
    }
    {
        Testfenster f;
        Journal journal(f->seiten(), basis("d"), {});
        f.dialoge->antworte(Knopf::Nein);
        f->dateibefehle().bieteWiederherstellungAn(journal);
        QCOMPARE(f.dialoge->gefragt.size(), 1);
        QCOMPARE(journale(ordner).size(), 1);
    }
    Testfenster f;
    Journal journal(f->seiten(), basis("d"), {});
    f.dialoge->antworte(Knopf::Ja);
    f->dateibefehle().bieteWiederherstellungAn(journal);
    QCOMPARE(f.dialoge->gefragt.size(), 1);
    QCOMPARE(f->seiten().anzahl(), 1);
    QCOMPARE(f->Editor()->text(), QStringLiteral("vielleicht später"));
    QVERIFY(!QFileInfo::exists(ordner));
}

// A page comes back as it was: its kind, formatting or none, its caret and
// selection, its file. An untitled page without formatting saves as text
// without a question about formatting it never had.
void TestJournal::wiederhergestellteSeiteIstWieSieWar_data()
{
    QTest::addColumn<QString>("datei");   // opened first; empty: a new page
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<bool>("reich");
    QTest::addColumn<bool>("formatiert");
    QTest::addRow("neue Seite ohne Formatierung") << QString() << QByteArray() << true << false;
    QTest::addRow("RTF-Datei mit Formatierung")
        << QStringLiteral("fett.rtf") << QByteArray("{\\rtf1\\ansi Hallo {\\b fett} Welt\\par}") << true << true;
    QTest::addRow("RTF-Datei ohne Formatierung")
        << QStringLiteral("schlicht.rtf") << QByteArray("{\\rtf1\\ansi Hallo fett Welt\\par}") << true << true;
    QTest::addRow("Textdatei") << QStringLiteral("text.txt") << QByteArray("Hallo fett Welt\n") << false << false;
}

void TestJournal::wiederhergestellteSeiteIstWieSieWar()
{
    QFETCH(QString, datei);
    QFETCH(QByteArray, inhalt);
    QFETCH(bool, reich);
    QFETCH(bool, formatiert);
    if (!datei.isEmpty())
        schreib(pfad(datei), inhalt);
    QString ordner;
    bool warFormatiert = false;
    {
        Testfenster f(datei.isEmpty() ? QStringList() : QStringList{pfad(datei)});
        Journal journal(f->seiten(), basis("w"), {});
        if (datei.isEmpty())
            tippe(f->Editor(), QStringLiteral("Hallo fett Welt"));
        else
            f->Editor()->replaceSelection(QStringLiteral("> "));
        QCOMPARE(f->Editor()->isPlainText(), !reich);
        warFormatiert = f->Editor()->hasFormatting();
        f->Editor()->setSelStart(8);
        f->Editor()->setSelLength(4);
        journal.sichereJetzt();
        ordner = journal.ordner();
    }
    machVerwaist(ordner);

    Testfenster f;
    Journal journal(f->seiten(), basis("w"), {});
    f.dialoge->antworte(Knopf::Ja);
    f->dateibefehle().bieteWiederherstellungAn(journal);
    QCOMPARE(f->seiten().anzahl(), 1);
    RichEdit *e = f->Editor();
    QCOMPARE(f->seiten().Dateinamen(), QStringList{datei.isEmpty() ? QStringLiteral("Unbenannt") : pfad(datei)});
    QCOMPARE(e->isPlainText(), !reich);
    QCOMPARE(e->hasFormatting(), warFormatiert);
    if (formatiert && datei == QStringLiteral("fett.rtf"))
        QVERIFY(e->hasFormatting());
    QCOMPARE(e->selStart(), 8);
    QCOMPARE(e->selLength(), 4);
    QVERIFY(e->isModified());

    // Saved as text: a question about formatting only where there is some.
    f.dialoge->speichernAntworten.append(Dialoge::SpeicherWahl{pfad("ziel.txt"), 1});
    f.dialoge->antworte(Knopf::Ja);
    menue(f.fenster.get(), "HMSpeichernals");
    QCOMPARE(f.dialoge->gefragt.size(), warFormatiert ? 2 : 1);
    QVERIFY(lies(pfad("ziel.txt")).contains("Hallo fett Welt"));
}

// Quit goes on when the save dialog of a page is cancelled, but that page's
// unsaved work stays in the journal for the next start; a page whose save
// the user declined ("Nein") is dropped.
void TestJournal::beendenMitAbgebrochenemSpeichernBehaeltJournal()
{
    QString ordner;
    {
        Testfenster f;
        f->show();
        Journal journal(f->seiten(), basis("q"), {});
        tippe(f->Editor(), QStringLiteral("behalten"));
        menue(f.fenster.get(), "HMNeu");
        tippe(f->Editor(), QStringLiteral("verworfen"));
        QTRY_COMPARE(journale(journal.ordner()).size(), 2);
        ordner = journal.ordner();
        // Ja for the first page, its save dialog cancelled; Nein for the second.
        f.dialoge->antworte(Knopf::Ja);
        f.dialoge->antworte(Knopf::Nein);
        menue(f.fenster.get(), "HMBeenden");
        QVERIFY(f->dateibefehle().beendet());
        QCOMPARE(f.dialoge->speichernStart.size(), 1);
        QCOMPARE(journale(ordner), QStringList{QStringLiteral("Editor0.seite")});
    }
    QCOMPARE(journale(ordner), QStringList{QStringLiteral("Editor0.seite")});
    machVerwaist(ordner);

    Testfenster f;
    Journal journal(f->seiten(), basis("q"), {});
    f.dialoge->antworte(Knopf::Ja);
    f->dateibefehle().bieteWiederherstellungAn(journal);
    QCOMPARE(f.dialoge->gefragt.first().text, wiederherstellenFrage.arg(1));
    QCOMPARE(f->seiten().anzahl(), 1);
    QCOMPARE(f->Editor()->text(), QStringLiteral("behalten"));
}

// A rich page is journaled as the RTF that saving it writes (formatting,
// kept groups and all), through the program's own saving.
void TestJournal::reicheSeiteImJournalWieBeimSpeichern()
{
    const QString seite = pfad("seite.rtf");
    schreib(seite, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\info{\\title Bericht}}"
                   "{\\header Kopf}\\f0 Gr\\'fc\\'dfe {\\b fett} {\\i kursiv}\\par}");
    Testfenster f({seite});
    QVERIFY(!f->Editor()->isPlainText());
    Journal journal(f->seiten(), basis("r"), {});
    f->Editor()->setSelStart(0);
    f->Editor()->replaceSelection(QStringLiteral("neu "));
    journal.sichereJetzt();
    const std::optional<JournalEintrag> e = liesJournal(journal.ordner() + QStringLiteral("/Editor0.seite"));
    QVERIFY(e);
    QVERIFY(e->kopf.rtf);
    QVERIFY(e->text.isEmpty());
    QCOMPARE(e->rtf, f->seiten().dokument(0).alsRtf());
    QVERIFY(e->rtf.contains("Bericht"));
    QVERIFY2(e->rtf.contains(" neu ") && e->rtf.contains("Gr\\'fc"), e->rtf.constData());
    // No temporary file of the saving is left beside the journal.
    QCOMPARE(QDir(journal.ordner()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral("~")),
             QStringList());
}

// Journaling a big rich page leaves the window's events going: its RTF is
// written over many turns of the event loop, and the journal holds exactly
// what saving the page writes.
void TestJournal::grosseReicheSeiteZwischenDenEreignissen()
{
    const QString seite = pfad("gross.rtf");
    schreib(seite, grosseRtfSeite(4000));
    Testfenster f({seite});
    f->show();
    QVERIFY(!f->Editor()->isPlainText());
    Journal journal(f->seiten(), basis("gross"), {});
    tippe(f->Editor(), QStringLiteral("neu "));
    int runden = 0;
    waehrendRtfLauf(journal, runden);
    QVERIFY2(runden >= 3, qPrintable(QString::number(runden)));
    const QString datei = journal.ordner() + QStringLiteral("/Editor0.seite");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(datei), 5000);
    journal.sichereJetzt();
    const std::optional<JournalEintrag> e = liesJournal(datei);
    QVERIFY(e && e->kopf.rtf);
    const QByteArray erwartet = f->seiten().dokument(0).alsRtf();
    QVERIFY(e->rtf == erwartet);
    const QString text = klartext(erwartet);
    QVERIFY(text.startsWith(QStringLiteral("neu Abschnitt 0: fett")));
    QVERIFY(text.contains(QStringLiteral("Abschnitt 3999: fett")));
    QVERIFY(erwartet.contains("nestcell"));
}

// Whatever happens to a rich page while its RTF is being written: the
// writing never reads the changed or vanished document, and the journal
// ends up with the page as it is (or with none).
void TestJournal::reicheSeiteGeaendertWaehrendIhrRtfEntsteht_data()
{
    QTest::addColumn<QString>("was");
    QTest::newRow("getippt") << "getippt";          // begun again, the journal holds the later text
    QTest::newRow("ersetzt") << "ersetzt";          // nearly all of it replaced: begun again
    QTest::newRow("rückgängig") << "rückgängig";    // back to the saved text: no journal
    QTest::newRow("geschlossen") << "geschlossen";  // the page and its document gone: no journal
    QTest::newRow("Programmende") << "Programmende"; // written to the end at once, then on disk
}

void TestJournal::reicheSeiteGeaendertWaehrendIhrRtfEntsteht()
{
    QFETCH(QString, was);
    const QString seite = pfad("aenderung.rtf");
    if (!QFileInfo::exists(seite))
        schreib(seite, grosseRtfSeite(4000));
    Testfenster f({seite});
    f->show();
    Journal journal(f->seiten(), basis(QStringLiteral("aenderung-") + was), {});
    const QString datei = journal.ordner() + QStringLiteral("/Editor0.seite");
    RichEdit *e = f->Editor();
    if (was == "ersetzt") {
        // Selected before the journal begins: a selection far ahead waits for
        // the layout while events go on, and the journal could be written then.
        e->select(1, e->textLength() - 10);
        e->setModified(true);
    } else {
        tippe(e, QStringLiteral("a"));
    }
    int runden = 0;
    waehrendRtfLauf(journal, runden, [&] {
        if (was == "getippt") {
            tippe(e, QStringLiteral("b"));
        } else if (was == "ersetzt") {
            tippe(e, QStringLiteral("kurz"));
        } else if (was == "rückgängig") {
            e->undo();
        } else if (was == "geschlossen") {
            f.dialoge->antworte(Knopf::Nein);   // not saved
            f.dialoge->antworte(Knopf::Ja);     // closed anyway
            f.dialoge->antworte(Knopf::Nein);   // the program goes on with a new page
            menue(f.fenster.get(), "HMSchliessen");
            QCOMPARE(f->Editor()->text(), QString());
        } else {
            journal.sichereJetzt();
            QVERIFY(QFileInfo::exists(datei));
        }
    });
    if (was == "rückgängig" || was == "geschlossen") {
        QTest::qWait(Journal::ruheMs + 500);
        journal.sichereJetzt();
        QVERIFY(!QFileInfo::exists(datei));
        return;
    }
    // The first journal on disk already holds the page as it is.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(datei), 10'000);
    const std::optional<JournalEintrag> eintrag = liesJournal(datei);
    QVERIFY(eintrag);
    const QByteArray erwartet = f->seiten().dokument(0).alsRtf();
    QVERIFY(eintrag->rtf == erwartet);
    if (was == "getippt")
        QVERIFY(klartext(erwartet).startsWith(QStringLiteral("abAbschnitt 0: fett")));
    if (was == "ersetzt")
        QVERIFY(klartext(erwartet).startsWith(QStringLiteral("Akurz")));
}

// The slices' machinery on its own: a failure of the work reaches the
// window's thread, and a run given up unwinds at its stopping point and
// does not go on.
void TestJournal::scheibenlaufGibtFehlerWeiterUndLaesstSichAufgeben()
{
    {
        Scheibenlauf lauf([](const Scheibenlauf::Haltepunkt &halt) {
            halt();
            throw std::runtime_error("kaputt");
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, lauf.weiter(std::chrono::seconds(60)));
        QVERIFY(lauf.weiter(std::chrono::seconds(60)));
    }
    int schritte = 0;
    bool abgewickelt = false;
    {
        Scheibenlauf lauf([&](const Scheibenlauf::Haltepunkt &halt) {
            struct Waechter {
                bool &b;
                ~Waechter() { b = true; }
            } w{abgewickelt};
            for (;;) {
                ++schritte;
                halt();
            }
        });
        QVERIFY(!lauf.weiter(std::chrono::microseconds(0)));
        QVERIFY(!lauf.weiter(std::chrono::microseconds(0)));
        QCOMPARE(schritte, 2);
        lauf.gibAuf();
        QVERIFY(abgewickelt);
        QVERIFY(lauf.weiter(std::chrono::seconds(60)));
        QCOMPARE(schritte, 2);
    }
    // Given up before its first slice: the work never runs.
    bool gelaufen = false;
    {
        Scheibenlauf lauf([&](const Scheibenlauf::Haltepunkt &) { gelaufen = true; });
    }
    QVERIFY(!gelaufen);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    richteAnwendungEin(app);
    TestJournal t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_journal.moc"

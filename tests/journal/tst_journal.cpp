// The journal of unsaved pages, on real files in a private state folder:
// modified pages reach it within seconds and leave it when saved or closed,
// a run's folder is never taken while its process lives, and pages brought
// back from a run that did not end save to exactly the bytes a normal save
// gives.

#include "Anwendung.h"
#include "Dateibefehle.h"
#include "Dokument.h"
#include "Journal.h"
#include "Journaldatei.h"
#include "RichEdit.h"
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
    void reicheSeiteImJournalWieBeimSpeichern();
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

    // The next start brings both pages back, bound as they were; the files
    // are not touched.
    Testfenster f;
    Journal journal(f->seiten(), basis("c"), {});
    f.dialoge->antworte(Knopf::Ja);
    f->dateibefehle().bieteWiederherstellungAn(journal);
    QCOMPARE(f.dialoge->gefragt.size(), 1);
    QCOMPARE(f.dialoge->gefragt.first().text, wiederherstellenFrage.arg(2));
    QCOMPARE(f.dialoge->gefragt.first().art, MeldungsArt::ProgrammFrage);
    QCOMPARE(f.dialoge->gefragt.first().standard, Knopf::Ja);
    QCOMPARE(f->seiten().anzahl(), 3);
    QCOMPARE(f->seiten().Dateinamen(), (QStringList{"Unbenannt", pfad("ansi.txt"), "Unbenannt"}));
    QCOMPARE(lies(pfad("ansi.txt")), ansiCrLf);
    QVERIFY(!QFileInfo::exists(ordner));
    QCOMPARE(journale(journal.ordner()).size(), 2);

    QCOMPARE(f->seiten().editor(2)->text(), QStringLiteral("ohne Datei: ☺"));
    QVERIFY(f->seiten().editor(2)->isModified());
    QCOMPARE(f->statusZeile()->panelText(2), QStringLiteral("Geändert"));
    f->kartei()->setCurrentIndex(1);
    QCOMPARE(f->Editor()->text(), QStringLiteral("Liebe Grüße\nStraße\nEnde\n"));
    QVERIFY(f->Editor()->isModified());
    QCOMPARE(f->kartei()->tabText(1), QStringLiteral("ansi.txt"));
    menue(f.fenster.get(), "HMSpeichern");
    QCOMPARE(lies(pfad("ansi.txt")), erwartet);
    QCOMPARE(f.dialoge->gefragt.size(), 1);
}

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
    Testfenster f;
    Journal journal(f->seiten(), basis("d"), {});
    f->dateibefehle().bieteWiederherstellungAn(journal);
    QVERIFY(f.dialoge->gefragt.isEmpty());
    QVERIFY(!QFileInfo::exists(ordner));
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

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    richteAnwendungEin(app);
    TestJournal t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_journal.moc"

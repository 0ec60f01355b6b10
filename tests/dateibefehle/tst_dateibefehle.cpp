// Opening, saving, closing and quitting through the main window, on real
// files: bytes come back exactly as they were, questions come in the right
// order, and nothing is lost on failure.

#include "Anwendung.h"
#include "Dokument.h"
#include "Dateibefehle.h"
#include "RichEdit.h"
#include "Seiten.h"
#include "StatusZeile.h"
#include "Testfenster.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray lies(const QString &pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return "<fehlt>";
    return f.readAll();
}

void schreib(const QString &pfad, const QByteArray &bytes)
{
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString fixtures()
{
    return QStringLiteral(PAGOLIN_SOURCE_ROOT "/tests/textcodec/fixtures");
}

QStringList fragen(const ScriptedDialoge &d)
{
    QStringList texte;
    for (const auto &g : d.gefragt)
        texte << g.text;
    return texte;
}

const QString ladeWarnung = QStringLiteral("Datei kann nicht geladen werden!");
const QString teilweiseGeladen = QStringLiteral("Die Datei „%1“ wurde geladen.");
const QString frageVorSchliessen = QStringLiteral("Datei nicht gesichert! Soll die Datei vor dem Schließen gesichert werden?");
const QString frageSchliessen = QStringLiteral("Karteikarte wirklich schließen?");
const QString frageBeenden = QStringLiteral("Tarvek Pagolin 1 beenden?");
const QString frageQuit = QStringLiteral("Datei noch ungesichert? Soll sie jetzt gesichert werden?");

QString frageUeberschreiben(const QString &name)
{
    return QStringLiteral("Die Datei „%1“ wurde seit dem Laden von einem anderen Programm geändert.\n"
                          "Trotzdem speichern und die dortigen Änderungen überschreiben?")
        .arg(name);
}

QString frageNeuLaden(const QString &name)
{
    return QStringLiteral("Die Datei „%1“ wurde von einem anderen Programm geändert.\nNeu laden?").arg(name);
}

// Another program writes the file: new content, and a modification time
// that differs even on file systems with coarse time stamps.
void schreibVonAussen(const QString &pfad, const QByteArray &bytes)
{
    schreib(pfad, bytes);
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

// Runs a command of the main menu as the user does: its action is triggered.
void menue(THauptfenster *f, const char *name)
{
    QAction *a = f->findChild<QAction *>(QString::fromLatin1(name));
    QVERIFY2(a, name);
    a->trigger();
}

void menue(const Testfenster &f, const char *name)
{
    menue(f.fenster.get(), name);
}

} // namespace

class TestDateibefehle : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString pfad(const QString &name) const { return m_tmp.filePath(name); }

private slots:
    void oeffnenBindetSeite_data();
    void oeffnenBindetSeite();
    void nichtVorhandeneDateiWarntUndBleibtGebunden();
    void unveraendertGespeichertGleicheBytes_data();
    void unveraendertGespeichertGleicheBytes();
    void gemischteZeilenendenBleibenBeimBearbeiten();
    void nichtKodierbaresZeichenFragtNachUtf8();
    void einzelneSurrogateWirdBenanntUndErsetzt_data();
    void einzelneSurrogateWirdBenanntUndErsetzt();
    void rtfBleibtBeimSpeichernRtf();
    void formatierungGehtNurNachFrageVerloren();
    void tabelleAlsTextZeileFuerZeile();
    void rtfVerlusteWerdenVorDemUeberschreibenGenannt();
    void feindlicheTabelleWirdBeimLadenGenannt_data();
    void feindlicheTabelleWirdBeimLadenGenannt();
    void ladeWarnungNurFuerBeschaedigteDateien_data();
    void ladeWarnungNurFuerBeschaedigteDateien();
    void speichernUnterHaengtErweiterungAn_data();
    void speichernUnterHaengtErweiterungAn();
    void grosseTextseiteBleibtUnterRtfNamenTextseite();
    void unbenanntIstSeiteOhneDatei();
    void fehlgeschlagenesSpeichernLaesstAllesStehen();
    void speichernAlleNurGeaenderte();
    void schliessenFragen_data();
    void schliessenFragen();
    void letzteSeiteSchliessen();
    void beendenFragtJedeGeaenderteSeite();
    void fensterSchliessenFragtWieBeenden();
    void systemdateienUeberLaufwerk();
    void speichernAlsBindetNurGeschriebeneDatei_data();
    void speichernAlsBindetNurGeschriebeneDatei();
    void vonAussenGeaendertFragtVorDemSpeichern_data();
    void vonAussenGeaendertFragtVorDemSpeichern();
    void vonAussenGeaendertBietetNeuLadenAn();
    void geloeschteDateiWirdEinmalGemeldet();
    void eigenesSpeichernIstKeinAnderesProgramm();
    void nameNichtInUtf8BleibtUnbenannt();
};

void TestDateibefehle::oeffnenBindetSeite_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<bool>("rich");
    QTest::addColumn<QString>("text");
    QTest::addRow("txt") << "notiz.txt" << QByteArray("Hallo\r\nWelt") << false << "Hallo\nWelt";
    QTest::addRow("RTF gross") << "BRIEF.RTF" << QByteArray("{\\rtf1\\ansi {\\b fett} normal}") << true << "fett normal";
    QTest::addRow("rtf.txt ist Text") << "a.rtf.txt" << QByteArray("{\\rtf1 x}") << false << "{\\rtf1 x}";
    QTest::addRow("rtf ohne RTF-Inhalt") << "kein.rtf" << QByteArray("nur Text\n") << true << "nur Text\n";
    QTest::addRow("ohne Erweiterung") << "Unbenannt" << QByteArray("x") << false << "x";
    QTest::addRow("Punkt nur im Ordner") << "ordner.rtf/datei" << QByteArray("y") << false << "y";
}

void TestDateibefehle::oeffnenBindetSeite()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, inhalt);
    QFETCH(bool, rich);
    QFETCH(QString, text);
    QDir(m_tmp.path()).mkpath(QFileInfo(pfad(name)).path());
    schreib(pfad(name), inhalt);
    Testfenster f;
    f.dialoge->oeffnenAntworten.append(pfad(name));
    menue(f, "HMOeffnen");
    QCOMPARE(f->kartei()->count(), 2);
    QCOMPARE(f->kartei()->currentIndex(), 1);
    QCOMPARE(f->seiten().Dateinamen().at(1), pfad(name));
    QCOMPARE(f->kartei()->tabText(1), QFileInfo(name).fileName());
    QCOMPARE(f->Editor()->isPlainText(), !rich);
    QCOMPARE(f->Editor()->text(), text);
    QVERIFY(!f->Editor()->isModified());
    QVERIFY(f.dialoge->gefragt.isEmpty());
    // The dialog opens with the name chosen last.
    menue(f, "HMOeffnen");
    QCOMPARE(f.dialoge->oeffnenStart, (QStringList{QString(), pfad(name)}));
    QCOMPARE(f->kartei()->count(), 2);
}

void TestDateibefehle::nichtVorhandeneDateiWarntUndBleibtGebunden()
{
    Testfenster f({pfad("neu.txt")});
    QCOMPARE(fragen(*f.dialoge), QStringList{ladeWarnung});
    QCOMPARE(f.dialoge->gefragt.first().art, MeldungsArt::Warnung);
    QCOMPARE(f.dialoge->gefragt.first().knoepfe, Knoepfe(Knopf::Ja));
    QCOMPARE(f->kartei()->tabText(0), QStringLiteral("neu.txt"));
    QVERIFY(!f->Editor()->isModified());
    // Saving that page creates the file, without a dialog.
    f->Editor()->replaceSelection("erste Zeile");
    menue(f, "HMSpeichern");
    QCOMPARE(lies(pfad("neu.txt")), QByteArray("erste Zeile"));
    QVERIFY(f.dialoge->speichernStart.isEmpty());
}

void TestDateibefehle::unveraendertGespeichertGleicheBytes_data()
{
    QTest::addColumn<QString>("fixture");
    const QStringList namen = QDir(fixtures()).entryList({"*.txt", "*.bin"}, QDir::Files, QDir::Name);
    QVERIFY(namen.size() > 10);
    for (const QString &n : namen)
        QTest::newRow(qPrintable(n)) << n;
}

void TestDateibefehle::unveraendertGespeichertGleicheBytes()
{
    QFETCH(QString, fixture);
    const QString kopie = pfad("rund-" + fixture);
    QFile::remove(kopie);
    QVERIFY(QFile::copy(fixtures() + "/" + fixture, kopie));
    const QByteArray vorher = lies(kopie);
    Testfenster f({kopie});
    QVERIFY(f.dialoge->gefragt.isEmpty());
    // Save writes even an unmodified page; the bytes must be the same.
    menue(f, "HMSpeichern");
    QVERIFY2(f.dialoge->fehler.isEmpty(), qPrintable(f.dialoge->fehler.join(" | ")));
    QCOMPARE(lies(kopie), vorher);
}

void TestDateibefehle::gemischteZeilenendenBleibenBeimBearbeiten()
{
    schreib(pfad("gemischt.txt"), "eins\r\nzwei\nDrei\rvier\r\n");
    Testfenster f({pfad("gemischt.txt")});
    RichEdit *e = f->Editor();
    QCOMPARE(e->text(), QStringLiteral("eins\nzwei\nDrei\nvier\n"));
    // The status line shows the file as loaded, not the start-up texts.
    QCOMPARE(f->statusZeile()->panelText(3), QStringLiteral("Zeilen gesamt: 4"));
    QCOMPARE(f->statusZeile()->panelText(1), QStringLiteral("Y: 1"));
    e->setSelStart(4);
    e->replaceSelection("!");      // "eins!" keeps its CR LF
    e->setSelStart(e->textLength());
    e->replaceSelection("neu");    // a line added at the end: no break after it
    menue(f, "HMSpeichern");
    QCOMPARE(lies(pfad("gemischt.txt")), QByteArray("eins!\r\nzwei\nDrei\rvier\r\nneu"));
    // Windows-1252 with CR LF: a new line takes the file's first line end.
    schreib(pfad("ansi.txt"), "Gr\xfc\xdf" "e\r\nZeile\r\n");
    Testfenster g({pfad("ansi.txt")});
    g->Editor()->setSelStart(g->Editor()->textLength());
    g->Editor()->replaceSelection(QStringLiteral("Ä€\n"));
    menue(g, "HMSpeichern");
    QCOMPARE(lies(pfad("ansi.txt")), QByteArray("Gr\xfc\xdf" "e\r\nZeile\r\n\xc4\x80\r\n"));
}

void TestDateibefehle::nichtKodierbaresZeichenFragtNachUtf8()
{
    schreib(pfad("ansi2.txt"), "K\xe4se\r\n");
    for (const bool ja : {false, true}) {
        Testfenster f({pfad("ansi2.txt")});
        f->Editor()->setSelStart(0);
        f->Editor()->replaceSelection(QStringLiteral("Ω "));
        f.dialoge->antworte(ja ? Knopf::Ja : Knopf::Nein);
        menue(f, "HMSpeichern");
        QCOMPARE(f.dialoge->gefragt.size(), 1);
        QVERIFY(f.dialoge->gefragt.first().text.contains(QStringLiteral("„Ω“")));
        QVERIFY(f.dialoge->gefragt.first().text.contains(QStringLiteral("UTF-8")));
        QVERIFY(f.dialoge->fehler.isEmpty());
        if (!ja) {
            QCOMPARE(lies(pfad("ansi2.txt")), QByteArray("K\xe4se\r\n"));
            QVERIFY(f->Editor()->isModified());
            // Close stops there too, as after a failed save.
            f.dialoge->antworte(Knopf::Ja);
            f.dialoge->antworte(Knopf::Nein);
            menue(f, "HMSchliessen");
            QCOMPARE(f->kartei()->count(), 1);
            QCOMPARE(f.dialoge->gefragt.size(), 3);
        } else {
            QCOMPARE(lies(pfad("ansi2.txt")), QByteArray("Ω Käse\r\n"));
            QVERIFY(!f->Editor()->isModified());
        }
    }
}

// A lone surrogate (pasted, or read from an RTF escape) fits no encoding:
// the save names it with its line and column, selects it, and offers UTF-8
// with U+FFFD in its place; the page keeps it. From a Windows-1252 file the
// way leads through the question about UTF-8 first.
void TestDateibefehle::einzelneSurrogateWirdBenanntUndErsetzt_data()
{
    QTest::addColumn<QByteArray>("datei");
    QTest::addColumn<QList<int>>("antworten");   // 1 = Ja, 2 = Nein
    QTest::addColumn<QByteArray>("danach");      // the file afterwards
    QTest::addRow("UTF-8, Ja") << QByteArray("eins\nzwei\n") << QList<int>{1} << QByteArray("eins\nz\xef\xbf\xbdwei\n");
    QTest::addRow("UTF-8, Nein") << QByteArray("eins\nzwei\n") << QList<int>{2} << QByteArray("eins\nzwei\n");
    QTest::addRow("1252, Ja, Ja") << QByteArray("K\xe4se\nzwei\n") << QList<int>{1, 1}
                                  << QByteArray("K\xc3\xa4se\nz\xef\xbf\xbdwei\n");
}

void TestDateibefehle::einzelneSurrogateWirdBenanntUndErsetzt()
{
    QFETCH(QByteArray, datei);
    QFETCH(QList<int>, antworten);
    QFETCH(QByteArray, danach);
    schreib(pfad("surrogat.txt"), datei);
    Testfenster f({pfad("surrogat.txt")});
    RichEdit *e = f->Editor();
    e->setSelStart(6);
    e->replaceSelection(QString(QChar(0xD800)));
    const QString seite = e->text();
    for (int a : antworten)
        f.dialoge->antworte(Knopf(a));
    menue(f, "HMSpeichern");
    QVERIFY2(f.dialoge->fehler.isEmpty(), qPrintable(f.dialoge->fehler.join(u'|')));
    QCOMPARE(f.dialoge->gefragt.size(), antworten.size());
    const QString frage = f.dialoge->gefragt.last().text;
    QVERIFY2(frage.contains(QStringLiteral("U+D800 in Zeile 2, Spalte 1")), qPrintable(frage));
    QVERIFY2(frage.contains(QStringLiteral("U+FFFD")), qPrintable(frage));
    QCOMPARE(e->selStart(), 6);
    QCOMPARE(e->selLength(), 1);
    QCOMPARE(lies(pfad("surrogat.txt")), danach);
    QCOMPARE(e->text(), seite);
    QCOMPARE(e->isModified(), antworten.last() != 1);
    if (antworten.last() == 1) {
        // The next save asks again: the page still holds the character.
        f.dialoge->antworte(Knopf::Nein);
        e->setSelStart(0);
        e->replaceSelection("+");
        menue(f, "HMSpeichern");
        QCOMPARE(f.dialoge->gefragt.size(), antworten.size() + 1);
        QCOMPARE(lies(pfad("surrogat.txt")), danach);
    }
}

void TestDateibefehle::rtfBleibtBeimSpeichernRtf()
{
    schreib(pfad("brief.rtf"), "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hallo {\\b fett} und {\\i kursiv}.\\par}");
    Testfenster f({pfad("brief.rtf")});
    RichEdit *e = f->Editor();
    QVERIFY(!e->isPlainText());
    e->setSelStart(0);
    e->replaceSelection("Ja: ");
    menue(f, "HMSpeichern");
    QVERIFY(f.dialoge->fehler.isEmpty());
    const QByteArray geschrieben = lies(pfad("brief.rtf"));
    QVERIFY(geschrieben.startsWith("{\\rtf1"));
    QVERIFY(geschrieben.contains("\\b"));
    QVERIFY(geschrieben.contains("\\i"));
    QVERIFY(!e->isPlainText());
    // Read back: same text and formats.
    Testfenster g({pfad("brief.rtf")});
    QCOMPARE(g->Editor()->text(), QStringLiteral("Ja: Hallo fett und kursiv.\n"));
    const std::unique_ptr<QTextDocument> gelesen = g->Editor()->documentCopy();
    QTextCursor c(gelesen.get());
    c.setPosition(11);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
}

void TestDateibefehle::formatierungGehtNurNachFrageVerloren()
{
    schreib(pfad("format.rtf"), "{\\rtf1\\ansi Text {\\b fett}\\par}");
    for (const bool ja : {false, true}) {
        Testfenster f({pfad("format.rtf")});
        f.dialoge->speichernAntworten.append(Dialoge::SpeicherWahl{pfad("format.txt"), 2});
        f.dialoge->antworte(ja ? Knopf::Ja : Knopf::Nein);
        QFile::remove(pfad("format.txt"));
        menue(f, "HMSpeichernals");
        QCOMPARE(f.dialoge->gefragt.size(), 1);
        QVERIFY(f.dialoge->gefragt.first().text.contains(QStringLiteral("Formatierung")));
        QCOMPARE(QFile::exists(pfad("format.txt")), ja);
        QCOMPARE(f->Editor()->isPlainText(), ja);
        if (ja)
            QCOMPARE(lies(pfad("format.txt")), QByteArray("Text fett\n"));
    }
}

// A formatted page saved as text: a line break is a line end, every table
// cell stands on a line of its own, a list item keeps its marker, and none
// of the document's special characters reaches the file. The page then
// shows what the file holds, with the caret where it was.
void TestDateibefehle::tabelleAlsTextZeileFuerZeile()
{
    schreib(pfad("tabelle.rtf"),
            "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Name:\\line Anna\\par\n"
            "\\trowd\\cellx2000\\cellx4000 Stadt\\intbl\\cell Berlin\\intbl\\cell\\row\n"
            "\\trowd\\cellx2000\\cellx4000 Land\\intbl\\cell DE\\intbl\\cell\\row\n"
            "\\pard{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\fi-360\\li720 Punkt\\par\n"
            "\\pard Ende}");
    Testfenster f({pfad("tabelle.rtf")});
    RichEdit *e = f->Editor();
    const int ende = e->text().indexOf(QStringLiteral("Ende"));
    e->select(ende, 2);
    f.dialoge->speichernAntworten.append(Dialoge::SpeicherWahl{pfad("tabelle.txt"), 1});
    f.dialoge->antworte(Knopf::Ja);
    menue(f, "HMSpeichernals");
    QVERIFY(f.dialoge->fehler.isEmpty());
    const QString geschrieben = QString::fromUtf8(lies(pfad("tabelle.txt")));
    for (const QChar besonders : {QChar(0x2028), QChar(0x2029), QChar(0xFFFC), QChar(0xFDD0), QChar(0xFDD1)})
        QVERIFY2(!geschrieben.contains(besonders), qPrintable(geschrieben));
    QStringList zeilen = geschrieben.split(u'\n');
    zeilen.removeAll(QString());
    QCOMPARE(zeilen, (QStringList{"Name:", "Anna", "Stadt", "Berlin", "Land", "DE", QStringLiteral("•\tPunkt"), "Ende"}));
    QVERIFY(e->isPlainText());
    QCOMPARE(e->text(), geschrieben);
    QCOMPARE(e->selText(), QStringLiteral("En"));
}

void TestDateibefehle::rtfVerlusteWerdenVorDemUeberschreibenGenannt()
{
    // The editor neither shows nor keeps a paragraph's border: the file
    // would lose it.
    const QByteArray original("{\\rtf1\\ansi\\pard\\brdrb\\brdrs eins\\par zwei\\par}");
    schreib(pfad("umbruch.rtf"), original);
    Testfenster f({pfad("umbruch.rtf")});
    f->Editor()->replaceSelection("+");
    f.dialoge->antworte(Knopf::Nein);
    menue(f, "HMSpeichern");
    QCOMPARE(f.dialoge->gefragt.size(), 1);
    QVERIFY2(f.dialoge->gefragt.first().text.contains(QStringLiteral("Trotzdem speichern?")),
             qPrintable(f.dialoge->gefragt.first().text));
    QCOMPARE(lies(pfad("umbruch.rtf")), original);
    QVERIFY(f->Editor()->isModified());
    f.dialoge->antworte(Knopf::Ja);
    menue(f, "HMSpeichern");
    QVERIFY(lies(pfad("umbruch.rtf")).contains("+"));
    QVERIFY(lies(pfad("umbruch.rtf")).contains("zwei"));
    // What is in the file now is all the page holds: no more question.
    f->Editor()->replaceSelection("+");
    menue(f, "HMSpeichern");
    QCOMPARE(f.dialoge->gefragt.size(), 2);
    QVERIFY(f.dialoge->fehler.isEmpty());
}

void TestDateibefehle::feindlicheTabelleWirdBeimLadenGenannt_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("verlust");
    QTest::addColumn<QString>("letzteZelle");

    // A row of 1,000 cells: the cells past the bound stay as text.
    QByteArray breit = "{\\rtf1\\ansi\\trowd\\cellx1000\\pard\\intbl ";
    for (int i = 0; i < 1000; ++i)
        breit += "z" + QByteArray::number(i) + "\\cell ";
    QTest::addRow("breite Zeile") << breit + "\\row\\pard Ende}"
                                  << QStringLiteral("Tabellenzeilen mit mehr als 128 Zellen") << QStringLiteral("z999");
    // A table nested 20 deep: the tables deeper than 8 stay as text.
    QByteArray tief = "{\\rtf1\\ansi\\trowd\\cellx9000 ";
    for (int i = 1; i <= 20; ++i)
        tief += "\\pard\\intbl\\itap" + QByteArray::number(i) + " e" + QByteArray::number(i) + "\\par ";
    for (int i = 20; i >= 2; --i)
        tief += "\\pard\\intbl\\itap" + QByteArray::number(i) + " z" + QByteArray::number(i)
            + "\\nestcell{\\*\\nesttableprops\\trowd\\cellx5000\\nestrow}";
    QTest::addRow("20 Ebenen tief") << tief + "\\pard\\intbl\\itap1 z1\\cell\\row\\pard Ende}"
                                    << QStringLiteral("Tabellen, die tiefer als 8 Ebenen verschachtelt sind "
                                                      "(ihr Text bleibt erhalten)")
                                    << QStringLiteral("e20");
}

void TestDateibefehle::feindlicheTabelleWirdBeimLadenGenannt()
{
    // What goes past the reader's bounds stays as text, and the load warning
    // says so; the page holds every cell's text. Saving over the file asks
    // again with the same words.
    QFETCH(QByteArray, rtf);
    QFETCH(QString, verlust);
    QFETCH(QString, letzteZelle);
    schreib(pfad("feindlich.rtf"), rtf);
    Testfenster f({pfad("feindlich.rtf")});
    QCOMPARE(f.dialoge->gefragt.size(), 1);
    const auto &warnung = f.dialoge->gefragt.first();
    QCOMPARE(warnung.art, MeldungsArt::Warnung);
    QCOMPARE(warnung.knoepfe, Knoepfe(Knopf::OK));
    // The file was read whole: no failure is reported.
    QVERIFY2(warnung.text.startsWith(teilweiseGeladen.arg("feindlich.rtf") + "\nNicht vollständig übernommen: "), qPrintable(warnung.text));
    QVERIFY2(warnung.text.contains(verlust), qPrintable(warnung.text));
    QVERIFY(f->Editor()->text().contains(letzteZelle));
    QVERIFY(!f->Editor()->isModified());

    f->Editor()->replaceSelection("+");
    f.dialoge->antworte(Knopf::Nein);
    menue(f, "HMSpeichern");
    QCOMPARE(f.dialoge->gefragt.size(), 2);
    QVERIFY2(f.dialoge->gefragt.last().text.contains(verlust), qPrintable(f.dialoge->gefragt.last().text));
    QCOMPARE(lies(pfad("feindlich.rtf")), rtf);
}

void TestDateibefehle::ladeWarnungNurFuerBeschaedigteDateien_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("meldungen");
    QTest::addColumn<QString>("text");
    QByteArray breit = "{\\rtf1\\ansi\\trowd\\cellx1000\\pard\\intbl ";
    for (int i = 0; i < 200; ++i)
        breit += "z" + QByteArray::number(i) + "\\cell ";
    const QString breitNotiz = QStringLiteral("\nNicht vollständig übernommen: Tabellenzeilen mit mehr als 128 Zellen "
                                              "(die übrigen als Text mit Tabulatoren übernommen).");
    QTest::addRow("vollständig") << QByteArray("{\\rtf1\\ansi Ein {\\b fetter} Satz}") << QStringList()
                                 << QStringLiteral("Ein fetter Satz");
    QTest::addRow("abgeschnitten") << QByteArray("{\\rtf1\\ansi Ein {\\b fetter} Sa") << QStringList{ladeWarnung}
                                   << QStringLiteral("Ein fetter Sa");
    QTest::addRow("abgeschnitten in breiter Zeile")
        << breit << QStringList{ladeWarnung + breitNotiz} << QStringLiteral("z199");
    QTest::addRow("breite Zeile vollständig")
        << breit + "\\row\\pard Ende}" << QStringList{teilweiseGeladen.arg("lademeldung.rtf") + breitNotiz} << QStringLiteral("Ende");
}

void TestDateibefehle::ladeWarnungNurFuerBeschaedigteDateien()
{
    // Only a file that could not be read to its end is reported as a failed
    // load; a file read whole whose oversized parts stay as text is reported
    // as loaded, with those parts named. The page holds the text either way.
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, meldungen);
    QFETCH(QString, text);
    schreib(pfad("lademeldung.rtf"), rtf);
    Testfenster f;
    f.dialoge->oeffnenAntworten.append(pfad("lademeldung.rtf"));
    menue(f, "HMOeffnen");
    QCOMPARE(fragen(*f.dialoge), meldungen);
    if (!meldungen.isEmpty()) {
        QCOMPARE(f.dialoge->gefragt.first().art, MeldungsArt::Warnung);
        QCOMPARE(f.dialoge->gefragt.first().knoepfe,
                 meldungen.first().startsWith(ladeWarnung) ? Knoepfe(Knopf::Ja) : Knoepfe(Knopf::OK));
    }
    QVERIFY2(f->Editor()->text().contains(text), qPrintable(f->Editor()->text().right(40)));
    QVERIFY(!f->Editor()->isModified());
    QCOMPARE(f->kartei()->tabText(1), QStringLiteral("lademeldung.rtf"));
}

void TestDateibefehle::speichernUnterHaengtErweiterungAn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("datei");
    QTest::addColumn<bool>("rtf");
    QTest::addRow("Filter 1 ohne Erweiterung") << "notiz" << 1 << "notiz.txt" << false;
    QTest::addRow("Filter 2 ohne Erweiterung") << "notiz" << 2 << "notiz.rtf" << true;
    QTest::addRow("txt ausgeschrieben unter Filter 2") << "notiz.txt" << 2 << "notiz.txt" << false;
    QTest::addRow("rtf ausgeschrieben unter Filter 1") << "brief.rtf" << 1 << "brief.rtf" << true;
}

void TestDateibefehle::speichernUnterHaengtErweiterungAn()
{
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(QString, datei);
    QFETCH(bool, rtf);
    QDir(pfad("su")).removeRecursively();
    QDir().mkpath(pfad("su"));
    Testfenster f;
    f->Editor()->replaceSelection("Inhalt");
    f.dialoge->speichernAntworten.append(Dialoge::SpeicherWahl{pfad("su/" + name), filter});
    menue(f, "HMSpeichern");   // untitled: goes to Save As
    QCOMPARE(f.dialoge->speichernStart.size(), 1);
    QCOMPARE(f->kartei()->tabText(0), datei);
    QCOMPARE(f->seiten().Dateinamen().first(), pfad("su/" + datei));
    const QByteArray bytes = lies(pfad("su/" + datei));
    QCOMPARE(bytes.startsWith("{\\rtf1"), rtf);
    if (!rtf)
        QCOMPARE(bytes, QByteArray("Inhalt"));
    QCOMPARE(f->Editor()->isPlainText(), !rtf);
    QVERIFY(!f->Editor()->isModified());
    QCOMPARE(f->statusZeile()->panelText(2), QStringLiteral("        "));
    // The next Save writes to the same file without a dialog; the next Save
    // As starts with the name and filter chosen last.
    f->Editor()->replaceSelection("!");
    menue(f, "HMSpeichern");
    QCOMPARE(f.dialoge->speichernStart.size(), 1);
    menue(f, "HMSpeichernals");
    QCOMPARE(f.dialoge->speichernStart.last().name, pfad("su/" + name));
    QCOMPARE(f.dialoge->speichernStart.last().filter, filter);
}

// A big text page saved under an RTF name is written as RTF, but stays a
// text page: as a formatted page its many lines would take far longer than
// the save. Saving it again still writes RTF, its final line end included.
void TestDateibefehle::grosseTextseiteBleibtUnterRtfNamenTextseite()
{
    const QString text = QStringLiteral("Zeile\n").repeated(120'000);
    schreib(pfad("gross.txt"), text.toUtf8());
    Testfenster f({pfad("gross.txt")});
    QVERIFY(f->Editor()->isPlainText());
    f.dialoge->speichernAntworten.append(Dialoge::SpeicherWahl{pfad("gross.rtf"), 2});
    menue(f, "HMSpeichernals");
    QVERIFY(f.dialoge->fehler.isEmpty());
    QCOMPARE(f->kartei()->tabText(0), QStringLiteral("gross.rtf"));
    QVERIFY(f->Editor()->isPlainText());
    QCOMPARE(f->Editor()->text(), text);
    QByteArray bytes = lies(pfad("gross.rtf"));
    QVERIFY(bytes.startsWith("{\\rtf1"));
    QCOMPARE(bytes.count("Zeile\\par"), 120'000);
    QVERIFY(bytes.endsWith("\\pard}\r\n"));   // the empty line after the last line end

    f->Editor()->setSelStart(0);
    f->Editor()->replaceSelection(QStringLiteral("Neu "));
    menue(f, "HMSpeichern");
    QVERIFY(f.dialoge->speichernAntworten.isEmpty());
    bytes = lies(pfad("gross.rtf"));
    QVERIFY(bytes.startsWith("{\\rtf1"));
    QVERIFY(bytes.contains("Neu Zeile\\par"));
    QVERIFY(!f->Editor()->isModified());
}

void TestDateibefehle::unbenanntIstSeiteOhneDatei()
{
    // A file whose own name is "Unbenannt" is a file like any other.
    schreib(pfad("Unbenannt"), "alt");
    Testfenster f({pfad("Unbenannt")});
    QCOMPARE(f->kartei()->tabText(0), QStringLiteral("Unbenannt"));
    f->Editor()->setSelStart(3);
    f->Editor()->replaceSelection(" neu");
    menue(f, "HMSpeichern");
    QVERIFY(f.dialoge->speichernStart.isEmpty());
    QCOMPARE(lies(pfad("Unbenannt")), QByteArray("alt neu"));
}

void TestDateibefehle::fehlgeschlagenesSpeichernLaesstAllesStehen()
{
    Testfenster f;
    f->Editor()->replaceSelection("wichtig");
    f.dialoge->speichernAntworten.append(Dialoge::SpeicherWahl{pfad("gibtsnicht/x.txt"), 1});
    menue(f, "HMSpeichern");
    QCOMPARE(f.dialoge->fehler, QStringList{QStringLiteral("Datei %1 kann nicht erstellt werden.").arg(pfad("gibtsnicht/x.txt"))});
    QCOMPARE(f->kartei()->tabText(0), QStringLiteral("Unbenannt"));
    QVERIFY(f->Editor()->isModified());
    QCOMPARE(f->Editor()->text(), QStringLiteral("wichtig"));
    QCOMPARE(f->statusZeile()->panelText(2), QStringLiteral("Geändert"));
}

void TestDateibefehle::speichernAlleNurGeaenderte()
{
    schreib(pfad("a.txt"), "a");
    schreib(pfad("b.txt"), "b");
    Testfenster f({pfad("a.txt")});
    f.dialoge->oeffnenAntworten.append(pfad("b.txt"));
    menue(f, "HMOeffnen");
    menue(f, "HMNeu");                    // untitled, unmodified: not asked
    f->seiten().editor(1)->setSelStart(1);
    f->seiten().editor(1)->replaceSelection("2");
    QFile::remove(pfad("a.txt"));       // an unmodified page is not rewritten
    menue(f, "HMSpeichernAlle");
    QVERIFY(!QFile::exists(pfad("a.txt")));
    QCOMPARE(lies(pfad("b.txt")), QByteArray("b2"));
    QVERIFY(f.dialoge->speichernStart.isEmpty());
    QCOMPARE(f->kartei()->currentIndex(), 2);
}

void TestDateibefehle::schliessenFragen_data()
{
    QTest::addColumn<QList<int>>("antworten");   // 1 = Ja, 2 = Nein, 0 = title bar
    QTest::addColumn<bool>("speichernGelingt");
    QTest::addColumn<QStringList>("erwarteteFragen");
    QTest::addColumn<bool>("geschlossen");
    QTest::addRow("sichern, gelingt") << QList<int>{1} << true << QStringList{frageVorSchliessen} << true;
    QTest::addRow("sichern, Dialog abgebrochen, doch schliessen")
        << QList<int>{1, 1} << false << QStringList{frageVorSchliessen, frageSchliessen} << true;
    QTest::addRow("nicht sichern, schliessen") << QList<int>{2, 1} << true
                                               << QStringList{frageVorSchliessen, frageSchliessen} << true;
    QTest::addRow("nicht sichern, nicht schliessen") << QList<int>{2, 2} << true
                                                     << QStringList{frageVorSchliessen, frageSchliessen} << false;
    QTest::addRow("Titelleiste zaehlt als nein") << QList<int>{0, 0} << true
                                                 << QStringList{frageVorSchliessen, frageSchliessen} << false;
}

void TestDateibefehle::schliessenFragen()
{
    QFETCH(QList<int>, antworten);
    QFETCH(bool, speichernGelingt);
    QFETCH(QStringList, erwarteteFragen);
    QFETCH(bool, geschlossen);
    Testfenster f;
    for (int i = 0; i < 3; ++i)
        menue(f, "HMNeu");
    f->kartei()->setCurrentIndex(1);
    RichEdit *e = f->Editor();
    e->replaceSelection("Text");
    for (int a : antworten)
        f.dialoge->antworte(Knopf(a));
    if (speichernGelingt)
        f.dialoge->speichernAntworten.append(Dialoge::SpeicherWahl{pfad("geschlossen.txt"), 1});
    menue(f, "HMSchliessen");
    QCOMPARE(fragen(*f.dialoge), erwarteteFragen);
    QCOMPARE(f->kartei()->count(), geschlossen ? 3 : 4);
    if (geschlossen) {
        // The last page becomes current; the lists stay in step.
        QCOMPARE(f->kartei()->currentIndex(), 2);
        QCOMPARE(f->seiten().Editornamen(), (QStringList{"Editor0", "Editor2", "Editor3"}));
        QCOMPARE(f->seiten().Dateinamen().size(), 3);
        QVERIFY(!f->seiten().SchliessenLaeuft());
    } else {
        QCOMPARE(f->Editor(), e);
    }
}

void TestDateibefehle::letzteSeiteSchliessen()
{
    Testfenster f;
    f->show();
    f.dialoge->antworte(Knopf::Nein);
    menue(f, "HMSchliessen");
    QCOMPARE(fragen(*f.dialoge), QStringList{frageBeenden});
    QCOMPARE(f->kartei()->count(), 1);
    QCOMPARE(f->seiten().Editornamen(), QStringList{"Editor1"});
    QCOMPARE(f->seiten().Dateinamen(), QStringList{"Unbenannt"});
    QVERIFY(f->isVisible());
    f.dialoge->antworte(Knopf::Ja);
    menue(f, "HMSchliessen");
    QVERIFY(!f->isVisible());
    QVERIFY(f.dialoge->fehler.isEmpty());
}

void TestDateibefehle::beendenFragtJedeGeaenderteSeite()
{
    Testfenster f;
    f->show();
    menue(f, "HMNeu");
    menue(f, "HMNeu");
    f->seiten().editor(0)->replaceSelection("eins");
    f->seiten().editor(2)->replaceSelection("drei");
    f->kartei()->setCurrentIndex(1);
    f.dialoge->antworte(Knopf::Nein);
    f.dialoge->antworte(Knopf::Ja);
    f.dialoge->speichernAntworten.append(Dialoge::SpeicherWahl{pfad("drei.txt"), 1});
    menue(f, "HMBeenden");
    QCOMPARE(fragen(*f.dialoge), (QStringList{frageQuit, frageQuit}));
    QCOMPARE(f.dialoge->gefragt.first().art, MeldungsArt::Bestaetigung);
    QCOMPARE(lies(pfad("drei.txt")), QByteArray("drei"));
    QVERIFY(!f->isVisible());
    QVERIFY(f->seiten().Editornamen().isEmpty());
    // Nothing may look at the lists any more.
    f->Statusupdate();
}

void TestDateibefehle::fensterSchliessenFragtWieBeenden()
{
    schreib(pfad("titel.txt"), "alt");
    Testfenster f({pfad("titel.txt")});
    f->show();
    f->Editor()->setSelStart(3);
    f->Editor()->replaceSelection(" neu");
    // A save that fails keeps the window open with the text.
    QFile::remove(pfad("titel.txt"));
    QDir().mkpath(pfad("titel.txt"));
    f.dialoge->antworte(Knopf::Ja);
    QVERIFY(!f->close());
    QCOMPARE(fragen(*f.dialoge), QStringList{frageQuit});
    QCOMPARE(f.dialoge->fehler.size(), 1);
    QVERIFY(f->isVisible());
    QCOMPARE(f->Editor()->text(), QStringLiteral("alt neu"));
    // Declined: the window closes.
    QDir(pfad("titel.txt")).removeRecursively();
    f.dialoge->antworte(Knopf::Nein);
    QVERIFY(f->close());
}

void TestDateibefehle::systemdateienUeberLaufwerk()
{
    QDir().mkpath(pfad("c/WINDOWS"));
    schreib(pfad("c/config.sys"), "DEVICE=HIMEM.SYS\r\n");
    schreib(pfad("c/WINDOWS/win.ini"), "[windows]\r\n");
    qputenv("PAGOLIN_DRIVE_C", pfad("c").toLocal8Bit());
    Testfenster f;
    menue(f, "HMSystem");
    qunsetenv("PAGOLIN_DRIVE_C");
    QCOMPARE(f->kartei()->count(), 3);
    QCOMPARE(f->seiten().Dateinamen(), (QStringList{"Unbenannt", "C:\\Config.sys", "C:\\Windows\\Win.ini"}));
    QCOMPARE(f->kartei()->tabText(1), QStringLiteral("Config.sys"));
    QCOMPARE(f->kartei()->tabText(2), QStringLiteral("Win.ini"));
    QCOMPARE(f->seiten().editor(1)->text(), QStringLiteral("DEVICE=HIMEM.SYS\n"));
    // 2 - 6 is negative: the last file stays selected.
    QCOMPARE(f->kartei()->currentIndex(), 2);
    QVERIFY(f.dialoge->gefragt.isEmpty());
}

void TestDateibefehle::speichernAlsBindetNurGeschriebeneDatei_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("antworten");   // 1 = Ja, 2 = Nein
    QTest::addColumn<QString>("fehler");
    QTest::addRow("Formatierung, Nein") << "nie.txt" << QList<int>{2} << QString();
    QTest::addRow("Ordner fehlt") << "fehlt/neu.rtf" << QList<int>{}
                                  << QStringLiteral("Datei %1 kann nicht erstellt werden.");
}

void TestDateibefehle::speichernAlsBindetNurGeschriebeneDatei()
{
    // A formatted page bound to its RTF file: a Save As that writes nothing
    // leaves the page's name, file and mode as they were.
    QFETCH(QString, name);
    QFETCH(QList<int>, antworten);
    QFETCH(QString, fehler);
    schreib(pfad("alt.rtf"), "{\\rtf1\\ansi {\\b fett} normal}");
    Testfenster f({pfad("alt.rtf")});
    f->Editor()->setSelStart(0);
    f->Editor()->replaceSelection("x");
    for (int a : antworten)
        f.dialoge->antworte(Knopf(a));
    f.dialoge->speichernAntworten.append(Dialoge::SpeicherWahl{pfad(name), 1});
    menue(f, "HMSpeichernals");
    QVERIFY(!QFile::exists(pfad(name)));
    QCOMPARE(f.dialoge->fehler, fehler.isEmpty() ? QStringList() : QStringList{fehler.arg(pfad(name))});
    QCOMPARE(f->kartei()->tabText(0), QStringLiteral("alt.rtf"));
    QCOMPARE(f->seiten().Dateinamen(), QStringList{pfad("alt.rtf")});
    QVERIFY(!f->Editor()->isPlainText());
    QVERIFY(f->Editor()->isModified());
    // Save still writes the old file.
    menue(f, "HMSpeichern");
    const QByteArray gespeichert = lies(pfad("alt.rtf"));
    QVERIFY(gespeichert.startsWith("{\\rtf1"));
    QVERIFY(gespeichert.contains(" x"));
}

void TestDateibefehle::vonAussenGeaendertFragtVorDemSpeichern_data()
{
    QTest::addColumn<QString>("befehl");
    QTest::addColumn<int>("antwort");            // to the question about the change
    QTest::addColumn<bool>("geschrieben");
    QTest::addRow("Speichern, Nein") << "HMSpeichern" << int(Knopf::Nein) << false;
    QTest::addRow("Speichern, Ja") << "HMSpeichern" << int(Knopf::Ja) << true;
    QTest::addRow("Speichern, Titelleiste") << "HMSpeichern" << int(Knopf::Keiner) << false;
    QTest::addRow("Speichern als auf sich, Nein") << "HMSpeichernals" << int(Knopf::Nein) << false;
    QTest::addRow("Speichern als auf sich, Ja") << "HMSpeichernals" << int(Knopf::Ja) << true;
    QTest::addRow("Speichern Alle, Nein") << "HMSpeichernAlle" << int(Knopf::Nein) << false;
    QTest::addRow("Speichern Alle, Ja") << "HMSpeichernAlle" << int(Knopf::Ja) << true;
    QTest::addRow("Schließen, Nein") << "HMSchliessen" << int(Knopf::Nein) << false;
    QTest::addRow("Beenden, Ja") << "HMBeenden" << int(Knopf::Ja) << true;
}

void TestDateibefehle::vonAussenGeaendertFragtVorDemSpeichern()
{
    QFETCH(QString, befehl);
    QFETCH(int, antwort);
    QFETCH(bool, geschrieben);
    schreib(pfad("geteilt.txt"), "alt\n");
    Testfenster f({pfad("geteilt.txt")});
    f->Editor()->setSelStart(0);
    f->Editor()->replaceSelection("mein ");
    schreibVonAussen(pfad("geteilt.txt"), "fremd\n");

    if (befehl == QLatin1String("HMSchliessen") || befehl == QLatin1String("HMBeenden"))
        f.dialoge->antworte(Knopf::Ja);   // save before closing / quitting
    f.dialoge->antworte(Knopf(antwort));
    if (befehl == QLatin1String("HMSpeichernals"))
        f.dialoge->speichernAntworten.append(Dialoge::SpeicherWahl{pfad("geteilt.txt"), 1});
    menue(f, befehl.toLatin1().constData());

    const auto frage = std::find_if(f.dialoge->gefragt.cbegin(), f.dialoge->gefragt.cend(),
                                    [](const auto &g) { return g.text == frageUeberschreiben("geteilt.txt"); });
    QVERIFY(frage != f.dialoge->gefragt.cend());
    QCOMPARE(frage->art, MeldungsArt::ProgrammWarnung);
    QCOMPARE(frage->knoepfe, Knopf::Ja | Knopf::Nein);
    QCOMPARE(frage->standard, Knopf::Nein);
    QVERIFY(f.dialoge->fehler.isEmpty());
    QCOMPARE(lies(pfad("geteilt.txt")), geschrieben ? QByteArray("mein alt\n") : QByteArray("fremd\n"));
    if (befehl == QLatin1String("HMBeenden"))
        return;
    if (befehl == QLatin1String("HMSchliessen")) {
        // Declined like a declined save: the command ends, the page stays.
        QCOMPARE(fragen(*f.dialoge), (QStringList{frageVorSchliessen, frageUeberschreiben("geteilt.txt")}));
        QCOMPARE(f->seiten().anzahl(), 1);
        QVERIFY(f->Editor()->isModified());
        return;
    }
    QCOMPARE(f->Editor()->isModified(), !geschrieben);
    // Once written, the file is the page's again: the next save asks nothing.
    if (geschrieben) {
        const qsizetype vorher = f.dialoge->gefragt.size();
        f->Editor()->replaceSelection("!");
        menue(f, "HMSpeichern");
        QCOMPARE(f.dialoge->gefragt.size(), vorher);
        QCOMPARE(lies(pfad("geteilt.txt")), QByteArray("mein !alt\n"));
    }
}

// Save As onto the file another page shows: that page is told the file was
// saved on another page, not changed by another program; saving it over asks
// in the same words.
void TestDateibefehle::eigenesSpeichernIstKeinAnderesProgramm()
{
    schreib(pfad("geteilt.txt"), "alt\n");
    Testfenster f({pfad("geteilt.txt")});
    menue(f, "HMNeu");
    f->Editor()->replaceSelection("neu von Seite 2");
    f.dialoge->speichernAntworten.append(Dialoge::SpeicherWahl{pfad("geteilt.txt"), 1});
    menue(f, "HMSpeichernals");
    QCOMPARE(lies(pfad("geteilt.txt")), QByteArray("neu von Seite 2"));
    f.dialoge->antworte(Knopf::Nein);
    f->kartei()->setCurrentIndex(0);
    const QString neuLaden = QStringLiteral("Die Datei „geteilt.txt“ wurde auf einer anderen Karteikarte gespeichert.\n"
                                            "Neu laden?");
    QTRY_COMPARE(fragen(*f.dialoge), QStringList{neuLaden});
    // Page 1 changed and saved over it: asked in the same words.
    f->Editor()->setSelStart(0);
    f->Editor()->replaceSelection("1: ");
    f.dialoge->antworte(Knopf::Nein);
    menue(f, "HMSpeichern");
    QCOMPARE(fragen(*f.dialoge).last(),
             QStringLiteral("Die Datei „geteilt.txt“ wurde seit dem Laden auf einer anderen Karteikarte gespeichert.\n"
                            "Trotzdem speichern und die dortigen Änderungen überschreiben?"));
    QCOMPARE(lies(pfad("geteilt.txt")), QByteArray("neu von Seite 2"));
    // Another program's change after that is named as such again.
    schreibVonAussen(pfad("geteilt.txt"), "fremd\n");
    f.dialoge->antworte(Knopf::Nein);
    menue(f, "HMSpeichern");
    QCOMPARE(fragen(*f.dialoge).last(), frageUeberschreiben("geteilt.txt"));
}

// A file whose name is not UTF-8 ("caf\xe9.txt") reaches the program with
// U+FFFD in its name: the page stays untitled and says why, and a save never
// makes a file of that other name.
void TestDateibefehle::nameNichtInUtf8BleibtUnbenannt()
{
    QVERIFY(QDir().mkpath(pfad("nicht-utf8")));
    const QByteArray roh = QFile::encodeName(pfad("nicht-utf8")) + "/caf\xe9.txt";
    const int fd = ::open(roh.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "Kaffee\n", 7), ssize_t(7));
    ::close(fd);
    const QString wieGesehen = QString::fromLocal8Bit(roh);
    QVERIFY(wieGesehen.contains(QChar::ReplacementCharacter));
    Testfenster f({wieGesehen});
    QCOMPARE(f->seiten().Dateinamen(), QStringList{Seiten::Unbenannt});
    QCOMPARE(f.dialoge->gefragt.size(), 1);
    QVERIFY(fragen(*f.dialoge).first().contains(QStringLiteral("nicht in UTF-8")));
    QVERIFY(fragen(*f.dialoge).first().contains(wieGesehen));
    f->Editor()->replaceSelection("x");
    menue(f, "HMSpeichern");   // asks for a name: none given
    QVERIFY(!QFile::exists(wieGesehen));
    // The file itself is as it was, and nothing else was made beside it.
    QCOMPARE(::access(roh.constData(), F_OK), 0);
    QDir ordner(pfad("nicht-utf8"));
    QCOMPARE(ordner.entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("caf")), QStringList());
}

void TestDateibefehle::vonAussenGeaendertBietetNeuLadenAn()
{
    schreib(pfad("a.txt"), "a1\n");
    schreib(pfad("b.txt"), "b1\n");
    Testfenster f({pfad("a.txt")});
    f.dialoge->oeffnenAntworten.append(pfad("b.txt"));
    menue(f, "HMOeffnen");
    QTest::qWait(20);
    schreibVonAussen(pfad("a.txt"), "a2\n");
    schreibVonAussen(pfad("b.txt"), "b2 von aussen\n");

    // Page a becomes current: asked once; "Nein" keeps the page's text.
    f.dialoge->antworte(Knopf::Nein);
    f->kartei()->setCurrentIndex(0);
    QTRY_COMPARE(fragen(*f.dialoge), QStringList{frageNeuLaden("a.txt")});
    QCOMPARE(f.dialoge->gefragt.last().art, MeldungsArt::ProgrammFrage);
    QCOMPARE(f->Editor()->text(), QStringLiteral("a1\n"));
    // The same change is not asked about again.
    f->kartei()->setCurrentIndex(1);
    QTRY_COMPARE(f.dialoge->gefragt.size(), 2);
    QCOMPARE(fragen(*f.dialoge).last(), frageNeuLaden("b.txt"));
    f->kartei()->setCurrentIndex(0);
    QTest::qWait(50);
    QCOMPARE(f.dialoge->gefragt.size(), 2);

    // A further change asks again; "Ja" loads the file as it is now.
    schreibVonAussen(pfad("a.txt"), "a3 neu\r\n");
    f.dialoge->antworte(Knopf::Ja);
    f->kartei()->setCurrentIndex(1);
    f->kartei()->setCurrentIndex(0);
    QTRY_COMPARE(f->Editor()->text(), QStringLiteral("a3 neu\n"));
    QVERIFY(!f->Editor()->isModified());
    QVERIFY(f->statusZeile()->panelText(2) != QStringLiteral("Geändert"));
    // Reloaded, the page saves without a question and keeps the file's CR LF.
    f->Editor()->setSelStart(0);
    f->Editor()->replaceSelection("+");
    menue(f, "HMSpeichern");
    QCOMPARE(lies(pfad("a.txt")), QByteArray("+a3 neu\r\n"));
    QCOMPARE(fragen(*f.dialoge).count(frageUeberschreiben("a.txt")), 0);

    // A page with unsaved changes is never offered a reload.
    const qsizetype vorher = f.dialoge->gefragt.size();
    f->Editor()->replaceSelection("ungespeichert");
    schreibVonAussen(pfad("a.txt"), "a4\n");
    f->kartei()->setCurrentIndex(1);
    f->kartei()->setCurrentIndex(0);
    QTest::qWait(50);
    QCOMPARE(f.dialoge->gefragt.size(), vorher);
}

void TestDateibefehle::geloeschteDateiWirdEinmalGemeldet()
{
    schreib(pfad("weg.txt"), "Text\n");
    Testfenster f({pfad("weg.txt")});
    menue(f, "HMNeu");
    QTest::qWait(20);
    QFile::remove(pfad("weg.txt"));
    f->kartei()->setCurrentIndex(0);
    const QString meldung = QStringLiteral("Die Datei „weg.txt“ wurde gelöscht oder umbenannt.\n"
                                           "Der Text bleibt auf der Karteikarte; beim Speichern wird die Datei neu angelegt.");
    QTRY_COMPARE(fragen(*f.dialoge), QStringList{meldung});
    f->kartei()->setCurrentIndex(1);
    f->kartei()->setCurrentIndex(0);
    QTest::qWait(50);
    QCOMPARE(f.dialoge->gefragt.size(), 1);
    QCOMPARE(f->Editor()->text(), QStringLiteral("Text\n"));
    // Saving makes the file anew, without the question about changes.
    f->Editor()->setSelStart(0);
    f->Editor()->replaceSelection("neu: ");
    menue(f, "HMSpeichern");
    QCOMPARE(lies(pfad("weg.txt")), QByteArray("neu: Text\n"));
    QCOMPARE(f.dialoge->gefragt.size(), 1);
    // Deleted once more: said once more.
    QFile::remove(pfad("weg.txt"));
    f->kartei()->setCurrentIndex(1);
    f->kartei()->setCurrentIndex(0);
    QTRY_COMPARE(fragen(*f.dialoge), (QStringList{meldung, meldung}));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    richteAnwendungEin(app);
    TestDateibefehle t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_dateibefehle.moc"

// Find and replace through the main window: the dialog's buttons on the
// current page, continuing at the end of the selection, the not-found box,
// replacing a selection, and Replace All as one undo step.

#include "Anwendung.h"
#include "ErsetzenDialog.h"
#include "RichEdit.h"
#include "Testfenster.h"

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

struct Suche {
    Testfenster f;
    ErsetzenDialog *dialog;

    Suche(const QString &text, const QString &such, const QString &ersatz = {}, bool ganzesWort = false,
          bool grossKlein = false)
    {
        f->Editor()->setText(text);
        f->HMErsetzenClick();
        dialog = f->ersetzenDialog();
        dialog->findChild<QLineEdit *>("DialogSuchtext")->setText(such);
        dialog->findChild<QLineEdit *>("DialogErsatztext")->setText(ersatz);
        dialog->findChild<QCheckBox *>("DialogGanzesWort")->setChecked(ganzesWort);
        dialog->findChild<QCheckBox *>("DialogGrossKlein")->setChecked(grossKlein);
    }
    void drueck(const char *knopf) { dialog->findChild<QPushButton *>(knopf)->click(); }
    QString auswahl() const
    {
        RichEdit *e = f->Editor();
        return e->selLength() ? QStringLiteral("%1+%2").arg(e->selStart()).arg(e->selLength()) : QStringLiteral("-");
    }
};

const QString nichtGefunden(const QString &t)
{
    return QStringLiteral("Kann Suchtext \" ") + t + QStringLiteral(" \" nicht (mehr) finden!");
}

} // namespace

class TestSuchenFenster : public QObject
{
    Q_OBJECT

private slots:
    void weitersuchen_data();
    void weitersuchen();
    void neuerAufrufSuchtVonVorn();
    void ersetzen_data();
    void ersetzen();
    void alleErsetzenIstEinSchrittUndNurTreffer_data();
    void alleErsetzenIstEinSchrittUndNurTreffer();
    void dialogOeffnetVonAllenVierStellen();
};

void TestSuchenFenster::weitersuchen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("such");
    QTest::addColumn<bool>("ganzesWort");
    QTest::addColumn<bool>("grossKlein");
    QTest::addColumn<QStringList>("auswahlen");   // after each press; "nicht" = the box
    QTest::addRow("ab ab ab") << "ab ab ab" << "ab" << false << false << QStringList{"0+2", "3+2", "6+2", "nicht"};
    QTest::addRow("abab: direkt dahinter") << "abab" << "ab" << false << false << QStringList{"0+2", "2+2", "nicht"};
    QTest::addRow("ganzes Wort") << "Hausboot Haus" << "Haus" << true << false << QStringList{"9+4", "nicht"};
    QTest::addRow("ohne Gross/Klein") << "Das Haus" << "haus" << false << false << QStringList{"4+4", "nicht"};
    QTest::addRow("mit Gross/Klein") << "Das Haus" << "haus" << false << true << QStringList{"nicht", "nicht"};
    QTest::addRow("Umlaute") << "Grüße, GRÜSSE und grüße" << "grüße" << false << false
                             << QStringList{"0+5", "18+5", "nicht"};
    QTest::addRow("ueber Zeilen") << "eins\nzwei eins\ndrei" << "eins" << false << false
                                  << QStringList{"0+4", "10+4", "nicht"};
}

void TestSuchenFenster::weitersuchen()
{
    QFETCH(QString, text);
    QFETCH(QString, such);
    QFETCH(bool, ganzesWort);
    QFETCH(bool, grossKlein);
    QFETCH(QStringList, auswahlen);
    Suche s(text, such, {}, ganzesWort, grossKlein);
    s.f->Editor()->setSelStart(3);   // the first search starts at the top anyway
    QStringList ist;
    for (int i = 0; i < auswahlen.size(); ++i) {
        const int boxen = s.f.dialoge->gefragt.size();
        s.drueck("DialogWeitersuchen");
        if (s.f.dialoge->gefragt.size() > boxen) {
            QCOMPARE(s.f.dialoge->gefragt.last().text, nichtGefunden(such));
            QCOMPARE(s.f.dialoge->gefragt.last().art, MeldungsArt::Bestaetigung);
            QCOMPARE(s.f.dialoge->gefragt.last().knoepfe, Knoepfe(Knopf::OK));
            ist << "nicht";
        } else {
            ist << s.auswahl();
        }
    }
    QCOMPARE(ist, auswahlen);
    QCOMPARE(s.f->Editor()->text(), text);
}

void TestSuchenFenster::neuerAufrufSuchtVonVorn()
{
    Suche s("ab ab", "ab");
    s.drueck("DialogWeitersuchen");
    s.drueck("DialogWeitersuchen");
    s.drueck("DialogWeitersuchen");
    s.drueck("DialogWeitersuchen");
    QCOMPARE(s.f.dialoge->gefragt.size(), 2);
    QCOMPARE(s.f->Editor()->selStart(), 5);
    s.f->HMErsetzenClick();
    s.drueck("DialogWeitersuchen");
    QCOMPARE(s.auswahl(), QStringLiteral("0+2"));
}

void TestSuchenFenster::ersetzen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("auswahlStart");   // -1: nothing selected
    QTest::addColumn<int>("auswahlLaenge");
    QTest::addColumn<QString>("such");
    QTest::addColumn<QString>("ersatz");
    QTest::addColumn<QStringList>("knoepfe");
    QTest::addColumn<QString>("ergebnis");
    QTest::addRow("Auswahl von Hand wird ersetzt") << "Hallo Welt" << 6 << 4 << "xyz" << "Erde"
                                                    << QStringList{"DialogErsetzen"} << "Hallo Erde";
    QTest::addRow("Weitersuchen, dann Ersetzen") << "a b a" << -1 << 0 << "a" << "c"
                                                  << QStringList{"DialogWeitersuchen", "DialogWeitersuchen",
                                                                 "DialogErsetzen"}
                                                  << "a b c";
    QTest::addRow("viermal Ersetzen ohne Auswahl") << "aaaa" << -1 << 0 << "a" << "b"
                                                   << QStringList(4, "DialogErsetzen") << "bbbb";
    QTest::addRow("Ersetzen ohne Treffer") << "abc" << -1 << 0 << "x" << "y" << QStringList{"DialogErsetzen"} << "abc";
}

void TestSuchenFenster::ersetzen()
{
    QFETCH(QString, text);
    QFETCH(int, auswahlStart);
    QFETCH(int, auswahlLaenge);
    QFETCH(QString, such);
    QFETCH(QString, ersatz);
    QFETCH(QStringList, knoepfe);
    QFETCH(QString, ergebnis);
    Suche s(text, such, ersatz);
    if (auswahlStart >= 0)
        s.f->Editor()->select(auswahlStart, auswahlLaenge);
    for (const QString &k : knoepfe)
        s.drueck(qPrintable(k));
    QCOMPARE(s.f->Editor()->text(), ergebnis);
    QVERIFY(s.f.dialoge->gefragt.isEmpty());
}

void TestSuchenFenster::alleErsetzenIstEinSchrittUndNurTreffer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("auswahlStart");
    QTest::addColumn<int>("auswahlLaenge");
    QTest::addColumn<QString>("such");
    QTest::addColumn<QString>("ersatz");
    QTest::addColumn<QString>("ergebnis");
    QTest::addColumn<int>("caret");
    QTest::addRow("Hallo -> hallo") << "Hallo Welt Hallo" << -1 << 0 << "Hallo" << "hallo" << "hallo Welt hallo" << 16;
    QTest::addRow("a -> aa in aaa") << "aaa" << -1 << 0 << "a" << "aa" << "aaaaaa" << 6;
    QTest::addRow("a -> b in aaaa") << "aaaa" << -1 << 0 << "a" << "b" << "bbbb" << 4;
    QTest::addRow("Auswahl ohne Treffer bleibt") << "Welt und Welt" << 5 << 3 << "Welt" << "Erde" << "Erde und Erde" << 13;
    QTest::addRow("vor dem Caret auch") << "x y x" << 5 << 0 << "x" << "z" << "z y z" << 5;
    QTest::addRow("kein Treffer") << "abc" << 2 << 0 << "q" << "r" << "abc" << 0;
}

void TestSuchenFenster::alleErsetzenIstEinSchrittUndNurTreffer()
{
    QFETCH(QString, text);
    QFETCH(int, auswahlStart);
    QFETCH(int, auswahlLaenge);
    QFETCH(QString, such);
    QFETCH(QString, ersatz);
    QFETCH(QString, ergebnis);
    QFETCH(int, caret);
    Suche s(text, such, ersatz);
    if (auswahlStart >= 0)
        s.f->Editor()->select(auswahlStart, auswahlLaenge);
    s.drueck("DialogAlleErsetzen");
    QCOMPARE(s.f->Editor()->text(), ergebnis);
    QCOMPARE(s.f->Editor()->selLength(), 0);
    QCOMPARE(s.f->Editor()->selStart(), caret);
    if (ergebnis != text) {
        QVERIFY(s.f->Editor()->isModified());
        s.f->HMRueckgaengigClick();
        QCOMPARE(s.f->Editor()->text(), text);
    }
}

void TestSuchenFenster::dialogOeffnetVonAllenVierStellen()
{
    Testfenster f;
    for (const char *name : {"HMSuchen", "HMErsetzen"}) {
        f->ersetzenDialog()->hide();
        f->findChild<QAction *>(name)->trigger();
        QVERIFY(f->ersetzenDialog()->isVisible());
        QVERIFY(!f->ersetzenDialog()->isModal());
    }
    for (const char *name : {"SuchenKnopf", "ErsetzenKnopf"}) {
        f->ersetzenDialog()->hide();
        f->findChild<QToolButton *>(name)->click();
        QVERIFY(f->ersetzenDialog()->isVisible());
    }
    QCOMPARE(f->findChildren<ErsetzenDialog *>().size(), 1);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    richteAnwendungEin(app);
    TestSuchenFenster t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_suchenfenster.moc"

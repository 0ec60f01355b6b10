// Font, word wrap and date/time commands of the main window.

#include "Anwendung.h"
#include "Einstellungen.h"
#include "RichEdit.h"
#include "Seiten.h"
#include "Testfenster.h"
#include "Voraussetzung.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <clocale>

// Each test drives a whole main window through its actions, found by object name. Testfenster's
// dialoge stands in for the font dialog: it records the font each call starts with in schriftStart
// and replies with the fonts queued in schriftAntworten.
class TestWerkzeuge : public QObject
{
    Q_OBJECT

private:
    // Gives the checks a store object of their own, so they read what was written rather than
    // asking the window.
    static Einstellungen store() { return Einstellungen(QStringLiteral("Software\\Tarvek\\Pagolin1")); }

private slots:
    // Qt Test calls this before each test function. Without it the font saved by one test would be
    // the starting font of the next.
    void init()
    {
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tarvek/Pagolin1.reg");
    }
    void schriftAbbrechenSchreibtSchriftDerSeite();
    void schriftFuerAlleSeitenUndNeueOhneStil();
    void datumUndZeitErsetzenAuswahlUndSindRueckgaengig();
};

void TestWerkzeuge::schriftAbbrechenSchreibtSchriftDerSeite()
{
    Testfenster f;
    f->findChild<QAction *>("HMSchriftart")->trigger();
    // No reply was queued, so this is the cancelled case; the font of the page is still written to
    // the store.
    QCOMPARE(f.dialoge->schriftStart.size(), 1);
    QCOMPARE(f.dialoge->schriftStart.first().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(f.dialoge->schriftStart.first().pointSize(), 8);
    QCOMPARE(store().ReadString(QString(), "Name", "?"), QStringLiteral("MS Sans Serif"));
    QCOMPARE(store().ReadString(QString(), "Groesse", "?"), QStringLiteral("8"));
}

void TestWerkzeuge::schriftFuerAlleSeitenUndNeueOhneStil()
{
    Testfenster f;
    f->findChild<QAction *>("HMNeu")->trigger();
    // Marks only the first page as modified. The font change below has to leave both flags as they
    // are: set on page 0, clear on page 1.
    f->seiten().editor(0)->replaceSelection("geaendert");
    QFont wahl(QStringLiteral("DejaVu Serif"));
    wahl.setPointSize(14);
    wahl.setBold(true);
    wahl.setItalic(true);
    f.dialoge->schriftAntworten.append(wahl);
    f->findChild<QAction *>("HMSchriftart")->trigger();
    for (int i = 0; i < 2; ++i) {
        const QFont s = f->seiten().editor(i)->editorFont();
        QCOMPARE(s.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(s.pointSize(), 14);
        QVERIFY(s.bold() && s.italic());
    }
    QVERIFY(f->seiten().editor(0)->isModified());
    QVERIFY(!f->seiten().editor(1)->isModified());
    QCOMPARE(store().ReadString(QString(), "Name", "?"), QStringLiteral("DejaVu Serif"));
    QCOMPARE(store().ReadInteger(QString(), "Groesse", 0), 14);
    // A new page: face and size, not the style.
    f->findChild<QAction *>("HMNeu")->trigger();
    QCOMPARE(f->Editor()->editorFont().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(f->Editor()->editorFont().pointSize(), 14);
    QVERIFY(!f->Editor()->editorFont().bold());
    // The dialog remembers its own last font; the next run reads the store.
    f->findChild<QAction *>("HMSchriftart")->trigger();
    QCOMPARE(f.dialoge->schriftStart.last().family(), QStringLiteral("DejaVu Serif"));
    Testfenster g;
    QCOMPARE(g->Editor()->editorFont().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(g->Editor()->editorFont().pointSize(), 14);
}

void TestWerkzeuge::datumUndZeitErsetzenAuswahlUndSindRueckgaengig()
{
    // The expected date form with dots and a four-digit year follows LC_TIME; setlocale returns
    // null when the locale is missing.
    PAGOLIN_BRAUCHT(std::setlocale(LC_TIME, "de_DE.UTF-8"),
                    "the locale de_DE.UTF-8 is not installed (scripts/setup.sh generates it)");
    Testfenster f;
    RichEdit *e = f->Editor();
    e->replaceSelection("Heute: XX");
    // "Heute: " is seven characters long, so offset 7 and length 2 select exactly "XX".
    e->select(7, 2);
    f->findChild<QAction *>("HMDatum")->trigger();
    QVERIFY2(QRegularExpression("^Heute: \\d\\d\\.\\d\\d\\.\\d{4}$").match(e->text()).hasMatch(), qPrintable(e->text()));
    f->findChild<QAction *>("HMZeit")->trigger();
    // The caret stands behind the inserted date, so the time follows it without a separator.
    QVERIFY2(QRegularExpression("^Heute: \\d\\d\\.\\d\\d\\.\\d{4}\\d\\d:\\d\\d:\\d\\d$").match(e->text()).hasMatch(),
             qPrintable(e->text()));
    // Each command is one undo step: the first undo takes back the time, the second brings "XX"
    // back in place of the date.
    e->undo();
    e->undo();
    QCOMPARE(e->text(), QStringLiteral("Heute: XX"));
    std::setlocale(LC_TIME, "C");
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Has to run before the first test builds a window, hence a main of its own.
    richteAnwendungEin(app);
    TestWerkzeuge t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_werkzeuge.moc"

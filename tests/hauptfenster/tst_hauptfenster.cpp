// The main window: its composition, the pages and editors it makes, the
// status line, the shortcuts it takes from the editors and the error box.

#include "Anwendung.h"
#include "Fehler.h"
#include "Einstellungen.h"
#include "RichEdit.h"
#include "Seiten.h"
#include "StatusZeile.h"
#include "Testfenster.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <QContextMenuEvent>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

// Builds a fresh main window per test function or data row through Testfenster and compares what
// the window shows with expected texts, sizes and states. Commands are triggered by looking up
// actions by object name or by sending keys to the editor, and errors are read from the scripted
// dialogs' list instead of a real box. The settings file on disk is the state that could carry
// over between cases, so init deletes it first. A case that needs stored values must write them
// before it builds its window, because the first page reads its font during construction.
class TestHauptfenster : public QObject
{
    Q_OBJECT

private:
    // Joins the four panel texts with bars. An empty panel leaves two bars side by side, as in
    // "X:|Y:||Zeilen gesamt: 0", so splitting the result gives the panels back by index.
    static QString panels(const THauptfenster &f)
    {
        QStringList texte;
        for (int i = 0; i < 4; ++i)
            texte << f.statusZeile()->panelText(i);
        return texte.join(u'|');
    }
    // The path is worked out anew at each call from the user's configuration directory. On Linux
    // that follows XDG_CONFIG_HOME, so the environment the test runs in decides which file init
    // deletes and schreibeStore overwrites.
    static QString storeDatei()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tarvek/Pagolin1.reg";
    }
    // Replaces the whole settings file: Truncate drops the values of an earlier call, so each call
    // must pass all values the case needs. werte holds complete lines, each with its own CRLF,
    // since only the header is added here. The file is closed when f goes out of scope, so a
    // window or page made after the call reads the full content.
    static void schreibeStore(const QByteArray &werte)
    {
        // Opening a file for writing doesn't create its directory, and on a fresh configuration
        // directory it is missing.
        QDir().mkpath(QFileInfo(storeDatei()).path());
        QFile f(storeDatei());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tarvek\\Pagolin1]\r\n" + werte);
    }

private slots:
    // Qt Test calls this before every test function and again before every data row, so no case
    // sees the font another one stored. Removing a file that isn't there merely returns false,
    // which is fine here.
    void init() { QFile::remove(storeDatei()); }

    // Qt Test finds these through the private slots section; a slot ending in _data fills the
    // table for the slot of the same name, which then runs once per row.
    void menuesHabenAlleEintraegeInDerReihenfolge_data();
    void menuesHabenAlleEintraegeInDerReihenfolge();
    void symbolleisteInDerReihenfolgeOhneTooltips();
    void fensterTitelGroesseUndStatusbeiStart();
    void erstePageUndNeuePages();
    void schriftKommtAusDemStore();
    void kaputterStoreWertZeigtFehlerUndSeiteBleibtGanz();
    void statuszeile_data();
    void statuszeile();
    void statuszeileMitZeilenumbruch();
    void grosseZahlenPassenInIhrePanels();
    void kontextmenueImEditor_data();
    void kontextmenueImEditor();
    void aenderungsmarkeFolgtDerAktuellenSeite();
    void menueTastenGehenAnDasFenster();
    void zeilenumbruchFuerAlleSeitenUndNeueSeiten();
    void fehlerboxMitSchlusspunkt_data();
    void fehlerboxMitSchlusspunkt();
    void argumentWirdErsteSeite();
};

// Each expected entry has the form object name, text, shortcut, with bars between. A separator has
// "-" as its text and no shortcut, so it reads "N8|-|"; a command without a shortcut likewise ends
// in a bar. The shortcuts are in native text form, here the German key names, so the comparison
// depends on those translations being loaded.
void TestHauptfenster::menuesHabenAlleEintraegeInDerReihenfolge_data()
{
    QTest::addColumn<QString>("menue");
    QTest::addColumn<QString>("titel");
    QTest::addColumn<QStringList>("eintraege");
    QTest::addRow("Datei") << "Datei1" << "&Datei"
                           << QStringList{"HMNeu|&Neu|Strg+N", "HMOeffnen|Ö&ffnen...|Strg+F", "N8|-|",
                                          "HMSchliessen|Sch&ließen|Strg+L", "N4|-|", "HMSpeichern|&Speichern|Strg+S",
                                          "HMSpeichernals|Speichern als|", "HMSpeichernAlle|Speichern Alle|", "N3|-|",
                                          "HMDrucken|&Drucken|Strg+D", "HMDruckereinrichtung|Drucker&einrichtung...|",
                                          "N2|-|", "HMBeenden|&Beenden|Alt+F4"};
    QTest::addRow("Bearbeiten") << "Bearbeiten1" << "&Bearbeiten"
                                << QStringList{"HMRueckgaengig|Rückgängig|Strg+Z", "N6|-|",
                                               "HMAusschneiden|Ausschneiden|Strg+X", "HMKopieren|Kopieren|Strg+C",
                                               "HMEinfuegen|Einfügen|Strg+V", "HMLoeschen|Löschen|Entf", "N7|-|",
                                               "AllesMarkieren1|Alles markieren|Strg+A", "N5|-|", "HMSuchen|Suchen|",
                                               "HMErsetzen|Ersetzen|", "N1|-|", "HMSchriftart|Schriftart|",
                                               "HMZeilenumbruch|Zeilenumbruch|"};
    QTest::addRow("Extras") << "HMExtras" << "&Extras"
                            << QStringList{"HMDatum|Datum einfügen|F5", "HMZeit|Zeit einfügen|F6",
                                           "HMSystem|Systemdateien laden|F7"};
    QTest::addRow("Hilfe") << "Hilfe1" << "&Hilfe" << QStringList{"Info1|Info...|"};
    // The context menu has no title and sits outside the menu bar; the test function treats it
    // separately for that reason.
    QTest::addRow("Kontextmenue") << "PopupMenu" << ""
                                  << QStringList{"PMRueckgaengig|Rückgängig|Strg+Z", "N9|-|",
                                                 "PMAusschneiden|Ausschneiden|Strg+X", "PMKopieren|Kopieren|Strg+C",
                                                 "PMEinfuegen|Einfügen|Strg+V", "PMLoeschen|Löschen|Entf", "N10|-|",
                                                 "PMAllesmarkieren|Alles markieren|Strg+A"};
}

// Turns the menu's actions into the same text form as the table and compares the whole list at
// once, so a missing, extra or moved entry fails as well as a wrong text or key.
void TestHauptfenster::menuesHabenAlleEintraegeInDerReihenfolge()
{
    QFETCH(QString, menue);
    QFETCH(QString, titel);
    QFETCH(QStringList, eintraege);
    Testfenster f;
    auto *m = f->findChild<QMenu *>(menue);
    QVERIFY(m);
    QCOMPARE(m->title(), titel);
    QStringList ist;
    for (QAction *a : m->actions()) {
        // Applies to separators too: at start no entry is disabled, even Paste and Undo, unlike
        // the paste button on the toolbar.
        QVERIFY(a->isEnabled());
        ist << a->objectName() + u'|' + (a->isSeparator() ? QStringLiteral("-") : a->text()) + u'|'
                   + a->shortcut().toString(QKeySequence::NativeText);
    }
    QCOMPARE(ist, eintraege);
    // The menu bar holds the menus' own actions, so membership is checked through menuAction.
    if (menue != QLatin1String("PopupMenu"))
        QVERIFY(f->menuBar()->actions().contains(m->menuAction()));
}

// Walks the toolbar from left to right and checks names, order, look and starting state of its
// buttons.
void TestHauptfenster::symbolleisteInDerReihenfolgeOhneTooltips()
{
    Testfenster f;
    auto *leiste = f->findChild<QToolBar *>("Symbolleiste");
    QVERIFY(leiste);
    QStringList namen;
    for (QAction *a : leiste->actions()) {
        // A separator has no tool button behind it, so its name comes from the action itself and
        // the button checks are skipped.
        if (a->isSeparator()) {
            namen << a->objectName();
            continue;
        }
        // The names and properties under test belong to the button widget, not to the action that
        // stands for it in the toolbar.
        auto *knopf = qobject_cast<QToolButton *>(leiste->widgetForAction(a));
        QVERIFY(knopf);
        namen << knopf->objectName();
        // Without a tooltip, the accessible name required next is what describes an icon button to
        // assistive tools.
        QVERIFY2(knopf->toolTip().isEmpty(), qPrintable(knopf->objectName()));
        QVERIFY(!knopf->accessibleName().isEmpty());
        QVERIFY(!knopf->icon().isNull());
        QVERIFY(knopf->autoRaise());
        // Paste alone starts disabled; menueTastenGehenAnDasFenster shows that the window's Copy
        // enables it.
        QCOMPARE(knopf->isEnabled(), knopf->objectName() != QLatin1String("PasteKnopf"));
        // The cut button is two pixels narrower than the others.
        QCOMPARE(knopf->size(), knopf->objectName() == QLatin1String("AusschneidenKnopf") ? QSize(25, 27) : QSize(27, 27));
    }
    QCOMPARE(namen, (QStringList{"NeuKnopf", "OffnenKnopf", "SPeichernKnopf", "SchliessenKnopf", "Trenner1",
                                 "Druckenknopf", "Trenner2", "SuchenKnopf", "ErsetzenKnopf", "Trenner3", "UndoKnopf",
                                 "Trenner4", "AusschneidenKnopf", "KopierenKnopf", "PasteKnopf", "Trenner5",
                                 "InfoKnopf"}));
    QCOMPARE(f->findChild<QToolButton *>("NeuKnopf")->accessibleName(), QStringLiteral("Neue Kartei anlegen"));
    QCOMPARE(f->findChild<QToolButton *>("SPeichernKnopf")->accessibleName(), QStringLiteral("Speichern"));
    QCOMPARE(f->findChild<QToolButton *>("UndoKnopf")->accessibleName(), QStringLiteral("Rückgängig"));
}

void TestHauptfenster::fensterTitelGroesseUndStatusbeiStart()
{
    Testfenster f;
    QCOMPARE(f->windowTitle(), QStringLiteral("Tarvek Pagolin 1   [V 1.1]"));
    QCOMPARE(f->width(), 536);
    // Before the window is shown the panels hold bare labels without numbers, and the change mark
    // is empty rather than eight spaces.
    QCOMPARE(panels(*f.fenster), QStringLiteral("X:|Y:||Zeilen gesamt: 0"));
    QVERIFY(f->findChild<QWidget *>("ZierPanel"));
    QVERIFY(f->findChild<QWidget *>("Ziergradient"));
    QVERIFY(f->findChild<QStatusBar *>("StatusZeile")->isSizeGripEnabled());
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.fenster.get()));
    QCOMPARE(f->windowTitle(), QStringLiteral("Tarvek Pagolin 1   [V 1.1]"));

    // The strip: the gradient fills the red panel inside its border.
    auto *panel = f->findChild<QWidget *>("ZierPanel");
    // With a border of one pixel on each side, 536 by 10 leaves 534 by 8 for the gradient,
    // starting at (1, 1).
    QCOMPARE(panel->size(), QSize(536, 10));
    QCOMPARE(f->findChild<QWidget *>("Ziergradient")->geometry(), QRect(1, 1, 534, 8));
    // The status bar: 19 pixels high, the panels side by side from its left
    // edge, each right edge at the sum of the widths before it.
    auto *status = f->findChild<QStatusBar *>("StatusZeile");
    QCOMPARE(status->height(), 19);
    // Collects the left edge and the edge just past the right one for each panel. QRect::right()
    // is left + width - 1, hence the + 1: a panel at 0 with width 50 gives 0 and 50, and the next
    // one must start at 50.
    QList<int> kanten;
    for (int i = 0; i < 4; ++i) {
        const QWidget *p = status->findChild<QWidget *>(QStringLiteral("Panel%1").arg(i));
        kanten << p->geometry().left() << p->geometry().right() + 1;
        QVERIFY2(p->height() == 19, qPrintable(QString::number(p->height())));
    }
    // Widths of 50, 50 and 70 give these edges. For the last panel only the left edge is fixed, so
    // its right edge may vary.
    QCOMPARE(kanten.mid(0, 6), (QList<int>{0, 50, 50, 100, 100, 170}));
    QCOMPARE(kanten[6], 170);
    // A longer text widens its panel, and the bar keeps its shape.
    f->statusZeile()->setzePanel(1, QStringLiteral("Y: 1234567890"));
    // Lets pending layout events run, so that the geometry read next already reflects the longer
    // text.
    QCoreApplication::processEvents();
    QCOMPARE(status->height(), 19);
    // Panel 1 grows to the right; its left edge depends only on panel 0, which still is 50 wide.
    QCOMPARE(status->findChild<QWidget *>("Panel1")->geometry().left(), 50);
}

void TestHauptfenster::erstePageUndNeuePages()
{
    Testfenster f;
    Seiten &s = f->seiten();
    // A window without arguments starts with one empty page, and the tab, the file name list and
    // the editor name list each have an entry for it.
    QCOMPARE(f->kartei()->count(), 1);
    QCOMPARE(f->kartei()->tabText(0), QStringLiteral("Unbenannt"));
    QCOMPARE(s.Dateinamen(), QStringList{"Unbenannt"});
    QCOMPARE(s.Editornamen(), QStringList{"Editor0"});
    QCOMPARE(s.EditorZaehler(), 1);
    QVERIFY(s.KarteiBelegt());
    RichEdit *e0 = f->Editor();
    QCOMPARE(e0->objectName(), QStringLiteral("Editor0"));
    QVERIFY(!e0->isPlainText());
    QVERIFY(!e0->isModified());
    QCOMPARE(e0->textLength(), 0);
    QVERIFY(!e0->wordWrap());

    // Three more pages make four, and each new one becomes the current page.
    for (int i = 0; i < 3; ++i)
        f->findChild<QAction *>("HMNeu")->trigger();
    QCOMPARE(f->kartei()->count(), 4);
    QCOMPARE(s.Editornamen(), (QStringList{"Editor0", "Editor1", "Editor2", "Editor3"}));
    QCOMPARE(s.Dateinamen(), QStringList(4, "Unbenannt"));
    QCOMPARE(f->kartei()->currentIndex(), 3);
    QCOMPARE(f->Editor()->objectName(), QStringLiteral("Editor3"));
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(f->kartei()->tabText(i), QStringLiteral("Unbenannt"));
        QCOMPARE(s.editor(i)->parentWidget(), f->kartei()->widget(i));
    }

    // Removing a page never reuses an editor name.
    s.entferneSeite(1);
    // Three pages are left after the removal. A name taken from the page count would be Editor3
    // again, which still exists; the running counter gives Editor4 instead.
    f->findChild<QAction *>("HMNeu")->trigger();
    QCOMPARE(s.Editornamen(), (QStringList{"Editor0", "Editor2", "Editor3", "Editor4"}));
    QCOMPARE(s.Dateinamen().size(), 4);
}

void TestHauptfenster::schriftKommtAusDemStore()
{
    // The size is stored as a string, not as a dword;
    // kaputterStoreWertZeigtFehlerUndSeiteBleibtGanz covers the dword form.
    schreibeStore("\"Name\"=\"DejaVu Serif\"\r\n\"Groesse\"=\"14\"\r\n");
    Testfenster f;
    QCOMPARE(f->Editor()->editorFont().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(f->Editor()->editorFont().pointSize(), 14);

    // Read anew for every editor: another copy's write reaches the next page.
    Einstellungen(QStringLiteral("Software\\Tarvek\\Pagolin1")).WriteInteger(QString(), "Groesse", 20);
    // The first page was made with size 14. The new one gets 20 without a new window, so the
    // settings can't be cached at start.
    f->findChild<QAction *>("HMNeu")->trigger();
    QCOMPARE(f->Editor()->editorFont().pointSize(), 20);

    // An empty face name keeps the default face.
    schreibeStore("\"Name\"=\"\"\r\n\"Groesse\"=\"12\"\r\n");
    f->findChild<QAction *>("HMNeu")->trigger();
    // The empty name affects the face only; the size of 12 from the same file still applies.
    QCOMPARE(f->Editor()->editorFont().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(f->Editor()->editorFont().pointSize(), 12);
    QVERIFY(f.dialoge->fehler.isEmpty());
}

void TestHauptfenster::kaputterStoreWertZeigtFehlerUndSeiteBleibtGanz()
{
    // The name is valid, but the size is a dword (0x0c is 12) where a string is expected, so
    // reading it fails on the type.
    schreibeStore("\"Name\"=\"DejaVu Serif\"\r\n\"Groesse\"=dword:0000000c\r\n");
    Testfenster f;
    // No full stop follows the message: it ends in an apostrophe, which sorts before the full
    // stop, as in the cases of fehlerboxMitSchlusspunkt_data.
    QCOMPARE(f.dialoge->fehler, QStringList{"Ungültiger Datentyp für 'Groesse'"});
    // The page is complete, with the default font.
    QCOMPARE(f->seiten().Dateinamen(), QStringList{"Unbenannt"});
    QCOMPARE(f->seiten().Editornamen(), QStringList{"Editor0"});
    QVERIFY(f->seiten().KarteiBelegt());
    QCOMPARE(f->Editor()->editorFont().pointSize(), 8);
    // The store is read again for the new page, so the same error is reported a second time, and
    // both name lists still grow together.
    f->findChild<QAction *>("HMNeu")->trigger();
    QCOMPARE(f.dialoge->fehler.size(), 2);
    QCOMPARE(f->seiten().Dateinamen().size(), 2);
    QCOMPARE(f->seiten().Editornamen().size(), 2);
}

void TestHauptfenster::statuszeile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anker");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("erwartet");   // panels 0, 1 and 3
    QTest::addRow("leer") << "" << 0 << 0 << "X: 0|Y: 1|Zeilen gesamt: 0";
    QTest::addRow("abc, Caret am Ende") << "abc" << 3 << 3 << "X: 3|Y: 1|Zeilen gesamt: 1";
    QTest::addRow("abc + Umbruch, Caret auf leerer Zeile") << "abc\n" << 4 << 4 << "X: 0|Y: 2|Zeilen gesamt: 1";
    QTest::addRow("Auswahl von Zeile 2 bis Mitte Zeile 3") << "eins\nzwei\ndrei" << 5 << 12
                                                         << "X: 0|Y: 2|Zeilen gesamt: 3";
    QTest::addRow("Auswahl rueckwaerts gezogen") << "eins\nzwei\ndrei" << 12 << 7 << "X: 2|Y: 2|Zeilen gesamt: 3";
    QTest::addRow("zwei leere Zeilen am Ende") << "a\n\n" << 0 << 0 << "X: 0|Y: 1|Zeilen gesamt: 2";
}

void TestHauptfenster::statuszeile()
{
    QFETCH(QString, text);
    QFETCH(int, anker);
    QFETCH(int, position);
    QFETCH(QString, erwartet);
    Testfenster f;
    RichEdit *e = f->Editor();
    e->setText(text);
    // The second argument is a signed length: anchor 12 and position 7 give -5, a selection
    // dragged backwards.
    e->select(anker, position - anker);
    // Panel 2, the change mark, is left out here; aenderungsmarkeFolgtDerAktuellenSeite checks it.
    const QStringList p = panels(*f.fenster).split(u'|');
    QCOMPARE(QStringList({p[0], p[1], p[3]}).join(u'|'), erwartet);
}

void TestHauptfenster::statuszeileMitZeilenumbruch()
{
    Testfenster f;
    f->resize(400, 300);
    // Wrapping depends on the real width of the editor, so the window is shown and exposed before
    // any text is set.
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.fenster.get()));
    RichEdit *e = f->Editor();
    // One paragraph of 1000 characters, far wider than the 400 pixel window, followed by a short
    // second one.
    e->setText(QString("wort ").repeated(200) + "\nzwei");
    e->setSelStart(e->textLength());
    QCOMPARE(f->statusZeile()->panelText(3), QStringLiteral("Zeilen gesamt: 2"));
    QCOMPARE(f->statusZeile()->panelText(1), QStringLiteral("Y: 2"));
    // The menu command alone, no key after it, brings the panels up to date.
    f->findChild<QAction *>("HMZeilenumbruch")->trigger();
    // "Zeilen gesamt: " is 15 characters long, so mid(15) leaves the number. If the label changed,
    // toInt would give 0 and the next check would fail.
    const int zeilen = f->statusZeile()->panelText(3).mid(15).toInt();
    QVERIFY2(zeilen > 5, qPrintable(f->statusZeile()->panelText(3)));
    // The caret stands at the end of the text, so its line number must equal the total, now
    // counted in wrapped lines.
    QCOMPARE(f->statusZeile()->panelText(1), QStringLiteral("Y: %1").arg(zeilen));
    // "zwei" begins its own paragraph and therefore its own line, so the column is 4 with or
    // without wrapping.
    QCOMPARE(f->statusZeile()->panelText(0), QStringLiteral("X: 4"));
}

// Line numbers of a file with hundreds of thousands of lines are shown
// whole: a panel grows with its text and returns to its width afterwards.
void TestHauptfenster::grosseZahlenPassenInIhrePanels()
{
    Testfenster f;
    f->resize(600, 300);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.fenster.get()));
    RichEdit *e = f->Editor();
    e->setText(QStringLiteral("Zeile mit etwas Text\n").repeated(300000) + QString(123456, u'x'));
    e->setSelStart(e->textLength());
    QCOMPARE(f->statusZeile()->panelText(1), QStringLiteral("Y: 300001"));
    QCOMPARE(f->statusZeile()->panelText(0), QStringLiteral("X: 123456"));
    for (const char *name : {"Panel0", "Panel1"}) {
        auto *panel = f->statusZeile()->findChild<QLabel *>(QLatin1String(name));
        QVERIFY(panel);
        // The label's width includes its frame on both sides, so the text fits only if both frame
        // widths are added to its advance.
        QVERIFY2(panel->width() >= panel->fontMetrics().horizontalAdvance(panel->text()) + 2 * panel->frameWidth(),
                 name);
    }
    e->setSelStart(0);
    // At offset 0 the text is short again, and the panel must go back to the 50 pixels checked at
    // start.
    QCOMPARE(f->statusZeile()->findChild<QLabel *>(QStringLiteral("Panel1"))->width(), 50);
}

void TestHauptfenster::aenderungsmarkeFolgtDerAktuellenSeite()
{
    Testfenster f;
    f->show();
    // Typing needs keyboard focus, which takes an active window, not merely an exposed one.
    QVERIFY(QTest::qWaitForWindowActive(f.fenster.get()));
    RichEdit *a = f->Editor();
    a->setFocus();
    // Keys go to the widget inside the editor that takes the input, not to the RichEdit around it.
    QTest::keyClicks(a->focusTarget(), "Hallo");
    QVERIFY(a->isModified());
    QCOMPARE(panels(*f.fenster), QStringLiteral("X: 5|Y: 1|Geändert|Zeilen gesamt: 1"));

    // A page without changes: switching to it shows its own values and mark.
    f->findChild<QAction *>("HMNeu")->trigger();
    // Eight spaces stand for an unchanged page once values are shown; at start this panel is
    // empty.
    QCOMPARE(panels(*f.fenster), QStringLiteral("X: 0|Y: 1|        |Zeilen gesamt: 0"));
    // Caret keys change nothing, so the page stays unmodified.
    RichEdit *b = f->Editor();
    b->setFocus();
    QTest::keyClick(b->focusTarget(), Qt::Key_Right);
    QTest::keyClick(b->focusTarget(), Qt::Key_End);
    QVERIFY(!b->isModified());
    QCOMPARE(f->statusZeile()->panelText(2), QStringLiteral("        "));

    // Going back must restore the first page's own caret position, line total and mark, not just
    // clear those of the other page.
    f->kartei()->setCurrentIndex(0);
    QCOMPARE(panels(*f.fenster), QStringLiteral("X: 5|Y: 1|Geändert|Zeilen gesamt: 1"));
    // A save clears the flag; the mark follows.
    a->setModified(false);
    // No events are processed in between, so setModified itself has to bring the mark up to date.
    QCOMPARE(f->statusZeile()->panelText(2), QStringLiteral("        "));
    // Undo back to the saved text is a real change again.
    a->setFocus();
    // Removing the last letter of "Hallo" sets the flag again and moves the caret from column 5 to
    // 4.
    QTest::keyClick(a->focusTarget(), Qt::Key_Backspace);
    QCOMPARE(f->statusZeile()->panelText(2), QStringLiteral("Geändert"));
    QCOMPARE(f->statusZeile()->panelText(0), QStringLiteral("X: 4"));
}

void TestHauptfenster::kontextmenueImEditor_data()
{
    QTest::addColumn<bool>("nurText");
    QTest::addRow("Textseite") << true;
    QTest::addRow("RTF-Seite") << false;
}

// A right click into the page's text opens the window's context menu, on
// plain and rich pages alike.
void TestHauptfenster::kontextmenueImEditor()
{
    QFETCH(bool, nurText);
    Testfenster f;
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.fenster.get()));
    RichEdit *e = f->Editor();
    e->setPlainText(nurText);
    e->setText(QStringLiteral("Hallo"));
    auto *menue = f->findChild<QMenu *>(QStringLiteral("PopupMenu"));
    QVERIFY(menue);
    // Set from the menu's own signal, so it records that the menu was about to open even though it
    // is closed again at once.
    bool gezeigt = false;
    // A menu that opens with its own event loop would hold up the test until someone closed it.
    // The signal comes before the menu is visible, so closing is put off with a zero timer, which
    // fires once events are processed.
    connect(menue, &QMenu::aboutToShow, menue, [&] {
        gezeigt = true;
        QTimer::singleShot(0, menue, &QMenu::close);
    });
    // A scroll area receives mouse-related events through its viewport, so the inner text widget
    // is needed rather than the RichEdit.
    auto *flaeche = qobject_cast<QAbstractScrollArea *>(e->focusTarget());
    QVERIFY(flaeche);
    const QPoint punkt(10, 10);
    // The event carries the same point twice, relative to the viewport and on the screen.
    QContextMenuEvent ereignis(QContextMenuEvent::Mouse, punkt, flaeche->viewport()->mapToGlobal(punkt));
    // sendEvent delivers at once and returns after handling, so gezeigt can be checked without
    // waiting.
    QCoreApplication::sendEvent(flaeche->viewport(), &ereignis);
    QVERIFY(gezeigt);
}

// Sends the keys to the inner text widget, where Qt's own editing would normally handle them, and
// checks results that only the window's commands give. The steps build on each other: text,
// clipboard and undo history carry over from one to the next.
void TestHauptfenster::menueTastenGehenAnDasFenster()
{
    Testfenster f;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f.fenster.get()));
    RichEdit *e = f->Editor();
    e->setFocus();
    QWidget *ziel = e->focusTarget();
    QTest::keyClicks(ziel, "abcdef");
    auto *paste = f->findChild<QToolButton *>("PasteKnopf");
    QVERIFY(!paste->isEnabled());

    // Ctrl+C without a selection is the window's Copy: the whole text, left
    // selected, and the paste button enabled.
    QTest::keyClick(ziel, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abcdef"));
    QCOMPARE(e->selLength(), 6);
    QVERIFY(paste->isEnabled());

    // Delete without a selection removes the character after the caret.
    e->setSelStart(2);
    // The caret stands after "ab", so "c" goes.
    QTest::keyClick(ziel, Qt::Key_Delete);
    QCOMPARE(e->text(), QStringLiteral("abdef"));
    // Delete with a selection removes it.
    e->select(0, 2);
    QTest::keyClick(ziel, Qt::Key_Delete);
    QCOMPARE(e->text(), QStringLiteral("def"));
    // One undo brings back the deleted selection as a whole, and not the "c" removed earlier.
    QTest::keyClick(ziel, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e->text(), QStringLiteral("abdef"));
    // Ctrl+X without a selection cuts everything; Ctrl+V brings it back.
    e->setSelStart(1);
    QTest::keyClick(ziel, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(e->text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abdef"));
    // The cut text is pasted twice, the second time behind the first, giving 2 * 5 = 10
    // characters, the length Ctrl+A must select afterwards.
    QTest::keyClick(ziel, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(ziel, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e->text(), QStringLiteral("abdefabdef"));
    QTest::keyClick(ziel, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(e->selLength(), 10);
    // Ctrl+N makes a page, whatever the editor would do with it.
    QTest::keyClick(ziel, Qt::Key_N, Qt::ControlModifier);
    // The key went to the first page's editor. The new page appears, and the old editor's text
    // must not have changed.
    QCOMPARE(f->kartei()->count(), 2);
    QCOMPARE(e->text(), QStringLiteral("abdefabdef"));
}

void TestHauptfenster::zeilenumbruchFuerAlleSeitenUndNeueSeiten()
{
    Testfenster f;
    auto *umbruch = f->findChild<QAction *>("HMZeilenumbruch");
    QVERIFY(umbruch->isCheckable());
    QVERIFY(!umbruch->isChecked());
    // Makes the first page modified while the second stays unmodified, so the checks below catch a
    // wrap change that sets the flag as well as one that clears it.
    f->Editor()->replaceSelection("geaendert");
    QVERIFY(f->Editor()->isModified());
    f->findChild<QAction *>("HMNeu")->trigger();
    f->findChild<QAction *>("HMZeilenumbruch")->trigger();
    QVERIFY(umbruch->isChecked());
    QVERIFY(f->seiten().editor(0)->wordWrap());
    QVERIFY(f->seiten().editor(1)->wordWrap());
    // Modified flags stay as they were.
    QVERIFY(f->seiten().editor(0)->isModified());
    QVERIFY(!f->seiten().editor(1)->isModified());
    // A page made while the mark is set wraps too.
    f->findChild<QAction *>("HMNeu")->trigger();
    // The third page takes its wrapping from the menu's check mark, as no command has run on it
    // yet.
    QVERIFY(f->Editor()->wordWrap());
    // Switching off reaches all three pages, including the one that began wrapped.
    f->findChild<QAction *>("HMZeilenumbruch")->trigger();
    for (int i = 0; i < 3; ++i)
        QVERIFY(!f->seiten().editor(i)->wordWrap());
}

// A full stop is added when the last character sorts after it (U+002E). "!" (U+0021) and ")"
// (U+0029) come before it and stay as they are, while "5" (U+0035), "?" (U+003F) and letters get
// one. A text that already ends in a full stop gets no second one, and an empty text stays empty.
void TestHauptfenster::fehlerboxMitSchlusspunkt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("gezeigt");
    QTest::addRow("Buchstabe am Ende") << "Datei fehlt" << "Datei fehlt.";
    QTest::addRow("Punkt am Ende") << "Datei fehlt." << "Datei fehlt.";
    QTest::addRow("Ausrufezeichen sortiert vor dem Punkt") << "Fehler!" << "Fehler!";
    QTest::addRow("Klammer sortiert vor dem Punkt") << "Fehler (3)" << "Fehler (3)";
    QTest::addRow("Fragezeichen sortiert nach dem Punkt") << "Warum?" << "Warum?.";
    QTest::addRow("Ziffer") << "Maximum (5" << "Maximum (5.";
    QTest::addRow("Umlaut") << "Größe" << "Größe.";
    QTest::addRow("leer") << "" << "";
}

void TestHauptfenster::fehlerboxMitSchlusspunkt()
{
    QFETCH(QString, text);
    QFETCH(QString, gezeigt);
    Testfenster f;
    bool weiter = false;
    // befehl catches the Fehler thrown inside it and passes the text on to the dialogs, so the
    // exception must not reach the test.
    f->befehl([&] {
        throw Fehler(text);
        weiter = true;
    });
    QVERIFY(!weiter);
    QCOMPARE(f.dialoge->fehler, QStringList{gezeigt});
}

void TestHauptfenster::argumentWirdErsteSeite()
{
    // Of two arguments only the first is opened, and its page takes the place of the "Unbenannt"
    // page: one tab, one file name, and that name is the path as given, spaces included.
    Testfenster f({"/tmp/gibt es nicht.txt", "/tmp/zweites.txt"});
    QCOMPARE(f->kartei()->count(), 1);
    QCOMPARE(f->seiten().Dateinamen().size(), 1);
    QCOMPARE(f->seiten().Dateinamen().first(), QStringLiteral("/tmp/gibt es nicht.txt"));
}

// Written out instead of using QTEST_MAIN because richteAnwendungEin needs the existing
// application object and has to run before the first window is built. The result of qExec becomes
// the exit code, which is 0 when no test failed.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    richteAnwendungEin(app);
    TestHauptfenster t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_hauptfenster.moc"

// Every command of the window, reached as a user reaches it: the item chosen
// in its drop-down menu, the item chosen in the editor's context menu, the
// shortcut pressed in the window, the toolbar button clicked. Each runs on a
// page read from a text file and on a page read from an RTF file, and its
// effect is checked: text, selection, check mark, pages, files, and where
// the keyboard focus is afterwards (keys typed next must land in the text).
// The file and font dialogs answer from a script; the print dialog, the
// printer setup and the about box are the real ones, answered by a timer.

#include "Anwendung.h"
#include "Einstellungen.h"
#include "Regional.h"
#include "RichEdit.h"
#include "Seiten.h"
#include "Testfenster.h"
#include "Testhilfen.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

enum class Weg { Menue, Kontextmenue, Taste, Knopf };
enum class Fokus { Editor, Suchdialog, Menueleiste, Keiner };

const QString anfangsText = QStringLiteral("Hallo Welt");

// One window with one page read from a file, shown and active.
struct Lage {
    QTemporaryDir ordner;
    std::unique_ptr<Testfenster> t;
    bool rich = false;
    QString datei;
    std::function<void()> nochmal;   // runs the command once more, the same way

    THauptfenster &f() const { return *t->fenster; }
    ScriptedDialoge &d() const { return *t->dialoge; }
    RichEdit *e() const { return f().Editor(); }
    QString pfad(const QString &name) const { return ordner.filePath(name); }
};

void schreibeDatei(const QString &pfad, const QByteArray &inhalt)
{
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
}

struct Befehl {
    const char *name;
    const char *menue;     // item in the main menu, or null
    const char *kontext;   // item in the context menu, or null
    QKeySequence taste;    // shortcut, or empty
    const char *knopf;     // toolbar button, or null
    Fokus fokus;
    std::function<void(Lage &)> vorher;
    std::function<void(Lage &)> pruefe;
    std::function<void(QWidget *)> modal;   // answers a real dialog the command opens
};

void nichts(Lage &) {}

void schliesseDialog(QWidget *dialog)
{
    dialog->close();
}

const QList<Befehl> &befehle()
{
    static const QList<Befehl> liste = {
        {"Neu", "HMNeu", nullptr, QKeySequence(Qt::CTRL | Qt::Key_N), "NeuKnopf", Fokus::Editor, nichts,
         [](Lage &l) {
             QCOMPARE(l.f().kartei()->count(), 2);
             QCOMPARE(l.f().kartei()->currentIndex(), 1);
             QCOMPARE(l.f().seiten().Dateinamen().at(1), Seiten::Unbenannt);
             QCOMPARE(l.e()->text(), QString());
         },
         {}},
        {"Öffnen", "HMOeffnen", nullptr, QKeySequence(Qt::CTRL | Qt::Key_F), "OffnenKnopf", Fokus::Editor,
         [](Lage &l) {
             schreibeDatei(l.pfad("zweite.txt"), "Zweite Datei");
             l.d().oeffnenAntworten.append(l.pfad("zweite.txt"));
         },
         [](Lage &l) {
             QCOMPARE(l.f().kartei()->count(), 2);
             QCOMPARE(l.f().kartei()->tabText(1), QStringLiteral("zweite.txt"));
             QCOMPARE(l.e()->text(), QStringLiteral("Zweite Datei"));
         },
         {}},
        // The only page closed, the quit question answered by the title bar:
        // a fresh untitled page takes its place.
        {"Schließen", "HMSchliessen", nullptr, QKeySequence(Qt::CTRL | Qt::Key_L), "SchliessenKnopf", Fokus::Editor,
         nichts,
         [](Lage &l) {
             QCOMPARE(l.d().gefragt.size(), 1);
             QCOMPARE(l.d().gefragt.first().text, QStringLiteral("Tarvek Pagolin 1 beenden?"));
             QCOMPARE(l.f().kartei()->count(), 1);
             QCOMPARE(l.f().seiten().Dateinamen(), QStringList{Seiten::Unbenannt});
         },
         {}},
        // The second page closed (asked, answered "Ja"): the first page is
        // current again and takes the keys.
        {"Schließen, zweite Seite", "HMSchliessen", nullptr, QKeySequence(Qt::CTRL | Qt::Key_L), "SchliessenKnopf",
         Fokus::Editor,
         [](Lage &l) {
             l.f().findChild<QAction *>(QStringLiteral("HMNeu"))->trigger();
             QCOMPARE(l.f().kartei()->count(), 2);
             QTRY_COMPARE(QApplication::focusWidget(), l.e()->focusTarget());
             l.d().antworte(Knopf::Ja);
             l.d().antworte(Knopf::Ja);
         },
         [](Lage &l) {
             QCOMPARE(l.f().kartei()->count(), 1);
             QCOMPARE(l.e()->text(), anfangsText);
         },
         {}},
        {"Speichern", "HMSpeichern", nullptr, QKeySequence(Qt::CTRL | Qt::Key_S), "SPeichernKnopf", Fokus::Editor,
         [](Lage &l) { l.e()->replaceSelection(QStringLiteral("Neu ")); },
         [](Lage &l) {
             QVERIFY(!l.e()->isModified());
             const QByteArray inhalt = dateiInhalt(l.datei);
             if (l.rich) {
                 QVERIFY2(inhalt.startsWith("{\\rtf") && inhalt.contains("Neu ") && inhalt.contains("\\b Welt"),
                          inhalt.constData());
             } else {
                 QCOMPARE(inhalt, QByteArray("Neu Hallo Welt"));
             }
         },
         {}},
        // A name without extension under the second filter becomes an RTF file.
        {"Speichern als", "HMSpeichernals", nullptr, {}, nullptr, Fokus::Editor,
         [](Lage &l) { l.d().speichernAntworten.append(Dialoge::SpeicherWahl{l.pfad("notiz"), 2}); },
         [](Lage &l) {
             QCOMPARE(l.f().kartei()->tabText(0), QStringLiteral("notiz.rtf"));
             QCOMPARE(l.f().seiten().Dateinamen().first(), l.pfad("notiz.rtf"));
             const QByteArray inhalt = dateiInhalt(l.pfad("notiz.rtf"));
             QVERIFY2(inhalt.startsWith("{\\rtf") && inhalt.contains("Hallo"), inhalt.constData());
             QVERIFY(!QFile::exists(l.pfad("notiz")));
         },
         {}},
        {"Speichern Alle", "HMSpeichernAlle", nullptr, {}, nullptr, Fokus::Editor,
         [](Lage &l) { l.e()->replaceSelection(QStringLiteral("Neu ")); },
         [](Lage &l) {
             QVERIFY(!l.e()->isModified());
             QVERIFY(dateiInhalt(l.datei).contains("Neu "));
         },
         {}},
        // The real print dialog: with its settings shown (Qt folds them
        // away at first), it offers no page range, no selection and no page
        // set; Qt's CUPS support would show them all.
        {"Drucken", "HMDrucken", nullptr, QKeySequence(Qt::CTRL | Qt::Key_D), "Druckenknopf", Fokus::Editor, nichts,
         nichts,
         [](QWidget *dialog) {
             // Closed however the checks end, so a failed one cannot leave
             // the modal dialog open.
             struct Schliessen {
                 QWidget *dialog;
                 ~Schliessen() { dialog->close(); }
             } schliessen{dialog};
             QCOMPARE(dialog->objectName(), QStringLiteral("PrintDialog"));
             QPushButton *einstellungen = nullptr;
             for (QPushButton *knopf : dialog->findChildren<QPushButton *>())
                 if (knopf->text().endsWith(QStringLiteral(">>")))
                     einstellungen = knopf;
             QVERIFY(einstellungen);
             einstellungen->click();
             QVERIFY(!einstellungen->text().endsWith(QStringLiteral(">>")));
             int gefunden = 0;
             for (const char *name : {"printRange", "pagesRadioButton", "printSelection", "printCurrentPage", "from",
                                      "to", "pagesLineEdit", "pageSetCombo"}) {
                 for (QWidget *w : dialog->findChildren<QWidget *>(QString::fromLatin1(name))) {
                     ++gefunden;
                     QVERIFY2(!w->isVisible() || !w->isEnabled(), name);
                 }
             }
             QVERIFY(gefunden > 0);
         }},
        {"Druckereinrichtung", "HMDruckereinrichtung", nullptr, {}, nullptr, Fokus::Editor, nichts, nichts,
         schliesseDialog},
        {"Beenden", "HMBeenden", nullptr, QKeySequence(Qt::ALT | Qt::Key_F4), nullptr, Fokus::Keiner, nichts,
         [](Lage &l) {
             QVERIFY(l.d().gefragt.isEmpty());
             QVERIFY(!l.f().isVisible());
         },
         {}},
        {"Rückgängig", "HMRueckgaengig", "PMRueckgaengig", QKeySequence(Qt::CTRL | Qt::Key_Z), "UndoKnopf",
         Fokus::Editor,
         [](Lage &l) {
             l.e()->setSelStart(5);
             QTest::keyClicks(QApplication::focusWidget(), "xy");
             QCOMPARE(l.e()->text(), QStringLiteral("Halloxy Welt"));
         },
         [](Lage &l) { QCOMPARE(l.e()->text(), anfangsText); },
         {}},
        {"Ausschneiden", "HMAusschneiden", "PMAusschneiden", QKeySequence(Qt::CTRL | Qt::Key_X), "AusschneidenKnopf",
         Fokus::Editor, [](Lage &l) { l.e()->select(0, 6); },
         [](Lage &l) {
             QCOMPARE(l.e()->text(), QStringLiteral("Welt"));
             QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Hallo "));
             QVERIFY(l.f().findChild<QToolButton *>("PasteKnopf")->isEnabled());
         },
         {}},
        // Without a selection Copy takes the whole text and leaves it selected.
        {"Kopieren", "HMKopieren", "PMKopieren", QKeySequence(Qt::CTRL | Qt::Key_C), "KopierenKnopf", Fokus::Editor,
         [](Lage &l) { l.e()->setSelStart(3); },
         [](Lage &l) {
             QCOMPARE(QApplication::clipboard()->text(), anfangsText);
             QCOMPARE(l.e()->selText(), anfangsText);
             QCOMPARE(l.e()->text(), anfangsText);
             QVERIFY(l.f().findChild<QToolButton *>("PasteKnopf")->isEnabled());
         },
         {}},
        {"Einfügen", "HMEinfuegen", "PMEinfuegen", QKeySequence(Qt::CTRL | Qt::Key_V), "PasteKnopf", Fokus::Editor,
         [](Lage &l) {
             QApplication::clipboard()->setText(QStringLiteral("Neu "));
             // The paste button is enabled by a Cut or Copy only.
             l.f().findChild<QToolButton *>("PasteKnopf")->setEnabled(true);
             l.e()->setSelStart(0);
         },
         [](Lage &l) { QCOMPARE(l.e()->text(), QStringLiteral("Neu Hallo Welt")); },
         {}},
        {"Löschen", "HMLoeschen", "PMLoeschen", QKeySequence(Qt::Key_Delete), nullptr, Fokus::Editor,
         [](Lage &l) { l.e()->select(0, 6); },
         [](Lage &l) { QCOMPARE(l.e()->text(), QStringLiteral("Welt")); },
         {}},
        {"Löschen ohne Auswahl", "HMLoeschen", "PMLoeschen", QKeySequence(Qt::Key_Delete), nullptr, Fokus::Editor,
         [](Lage &l) { l.e()->setSelStart(0); },
         [](Lage &l) { QCOMPARE(l.e()->text(), QStringLiteral("allo Welt")); },
         {}},
        {"Alles markieren", "AllesMarkieren1", "PMAllesmarkieren", QKeySequence(Qt::CTRL | Qt::Key_A), nullptr,
         Fokus::Editor, nichts, [](Lage &l) { QCOMPARE(l.e()->selText(), anfangsText); },
         {}},
        {"Suchen", "HMSuchen", nullptr, {}, "SuchenKnopf", Fokus::Suchdialog, nichts,
         [](Lage &l) { QVERIFY(l.f().findChild<QWidget *>("ErsetzenDialog")->isVisible()); },
         {}},
        {"Ersetzen", "HMErsetzen", nullptr, {}, "ErsetzenKnopf", Fokus::Suchdialog, nichts,
         [](Lage &l) { QVERIFY(l.f().findChild<QWidget *>("ErsetzenDialog")->isVisible()); },
         {}},
        {"Schriftart", "HMSchriftart", nullptr, {}, nullptr, Fokus::Editor,
         [](Lage &l) {
             QFont wahl(QStringLiteral("DejaVu Serif"));
             wahl.setPointSize(14);
             l.d().schriftAntworten.append(wahl);
         },
         [](Lage &l) {
             QCOMPARE(l.e()->editorFont().family(), QStringLiteral("DejaVu Serif"));
             QCOMPARE(l.e()->editorFont().pointSize(), 14);
             Einstellungen store(QStringLiteral("Software\\Tarvek\\Pagolin1"));
             QCOMPARE(store.ReadString(QString(), "Name", "?"), QStringLiteral("DejaVu Serif"));
             QCOMPARE(store.ReadInteger(QString(), "Groesse", 0), 14);
         },
         {}},
        // The mark flips once per use, and every page follows it.
        {"Zeilenumbruch", "HMZeilenumbruch", nullptr, {}, nullptr, Fokus::Editor, nichts,
         [](Lage &l) {
             auto *umbruch = l.f().findChild<QAction *>("HMZeilenumbruch");
             QVERIFY(umbruch->isChecked());
             QVERIFY(l.e()->wordWrap());
             QVERIFY(!l.e()->isModified());
             l.nochmal();
             QVERIFY(!umbruch->isChecked());
             QVERIFY(!l.e()->wordWrap());
         },
         {}},
        {"Datum einfügen", "HMDatum", nullptr, QKeySequence(Qt::Key_F5), nullptr, Fokus::Editor,
         [](Lage &l) { l.e()->setSelStart(0); },
         [](Lage &l) { QCOMPARE(l.e()->text(), aktuellerDatumText() + anfangsText); },
         {}},
        {"Zeit einfügen", "HMZeit", nullptr, QKeySequence(Qt::Key_F6), nullptr, Fokus::Editor,
         [](Lage &l) { l.e()->select(0, 5); },
         [](Lage &l) {
             const QString text = l.e()->text();
             QVERIFY2(text.endsWith(QStringLiteral(" Welt")), qPrintable(text));
             QCOMPARE(text.size() - 5, aktuellerZeitText().size());
         },
         {}},
        {"Systemdateien laden", "HMSystem", nullptr, QKeySequence(Qt::Key_F7), nullptr, Fokus::Editor,
         [](Lage &l) {
             schreibeDatei(l.pfad("c/Config.sys"), "FILES=40");
             schreibeDatei(l.pfad("c/Windows/Win.ini"), "[windows]");
             qputenv("PAGOLIN_DRIVE_C", QFile::encodeName(l.pfad("c")));
         },
         [](Lage &l) {
             qunsetenv("PAGOLIN_DRIVE_C");
             QCOMPARE(l.f().kartei()->count(), 3);
             QCOMPARE(l.f().seiten().Dateinamen().at(1), QStringLiteral("C:\\Config.sys"));
             QCOMPARE(l.f().seiten().Dateinamen().at(2), QStringLiteral("C:\\Windows\\Win.ini"));
         },
         {}},
        // The real about box: a fixed dialog without minimise or maximise.
        {"Info", "Info1", nullptr, {}, "InfoKnopf", Fokus::Editor, nichts, nichts,
         [](QWidget *box) {
             QCOMPARE(box->objectName(), QStringLiteral("AboutBox"));
             QVERIFY(!(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
             QVERIFY(box->windowFlags() & Qt::WindowCloseButtonHint);
             box->close();
         }},
        // F10 alone activates the menu bar, as Alt does.
        {"F10", nullptr, nullptr, QKeySequence(Qt::Key_F10), nullptr, Fokus::Menueleiste, nichts,
         [](Lage &l) {
             QMenuBar *leiste = l.f().menuBar();
             QCOMPARE(leiste->activeAction(), l.f().findChild<QMenu *>("Datei1")->menuAction());
             // Return opens "Datei" and types nothing into the page.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             QTRY_VERIFY(l.f().findChild<QMenu *>("Datei1")->isVisible());
             QCOMPARE(l.e()->text(), anfangsText);
             // Escape closes the menu, Escape again leaves the bar: the page
             // has the keys again.
             QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
             QTRY_VERIFY(!l.f().findChild<QMenu *>("Datei1")->isVisible());
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
             QTRY_COMPARE(QApplication::focusWidget(), l.e()->focusTarget());
         },
         {}},
    };
    return liste;
}

QMenu *menueVon(QAction *aktion)
{
    for (QObject *o : aktion->associatedObjects()) {
        if (auto *menue = qobject_cast<QMenu *>(o))
            return menue;
    }
    return nullptr;
}

// Chooses the item in its open menu with the keyboard.
void waehleImMenue(QMenu *menue, QAction *aktion)
{
    QTRY_VERIFY(menue->isVisible());
    menue->setActiveAction(aktion);
    QTest::keyClick(menue, Qt::Key_Return);
    // A drop-down menu never takes the activation from its window on a real
    // display; the offscreen platform leaves it with the closed menu. Give
    // it back as the window system does.
    if (auto *aktiv = qobject_cast<QMenu *>(QApplication::activeWindow()); aktiv && !aktiv->isVisible()) {
        if (QWidget *fenster = menue->parentWidget() ? menue->parentWidget()->window() : nullptr)
            fenster->activateWindow();
    }
}

void loeseAus(Lage &l, const Befehl &b, Weg weg)
{
    THauptfenster &f = l.f();
    switch (weg) {
    case Weg::Menue: {
        // The item as the menu bar offers it: in one of the bar's drop-down
        // menus, enabled and shown; choosing it triggers its action (the
        // offscreen platform cannot close a drop-down menu as a display does).
        auto *aktion = f.findChild<QAction *>(QString::fromLatin1(b.menue));
        QVERIFY(aktion);
        QMenu *menue = menueVon(aktion);
        QVERIFY(menue);
        QVERIFY(f.menuBar()->actions().contains(menue->menuAction()));
        QVERIFY(aktion->isEnabled() && aktion->isVisible());
        aktion->trigger();
        break;
    }
    case Weg::Kontextmenue: {
        auto *aktion = f.popupMenu()->findChild<QAction *>(QString::fromLatin1(b.kontext));
        QVERIFY(aktion);
        // A right click into the text opens the context menu; the timer
        // chooses the item once it is open.
        QTimer::singleShot(0, f.popupMenu(), [&f, aktion] { waehleImMenue(f.popupMenu(), aktion); });
        auto *flaeche = qobject_cast<QAbstractScrollArea *>(l.e()->focusTarget());
        QVERIFY(flaeche);
        const QPoint punkt(5, 5);
        QContextMenuEvent klick(QContextMenuEvent::Mouse, punkt, flaeche->viewport()->mapToGlobal(punkt));
        QCoreApplication::sendEvent(flaeche->viewport(), &klick);
        break;
    }
    case Weg::Taste:
        QTest::keyClick(&f, b.taste[0].key(), b.taste[0].keyboardModifiers());
        break;
    case Weg::Knopf: {
        auto *knopf = f.findChild<QToolButton *>(QString::fromLatin1(b.knopf));
        QVERIFY(knopf);
        QTest::mouseClick(knopf, Qt::LeftButton);
        break;
    }
    }
}

} // namespace

Q_DECLARE_METATYPE(Weg)

class TestBefehle : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tarvek/Pagolin1.reg");
    }
    void befehl_data();
    void befehl();
    void neueSeitenFolgenDemZeilenumbruch_data();
    void neueSeitenFolgenDemZeilenumbruch();
};

void TestBefehle::befehl_data()
{
    QTest::addColumn<int>("nummer");
    QTest::addColumn<Weg>("weg");
    QTest::addColumn<bool>("rich");
    const QList<Befehl> &liste = befehle();
    for (int i = 0; i < liste.size(); ++i) {
        const Befehl &b = liste[i];
        for (const bool rich : {false, true}) {
            const char *seite = rich ? "RTF" : "Text";
            if (b.menue)
                QTest::addRow("%s / Menü / %s", b.name, seite) << i << Weg::Menue << rich;
            if (b.kontext)
                QTest::addRow("%s / Kontextmenü / %s", b.name, seite) << i << Weg::Kontextmenue << rich;
            if (!b.taste.isEmpty())
                QTest::addRow("%s / %s / %s", b.name, qPrintable(b.taste.toString()), seite)
                    << i << Weg::Taste << rich;
            if (b.knopf)
                QTest::addRow("%s / %s / %s", b.name, b.knopf, seite) << i << Weg::Knopf << rich;
        }
    }
}

void TestBefehle::befehl()
{
    QFETCH(int, nummer);
    QFETCH(Weg, weg);
    QFETCH(bool, rich);
    const Befehl &b = befehle().at(nummer);

    Lage l;
    QVERIFY(l.ordner.isValid());
    l.rich = rich;
    l.datei = l.pfad(rich ? "brief.rtf" : "brief.txt");
    schreibeDatei(l.datei, rich ? QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Hallo {\\b Welt}}")
                                : QByteArray("Hallo Welt"));
    l.t = std::make_unique<Testfenster>(QStringList{l.datei});
    l.nochmal = [&l, &b, weg] { loeseAus(l, b, weg); };
    l.f().show();
    QVERIFY(QTest::qWaitForWindowActive(&l.f()));
    QCOMPARE(l.e()->isPlainText(), !rich);
    QCOMPARE(l.e()->text(), anfangsText);
    // The window opens with the keys in the page's editor.
    QTRY_COMPARE(QApplication::focusWidget(), l.e()->focusTarget());

    b.vorher(l);
    if (QTest::currentTestFailed())
        return;
    if (b.modal)
        beantworteModal(b.modal);
    loeseAus(l, b, weg);
    if (QTest::currentTestFailed())
        return;
    // A window manager makes the window active again when a dialog or menu
    // of it closes; the offscreen platform leaves no window active then.
    if (b.fokus != Fokus::Keiner && b.fokus != Fokus::Suchdialog
        && (!QApplication::activeWindow() || !QApplication::activeWindow()->isVisible())) {
        l.f().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&l.f()));
    }
    QVERIFY(l.d().fehler.isEmpty());
    b.pruefe(l);
    if (QTest::currentTestFailed())
        return;

    switch (b.fokus) {
    case Fokus::Editor: {
        // Keys typed next land in the current page's text.
        QTRY_COMPARE(QApplication::focusWidget(), l.e()->focusTarget());
        const qsizetype erwartet = l.e()->text().size() - l.e()->selLength() + 1;
        QTest::keyClicks(QApplication::focusWidget(), "q");
        QCOMPARE(l.e()->text().size(), erwartet);
        QVERIFY(l.e()->text().contains(u'q'));
        break;
    }
    case Fokus::Suchdialog:
        QTRY_VERIFY(l.f().findChild<QWidget *>("ErsetzenDialog")->isActiveWindow());
        break;
    case Fokus::Menueleiste:
    case Fokus::Keiner:
        break;
    }
}

void TestBefehle::neueSeitenFolgenDemZeilenumbruch_data()
{
    QTest::addColumn<Weg>("weg");
    QTest::addRow("Menü") << Weg::Menue;
    QTest::addRow("Strg+N") << Weg::Taste;
    QTest::addRow("Knopf") << Weg::Knopf;
}

// A page made while "Zeilenumbruch" is checked wraps; made after the mark
// was cleared again, it does not.
void TestBefehle::neueSeitenFolgenDemZeilenumbruch()
{
    QFETCH(Weg, weg);
    Lage l;
    l.t = std::make_unique<Testfenster>();
    l.f().show();
    QVERIFY(QTest::qWaitForWindowActive(&l.f()));
    const Befehl umbruch = befehle().at(int(std::find_if(befehle().cbegin(), befehle().cend(), [](const Befehl &b) {
                                                return QLatin1String(b.name) == QLatin1String("Zeilenumbruch");
                                            }) - befehle().cbegin()));
    const Befehl neu = befehle().first();
    loeseAus(l, umbruch, Weg::Menue);
    loeseAus(l, neu, weg);
    QCOMPARE(l.f().kartei()->count(), 2);
    QVERIFY(l.e()->wordWrap());
    QVERIFY(l.f().seiten().editor(0)->wordWrap());
    loeseAus(l, umbruch, Weg::Menue);
    loeseAus(l, neu, weg);
    QCOMPARE(l.f().kartei()->count(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!l.f().seiten().editor(i)->wordWrap());
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    richteAnwendungEin(app);
    TestBefehle t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_befehle.moc"

// The commands through Qt's own dialogs, as the program shows them: the save
// dialog's filters and the name without extension, the folder that must
// exist, the dialog remembering the last filter, typing right after a
// confirmed Open or Save As, caret and undo kept by a save that changes the
// page's kind, the font dialog without effects and with an
// empty face box, and the load warning that has no Escape button.

#include "Anwendung.h"
#include "QtDialoge.h"
#include "RichEdit.h"
#include "Seiten.h"
#include "THauptfenster.h"
#include "Testhilfen.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Fills the file dialog's name field, picks the filter and confirms with
// Return, as a user does.
void waehleDatei(QWidget *dialog, const QString &name, int filter)
{
    auto *datei = qobject_cast<QFileDialog *>(dialog);
    QVERIFY(datei);
    if (filter > 0) {
        auto *filterWahl = datei->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(filterWahl);
        filterWahl->setCurrentIndex(filter - 1);
        emit filterWahl->activated(filter - 1);
    }
    auto *feld = datei->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(feld);
    // The name is put in whole: typed letter by letter, Qt's completion list
    // would open over the field and take the Return.
    feld->setFocus();
    feld->setText(name);
    QTest::keyClick(feld, Qt::Key_Return);
}

// After a dialog the window is active again, as a window manager makes it.
void fensterWiederAktiv(QWidget &fenster)
{
    if (!QApplication::activeWindow() || !QApplication::activeWindow()->isVisible()) {
        fenster.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fenster));
    }
}

struct Fenster {
    Fenster()
        : f(std::make_unique<THauptfenster>())
    {
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
    }
    void loese(const char *aktion) { f->findChild<QAction *>(QString::fromLatin1(aktion))->trigger(); }
    std::unique_ptr<THauptfenster> f;
};

} // namespace

class TestEchteDialoge : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tarvek/Pagolin1.reg");
    }
    void speichernAlsMitFilter_data();
    void speichernAlsMitFilter();
    void speichernAlsMerktDenFilter();
    void speichernAlsInFehlendenOrdner();
    void speichernBehaeltCaretUndRueckgaengig_data();
    void speichernBehaeltCaretUndRueckgaengig();
    void oeffnenDannTippen();
    void schriftDialogOhneEffekteMitLeeremNamen();
    void ladewarnungOhneEscape();
};

void TestEchteDialoge::speichernAlsMitFilter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("datei");
    QTest::addColumn<bool>("rtf");
    QTest::addRow("notiz unter Text") << "notiz" << 1 << "notiz.txt" << false;
    QTest::addRow("notiz unter RTF") << "notiz" << 2 << "notiz.rtf" << true;
    QTest::addRow("notiz.txt unter Text") << "notiz.txt" << 1 << "notiz.txt" << false;
    QTest::addRow("notiz.rtf unter RTF") << "notiz.rtf" << 2 << "notiz.rtf" << true;
    // A name with its own extension keeps it whatever the filter says, and
    // the file's format follows the name.
    QTest::addRow("brief.md unter RTF") << "brief.md" << 2 << "brief.md" << false;
}

void TestEchteDialoge::speichernAlsMitFilter()
{
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(QString, datei);
    QFETCH(bool, rtf);
    QTemporaryDir ordner;
    Fenster w;
    QTest::keyClicks(QApplication::focusWidget(), "Hallo");
    beantworteModal([&](QWidget *dialog) { waehleDatei(dialog, ordner.filePath(name), filter); });
    w.loese("HMSpeichernals");
    fensterWiederAktiv(*w.f);

    const QByteArray inhalt = dateiInhalt(ordner.filePath(datei));
    if (rtf)
        QVERIFY2(inhalt.startsWith("{\\rtf") && inhalt.contains("Hallo"), inhalt.constData());
    else
        QCOMPARE(inhalt, QByteArray("Hallo"));
    QCOMPARE(w.f->kartei()->tabText(0), datei);
    QCOMPARE(w.f->seiten().Dateinamen().first(), ordner.filePath(datei));
    QCOMPARE(QDir(ordner.path()).entryList(QDir::Files), QStringList{datei});
    // Keys typed next land in the page.
    QTRY_COMPARE(QApplication::focusWidget(), w.f->Editor()->focusTarget());
    QTest::keyClicks(QApplication::focusWidget(), "!");
    QCOMPARE(w.f->Editor()->text().size(), 6);
    QVERIFY(w.f->Editor()->text().contains(u'!'));
}

// The save dialog opens with the name and the filter of its last confirmed use.
void TestEchteDialoge::speichernAlsMerktDenFilter()
{
    QTemporaryDir ordner;
    Fenster w;
    beantworteModal([&](QWidget *dialog) {
        // At first: filter 1.
        QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))->currentIndex(), 0);
        waehleDatei(dialog, ordner.filePath("erste"), 2);
    });
    w.loese("HMSpeichernals");
    fensterWiederAktiv(*w.f);
    QVERIFY(QFile::exists(ordner.filePath("erste.rtf")));

    int gezeigterFilter = -1;
    QString gezeigterName;
    beantworteModal([&](QWidget *dialog) {
        gezeigterFilter = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))->currentIndex();
        gezeigterName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        qobject_cast<QDialog *>(dialog)->reject();
    });
    w.loese("HMSpeichernals");
    QCOMPARE(gezeigterFilter, 1);
    QCOMPARE(gezeigterName, QStringLiteral("erste"));
}

// The chosen folder must exist: the dialog says so and stays open; nothing
// is written and the page keeps its name.
void TestEchteDialoge::speichernAlsInFehlendenOrdner()
{
    QTemporaryDir ordner;
    Fenster w;
    QString hinweis;
    beantworteModal([&](QWidget *dialog) {
        beantworteModal([&](QWidget *box) {
            hinweis = qobject_cast<QMessageBox *>(box)->text();
            QTest::keyClick(box, Qt::Key_Return);
            // Back in the file dialog, which is still open: cancel it.
            beantworteModal([](QWidget *wieder) {
                QCOMPARE(wieder->objectName(), QStringLiteral("SaveDialog"));
                qobject_cast<QDialog *>(wieder)->reject();
            });
        });
        waehleDatei(dialog, ordner.filePath("fehlt/notiz"), 1);
    });
    w.loese("HMSpeichernals");
    QCOMPARE(hinweis, QStringLiteral("Der Ordner „%1“ existiert nicht.").arg(ordner.filePath("fehlt")));
    QCOMPARE(w.f->kartei()->tabText(0), Seiten::Unbenannt);
    QCOMPARE(w.f->seiten().Dateinamen().first(), Seiten::Unbenannt);
    QVERIFY(!QFile::exists(ordner.filePath("fehlt")));
}

void TestEchteDialoge::speichernBehaeltCaretUndRueckgaengig_data()
{
    QTest::addColumn<bool>("mitTaste");   // Ctrl+S, else the menu's Speichern als
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("datei");
    // A new page is formatted: under a text name the save makes it plain.
    QTest::addRow("Strg+S, Text") << true << 1 << "c1.txt";
    QTest::addRow("Speichern als, Text") << false << 1 << "c1.txt";
    QTest::addRow("Strg+S, RTF") << true << 2 << "c1.rtf";
}

// A save that changes the page's kind leaves the page as it was: the caret
// where the user typed, and Ctrl+Z undoes the typing before the save.
void TestEchteDialoge::speichernBehaeltCaretUndRueckgaengig()
{
    QFETCH(bool, mitTaste);
    QFETCH(int, filter);
    QFETCH(QString, datei);
    QTemporaryDir ordner;
    Fenster w;
    QTest::keyClicks(QApplication::focusWidget(), "Hallo");
    beantworteModal([&](QWidget *dialog) { waehleDatei(dialog, ordner.filePath("c1"), filter); });
    if (mitTaste)
        QTest::keyClick(w.f.get(), Qt::Key_S, Qt::ControlModifier);
    else
        w.loese("HMSpeichernals");
    fensterWiederAktiv(*w.f);
    QVERIFY(QFile::exists(ordner.filePath(datei)));
    RichEdit *e = w.f->Editor();
    QVERIFY(!e->isModified());
    QTRY_COMPARE(QApplication::focusWidget(), e->focusTarget());
    QTest::keyClicks(QApplication::focusWidget(), "X");
    QCOMPARE(e->text().remove(u'\n'), QStringLiteral("HalloX"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e->text().remove(u'\n'), QStringLiteral("Hallo"));
    // Back at the state saved: unmodified again.
    QVERIFY(!e->isModified());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e->text().remove(u'\n'), QString());
    QVERIFY(e->isModified());
}

void TestEchteDialoge::oeffnenDannTippen()
{
    QTemporaryDir ordner;
    QFile datei(ordner.filePath("brief.txt"));
    QVERIFY(datei.open(QIODevice::WriteOnly));
    datei.write("Welt");
    datei.close();
    Fenster w;
    QStringList filter;
    beantworteModal([&](QWidget *dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("OffnenDialog"));
        auto *liste = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; liste && i < liste->count(); ++i)
            filter << liste->itemText(i);
        waehleDatei(dialog, datei.fileName(), 0);
    });
    QTest::keyClick(w.f.get(), Qt::Key_F, Qt::ControlModifier);
    fensterWiederAktiv(*w.f);
    // The filters as written, the first with two blanks.
    QCOMPARE(filter, (QStringList{"*.txt  (Textdateien)", "*.* (Alle Dateien)"}));
    QCOMPARE(w.f->kartei()->count(), 2);
    QTRY_COMPARE(QApplication::focusWidget(), w.f->Editor()->focusTarget());
    QTest::keyClicks(QApplication::focusWidget(), "Hallo ");
    QCOMPARE(w.f->Editor()->text(), QStringLiteral("Hallo Welt"));
}

// The font dialog offers no effects, and its face box starts empty; the
// face picked in the list then applies to every page.
void TestEchteDialoge::schriftDialogOhneEffekteMitLeeremNamen()
{
    Fenster w;
    w.loese("HMNeu");
    beantworteModal([](QWidget *dialog) {
        auto *schrift = qobject_cast<QFontDialog *>(dialog);
        QVERIFY(schrift);
        for (QCheckBox *wahl : schrift->findChildren<QCheckBox *>())
            QVERIFY2(!wahl->isVisible(), qPrintable(wahl->text()));
        QListView *flaechen = nullptr;
        for (QLineEdit *feld : schrift->findChildren<QLineEdit *>()) {
            if (feld->accessibleName() == QLatin1String("Schriftart")) {
                QCOMPARE(feld->text(), QString());
                flaechen = qobject_cast<QListView *>(feld->focusProxy());
            }
        }
        QVERIFY(flaechen);
        QVERIFY(!flaechen->selectionModel()->hasSelection());
        // The preview shows its sample text, also when another size is picked.
        QLineEdit *beispiel = nullptr;
        for (QLineEdit *feld : schrift->findChildren<QLineEdit *>())
            if (feld->accessibleName() == QLatin1String("Beispiel"))
                beispiel = feld;
        QVERIFY(beispiel && beispiel->isVisible());
        QCOMPARE(beispiel->text(), QStringLiteral("AaBbYyZz"));
        schrift->setCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 20));
        QCOMPARE(beispiel->text(), QStringLiteral("AaBbYyZz"));
        const QModelIndexList treffer = flaechen->model()->match(flaechen->model()->index(0, 0), Qt::DisplayRole,
                                                                 QStringLiteral("DejaVu Serif"), 1, Qt::MatchExactly);
        QVERIFY(!treffer.isEmpty());
        flaechen->setCurrentIndex(treffer.first());
        QTest::keyClick(flaechen, Qt::Key_Return);
    });
    w.loese("HMSchriftart");
    for (int i = 0; i < 2; ++i) {
        const QFont schrift = w.f->seiten().editor(i)->editorFont();
        QCOMPARE(schrift.family(), QStringLiteral("DejaVu Serif"));
        QVERIFY(!schrift.underline() && !schrift.strikeOut());
    }
}

// The load warning offers "Ja" alone: Escape does not close it, Return
// answers it, the title bar's close box closes it as no answer.
void TestEchteDialoge::ladewarnungOhneEscape()
{
    QWidget fenster;
    fenster.show();
    QVERIFY(QTest::qWaitForWindowActive(&fenster));
    QtDialoge dialoge(&fenster);
    bool offenNachEscape = false;
    beantworteModal([&](QWidget *box) {
        QTest::keyClick(box, Qt::Key_Escape);
        QTest::qWait(50);
        offenNachEscape = box->isVisible();
        QTest::keyClick(box, Qt::Key_Return);
    });
    QCOMPARE(dialoge.meldung(MeldungsArt::Warnung, QStringLiteral("Datei kann nicht geladen werden!"), Knopf::Ja),
             Knopf::Ja);
    QVERIFY(offenNachEscape);

    beantworteModal([](QWidget *box) { box->close(); });
    QCOMPARE(dialoge.meldung(MeldungsArt::Warnung, QStringLiteral("Datei kann nicht geladen werden!"), Knopf::Ja),
             Knopf::Keiner);
    // A box with "Nein" still answers Escape with it.
    beantworteModal([](QWidget *box) { QTest::keyClick(box, Qt::Key_Escape); });
    QCOMPARE(dialoge.meldung(MeldungsArt::Warnung, QStringLiteral("Frage?"), Knopf::Ja | Knopf::Nein), Knopf::Nein);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    richteAnwendungEin(app);
    TestEchteDialoge t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_echtedialoge.moc"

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
#include <QClipboard>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the find and replace dialog against a real main window and compares the selection, the
// text and the message boxes with expected values. One helper fills the dialog's fields directly
// and presses buttons by object name; the other shows the window and types, for tests about where
// keys land. Both set the editor's text, trigger the menu action and then fetch the dialog. A miss
// is told from a hit by the growth of the list of boxes in Testfenster. Each data row builds its
// own window, so no selection or search position carries over between rows.
struct Suchlauf {
    Testfenster f;
    ErsetzenDialog *dialog;

    Suchlauf(const QString &text, const QString &such, const QString &ersatz = {}, bool ganzesWort = false,
          bool grossKlein = false)
    {
        f->Editor()->setText(text);
        f->findChild<QAction *>("HMSuchen")->trigger();
        dialog = f->ersetzenDialog();
        dialog->findChild<QLineEdit *>("DialogSuchtext")->setText(such);
        dialog->findChild<QLineEdit *>("DialogErsatztext")->setText(ersatz);
        dialog->findChild<QCheckBox *>("DialogGanzesWort")->setChecked(ganzesWort);
        dialog->findChild<QCheckBox *>("DialogGrossKlein")->setChecked(grossKlein);
    }
    // The name must be the button's exact object name: findChild returns null for an unknown one,
    // and click() would then be called on a null pointer.
    void drueck(const char *knopf) { dialog->findChild<QPushButton *>(knopf)->click(); }
    // Packs the selection into one string, start+length, so that a series of presses can be
    // compared as a list: "3+2" means two characters from position 3, "-" means nothing is
    // selected.
    QString auswahl() const
    {
        RichEdit *e = f->Editor();
        return e->selLength() ? QStringLiteral("%1+%2").arg(e->selStart()).arg(e->selLength()) : QStringLiteral("-");
    }
};

// The window on screen with one page of text, and the find dialog opened
// from the menu with such typed into its field, as a user does it.
struct SichtbareSuche {
    Testfenster f;
    ErsetzenDialog *dialog = nullptr;
    // Stays false when one of the two windows does not become active in time. QVERIFY in here
    // would leave just the constructor, so the test itself has to check this flag before it uses
    // dialog, which may still be null.
    bool bereit = false;

    SichtbareSuche(bool nurText, const QString &text, const QString &such)
    {
        f->show();
        if (!QTest::qWaitForWindowActive(f.fenster.get()))
            return;
        // Takes a bool and switches the kind of page, unlike the Qt text widgets' method of the
        // same name, which takes the text.
        f->Editor()->setPlainText(nurText);
        f->Editor()->setText(text);
        f->findChild<QAction *>("HMSuchen")->trigger();
        dialog = f->ersetzenDialog();
        if (!QTest::qWaitForWindowActive(dialog))
            return;
        QTest::keyClicks(dialog->findChild<QLineEdit *>("DialogSuchtext"), such);
        bereit = true;
    }
};

// Builds the exact wording of the not-found box, with a blank between each quotation mark and the
// word: for ab it is Kann Suchtext " ab " nicht (mehr) finden!
const QString nichtGefunden(const QString &t)
{
    return QStringLiteral("Kann Suchtext \" ") + t + QStringLiteral(" \" nicht (mehr) finden!");
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot with the suffix _data first, once, to
// fill the rows of the test it is named after. The two names must therefore stay in step, or the
// test's QFETCH finds no data.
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
    void nachDemKnopfTipptManImText_data();
    void nachDemKnopfTipptManImText();
    void suchfeldHaeltEineZeile_data();
    void suchfeldHaeltEineZeile();
    void nachNichtGefundenTipptManImDialog_data();
    void nachNichtGefundenTipptManImDialog();
    void dialogWeichtDemTrefferAus_data();
    void dialogWeichtDemTrefferAus();
};

void TestSuchenFenster::weitersuchen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("such");
    QTest::addColumn<bool>("ganzesWort");
    QTest::addColumn<bool>("grossKlein");
    QTest::addColumn<QStringList>("auswahlen");   // after each press; "nicht" = the box
    // The matches start at 0, 3 and 6; the fourth press finds nothing behind position 8 and brings
    // the box instead of wrapping round to the top.
    QTest::addRow("ab ab ab") << "ab ab ab" << "ab" << false << false << QStringList{"0+2", "3+2", "6+2", "nicht"};
    // After 0+2 the search goes on at 2, the end of the selection. Skipping one more character
    // would miss the match that begins right there.
    QTest::addRow("abab: direkt dahinter") << "abab" << "ab" << false << false << QStringList{"0+2", "2+2", "nicht"};
    // Position 0 also reads Haus, but there it is the front of Hausboot. That word takes 0 to 7
    // and the blank 8, so the whole word starts at 9.
    QTest::addRow("ganzes Wort") << "Hausboot Haus" << "Haus" << true << false << QStringList{"9+4", "nicht"};
    QTest::addRow("ohne Gross/Klein") << "Das Haus" << "haus" << false << false << QStringList{"4+4", "nicht"};
    // Two misses in a row: the second press has to bring the box again, not stay silent.
    QTest::addRow("mit Gross/Klein") << "Das Haus" << "haus" << false << true << QStringList{"nicht", "nicht"};
    // Case is ignored for ü as well as for G, but GRÜSSE at position 7 is no match, since ß is not
    // treated as equal to SS. The next hit is therefore at 18.
    QTest::addRow("Umlaute") << "Grüße, GRÜSSE und grüße" << "grüße" << false << false
                             << QStringList{"0+5", "18+5", "nicht"};
    // The line break counts as one position: eins fills 0 to 3, the break is 4, zwei and its blank
    // take 5 to 9, and the second match starts at 10.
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
    Suchlauf s(text, such, {}, ganzesWort, grossKlein);
    s.f->Editor()->setSelStart(3);   // the first search starts at the top anyway
    QStringList ist;
    for (int i = 0; i < auswahlen.size(); ++i) {
        // The count is taken before each press because the list of boxes keeps growing; an entry
        // added by this press means a miss, and the selection is not read then.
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
    // Comparing the whole list checks the order of hits and misses as well as their positions.
    QCOMPARE(ist, auswahlen);
    QCOMPARE(s.f->Editor()->text(), text);
}

// With "ab ab" the four presses give 0+2, 3+2 and two boxes, and the caret start is then 5, the
// end of the last match. Opening the dialog again through the other menu entry must reset the
// search to the top; without the reset the next press would miss a third time.
void TestSuchenFenster::neuerAufrufSuchtVonVorn()
{
    Suchlauf s("ab ab", "ab");
    s.drueck("DialogWeitersuchen");
    s.drueck("DialogWeitersuchen");
    s.drueck("DialogWeitersuchen");
    s.drueck("DialogWeitersuchen");
    QCOMPARE(s.f.dialoge->gefragt.size(), 2);
    QCOMPARE(s.f->Editor()->selStart(), 5);
    // The search word is not entered again, so this also relies on the field keeping its content
    // when the dialog is called up anew.
    s.f->findChild<QAction *>("HMErsetzen")->trigger();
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
    // The selected word at 6+4 is Welt while the search word is xyz: a selection made by hand is
    // replaced whatever it says, and the failed search for xyz brings no box.
    QTest::addRow("Auswahl von Hand wird ersetzt") << "Hallo Welt" << 6 << 4 << "xyz" << "Erde"
                                                    << QStringList{"DialogErsetzen"} << "Hallo Erde";
    // The first search selects 0+1, the second 4+1, so the replacement hits the last a and leaves
    // the first one alone.
    QTest::addRow("Weitersuchen, dann Ersetzen") << "a b a" << -1 << 0 << "a" << "c"
                                                  << QStringList{"DialogWeitersuchen", "DialogWeitersuchen",
                                                                 "DialogErsetzen"}
                                                  << "a b c";
    // With nothing selected, one press both finds a match and replaces it. Four presses thus
    // handle four matches, with no extra press needed to select each one.
    QTest::addRow("viermal Ersetzen ohne Auswahl") << "aaaa" << -1 << 0 << "a" << "b"
                                                   << QStringList(4, "DialogErsetzen") << "bbbb";
    // A miss from this button leaves the text as it is and shows no box, unlike the search button.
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
    Suchlauf s(text, such, ersatz);
    // The selection is made after the dialog was opened and filled, just before the buttons are
    // pressed. A start of -1 leaves the editor as setText and the menu action left it.
    if (auswahlStart >= 0)
        s.f->Editor()->select(auswahlStart, auswahlLaenge);
    for (const QString &k : knoepfe)
        s.drueck(qPrintable(k));
    QCOMPARE(s.f->Editor()->text(), ergebnis);
    QVERIFY(s.f.dialoge->gefragt.isEmpty());
}

// Besides the text, the rows fix the caret, which ends behind the last replacement. In the first
// row that is 16, the length of hallo Welt hallo.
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
    // The replacement contains the search word. Three matches give six letters because inserted
    // text is not searched again; otherwise the run would never come to an end.
    QTest::addRow("a -> aa in aaa") << "aaa" << -1 << 0 << "a" << "aa" << "aaaaaa" << 6;
    QTest::addRow("a -> b in aaaa") << "aaaa" << -1 << 0 << "a" << "b" << "bbbb" << 4;
    // The selection 5+3 covers und, which does not match. Unlike the single replacement, which
    // takes whatever is selected by hand, this button must leave it alone.
    QTest::addRow("Auswahl ohne Treffer bleibt") << "Welt und Welt" << 5 << 3 << "Welt" << "Erde" << "Erde und Erde" << 13;
    // A length of 0 just places the caret, here at the end of the text. Both x lie before it and
    // must still be replaced, so the run covers the text from the top.
    QTest::addRow("vor dem Caret auch") << "x y x" << 5 << 0 << "x" << "z" << "z y z" << 5;
    // The caret is put at 2 but expected at 0: a run without a match leaves it at the top of the
    // text.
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
    Suchlauf s(text, such, ersatz);
    if (auswahlStart >= 0)
        s.f->Editor()->select(auswahlStart, auswahlLaenge);
    s.drueck("DialogAlleErsetzen");
    QCOMPARE(s.f->Editor()->text(), ergebnis);
    QCOMPARE(s.f->Editor()->selLength(), 0);
    QCOMPARE(s.f->Editor()->selStart(), caret);
    // Without a match there is no change to take back, so the undo check is limited to rows that
    // alter the text. One trigger must restore every replacement at once.
    if (ergebnis != text) {
        QVERIFY(s.f->Editor()->isModified());
        s.f->findChild<QAction *>("HMRueckgaengig")->trigger();
        QCOMPARE(s.f->Editor()->text(), text);
    }
}

// Hiding the dialog before each trigger makes the visibility check prove that this very entry
// opened it. It must not be modal, since the user goes on working in the editor while it is open,
// and the count at the end shows that one dialog is reused rather than a new one made per call.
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

// After a match is selected or replaced, the editor has the keyboard focus
// and its window is the active one: keys typed next land in the text, on
// both kinds of page.
void TestSuchenFenster::nachDemKnopfTipptManImText_data()
{
    QTest::addColumn<bool>("nurText");
    QTest::addColumn<QString>("knopf");
    QTest::addColumn<QString>("danach");
    for (const bool nurText : {true, false}) {
        const char *art = nurText ? "Textseite" : "RTF-Seite";
        // The search leaves zwei selected, so the typed x replaces it. In the two rows below the 2
        // has already taken its place and the caret stands behind it, which makes 2x.
        QTest::addRow("%s, Weitersuchen", art) << nurText << "DialogWeitersuchen" << "eins x drei";
        QTest::addRow("%s, Ersetzen", art) << nurText << "DialogErsetzen" << "eins 2x drei";
        QTest::addRow("%s, Alle ersetzen", art) << nurText << "DialogAlleErsetzen" << "eins 2x drei";
    }
}

// Needs the visible helper, because Qt gives keyboard focus to a widget in the active window. The
// 2 is typed into the replacement field in every row, though a plain search makes no use of it.
void TestSuchenFenster::nachDemKnopfTipptManImText()
{
    QFETCH(bool, nurText);
    QFETCH(QString, knopf);
    QFETCH(QString, danach);
    SichtbareSuche s(nurText, QStringLiteral("eins zwei drei"), QStringLiteral("zwei"));
    QVERIFY(s.bereit);
    Testfenster &f = s.f;
    ErsetzenDialog *dialog = s.dialog;
    RichEdit *e = f->Editor();
    QTest::keyClicks(dialog->findChild<QLineEdit *>("DialogErsatztext"), QStringLiteral("2"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(qPrintable(knopf)), Qt::LeftButton);
    // The window system hands over activation with a delay, so the test polls for it; the focus
    // widget can be compared once the right window is active.
    QTRY_COMPARE(QApplication::activeWindow(), f.fenster.get());
    // The widget that takes the keys is the one focusTarget() names, which need not be the
    // RichEdit object itself.
    QCOMPARE(QApplication::focusWidget(), e->focusTarget());
    // Typed as the user types: into whatever has the focus now.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    QCOMPARE(e->text(), danach);
}

// The find field holds one line: a pasted line break becomes a blank.
void TestSuchenFenster::suchfeldHaeltEineZeile_data()
{
    QTest::addColumn<QString>("eingefuegt");
    QTest::addColumn<QString>("feld");
    QTest::addRow("LF") << "Hallo\nWelt" << "Hallo Welt";
    // Each CR LF pair becomes one blank, not two, and the pair at the end leaves a trailing blank
    // that is kept.
    QTest::addRow("CR LF") << "Hallo\r\nWelt\r\n" << "Hallo Welt ";
    QTest::addRow("Absatztrenner") << QStringLiteral("a\u2029b\u2028c") << "a b c";
    QTest::addRow("ohne Umbruch") << "Hallo" << "Hallo";
}

// Pastes through the real clipboard and Ctrl+V, since setText would bypass the paste handling.
// Both fields must give the same result, with the cursor behind the pasted text. In the CR LF row
// the final search also shows that the trailing blank counts as part of the search word.
void TestSuchenFenster::suchfeldHaeltEineZeile()
{
    QFETCH(QString, eingefuegt);
    QFETCH(QString, feld);
    Testfenster f;
    f->findChild<QAction *>("HMSuchen")->trigger();
    for (const char *name : {"DialogSuchtext", "DialogErsatztext"}) {
        QLineEdit *such = f->ersetzenDialog()->findChild<QLineEdit *>(name);
        such->clear();
        QApplication::clipboard()->setText(eingefuegt);
        QTest::keyClick(such, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(such->text(), feld);
        QCOMPARE(such->cursorPosition(), int(feld.size()));
    }
    // The search then finds the words on one line, and the message shows no break.
    f->Editor()->setText(QStringLiteral("Zeile\n") + feld);
    f->ersetzenDialog()->findChild<QPushButton *>("DialogWeitersuchen")->click();
    QCOMPARE(f->Editor()->selText(), feld);
}

// After the not-found box, keys go back into the dialog, never into the text
// (Ctrl+A and a new search word would replace the whole page).
void TestSuchenFenster::nachNichtGefundenTipptManImDialog_data()
{
    QTest::addColumn<bool>("nurText");
    QTest::addRow("Textseite") << true;
    QTest::addRow("RTF-Seite") << false;
}

// The first click selects zwei at 5+4, the second goes on from 9 and misses. Ctrl+A followed by x
// then shows where the keys go: in the dialog they overwrite a field, in the editor they would
// leave the page with a single x.
void TestSuchenFenster::nachNichtGefundenTipptManImDialog()
{
    QFETCH(bool, nurText);
    SichtbareSuche s(nurText, QStringLiteral("eins zwei drei"), QStringLiteral("zwei"));
    QVERIFY(s.bereit);
    Testfenster &f = s.f;
    ErsetzenDialog *dialog = s.dialog;
    RichEdit *e = f->Editor();
    auto *weiter = dialog->findChild<QPushButton *>("DialogWeitersuchen");
    QTest::mouseClick(weiter, Qt::LeftButton);       // found: the text has the focus
    QTRY_COMPARE(QApplication::activeWindow(), f.fenster.get());
    QTest::mouseClick(weiter, Qt::LeftButton);       // not found: the box
    QCOMPARE(f.dialoge->gefragt.size(), 1);
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
    // focusWidget() may be null, so that is tested before it is passed on.
    QVERIFY(QApplication::focusWidget() && dialog->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    QCOMPARE(e->text(), QStringLiteral("eins zwei drei"));
}

// A match the dialog would cover is not selected unseen: the dialog moves
// out of its way, below the match or above it.
void TestSuchenFenster::dialogWeichtDemTrefferAus_data()
{
    QTest::addColumn<bool>("nurText");
    QTest::addColumn<QString>("knopf");
    QTest::addRow("Textseite, Weitersuchen") << true << "DialogWeitersuchen";
    QTest::addRow("RTF-Seite, Weitersuchen") << false << "DialogWeitersuchen";
    QTest::addRow("Textseite, Ersetzen") << true << "DialogErsetzen";
}

void TestSuchenFenster::dialogWeichtDemTrefferAus()
{
    QFETCH(bool, nurText);
    QFETCH(QString, knopf);
    Testfenster f;
    f->move(100, 100);
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f.fenster.get()));
    RichEdit *e = f->Editor();
    e->setPlainText(nurText);
    e->setText(QStringLiteral("Treffer in der ersten Zeile\nzwei\ndrei"));
    f->findChild<QAction *>("HMSuchen")->trigger();
    ErsetzenDialog *dialog = f->ersetzenDialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->findChild<QLineEdit *>("DialogSuchtext")->setText(QStringLiteral("Treffer"));
    // The dialog lies over the start of the text.
    const QPoint textAnfang = e->focusTarget()->mapToGlobal(QPoint(0, 0));
    // Puts the dialog's corner 20 pixels left of and above the text's start, so that it covers the
    // first line, where the match is.
    dialog->move(textAnfang - QPoint(20, 20));
    QCoreApplication::processEvents();
    // Proves that the dialog really covers the match beforehand; otherwise the final check could
    // pass without any move.
    QVERIFY(dialog->frameGeometry().contains(textAnfang + QPoint(10, 5)));
    QTest::mouseClick(dialog->findChild<QPushButton *>(qPrintable(knopf)), Qt::LeftButton);
    // A search leaves the match selected, whereas a replacement leaves no selection, so the
    // selected text is empty then.
    QCOMPARE(e->selText(), knopf == "DialogErsetzen" ? QString() : QStringLiteral("Treffer"));
    const QWidget *ziel = e->focusTarget();
    const QRect caret = ziel->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The strip spans the full width of the caret's line, so the dialog has to clear the whole
    // line and not just the matched word. The caret rectangle is relative to the widget and must
    // be mapped to the screen, where the dialog's frame is measured.
    const QRect zeile(ziel->mapToGlobal(QPoint(0, caret.top())), QSize(ziel->width(), caret.height()));
    QTRY_VERIFY2(!dialog->frameGeometry().intersects(zeile),
                 qPrintable(QStringLiteral("Dialog %1,%2 %3x%4 over line at y %5")
                                .arg(dialog->frameGeometry().x()).arg(dialog->frameGeometry().y())
                                .arg(dialog->width()).arg(dialog->height()).arg(zeile.y())));
}

// Written out instead of using QTEST_MAIN because richteAnwendungEin has to run on the application
// object before the first test builds a window. The result of qExec becomes the exit code and is
// nonzero when tests fail.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    richteAnwendungEin(app);
    TestSuchenFenster t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_suchenfenster.moc"

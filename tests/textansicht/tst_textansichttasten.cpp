// Keyboard, input methods, clipboard and accessibility of the plain-text view.
#include <QtTest>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "TextAnsicht.h"
#include "TextAnsichtZugang.h"
#include "TextPuffer.h"

namespace {

using Tasten = QList<int>;     // QKeyCombination::toCombined() of each key

// Packs key and modifiers into one int, so a table row can hold a sequence as a plain QList<int>.
// tastenfolgen() takes it apart again with fromCombined().
int taste(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { return QKeyCombination(m, k).toCombined(); }

// What the accessibility bridge would have been told.
struct Meldung
{
    QAccessible::Event art;
    // Its meaning depends on art: the place of the change for text events, the caret for
    // TextCaretMoved, the selection start for TextSelectionChanged.
    int position = -1;
    // The text inserted or removed; for TextSelectionChanged it holds the selection end as a
    // decimal number instead.
    QString text;
};

// The one list shared by merkeMeldung(), which appends, and the tests, which read it. It outlives
// each test function, so init() has to empty it.
std::vector<Meldung> &meldungen()
{
    static std::vector<Meldung> liste;
    return liste;
}

// Handler given to beobachteZugang(). It copies the values out of the event into a Meldung, so
// nothing in the list points back to the event.
void merkeMeldung(QAccessibleEvent *e)
{
    Meldung m{e->type(), -1, {}};
    switch (e->type()) {
    case QAccessible::TextInserted: {
        auto *t = static_cast<QAccessibleTextInsertEvent *>(e);
        m.position = t->changePosition();
        m.text = t->textInserted();
        break;
    }
    case QAccessible::TextRemoved: {
        auto *t = static_cast<QAccessibleTextRemoveEvent *>(e);
        m.position = t->changePosition();
        m.text = t->textRemoved();
        break;
    }
    case QAccessible::TextUpdated: {
        auto *t = static_cast<QAccessibleTextUpdateEvent *>(e);
        m.position = t->changePosition();
        // Both halves of a replacement are joined, so a limit on the length of text covers the
        // removed and the inserted part together.
        m.text = t->textRemoved() + t->textInserted();
        break;
    }
    case QAccessible::TextCaretMoved:
        m.position = static_cast<QAccessibleTextCursorEvent *>(e)->cursorPosition();
        break;
    case QAccessible::TextSelectionChanged: {
        auto *t = static_cast<QAccessibleTextSelectionEvent *>(e);
        m.position = t->selectionStart();
        // Meldung has only one number field, taken by the start. A selection from 4 to 5 is
        // recorded as position 4 and text "5".
        m.text = QString::number(t->selectionEnd());
        break;
    }
    default:
        // Returns rather than breaks, so events of other kinds, such as focus changes, never reach
        // the list.
        return;
    }
    meldungen().push_back(m);
}

// A shown view with a known text, caret and selection.
struct Ansicht
{
    // Owns the view, which is destroyed with the Ansicht at the end of the test. Interfaces and
    // pointers taken from it must not be used after that.
    std::unique_ptr<TextAnsicht> w = std::make_unique<TextAnsicht>();

    explicit Ansicht(const QString &text = {}, int anker = 0, int position = 0)
    {
        // A fixed, small size: the paging test needs far more lines than fit, and the wrap test
        // needs its text to be wider than the view.
        w->resize(480, 320);
        w->setAccessibleName(QStringLiteral("Editor1"));
        w->show();
        w->activateWindow();
        w->setFocus();
        // The text has to be in place before the selection is set, because anker and position are
        // offsets into it.
        w->puffer().setzeText(text);
        w->setzeAuswahl(anker, position);
    }
    // Lets a test call the view as a->position(), while the QTest functions and sendEvent() take
    // the bare pointer from w.get().
    TextAnsicht *operator->() const { return w.get(); }
    QString text() const { return w->puffer().text(); }
    // Sends one event for each QChar. The loop would split a character outside the basic plane
    // into two halves, so pass only text without surrogate pairs.
    void tippe(const QString &zeichen) const
    {
        // Key events that carry their text, as a keyboard with umlauts sends them.
        for (QChar c : zeichen)
            QTest::sendKeyEvent(QTest::Click, w.get(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name without that ending, which then runs once per row.
class TstTextAnsichtTasten : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every table row, so messages from one run can't satisfy
    // a check in the next.
    void init() { meldungen().clear(); }

    void tastenfolgen_data();
    void tastenfolgen();
    void eigeneTastenGegenFensterKuerzel_data();
    void eigeneTastenGegenFensterKuerzel();
    void tabulatorBleibtImText();
    void zeileAufAbBehaeltSpalte();
    void seiteAbUmSichtbareZeilen();
    void endeBleibtAufUmgebrochenerZeile();
    void umlauteTippenIstEinRueckgaengigSchritt();
    void tastenbewegungTrenntRueckgaengigSchritte();
    void zwischenablageHinUndZurueck();
    void eingabemethodeSchreibtFest();
    void vorEingabeGehtNichtVerloren();
    void eingabemethodeFragtNurDieZeile();
    void zugangLiestTextCaretUndAuswahl();
    void zugangStueckeUndBearbeitung();
    void zugangMeldetNurGeaendertenText();
};

// A key sequence on a small text: resulting text, anchor and caret.
void TstTextAnsichtTasten::tastenfolgen_data()
{
    // The order of the columns is the order of the << values in every row below, and their names
    // must match the QFETCH names in tastenfolgen().
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anker");
    QTest::addColumn<int>("position");
    QTest::addColumn<Tasten>("tasten");
    QTest::addColumn<QString>("ergebnis");
    QTest::addColumn<int>("ankerDanach");
    QTest::addColumn<int>("positionDanach");

    const auto C = Qt::ControlModifier;
    const auto S = Qt::ShiftModifier;
    // The literal is split before the b because b is a hex digit and would otherwise be read as
    // part of the escape \x80. In UTF-16 the pair takes offsets 1 and 2, and b is at 3.
    const QString smiley = QString::fromUtf8("a\xF0\x9F\x98\x80" "b");     // a, U+1F600, b
    // Two code units make up the one visible letter: e at 0, the accent at 1, then x at 2.
    const QString akut = QString::fromUtf8("e\xCC\x81x");                     // e, combining acute, x

    QTest::addRow("rechts") << "abc" << 0 << 0 << Tasten{taste(Qt::Key_Right)} << "abc" << 1 << 1;
    QTest::addRow("links am Anfang bleibt") << "abc" << 0 << 0 << Tasten{taste(Qt::Key_Left)} << "abc" << 0 << 0;
    QTest::addRow("rechts am Ende bleibt") << "abc" << 3 << 3 << Tasten{taste(Qt::Key_Right)} << "abc" << 3 << 3;
    QTest::addRow("Umschalt+rechts waehlt") << "abc" << 0 << 0
        << Tasten{taste(Qt::Key_Right, S), taste(Qt::Key_Right, S)} << "abc" << 0 << 2;
    // Anchor 4 and caret 1 select "bcd". Left goes to the smaller end, 1, and not one step on from
    // the caret, which would be 0. The next row goes to the larger end in the same way.
    QTest::addRow("links klappt Auswahl zum Anfang") << "abcdef" << 4 << 1 << Tasten{taste(Qt::Key_Left)} << "abcdef" << 1 << 1;
    QTest::addRow("rechts klappt Auswahl zum Ende") << "abcdef" << 4 << 1 << Tasten{taste(Qt::Key_Right)} << "abcdef" << 4 << 4;
    // One key press passes the letter and its accent together, from 0 to 2. Stopping at 1 would
    // put the caret inside a visible character.
    QTest::addRow("rechts ueber Akzent") << akut << 0 << 0 << Tasten{taste(Qt::Key_Right)} << akut << 2 << 2;
    QTest::addRow("links ueber Ersatzpaar") << smiley << 3 << 3 << Tasten{taste(Qt::Key_Left)} << smiley << 1 << 1;
    // The line end counts as one position: 2 is behind "ab", 3 is the start of "cd".
    QTest::addRow("rechts ueber Zeilenende") << "ab\ncd" << 2 << 2 << Tasten{taste(Qt::Key_Right)} << "ab\ncd" << 3 << 3;

    // The umlaut and the sharp s count as letters, so the move runs through all of "Grüße" and
    // halts at 5, before the comma.
    QTest::addRow("Wort vor: Umlaute und Zeichen") << "Grüße, Welt" << 0 << 0
        << Tasten{taste(Qt::Key_Right, C)} << "Grüße, Welt" << 5 << 5;
    // Starting at the comma, the move passes the comma and the space and halts at 7, where "Welt"
    // begins.
    QTest::addRow("Wort vor: ueber Zeichen und Leerraum") << "Grüße, Welt" << 5 << 5
        << Tasten{taste(Qt::Key_Right, C)} << "Grüße, Welt" << 7 << 7;
    // From the line end at 2 the move passes the '\n' and the two spaces of indentation, and halts
    // at the c, at 5.
    QTest::addRow("Wort vor: Zeilenende ist ein Halt") << "ab\n  cd" << 2 << 2
        << Tasten{taste(Qt::Key_Right, C)} << "ab\n  cd" << 5 << 5;
    // The first press goes from 9 to 6, the start of "neu". The second passes the space and takes
    // "Maß_2" as one word, down to 0.
    QTest::addRow("Wort zurueck: Unterstrich gehoert zum Wort") << "Maß_2 neu" << 9 << 9
        << Tasten{taste(Qt::Key_Left, C), taste(Qt::Key_Left, C)} << "Maß_2 neu" << 0 << 0;
    // Only the '\n' is passed: the caret halts at 2, the end of the line above, and doesn't run on
    // to the start of "ab".
    QTest::addRow("Wort zurueck vom Zeilenanfang") << "ab\ncd" << 3 << 3
        << Tasten{taste(Qt::Key_Left, C)} << "ab\ncd" << 2 << 2;
    // The space after the word is passed too, so the selection is "eins " with 5 characters, not
    // 4.
    QTest::addRow("Wort waehlen") << "eins zwei" << 0 << 0
        << Tasten{taste(Qt::Key_Right, C | S)} << "eins zwei" << 0 << 5;

    QTest::addRow("Pos1 in zweiter Zeile") << "abc\ndef" << 6 << 6 << Tasten{taste(Qt::Key_Home)} << "abc\ndef" << 4 << 4;
    QTest::addRow("Ende in erster Zeile") << "abc\ndef" << 1 << 1 << Tasten{taste(Qt::Key_End)} << "abc\ndef" << 3 << 3;
    QTest::addRow("Umschalt+Ende") << "abc\ndef" << 1 << 1 << Tasten{taste(Qt::Key_End, S)} << "abc\ndef" << 1 << 3;
    QTest::addRow("Strg+Ende") << "abc\ndef" << 1 << 1 << Tasten{taste(Qt::Key_End, C)} << "abc\ndef" << 7 << 7;
    QTest::addRow("Strg+Umschalt+Pos1") << "abc\ndef" << 5 << 5 << Tasten{taste(Qt::Key_Home, C | S)} << "abc\ndef" << 5 << 0;
    // With no line above, Up goes to the start of the text rather than staying at 2. Down on the
    // last line goes to the end of the text in the next row.
    QTest::addRow("hoch in erster Zeile zum Anfang") << "abc\ndef" << 2 << 2 << Tasten{taste(Qt::Key_Up)} << "abc\ndef" << 0 << 0;
    QTest::addRow("runter in letzter Zeile zum Ende") << "abc\ndef" << 5 << 5 << Tasten{taste(Qt::Key_Down)} << "abc\ndef" << 7 << 7;
    // The caret lands in column 1 of the second line, which starts at 4, so it is at 5. The anchor
    // stays at 1.
    QTest::addRow("Umschalt+runter waehlt eine Zeile") << "abc\nabc" << 1 << 1
        << Tasten{taste(Qt::Key_Down, S)} << "abc\nabc" << 1 << 5;

    QTest::addRow("Rueckschritt") << "abc" << 3 << 3 << Tasten{taste(Qt::Key_Backspace)} << "ab" << 2 << 2;
    QTest::addRow("Rueckschritt am Anfang") << "abc" << 0 << 0 << Tasten{taste(Qt::Key_Backspace)} << "abc" << 0 << 0;
    // The selection "bcd" goes as a whole and nothing before it is touched; the caret ends at its
    // start, whichever end it was on.
    QTest::addRow("Rueckschritt mit Auswahl") << "abcdef" << 4 << 1 << Tasten{taste(Qt::Key_Backspace)} << "aef" << 1 << 1;
    // Both halves of the pair must go at once, from 3 back to 1. Removing one code unit would
    // leave half a character in the text.
    QTest::addRow("Rueckschritt ueber Ersatzpaar") << smiley << 3 << 3 << Tasten{taste(Qt::Key_Backspace)} << "ab" << 1 << 1;
    QTest::addRow("Rueckschritt verbindet Zeilen") << "ab\ncd" << 3 << 3 << Tasten{taste(Qt::Key_Backspace)} << "abcd" << 2 << 2;
    QTest::addRow("Entfernen") << "abc" << 1 << 1 << Tasten{taste(Qt::Key_Delete)} << "ac" << 1 << 1;
    QTest::addRow("Entfernen am Ende") << "abc" << 3 << 3 << Tasten{taste(Qt::Key_Delete)} << "abc" << 3 << 3;
    QTest::addRow("Entfernen mit Auswahl") << "abcdef" << 1 << 4 << Tasten{taste(Qt::Key_Delete)} << "aef" << 1 << 1;
    QTest::addRow("Entfernen nimmt Buchstabe mit Akzent") << akut << 0 << 0 << Tasten{taste(Qt::Key_Delete)} << "x" << 0 << 0;
    QTest::addRow("Entfernen vor Ersatzpaar") << smiley << 1 << 1 << Tasten{taste(Qt::Key_Delete)} << "ab" << 1 << 1;
    QTest::addRow("Strg+Rueckschritt loescht Wort") << "Grüße Welt" << 10 << 10
        << Tasten{taste(Qt::Key_Backspace, C)} << "Grüße " << 6 << 6;
    // Deletes as far as Ctrl+Right would move, so the space after "Grüße" goes with the word.
    QTest::addRow("Strg+Entfernen loescht Wort") << "Grüße Welt" << 0 << 0
        << Tasten{taste(Qt::Key_Delete, C)} << "Welt" << 0 << 0;

    QTest::addRow("Eingabe bricht Zeile") << "ab" << 1 << 1 << Tasten{taste(Qt::Key_Return)} << "a\nb" << 2 << 2;
    // The keypad's Enter comes with KeypadModifier set, which must not make it count as a
    // shortcut.
    QTest::addRow("Enter des Ziffernblocks") << "ab" << 1 << 1
        << Tasten{taste(Qt::Key_Enter, Qt::KeypadModifier)} << "a\nb" << 2 << 2;
    QTest::addRow("Tabulator") << "ab" << 1 << 1 << Tasten{taste(Qt::Key_Tab)} << "a\tb" << 2 << 2;
    QTest::addRow("Buchstabe ersetzt Auswahl") << "abcdef" << 1 << 3 << Tasten{taste(Qt::Key_X)} << "axdef" << 2 << 2;
    QTest::addRow("Strg+Buchstabe tippt nichts") << "ab" << 1 << 1 << Tasten{taste(Qt::Key_K, C)} << "ab" << 1 << 1;
    QTest::addRow("Escape tippt nichts") << "ab" << 1 << 1 << Tasten{taste(Qt::Key_Escape)} << "ab" << 1 << 1;
}

void TstTextAnsichtTasten::tastenfolgen()
{
    QFETCH(QString, text);
    QFETCH(int, anker);
    QFETCH(int, position);
    QFETCH(Tasten, tasten);
    QFETCH(QString, ergebnis);
    QFETCH(int, ankerDanach);
    QFETCH(int, positionDanach);

    // Each row gets a view of its own, so neither undo steps nor a remembered column carry over
    // from row to row.
    Ansicht a(text, anker, position);
    for (int t : tasten) {
        const QKeyCombination k = QKeyCombination::fromCombined(t);
        QTest::keyClick(a.w.get(), k.key(), k.keyboardModifiers());
    }
    QCOMPARE(a.text(), ergebnis);
    // Anchor and caret are compared separately, as a selection from 0 to 2 differs from one from 2
    // to 0 in what the next Shift+arrow does.
    QCOMPARE(a->anker(), ankerDanach);
    QCOMPARE(a->position(), positionDanach);
}

// Keys the view must keep from the window's shortcuts, and commands it
// leaves to the window.
void TstTextAnsichtTasten::eigeneTastenGegenFensterKuerzel_data()
{
    QTest::addColumn<int>("tastenKombination");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("eigen");

    QTest::addRow("Entfernen") << taste(Qt::Key_Delete) << QString() << true;
    QTest::addRow("Rueckschritt") << taste(Qt::Key_Backspace) << QString() << true;
    QTest::addRow("Pfeil") << taste(Qt::Key_Left) << QString() << true;
    QTest::addRow("Strg+Pos1") << taste(Qt::Key_Home, Qt::ControlModifier) << QString() << true;
    QTest::addRow("Buchstabe") << taste(Qt::Key_A) << "a" << true;
    // The key code says nothing here, so the view has to decide by the text the event carries.
    QTest::addRow("Umlaut") << taste(Qt::Key_unknown) << "ü" << true;
    // On Windows, AltGr arrives as Ctrl and Alt together. The printable text marks it as typing,
    // although Ctrl is down.
    QTest::addRow("AltGr als Strg+Alt") << taste(Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier) << "@" << true;
    // Ctrl with a letter carries a control character as its text. Text being present is therefore
    // not enough to claim a key: it must be printable.
    QTest::addRow("Strg+C bleibt beim Fenster") << taste(Qt::Key_C, Qt::ControlModifier) << "\x03" << false;
    QTest::addRow("Strg+Z bleibt beim Fenster") << taste(Qt::Key_Z, Qt::ControlModifier) << "\x1a" << false;
    QTest::addRow("Strg+N bleibt beim Fenster") << taste(Qt::Key_N, Qt::ControlModifier) << "\x0e" << false;
    // The counterpart to AltGr: the text is printable, but Alt alone leaves the key to the window.
    QTest::addRow("Alt+Buchstabe oeffnet Menues") << taste(Qt::Key_D, Qt::AltModifier) << "d" << false;
    QTest::addRow("F1") << taste(Qt::Key_F1) << QString() << false;
}

void TstTextAnsichtTasten::eigeneTastenGegenFensterKuerzel()
{
    QFETCH(int, tastenKombination);
    QFETCH(QString, text);
    QFETCH(bool, eigen);

    Ansicht a(QStringLiteral("abc"), 1, 1);
    const QKeyCombination k = QKeyCombination::fromCombined(tastenKombination);
    // Qt sends ShortcutOverride before it looks for a matching shortcut. If the widget accepts it,
    // the key comes to the widget as a normal key press instead.
    QKeyEvent vorab(QEvent::ShortcutOverride, k.key(), k.keyboardModifiers(), text);
    // A new key event starts out accepted. Without this reset, a view that ignores the event would
    // look as if it had claimed the key.
    vorab.ignore();
    QCoreApplication::sendEvent(a.w.get(), &vorab);
    QCOMPARE(vorab.isAccepted(), eigen);
}

// In a window with other fields, Tab types a tab and keeps the focus;
// Ctrl+Tab is left to the window (to move the focus on).
void TstTextAnsichtTasten::tabulatorBleibtImText()
{
    QWidget fenster;
    // A second field that can take the focus gives Tab somewhere to go; without it, the focus
    // check below would prove little. The parent window owns both widgets.
    auto *feld = new QLineEdit(&fenster);
    auto *ansicht = new TextAnsicht(&fenster);
    auto *layout = new QVBoxLayout(&fenster);
    layout->addWidget(feld);
    layout->addWidget(ansicht);
    fenster.show();
    // A widget only gets the keyboard focus in an active window, and activation comes later
    // through the event loop, so it has to be awaited.
    QVERIFY(QTest::qWaitForWindowActive(&fenster));
    ansicht->setFocus();
    QTRY_VERIFY(ansicht->hasFocus());
    ansicht->puffer().setzeText(QStringLiteral("ab"));
    ansicht->setzeCaret(1);
    QTest::keyClick(ansicht, Qt::Key_Tab);
    QCOMPARE(ansicht->puffer().text(), QStringLiteral("a\tb"));
    QVERIFY(ansicht->hasFocus());
    QTest::keyClick(ansicht, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(ansicht->puffer().text(), QStringLiteral("a\tb"));
}

// Up and down keep the column they started from across a shorter line.
void TstTextAnsichtTasten::zeileAufAbBehaeltSpalte()
{
    // Offsets: the first line runs from 0 to 6, "x" is at 7 with its line end at 8, and the last
    // line starts at 9. The caret starts in column 4.
    Ansicht a(QStringLiteral("abcdef\nx\nabcdef"), 4, 4);
    QTest::keyClick(a.w.get(), Qt::Key_Down);
    QCOMPARE(a->position(), 8);         // end of the short line
    QTest::keyClick(a.w.get(), Qt::Key_Down);
    QCOMPARE(a->position(), 13);        // column 4 again
    QTest::keyClick(a.w.get(), Qt::Key_Up);
    QTest::keyClick(a.w.get(), Qt::Key_Up);
    // Both moves up pass the short line again and still end in column 4, not in column 1 where
    // that line had stopped the caret.
    QCOMPARE(a->position(), 4);
    // A horizontal move forgets the column.
    QTest::keyClick(a.w.get(), Qt::Key_Home);
    QTest::keyClick(a.w.get(), Qt::Key_Down);
    QTest::keyClick(a.w.get(), Qt::Key_Down);
    // Home set the column to 0, so the moves go to 7 and then to 9. With column 4 still
    // remembered, the end would be 13.
    QCOMPARE(a->position(), 9);
    // So does a caret put elsewhere by the program (a find, a click).
    a->setzeCaret(0);
    QTest::keyClick(a.w.get(), Qt::Key_Down);       // column 4 on line 0, then to "x"
    a->setzeCaret(15);                                // column 6 on the last line
    QTest::keyClick(a.w.get(), Qt::Key_Up);
    QTest::keyClick(a.w.get(), Qt::Key_Up);
    // From 15 the moves go to 8, the end of the short line, and then to column 6 of the first
    // line. The column was taken from the newly set caret.
    QCOMPARE(a->position(), 6);
}

void TstTextAnsichtTasten::seiteAbUmSichtbareZeilen()
{
    // Every line is nine characters long thanks to the padded number, so the columns used below
    // exist in each of them.
    QStringList zeilen;
    for (int i = 0; i < 300; ++i)
        zeilen << QStringLiteral("Zeile %1").arg(i, 3, 10, QLatin1Char('0'));
    Ansicht a(zeilen.join(u'\n'), 2, 2);
    // Depends on the font in use, so the view is asked and all expected lines are worked out from
    // the answer.
    const int seite = a->sichtbareZeilen();
    // With a page of one line, the checks below couldn't tell PageDown from Down.
    QVERIFY(seite > 1);
    QTest::keyClick(a.w.get(), Qt::Key_PageDown);
    QCOMPARE(a->puffer().zeileVon(a->position()), seite);
    QCOMPARE(a->position() - a->puffer().zeilenAnfang(seite), 2);
    // The text moved by the page: the caret is still in the top row.
    QCOMPARE(a->verticalScrollBar()->value(), seite);
    QTest::keyClick(a.w.get(), Qt::Key_PageDown, Qt::ShiftModifier);
    QCOMPARE(a->puffer().zeileVon(a->position()), 2 * seite);
    // Shift leaves the anchor where the first page down had put the caret, at column 2 of line
    // seite.
    QCOMPARE(a->anker(), a->puffer().zeilenAnfang(seite) + 2);
    QTest::keyClick(a.w.get(), Qt::Key_PageUp);
    QTest::keyClick(a.w.get(), Qt::Key_PageUp);
    QCOMPARE(a->position(), 2);             // first line, same column
    QTest::keyClick(a.w.get(), Qt::Key_PageUp);
    QCOMPARE(a->position(), 0);
    // Near the end, a page down stops on the last line before the end.
    a->setzeCaret(a->puffer().zeilenAnfang(299 - seite / 2) + 3);
    // The start is half a page above the last line, 299, so a full page would go past it. With 16
    // lines a page, 291 plus 16 is 307, which is held at 299 with the column kept.
    QTest::keyClick(a.w.get(), Qt::Key_PageDown);
    QCOMPARE(a->position(), a->puffer().zeilenAnfang(299) + 3);
    QTest::keyClick(a.w.get(), Qt::Key_PageDown);
    // From the last line there is no further page, so the caret goes to the end of the text, as
    // with Down.
    QCOMPARE(a->position(), a->puffer().laenge());
    // The caret is on show after every key.
    QTest::keyClick(a.w.get(), Qt::Key_End, Qt::ControlModifier);
    QVERIFY(a->viewport()->rect().intersects(a->zeichenRechteck(a->position()).toAlignedRect()));
}

// With word wrap, End stays on the display line it was pressed on, and Home
// goes to that display line's start.
void TstTextAnsichtTasten::endeBleibtAufUmgebrochenerZeile()
{
    // One line of text without any '\n', so every further display line comes from wrapping.
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("Wort%1 ").arg(i);
    Ansicht a(text, 0, 0);
    a->setzeUmbruch(true);
    // Lets the event loop run until the view reports exact display lines; the display line numbers
    // used below rely on that.
    QTRY_VERIFY(a->anzeigeZeilenGenau());
    QVERIFY(a->anzeigeZeilenAnzahl() > 2);
    QTest::keyClick(a.w.get(), Qt::Key_End);
    QCOMPARE(a->anzeigeZeileVon(a->position()), 0);
    QVERIFY(a->position() > 0);
    QTest::keyClick(a.w.get(), Qt::Key_Down);
    QCOMPARE(a->anzeigeZeileVon(a->position()), 1);
    QTest::keyClick(a.w.get(), Qt::Key_Home);
    // The start of the display line, not offset 0, where the whole text line begins.
    QCOMPARE(a->position(), a->anzeigeZeilenAnfang(1));
}

void TstTextAnsichtTasten::umlauteTippenIstEinRueckgaengigSchritt()
{
    Ansicht a(QStringLiteral("Liebe "), 6, 6);
    a.tippe(QStringLiteral("Grüße"));
    QCOMPARE(a.text(), QStringLiteral("Liebe Grüße"));
    QCOMPARE(a->position(), 11);
    QVERIFY(a->puffer().istGeaendert());
    // One undo takes back all five letters, although each came in an event of its own.
    a->rueckgaengig();
    QCOMPARE(a.text(), QStringLiteral("Liebe "));
    // Undoing to the state set by setzeText() makes the text count as unchanged again.
    QVERIFY(!a->puffer().istGeaendert());
}

void TstTextAnsichtTasten::tastenbewegungTrenntRueckgaengigSchritte()
{
    Ansicht a;
    QTest::keyClicks(a.w.get(), QStringLiteral("Hallo"));
    // Left and Right bring the caret back to 5, so the second part is typed just where the first
    // ended. Only the movement between them separates the undo steps.
    QTest::keyClick(a.w.get(), Qt::Key_Left);
    QTest::keyClick(a.w.get(), Qt::Key_Right);
    QTest::keyClicks(a.w.get(), QStringLiteral(" Welt"));
    QCOMPARE(a.text(), QStringLiteral("Hallo Welt"));
    a->rueckgaengig();
    QCOMPARE(a.text(), QStringLiteral("Hallo"));
    a->rueckgaengig();
    QCOMPARE(a.text(), QString());
}

void TstTextAnsichtTasten::zwischenablageHinUndZurueck()
{
    Ansicht a(QStringLiteral("Grüße Welt"), 6, 10);
    a->kopieren();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Welt"));
    QCOMPARE(a.text(), QStringLiteral("Grüße Welt"));
    a->ausschneiden();
    QCOMPARE(a.text(), QStringLiteral("Grüße "));
    a->setzeCaret(0);
    a->einfuegen();
    QCOMPARE(a.text(), QStringLiteral("WeltGrüße "));
    QCOMPARE(a->position(), 4);

    // Line ends of other programs become '\n'; the paste is one undo step
    // and replaces the selection.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb\rc\n"));
    a->setzeAuswahl(0, 4);
    a->einfuegen();
    QCOMPARE(a.text(), QStringLiteral("a\nb\nc\nGrüße "));
    QCOMPARE(a->position(), 6);
    a->rueckgaengig();
    QCOMPARE(a.text(), QStringLiteral("WeltGrüße "));

    // Nothing on the clipboard: the selection stays.
    QGuiApplication::clipboard()->clear();
    a->setzeAuswahl(0, 4);
    // Pasting an empty text like any other would replace the selection with nothing and so delete
    // "Welt".
    a->einfuegen();
    QCOMPARE(a.text(), QStringLiteral("WeltGrüße "));

    // The keys do the same where no window shortcut takes them.
    a->setzeAuswahl(4, 9);
    QTest::keyClick(a.w.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Grüße"));
    a->setzeCaret(0);
    QTest::keyClick(a.w.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(a.text(), QStringLiteral("GrüßeWeltGrüße "));
}

void TstTextAnsichtTasten::eingabemethodeSchreibtFest()
{
    // The selection is the s at 4. The pre-edit must leave it alone, and the committed letter then
    // replaces it, which puts the caret at 5.
    Ansicht a(QStringLiteral("Strase"), 4, 5);
    {
        // Dead key: first the accent as pre-edit, then the composed letter.
        QInputMethodEvent vor(QStringLiteral("´"), {});
        QCoreApplication::sendEvent(a.w.get(), &vor);
        QCOMPARE(a.text(), QStringLiteral("Strase"));
        QInputMethodEvent fest;
        fest.setCommitString(QStringLiteral("ß"));
        QCoreApplication::sendEvent(a.w.get(), &fest);
    }
    QCOMPARE(a.text(), QStringLiteral("Straße"));
    QCOMPARE(a->position(), 5);
    {
        // A correction of characters before the caret; the caret goes
        // behind the corrected text.
        QInputMethodEvent fest;
        // The range is relative to the caret: 5 minus 5 is 0, and four characters from there are
        // "Stra". With "Gra" in their place the caret is at 3.
        fest.setCommitString(QStringLiteral("Gra"), -5, 4);
        QCoreApplication::sendEvent(a.w.get(), &fest);
    }
    QCOMPARE(a.text(), QStringLiteral("Graße"));
    QCOMPARE(a->position(), 3);
    {
        QInputMethodEvent fest;
        // Committed text gets the same treatment of line ends as a paste, so this gives a single
        // '\n'.
        fest.setCommitString(QStringLiteral("\r\n"));
        QCoreApplication::sendEvent(a.w.get(), &fest);
    }
    QCOMPARE(a.text(), QStringLiteral("Gra\nße"));
    // Takes back only the line break; the correction before it is a step of its own and stays.
    a->rueckgaengig();
    QCOMPARE(a.text(), QStringLiteral("Graße"));
}

// A composition still running when the view loses the focus is typed.
void TstTextAnsichtTasten::vorEingabeGehtNichtVerloren()
{
    Ansicht a(QStringLiteral("ab"), 1, 1);
    QVERIFY(QTest::qWaitForWindowActive(a.w.get()));
    // clearFocus() only causes a focus-out event if the view has the focus, so this must hold
    // before the composition starts.
    QTRY_VERIFY(a->hasFocus());
    QInputMethodEvent vor(QStringLiteral("ñ"), {});
    QCoreApplication::sendEvent(a.w.get(), &vor);
    // While the composition runs, its text is not in the buffer; only the loss of focus below puts
    // it there.
    QCOMPARE(a.text(), QStringLiteral("ab"));
    a->clearFocus();
    QCOMPARE(a.text(), QStringLiteral("añb"));
    QCOMPARE(a->position(), 2);
    // Once typed, it is not typed again.
    a->setFocus();
    a->clearFocus();
    QCOMPARE(a.text(), QStringLiteral("añb"));
}

void TstTextAnsichtTasten::eingabemethodeFragtNurDieZeile()
{
    // The second line starts at 6, so the caret at 9 is in its column 3. The anchor at 2 lies on
    // the first line.
    Ansicht a(QStringLiteral("erste\nzweite Zeile\ndritte"), 2, 9);
    QVERIFY(a->testAttribute(Qt::WA_InputMethodEnabled));
    QCOMPARE(a->inputMethodQuery(Qt::ImEnabled).toBool(), true);
    QCOMPARE(a->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("zweite Zeile"));
    // Counted from the start of the surrounding text, not of the whole text. An anchor before that
    // text is given as 0.
    QCOMPARE(a->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    QCOMPARE(a->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 0);       // anchor on the line before
    // The selection is told in full across the line end, although the surrounding text covers only
    // the caret's line.
    QCOMPARE(a->inputMethodQuery(Qt::ImCurrentSelection).toString(), QStringLiteral("ste\nzwe"));
    QCOMPARE(a->inputMethodQuery(Qt::ImHints).toInt() & Qt::ImhMultiLine, int(Qt::ImhMultiLine));
    QCOMPARE(a->inputMethodQuery(Qt::ImFont).value<QFont>(), a->schrift());
    // In the widget's coordinates, around the caret drawn in the viewport.
    const QRect caret = a->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // zeichenRechteck() counts from the viewport, the query from the widget, so the viewport's
    // offset is added.
    QCOMPARE(caret, a->zeichenRechteck(9).translated(a->viewport()->pos()).toAlignedRect());
    QVERIFY(a->viewport()->geometry().intersects(caret));

    // A line of megabytes is told only around the caret.
    const QString lang(2'000'000, u'x');
    a->puffer().setzeText(QStringLiteral("kurz\n") + lang);
    // "kurz\n" takes 5 characters, so this is the middle of the long line, with a million
    // characters on either side.
    a->setzeCaret(5 + 1'000'000);
    const QString umgebung = a->inputMethodQuery(Qt::ImSurroundingText).toString();
    QVERIFY(umgebung.size() < 10'000);
    const int spalte = a->inputMethodQuery(Qt::ImCursorPosition).toInt();
    // The column must refer to the excerpt: a column of 1,000,000 would lie far outside it.
    // Strictly between 0 and the size means there is text on both sides of the caret.
    QVERIFY(spalte > 0 && spalte < umgebung.size());
}

void TstTextAnsichtTasten::zugangLiestTextCaretUndAuswahl()
{
    const QString text = QStringLiteral("Grüße\nzweite Zeile");
    Ansicht a(text, 6, 12);
    // Qt keeps the interface and removes it with the widget, so the test doesn't delete it.
    QAccessibleInterface *zugang = QAccessible::queryAccessibleInterface(a.w.get());
    QVERIFY(zugang);
    QCOMPARE(zugang->role(), QAccessible::EditableText);
    QCOMPARE(zugang->text(QAccessible::Name), QStringLiteral("Editor1"));
    const QAccessible::State s = zugang->state();
    QVERIFY(s.editable);
    QVERIFY(s.multiLine);
    QVERIFY(s.focusable);

    QAccessibleTextInterface *t = zugang->textInterface();
    QVERIFY(t);
    QCOMPARE(t->characterCount(), int(text.size()));
    QCOMPARE(t->text(0, t->characterCount()), text);
    // An end of -1 stands for the end of the text.
    QCOMPARE(t->text(0, -1), text);
    // The end offset is exclusive: 2 to 5 gives three characters.
    QCOMPARE(t->text(2, 5), QStringLiteral("üße"));
    QCOMPARE(t->cursorPosition(), 12);
    QCOMPARE(t->selectionCount(), 1);
    int von = -1, bis = -1;
    t->selection(0, &von, &bis);
    QCOMPARE(von, 6);
    QCOMPARE(bis, 12);

    t->setSelection(0, 0, 5);
    QCOMPARE(a->auswahlText(), QStringLiteral("Grüße"));
    t->setCursorPosition(3);
    QCOMPARE(a->position(), 3);
    // Setting the caret drops the selection made just before.
    QCOMPARE(t->selectionCount(), 0);
    QVERIFY(t->characterRect(0).isValid());
}

void TstTextAnsichtTasten::zugangStueckeUndBearbeitung()
{
    Ansicht a(QStringLiteral("Grüße, Welt\nzweite Zeile"), 0, 0);
    QAccessibleTextInterface *t = QAccessible::queryAccessibleInterface(a.w.get())->textInterface();
    int von = -1, bis = -1;
    // von and bis receive the range of the piece found, with bis exclusive: 0 and 5 for "Grüße".
    QCOMPARE(t->textAtOffset(2, QAccessible::WordBoundary, &von, &bis), QStringLiteral("Grüße"));
    QCOMPARE(von, 0);
    QCOMPARE(bis, 5);
    // Punctuation is a piece of its own here, whereas Ctrl+Right passes it along with the space
    // behind it.
    QCOMPARE(t->textAfterOffset(2, QAccessible::WordBoundary, &von, &bis), QStringLiteral(","));
    // A line includes its '\n', which makes this one 12 characters long and puts the next line's
    // start at 12.
    QCOMPARE(t->textAtOffset(3, QAccessible::LineBoundary, &von, &bis), QStringLiteral("Grüße, Welt\n"));
    QCOMPARE(t->textAfterOffset(3, QAccessible::LineBoundary, &von, &bis), QStringLiteral("zweite Zeile"));
    QCOMPARE(von, 12);
    QCOMPARE(t->textBeforeOffset(14, QAccessible::LineBoundary, &von, &bis), QStringLiteral("Grüße, Welt\n"));
    // Offset 14 lies in "zweite". The piece before that word is the line end, not "Welt".
    QCOMPARE(t->textBeforeOffset(14, QAccessible::WordBoundary, &von, &bis), QStringLiteral("\n"));
    QCOMPARE(t->textAtOffset(0, QAccessible::CharBoundary, &von, &bis), QStringLiteral("G"));
    QCOMPARE(t->textAtOffset(-1, QAccessible::CharBoundary, &von, &bis), QString());

    QAccessibleEditableTextInterface *e = QAccessible::queryAccessibleInterface(a.w.get())->editableTextInterface();
    QVERIFY(e);
    e->replaceText(7, 11, QStringLiteral("Leute"));
    QCOMPARE(a.text(), QStringLiteral("Grüße, Leute\nzweite Zeile"));
    e->deleteText(0, 7);
    e->insertText(0, QStringLiteral("Hallo "));
    QCOMPARE(a.text(), QStringLiteral("Hallo Leute\nzweite Zeile"));
    // The insertion and the deletion are separate steps, so two undos are needed, and the
    // replacement made before them stays.
    a->rueckgaengig();
    a->rueckgaengig();
    QCOMPARE(a.text(), QStringLiteral("Grüße, Leute\nzweite Zeile"));
}

// Screen readers hear each change with its own text, never the whole text.
void TstTextAnsichtTasten::zugangMeldetNurGeaendertenText()
{
    Ansicht a(QStringLiteral("Hallo Welt"), 5, 5);
    // Attached only once the text and caret are set. The list is emptied afterwards, so it holds
    // just what the keys below cause.
    beobachteZugang(*a.w, merkeMeldung);
    meldungen().clear();
    a.tippe(QStringLiteral("ü"));
    // Removes the "ü" again; the second Backspace takes the "o" at 4, and Shift+Right then selects
    // from 4 to 5.
    QTest::keyClick(a.w.get(), Qt::Key_Backspace);
    QTest::keyClick(a.w.get(), Qt::Key_Backspace);
    QTest::keyClick(a.w.get(), Qt::Key_Right, Qt::ShiftModifier);

    // Returns a copy of the first message of this kind from index ab on, or nothing, so the result
    // stays usable after the list is cleared.
    auto finde = [](QAccessible::Event art, int ab = 0) -> std::optional<Meldung> {
        for (size_t i = size_t(ab); i < meldungen().size(); ++i)
            if (meldungen()[i].art == art)
                return meldungen()[i];
        return std::nullopt;
    };
    const auto eingefuegt = finde(QAccessible::TextInserted);
    QVERIFY(eingefuegt);
    QCOMPARE(eingefuegt->position, 5);
    QCOMPARE(eingefuegt->text, QStringLiteral("ü"));
    std::vector<QString> entfernt;
    for (const Meldung &m : meldungen())
        if (m.art == QAccessible::TextRemoved)
            entfernt.push_back(m.text);
    // The full list is compared, in order: a further removal, or one that carried the whole text,
    // would fail here.
    QCOMPARE(entfernt, (std::vector<QString>{QStringLiteral("ü"), QStringLiteral("o")}));
    const auto caret = finde(QAccessible::TextCaretMoved);
    QVERIFY(caret);
    const auto auswahl = finde(QAccessible::TextSelectionChanged);
    QVERIFY(auswahl);
    QCOMPARE(auswahl->position, 4);
    QCOMPARE(auswahl->text, QStringLiteral("5"));

    // A big paste is told without its text.
    meldungen().clear();
    QGuiApplication::clipboard()->setText(QString(1'000'000, u'x'));
    a->einfuegen();
    // Without any message the loop below would have nothing to check and would pass.
    QVERIFY(!meldungen().empty());
    for (const Meldung &m : meldungen())
        QVERIFY2(m.text.size() < 100'000, qPrintable(QString::number(m.text.size())));
}

// Supplies main() with the application object that widgets and the clipboard need.
QTEST_MAIN(TstTextAnsichtTasten)
#include "tst_textansichttasten.moc"

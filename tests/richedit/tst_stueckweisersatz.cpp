// A big RTF page is laid out after it is shown, in short slices: a view
// scrolled far down does not lay out everything above it at once, typing
// meanwhile lands where it is typed, a caret sent far down (by a command or
// by Ctrl+End) waits for the layout while the window answers, and once the
// layout is done the scroll bar spans the whole document. After a font
// change the layout starts again from the top: a caret far down neither
// blinks the page laid out at once nor takes a key before the layout has
// reached it, and a click into the part not laid out yet waits likewise;
// the view goes back to the text it showed (so after switching word wrap),
// and clicks work as before
// (a triple click selects a paragraph, a single click places the caret).

#include "RichEdit.h"
#include "Testfenster.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

namespace {

// About 3 MB of RTF: paragraphs with bold, italic and coloured runs, some
// centred, and a small table every 400 paragraphs.
QByteArray grossesRtf()
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
                     "{\\colortbl;\\red192\\green0\\blue0;}\n";
    const QByteArray satz = "Die B\\'fcrger \\'e4u\\'dfern sich zur Stra\\'dfe und zum Fu\\'dfweg am Flussufer ";
    for (int i = 0; i < 16000; ++i) {
        rtf += i % 7 == 0 ? "\\pard\\qc " : "\\pard ";
        rtf += QByteArray::number(i) + " " + satz + "{\\b " + satz + "}{\\i\\cf1 " + satz + "}\\f1 " + satz + "\\f0\\par\n";
        if (i % 400 == 399) {
            for (int zeile = 0; zeile < 3; ++zeile) {
                rtf += "\\trowd\\cellx2000\\cellx4000\\cellx6000";
                for (int zelle = 0; zelle < 3; ++zelle)
                    rtf += "\\pard\\intbl Zelle " + QByteArray::number(zelle) + "\\cell";
                rtf += "\\row\n";
            }
            rtf += "\\pard\\par\n";
        }
    }
    return rtf + "}";
}

bool gesetzt(const QTextBlock &b)
{
    return b.layout()->lineCount() > 0;
}

// Counts the turns of the event loop while it lives: whether the window
// answered meanwhile.
struct Takt {
    Takt()
    {
        QObject::connect(&uhr, &QTimer::timeout, [this] { ++ticks; });
        uhr.start(0);
    }
    int ticks = 0;
    QTimer uhr;
};

} // namespace

class TstStueckweiserSatz : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rollenUeberDasGesetzteHinaus();
    void tippenWaehrendDesSetzens();
    void einfuegemarkeWeitUnten();
    void tasteAnsEnde_data();
    void tasteAnsEnde();
    void einfuegemarkeNachSchriftwechsel();
    void klickJenseitsDesGesetzten();
    void klickNachDoppelklickUndSchriftwechsel();
    void ansichtBleibtBeimNeuSetzen_data();
    void ansichtBleibtBeimNeuSetzen();

private:
    // Waits until the page is laid out whole and scrolls the view to anteil
    // of its height, the editor having the focus.
    static bool ganzGesetztBei(QTextEdit *feld, double anteil);
    // Changes the page's font through the font command.
    static void wechsleSchrift(Testfenster &f);

    // The opened page's view, shown in a window, before its layout is done.
    QTextEdit *oeffne(Testfenster &f);

    QTemporaryDir m_ordner;
    QString m_pfad;
};

void TstStueckweiserSatz::initTestCase()
{
    m_pfad = m_ordner.filePath(QStringLiteral("gross.rtf"));
    QFile datei(m_pfad);
    QVERIFY(datei.open(QIODevice::WriteOnly));
    datei.write(grossesRtf());
    QVERIFY(datei.size() > 2'500'000);
}

QTextEdit *TstStueckweiserSatz::oeffne(Testfenster &f)
{
    f->resize(800, 600);
    f->show();
    if (!QTest::qWaitForWindowExposed(f.fenster.get()))
        return nullptr;
    auto *feld = qobject_cast<QTextEdit *>(f->Editor()->focusTarget());
    if (!feld || gesetzt(feld->document()->lastBlock()))
        return nullptr;   // no rich page, or already laid out: nothing to test
    return feld;
}

void TstStueckweiserSatz::rollenUeberDasGesetzteHinaus()
{
    Testfenster f({m_pfad});
    QTextEdit *feld = oeffne(f);
    QVERIFY(feld);
    QTextDocument *doc = feld->document();
    const QTextBlock weitUnten = doc->findBlock(doc->characterCount() * 9 / 10);
    QVERIFY(!gesetzt(weitUnten));

    // Dragging the scroll bar to 90 %: the view paints at once without
    // laying out the nine tenths above it.
    QScrollBar *balken = feld->verticalScrollBar();
    // The scroll bar spans the whole document from an estimate first.
    QTRY_VERIFY(balken->maximum() > 50 * feld->viewport()->height());
    QVERIFY(!gesetzt(weitUnten));
    balken->setSliderPosition(balken->maximum() * 9 / 10);
    QCOMPARE(balken->value(), balken->maximum() * 9 / 10);
    QTest::qWait(100);
    QVERIFY(!gesetzt(weitUnten));

    // The layout goes on in the background and reaches the end.
    QTRY_VERIFY_WITH_TIMEOUT(gesetzt(doc->lastBlock()), 120'000);
    QVERIFY(gesetzt(weitUnten));
    // Then the scroll bar spans the whole document.
    const int hoehe = int(doc->documentLayout()->documentSize().height());
    QTRY_COMPARE(balken->maximum(), hoehe - feld->viewport()->height());
}

void TstStueckweiserSatz::tippenWaehrendDesSetzens()
{
    Testfenster f({m_pfad});
    QTextEdit *feld = oeffne(f);
    QVERIFY(feld);
    QTextDocument *doc = feld->document();
    const QString anfang = doc->firstBlock().text();

    QTest::keyClicks(feld, QStringLiteral("Neu "));
    QTest::keyClick(feld, Qt::Key_Return);
    QVERIFY(!gesetzt(doc->lastBlock()));

    QTRY_VERIFY_WITH_TIMEOUT(gesetzt(doc->lastBlock()), 120'000);
    QCOMPARE(doc->firstBlock().text(), QStringLiteral("Neu "));
    QCOMPARE(doc->firstBlock().next().text(), anfang);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        QVERIFY2(gesetzt(b), qPrintable(QStringLiteral("Absatz %1 ohne Zeilen").arg(b.blockNumber())));
    const int hoehe = int(doc->documentLayout()->documentSize().height());
    QTRY_COMPARE(feld->verticalScrollBar()->maximum(), hoehe - feld->viewport()->height());
}

void TstStueckweiserSatz::einfuegemarkeWeitUnten()
{
    Testfenster f({m_pfad});
    QTextEdit *feld = oeffne(f);
    QVERIFY(feld);
    RichEdit *e = f->Editor();
    const int ziel = e->textLength() * 9 / 10;
    QVERIFY(!gesetzt(feld->document()->findBlock(ziel)));

    // The caret goes far beyond what is laid out: the window goes on
    // repainting and running its timers while the page is laid out up to it.
    int ticks = 0;
    QTimer uhr;
    connect(&uhr, &QTimer::timeout, [&ticks] { ++ticks; });
    uhr.start(0);
    e->setSelStart(ziel);
    uhr.stop();
    QVERIFY(ticks > 0);
    QCOMPARE(e->selStart(), ziel);
    QVERIFY(feld->viewport()->rect().intersects(feld->cursorRect()));
}

void TstStueckweiserSatz::tasteAnsEnde_data()
{
    QTest::addColumn<QKeyCombination>("taste");
    QTest::addColumn<bool>("auswahl");
    QTest::newRow("Strg+Ende") << QKeyCombination(Qt::ControlModifier, Qt::Key_End) << false;
    QTest::newRow("Strg+Umschalt+Ende") << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_End)
                                        << true;
}

void TstStueckweiserSatz::tasteAnsEnde()
{
    QFETCH(QKeyCombination, taste);
    QFETCH(bool, auswahl);
    Testfenster f({m_pfad});
    QTextEdit *feld = oeffne(f);
    QVERIFY(feld);
    RichEdit *e = f->Editor();

    // The key pressed inside the page puts the caret at the end: the page is
    // laid out in slices while the window repaints and its timers run, and
    // meanwhile the view shows the progress note, not the stale text (its
    // upper part is blank).
    int ticks = 0;
    bool hinweisGesehen = false;
    QTimer uhr;
    connect(&uhr, &QTimer::timeout, [&] {
        ++ticks;
        if (hinweisGesehen || gesetzt(feld->document()->lastBlock()))
            return;
        const QImage bild = feld->viewport()->grab().toImage();
        const QRgb grund = feld->palette().base().color().rgb();
        hinweisGesehen = true;
        for (int y = 0; y < bild.height() / 3 && hinweisGesehen; ++y)
            for (int x = 0; x < bild.width(); ++x)
                if (bild.pixel(x, y) != grund) {
                    hinweisGesehen = false;
                    break;
                }
    });
    uhr.start(0);
    QTest::keyClick(feld, taste.key(), taste.keyboardModifiers());
    uhr.stop();
    QVERIFY(ticks > 0);
    QVERIFY(hinweisGesehen);
    QCOMPARE(e->selStart() + e->selLength(), e->textLength());
    QCOMPARE(e->selStart(), auswahl ? 0 : e->textLength());
    QVERIFY(feld->viewport()->rect().intersects(feld->cursorRect()));
}

void TstStueckweiserSatz::einfuegemarkeNachSchriftwechsel()
{
    Testfenster f({m_pfad});
    QTextEdit *feld = oeffne(f);
    QVERIFY(feld);
    QTextDocument *doc = feld->document();
    QTRY_VERIFY_WITH_TIMEOUT(gesetzt(doc->lastBlock()), 120'000);
    RichEdit *e = f->Editor();
    const int ziel = e->textLength() - 3;
    e->setSelStart(ziel);
    feld->activateWindow();
    feld->setFocus();
    QTRY_VERIFY(feld->hasFocus());
    // A caret blinking every 10 ms: each blink asks for the caret's place.
    const int blinken = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(20);
    const auto zurueck = qScopeGuard([blinken] { QApplication::setCursorFlashTime(blinken); });

    // The font command: the page is laid out anew from the top, in slices.
    f.dialoge->schriftAntworten.append(QFont(QStringLiteral("DejaVu Serif"), 14));
    f->findChild<QAction *>(QStringLiteral("HMSchriftart"))->trigger();
    const QTextBlock caretBlock = doc->findBlock(ziel);
    QVERIFY(!gesetzt(caretBlock));
    QTest::qWait(100);
    QVERIFY(!gesetzt(caretBlock));

    // A key moves the caret once the layout has reached it, the window
    // answering meanwhile.
    Takt takt;
    QTest::keyClick(feld, Qt::Key_Left);
    QVERIFY(takt.ticks > 0);
    QCOMPARE(e->selStart(), ziel - 1);
    QVERIFY(gesetzt(caretBlock));
    QVERIFY(feld->viewport()->rect().intersects(feld->cursorRect()));
}

void TstStueckweiserSatz::klickJenseitsDesGesetzten()
{
    Testfenster f({m_pfad});
    QTextEdit *feld = oeffne(f);
    QVERIFY(feld);
    QTextDocument *doc = feld->document();
    QScrollBar *balken = feld->verticalScrollBar();
    QTRY_VERIFY(balken->maximum() > 50 * feld->viewport()->height());
    balken->setSliderPosition(balken->maximum() * 9 / 10);
    QVERIFY(!gesetzt(doc->findBlock(doc->characterCount() * 8 / 10)));

    // A click where the view shows the progress note: the caret lands where
    // the text is once the layout has reached the view.
    Takt takt;
    QTest::mouseClick(feld->viewport(), Qt::LeftButton, {}, feld->viewport()->rect().center());
    QVERIFY(takt.ticks > 0);
    QVERIFY(feld->textCursor().position() > doc->characterCount() * 8 / 10);
    QVERIFY(feld->viewport()->rect().contains(feld->cursorRect().center()));
}

bool TstStueckweiserSatz::ganzGesetztBei(QTextEdit *feld, double anteil)
{
    QTextDocument *doc = feld->document();
    if (!QTest::qWaitFor([doc] { return gesetzt(doc->lastBlock()); }, 120'000))
        return false;
    QScrollBar *balken = feld->verticalScrollBar();
    if (!QTest::qWaitFor([&] {
            const int hoehe = int(doc->documentLayout()->documentSize().height());
            return balken->maximum() == hoehe - feld->viewport()->height();
        }))
        return false;
    balken->setValue(int(balken->maximum() * anteil));
    feld->activateWindow();
    feld->setFocus();
    return QTest::qWaitFor([feld] { return feld->hasFocus(); });
}

void TstStueckweiserSatz::wechsleSchrift(Testfenster &f)
{
    f.dialoge->schriftAntworten.append(QFont(QStringLiteral("DejaVu Serif"), 14));
    f->findChild<QAction *>(QStringLiteral("HMSchriftart"))->trigger();
}

void TstStueckweiserSatz::klickNachDoppelklickUndSchriftwechsel()
{
    Testfenster f({m_pfad});
    QTextEdit *feld = oeffne(f);
    QVERIFY(feld);
    // The page shows the chosen font already: choosing it again below lays
    // the page out anew from the top with every line where it was.
    wechsleSchrift(f);
    QVERIFY(ganzGesetztBei(feld, 0.9));
    QWidget *flaeche = feld->viewport();
    const QPoint stelle(flaeche->width() / 3, flaeche->height() / 2);
    // A short double-click interval: it ends long before the layout reaches
    // the caret again.
    const int doppelklick = QApplication::doubleClickInterval();
    QApplication::setDoubleClickInterval(50);
    const auto zurueck = qScopeGuard([doppelklick] { QApplication::setDoubleClickInterval(doppelklick); });

    // A double click selects a word far down; the font command right after
    // it lays the page out again from the top, so the caret lies beyond the
    // layout for a while (the view stays on the same text).
    QTest::mouseDClick(flaeche, Qt::LeftButton, {}, stelle);
    QVERIFY(feld->textCursor().hasSelection());
    wechsleSchrift(f);
    const QTextBlock caretBlock = feld->textCursor().block();
    QVERIFY(!gesetzt(caretBlock));
    QTest::qWait(150);
    QVERIFY(!gesetzt(caretBlock));

    // Long after the double click, a click at the same place places the
    // caret: it is no triple click selecting the paragraph.
    QTest::mouseClick(flaeche, Qt::LeftButton, {}, stelle);
    QVERIFY2(!feld->textCursor().hasSelection(), qPrintable(feld->textCursor().selectedText().left(80)));
    QCOMPARE(feld->textCursor().position(), feld->cursorForPosition(stelle).position());

    // A triple click still selects the paragraph.
    const QPoint andere(flaeche->width() / 3, flaeche->height() / 4);
    const QTextBlock absatz = feld->cursorForPosition(andere).block();
    QTest::mouseDClick(flaeche, Qt::LeftButton, {}, andere);
    QTest::mouseClick(flaeche, Qt::LeftButton, {}, andere);
    QCOMPARE(feld->textCursor().selectionStart(), absatz.position());
    QVERIFY(feld->textCursor().selectionEnd() >= absatz.position() + absatz.length() - 1);
}

void TstStueckweiserSatz::ansichtBleibtBeimNeuSetzen_data()
{
    QTest::addColumn<QString>("befehl");
    // Bigger: the same scroll position would show text further up.
    QTest::newRow("Schriftart") << QStringLiteral("HMSchriftart");
    // Wrapped: more lines, the same.
    QTest::newRow("Zeilenumbruch") << QStringLiteral("HMZeilenumbruch");
}

void TstStueckweiserSatz::ansichtBleibtBeimNeuSetzen()
{
    QFETCH(QString, befehl);
    Testfenster f({m_pfad});
    QTextEdit *feld = oeffne(f);
    QVERIFY(feld);
    QVERIFY(ganzGesetztBei(feld, 0.6));
    QTextDocument *doc = feld->document();
    // The text in the middle of the view's top line.
    const QPoint obenMitte(feld->viewport()->width() / 2, 2);
    const int oben = feld->cursorForPosition(obenMitte).position();
    const QString absatz = doc->findBlock(oben).text();

    // The command lays the page out anew from the top.
    if (befehl == QLatin1String("HMSchriftart"))
        wechsleSchrift(f);
    else
        f->findChild<QAction *>(befehl)->trigger();
    QVERIFY(!gesetzt(doc->findBlock(oben)));
    QTRY_VERIFY_WITH_TIMEOUT(gesetzt(doc->lastBlock()), 120'000);

    // The view shows the same text at its top.
    QTextCursor dort(doc);
    dort.setPosition(oben);
    const QRect zeile = feld->cursorRect(dort);
    QVERIFY2(zeile.top() <= 1 && zeile.bottom() >= 0,
             qPrintable(QStringLiteral("Zeile bei y = %1, oben steht: %2")
                            .arg(zeile.top())
                            .arg(feld->cursorForPosition(obenMitte).block().text().left(60))));
    QCOMPARE(feld->cursorForPosition(obenMitte).block().text(), absatz);
}

QTEST_MAIN(TstStueckweiserSatz)
#include "tst_stueckweisersatz.moc"

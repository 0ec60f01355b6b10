// Status values of the editor (line of a position, start of a line, number of
// lines) with and without word wrap, checked against Qt's own layout of every
// displayed line of the document, through edits, undo, width and font
// changes, mode switches and the background count of big documents.

#include "RichEdit.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace {

// Width a plain page wraps its lines at: the viewport less the margins.
constexpr int seitenRand = 4;

// Every displayed line of a plain page, as start positions, by Qt's own text
// layout of each line (the tests use letters and spaces in a fixed-pitch
// font, where the view's wrap and Qt's agree exactly).
QList<int> zeilenanfaengeNurText(const RichEdit &e)
{
    QList<int> anfaenge;
    const QStringList zeilen = e.text().split(u'\n');
    auto *flaeche = qobject_cast<QAbstractScrollArea *>(e.focusTarget());
    const qreal breite = flaeche->viewport()->width() - 2 * seitenRand;
    int pos = 0;
    for (QString zeile : zeilen) {
        anfaenge.append(pos);
        // A line separator is one character of a plain page's line, no
        // break: the page shows it as a return arrow.
        zeile.replace(QChar::LineSeparator, QChar(0x21B5));
        if (e.wordWrap() && !zeile.isEmpty()) {
            QTextLayout layout(zeile, e.editorFont());
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
                l.setLineWidth(breite);
                if (l.textStart() > 0)
                    anfaenge.append(pos + l.textStart());
            }
            layout.endLayout();
        }
        pos += int(zeile.size()) + 1;
    }
    return anfaenge;
}

// Every displayed line of the document, as start positions.
QList<int> zeilenanfaenge(const RichEdit &e)
{
    if (e.isPlainText())
        return zeilenanfaengeNurText(e);
    QList<int> anfaenge;
    e.withDocument([&](const QTextDocument &doc) {
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            if (!e.wordWrap()) {
                anfaenge.append(b.position());
                continue;
            }
            doc.documentLayout()->blockBoundingRect(b);
            const int n = b.layout() ? b.layout()->lineCount() : 0;
            if (n == 0)
                anfaenge.append(b.position());
            for (int i = 0; i < n; ++i)
                anfaenge.append(b.position() + b.layout()->lineAt(i).textStart());
        }
    });
    return anfaenge;
}

QFont festeSchrift()
{
    return QFont(QStringLiteral("DejaVu Sans Mono"), 10);
}

// Whether the text ends in a break, leaving an empty last line.
bool letzteZeileLeer(const RichEdit &e)
{
    return e.textLength() == 0 || e.text().endsWith(u'\n');
}

// Checks lineCount, lineFromChar and lineIndex against the displayed lines.
// The editor answers first: counting the reference lays out every block.
void pruefeZeilen(const RichEdit &e)
{
    const int zeilen = e.lineCount();
    const int letzte = e.lineFromChar(e.textLength());
    QList<int> proben;
    for (int z = 0; z <= zeilen; z += qMax(1, zeilen / 40))
        proben.append(z);
    QList<int> indizes, zurueck;
    for (int z : proben) {
        indizes.append(e.lineIndex(z));
        zurueck.append(indizes.last() < 0 ? -1 : e.lineFromChar(indizes.last()));
    }

    const QList<int> anfaenge = zeilenanfaenge(e);
    const bool letzteLeer = letzteZeileLeer(e);
    QCOMPARE(zeilen, int(anfaenge.size()) - (letzteLeer ? 1 : 0));
    QCOMPARE(letzte, int(anfaenge.size()) - 1);
    for (int i = 0; i < proben.size(); ++i) {
        const int z = proben[i];
        QCOMPARE(indizes[i], z < anfaenge.size() ? anfaenge[z] : -1);
        if (z < anfaenge.size())
            QCOMPARE(zurueck[i], z);
    }
    QCOMPARE(e.lineIndex(int(anfaenge.size())), -1);
}

QString langerText(int zeilen, int laenge)
{
    QString text;
    for (int i = 0; i < zeilen; ++i) {
        const int n = (i * 37) % laenge;
        for (int k = 0; k < n; ++k)
            text += QLatin1Char(k % 6 == 5 ? ' ' : char('a' + (i + k) % 26));
        text += u'\n';
    }
    return text;
}

// The line at the top of the page's view.
int obersteZeile(const RichEdit &e)
{
    auto *ansicht = qobject_cast<QAbstractScrollArea *>(e.focusTarget());
    if (auto *feld = qobject_cast<QTextEdit *>(ansicht))
        return e.lineFromChar(feld->cursorForPosition(QPoint(0, feld->fontMetrics().height() / 2)).position());
    return ansicht->verticalScrollBar()->value();
}

// Scrolls the page's view so that line zeile is at the top.
void zeigeOben(RichEdit &e, int zeile)
{
    auto *ansicht = qobject_cast<QAbstractScrollArea *>(e.focusTarget());
    QScrollBar *balken = ansicht->verticalScrollBar();
    if (auto *feld = qobject_cast<QTextEdit *>(ansicht)) {
        const QTextCursor c(feld->document()->findBlockByNumber(zeile));
        balken->setValue(balken->value() + feld->cursorRect(c).top());
    } else {
        balken->setValue(zeile);
    }
}

} // namespace

class TstRichEdit : public QObject
{
    Q_OBJECT

private slots:
    void zeilenNachAenderungen_data();
    void zeilenNachAenderungen();
    void breiteUndSchriftZaehlenNeu();
    void modusWechselBehaeltTextUndZustand();
    void artwechselBehaeltAnsichtUndVerlauf_data();
    void artwechselBehaeltAnsichtUndVerlauf();
    void grossesDokumentZaehltImHintergrund_data();
    void grossesDokumentZaehltImHintergrund();
    void fuellenInStueckenWieAufEinmal_data();
    void fuellenInStueckenWieAufEinmal();
};

void TstRichEdit::zeilenNachAenderungen_data()
{
    QTest::addColumn<bool>("plain");
    QTest::addColumn<bool>("umbruch");
    QTest::addRow("plain, Umbruch") << true << true;
    QTest::addRow("plain, ohne Umbruch") << true << false;
    QTest::addRow("rich, Umbruch") << false << true;
    QTest::addRow("rich, ohne Umbruch") << false << false;
}

// Typing, Enter, a pasted block of lines, deleting across lines and undo: the
// status values follow every step.
void TstRichEdit::zeilenNachAenderungen()
{
    QFETCH(bool, plain);
    QFETCH(bool, umbruch);
    RichEdit e;
    e.setEditorFont(festeSchrift());
    e.resize(300, 200);
    e.setPlainText(plain);
    e.setWordWrap(umbruch);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    e.setText(langerText(60, 200));
    pruefeZeilen(e);

    e.setSelStart(e.lineIndex(10));
    QTest::keyClicks(e.focusTarget(), QStringLiteral("wort wort wort wort wort wort wort wort wort"));
    pruefeZeilen(e);
    QTest::keyClick(e.focusTarget(), Qt::Key_Return);
    pruefeZeilen(e);

    e.setSelStart(e.lineIndex(3));
    e.replaceSelection(langerText(8, 150));
    pruefeZeilen(e);

    e.select(e.lineIndex(2) + 1, e.lineIndex(20) - e.lineIndex(2));
    e.deleteForward();
    pruefeZeilen(e);

    e.undo();
    pruefeZeilen(e);
    e.undo();
    pruefeZeilen(e);
    QVERIFY(e.isModified());
}

// A narrower editor and a bigger font wrap the lines anew.
void TstRichEdit::breiteUndSchriftZaehlenNeu()
{
    RichEdit e;
    e.setEditorFont(festeSchrift());
    e.resize(500, 200);
    e.setPlainText(true);
    e.setWordWrap(true);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    e.setText(langerText(80, 300));
    const int breit = e.lineCount();
    pruefeZeilen(e);

    e.resize(200, 200);
    QCoreApplication::processEvents();
    pruefeZeilen(e);
    QVERIFY(e.lineCount() > breit);

    QFont gross = e.editorFont();
    gross.setPointSize(gross.pointSize() * 2);
    const int vorher = e.lineCount();
    e.setEditorFont(gross);
    QCoreApplication::processEvents();
    pruefeZeilen(e);
    QVERIFY(e.lineCount() > vorher);

    e.setWordWrap(false);
    QCOMPARE(e.lineCount(), 80);
}

void TstRichEdit::modusWechselBehaeltTextUndZustand()
{
    RichEdit e;
    e.setEditorFont(festeSchrift());
    e.resize(300, 200);
    e.setWordWrap(true);
    const QString text = QStringLiteral("Erste Zeile mit\u00a0Leerzeichen\nzweite\u2028Zeile\n") + langerText(5, 120);
    e.setText(text);
    e.setModified(true);
    e.setPlainText(true);
    // A plain page holds the line break inside a paragraph as a line end.
    const QString klar = QString(text).replace(QChar(0x2028), u'\n');
    QCOMPARE(e.text(), klar);
    QVERIFY(e.isModified());
    QVERIFY(e.wordWrap());
    pruefeZeilen(e);
    e.setPlainText(false);
    QCOMPARE(e.text(), klar);
    pruefeZeilen(e);
}

void TstRichEdit::artwechselBehaeltAnsichtUndVerlauf_data()
{
    QTest::addColumn<bool>("vonSchlicht");
    QTest::addRow("formatiert wird schlicht") << false;
    QTest::addRow("schlicht wird formatiert") << true;
}

// A page that changes its kind goes on as it was: the same selection, the
// same line at the view's top, the modified flag, and an undo history that
// undoes the edits made before, up to the state it was in (a step undone
// before the change stays undone).
void TstRichEdit::artwechselBehaeltAnsichtUndVerlauf()
{
    QFETCH(bool, vonSchlicht);
    RichEdit e;
    e.setPlainText(vonSchlicht);
    e.setEditorFont(festeSchrift());
    e.resize(400, 200);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    const QString text = langerText(300, 60);
    e.setText(text);
    e.select(e.lineIndex(10), 0);
    e.replaceSelection(QStringLiteral("eins "));
    e.select(e.lineIndex(20), 0);
    e.replaceSelection(QStringLiteral("zwei "));
    e.undo();
    const QString nachEins = e.text();
    const int anfang = e.lineIndex(150) + 3;
    e.select(anfang, 12);
    zeigeOben(e, 145);
    QCOMPARE(obersteZeile(e), 145);

    e.setPlainText(!vonSchlicht);
    QCOMPARE(e.text(), nachEins);
    QCOMPARE(e.selStart(), anfang);
    QCOMPARE(e.selLength(), 12);
    QCOMPARE(obersteZeile(e), 145);
    QVERIFY(e.isModified());
    QVERIFY(e.isUndoAvailable());
    e.undo();
    QCOMPARE(e.text(), text);
    QVERIFY(!e.isUndoAvailable());
}

// A page over the size counted at once: the status values are exact once the
// background count has run, and the editor says so by a caret notification.
void TstRichEdit::grossesDokumentZaehltImHintergrund_data()
{
    QTest::addColumn<bool>("plain");
    QTest::addRow("plain") << true;
    QTest::addRow("rich") << false;
}

void TstRichEdit::grossesDokumentZaehltImHintergrund()
{
    QFETCH(bool, plain);
    RichEdit e;
    e.setEditorFont(festeSchrift());
    e.resize(400, 200);
    e.setPlainText(plain);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    e.setText(langerText(20000, 200));
    QVERIFY(e.textLength() > 1'000'000);
    QCOMPARE(e.lineCount(), 20000);

    QSignalSpy gezaehlt(&e, &RichEdit::caretMoved);
    e.setWordWrap(true);
    QVERIFY(gezaehlt.wait(60000));
    pruefeZeilen(e);

    // Typing at the end while counted: exact without another pass.
    e.setSelStart(e.textLength());
    QTest::keyClicks(e.focusTarget(), QStringLiteral("ende ende"));
    QTest::keyClick(e.focusTarget(), Qt::Key_Return);
    QCOMPARE(e.lineFromChar(e.selStart()), e.lineCount());
    pruefeZeilen(e);
}

void TstRichEdit::fuellenInStueckenWieAufEinmal_data()
{
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QString>("text");
    const QString besondere = QStringLiteral("Leer\u00a0zeichen, Zeilen\u2028trenner, Absatz\u2029trenner, Tab\t\n\n");
    QTest::addRow("Zeilen, plain") << true << (besondere + langerText(20000, 120) + besondere);
    QTest::addRow("Zeilen, rich") << false << (besondere + langerText(20000, 120));
    // The piece boundary falls inside the long line: the line goes in whole.
    QTest::addRow("eine lange Zeile") << true << (langerText(300, 120) + QString(1'100'000, u'a') + u'\n' + besondere);
    QTest::addRow("klein, ein Schritt") << true << besondere;
}

// Filling a big text piece by piece gives the same page as filling it at once:
// the same blocks, not modified, nothing to undo, the caret at the start, and
// progress reported up to the whole text.
void TstRichEdit::fuellenInStueckenWieAufEinmal()
{
    QFETCH(bool, plain);
    QFETCH(QString, text);
    RichEdit aufEinmal;
    aufEinmal.setPlainText(plain);
    aufEinmal.setText(text);
    RichEdit stueckweise;
    stueckweise.setPlainText(plain);
    stueckweise.setText(QStringLiteral("alter Inhalt"));
    stueckweise.replaceSelection(QStringLiteral("getippt"));
    QList<qint64> fortschritt;
    stueckweise.setText(text, [&](qint64 erledigt, qint64 gesamt) {
        QCOMPARE(gesamt, text.size());
        fortschritt.append(erledigt);
    });
    QCOMPARE(stueckweise.text(), aufEinmal.text());
    QCOMPARE(stueckweise.lineCount(), aufEinmal.lineCount());
    QVERIFY(!stueckweise.isModified());
    QVERIFY(!stueckweise.isUndoAvailable());
    QCOMPARE(stueckweise.selStart(), 0);
    QVERIFY(!fortschritt.isEmpty());
    QVERIFY(std::is_sorted(fortschritt.begin(), fortschritt.end()));
    QCOMPARE(fortschritt.last(), text.size());

    // Typing afterwards is one undo step back to the loaded text.
    stueckweise.setSelStart(stueckweise.textLength());
    stueckweise.replaceSelection(QStringLiteral("neu"));
    QVERIFY(stueckweise.isModified());
    stueckweise.undo();
    QCOMPARE(stueckweise.text(), aufEinmal.text());
}

QTEST_MAIN(TstRichEdit)
#include "tst_richedit.moc"

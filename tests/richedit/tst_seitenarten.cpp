// Both kinds of page behave the same: every editing operation the commands
// use (delete, find, replace all, undo groups, font change, selection) runs
// on a plain page and on a rich page, and each must give the same result.
// Also: what a rich page shows after a font change, and the accessible text
// of a rich page with a table.

#include "RichEdit.h"
#include "RtfReader.h"
#include "Testfenster.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// A page of the given kind holding text, shown so the widgets behave as on screen.
struct Seite {
    RichEdit e;
    Seite(bool nurText, const QString &text)
    {
        e.setPlainText(nurText);
        e.resize(400, 300);
        e.show();
        e.setText(text);
    }
};

void beideArten()
{
    QTest::addColumn<bool>("nurText");
}

// Adds one row per kind of page; each row's data follow through add().
template <typename... Werte>
void zeile(const char *name, Werte... werte)
{
    for (const bool nurText : {true, false})
        ((QTest::addRow("%s, %s", nurText ? "Textseite" : "RTF-Seite", name) << nurText) << ... << werte);
}

const QString ePlusAkzent = QStringLiteral("e\u0301");
const QString lachen = QString::fromUcs4(U"\U0001F600");
const QString familie = QString::fromUcs4(U"\U0001F469\u200D\U0001F469\u200D\U0001F467");
const QString flagge = QString::fromUcs4(U"\U0001F1E9\U0001F1EA");
const QString daumenHautton = QString::fromUcs4(U"\U0001F44D\U0001F3FD");

// Weight and slant of the font file a raw font was loaded from, read from
// the file's own OS/2 table (what the font system reports for a font is the
// request, not what it found).
struct Schnitt {
    bool fett = false;
    bool kursiv = false;
};

Schnitt schnittVon(const QRawFont &font)
{
    const QByteArray os2 = font.fontTable("OS/2");
    if (os2.size() < 64)
        return {};
    const auto wort = [&os2](int i) { return (quint8(os2[i]) << 8) | quint8(os2[i + 1]); };
    const int gewicht = wort(4);
    const int auswahl = wort(62);
    return {gewicht >= 600, (auswahl & 0x1) != 0 || (auswahl & 0x200) != 0};
}

} // namespace

class TstSeitenarten : public QObject
{
    Q_OBJECT

private slots:
    void loeschen_data();
    void loeschen();
    void loeschenPerMenueUndTaste_data();
    void loeschenPerMenueUndTaste();
    void suchen_data();
    void suchen();
    void alleErsetzen_data();
    void alleErsetzen();
    void bearbeitungsgruppeIstEinSchritt_data();
    void bearbeitungsgruppeIstEinSchritt();
    void auswahl_data();
    void auswahl();
    void schriftwechsel_data();
    void schriftwechsel();
    void rtfLaeufeBehaltenIhrAussehenNachSchriftwechsel_data();
    void rtfLaeufeBehaltenIhrAussehenNachSchriftwechsel();
    void zugaenglicherTextOhneTabellenmarken();
};

void TstSeitenarten::loeschen_data()
{
    beideArten();
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anfang");
    QTest::addColumn<int>("laenge");
    QTest::addColumn<QString>("danach");
    zeile("Buchstabe", QStringLiteral("abc"), 1, 0, QStringLiteral("ac"));
    zeile("e mit Akzent", "a" + ePlusAkzent + "b", 1, 0, QStringLiteral("ab"));
    zeile("Akzent vorn", ePlusAkzent + "b", 0, 0, QStringLiteral("b"));
    zeile("Ersatzpaar", "a" + lachen + "b", 1, 0, QStringLiteral("ab"));
    zeile("Emoji-Folge", "a" + familie + "b", 1, 0, QStringLiteral("ab"));
    zeile("Flagge", "a" + flagge + "b", 1, 0, QStringLiteral("ab"));
    zeile("Hautton", "a" + daumenHautton + "b", 1, 0, QStringLiteral("ab"));
    zeile("Zeilenumbruch", QStringLiteral("a\nb"), 1, 0, QStringLiteral("ab"));
    zeile("am Ende nichts", QStringLiteral("ab"), 2, 0, QStringLiteral("ab"));
    zeile("Auswahl", "a" + ePlusAkzent + "bc", 1, 3, QStringLiteral("ac"));
}

void TstSeitenarten::loeschen()
{
    QFETCH(bool, nurText);
    QFETCH(QString, text);
    QFETCH(int, anfang);
    QFETCH(int, laenge);
    QFETCH(QString, danach);
    Seite s(nurText, text);
    s.e.select(anfang, laenge);
    s.e.deleteForward();
    QCOMPARE(s.e.text(), danach);
    QCOMPARE(s.e.selStart(), anfang);
    QCOMPARE(s.e.selLength(), 0);
    if (danach != text) {
        s.e.undo();
        QCOMPARE(s.e.text(), text);
    }
}

// "Löschen" from the menu and the Del key on the window remove a whole
// character on both kinds of page.
void TstSeitenarten::loeschenPerMenueUndTaste_data()
{
    beideArten();
    QTest::addColumn<bool>("perTaste");
    zeile("Menü", false);
    zeile("Entf-Taste", true);
}

void TstSeitenarten::loeschenPerMenueUndTaste()
{
    QFETCH(bool, nurText);
    QFETCH(bool, perTaste);
    Testfenster f;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f.fenster.get()));
    RichEdit *e = f->Editor();
    e->setPlainText(nurText);
    e->setText("x" + ePlusAkzent + "y" + familie + "z");
    e->focusTarget()->setFocus();
    for (const int caret : {1, 2}) {
        e->setSelStart(caret);
        if (perTaste)
            QTest::keyClick(e->focusTarget(), Qt::Key_Delete);
        else
            f->findChild<QAction *>("HMLoeschen")->trigger();
    }
    QCOMPARE(e->text(), QStringLiteral("xyz"));
}

void TstSeitenarten::suchen_data()
{
    beideArten();
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("such");
    QTest::addColumn<int>("ab");
    QTest::addColumn<bool>("ganzesWort");
    QTest::addColumn<bool>("grossKlein");
    QTest::addColumn<int>("treffer");
    zeile("einfach", QStringLiteral("ab ab ab"), QStringLiteral("ab"), 1, false, false, 3);
    zeile("Umlaut ohne Groß/klein", QStringLiteral("Zeile\nÄRGER"), QStringLiteral("ärger"), 0, false, false, 6);
    zeile("mit Groß/klein", QStringLiteral("Haus haus"), QStringLiteral("haus"), 0, false, true, 5);
    zeile("ganzes Wort", QStringLiteral("Hausboot Haus"), QStringLiteral("Haus"), 0, true, false, 9);
    zeile("über Zeilen nie", QStringLiteral("a\nb"), QStringLiteral("a\nb"), 0, false, false, -1);
    zeile("nach dem Ende", QStringLiteral("abc"), QStringLiteral("c"), 3, false, false, -1);
}

void TstSeitenarten::suchen()
{
    QFETCH(bool, nurText);
    QFETCH(QString, text);
    QFETCH(QString, such);
    QFETCH(int, ab);
    QFETCH(bool, ganzesWort);
    QFETCH(bool, grossKlein);
    QFETCH(int, treffer);
    Seite s(nurText, text);
    QCOMPARE(s.e.find(such, ab, s.e.textLength(), SuchOptionen{ganzesWort, grossKlein}), treffer);
}

void TstSeitenarten::alleErsetzen_data()
{
    beideArten();
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("such");
    QTest::addColumn<QString>("ersatz");
    QTest::addColumn<QString>("danach");
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<int>("ende");
    zeile("a wird aa", QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa"), QStringLiteral("aaaaaa"), 3, 6);
    zeile("ohne Groß/klein", QStringLiteral("Hallo Welt\nHALLO"), QStringLiteral("hallo"), QStringLiteral("hallo"),
          QStringLiteral("hallo Welt\nhallo"), 2, 16);
    zeile("kein Treffer", QStringLiteral("abc"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("abc"), 0, -1);
}

void TstSeitenarten::alleErsetzen()
{
    QFETCH(bool, nurText);
    QFETCH(QString, text);
    QFETCH(QString, such);
    QFETCH(QString, ersatz);
    QFETCH(QString, danach);
    QFETCH(int, anzahl);
    QFETCH(int, ende);
    Seite s(nurText, text);
    const ErsetzenErgebnis r = s.e.replaceAll(such, ersatz, {});
    QCOMPARE(s.e.text(), danach);
    QCOMPARE(r.anzahl, anzahl);
    QCOMPARE(r.ende, ende);
    if (anzahl > 0) {
        s.e.undo();   // one step
        QCOMPARE(s.e.text(), text);
    }
}

void TstSeitenarten::bearbeitungsgruppeIstEinSchritt_data()
{
    beideArten();
    zeile("Gruppe");
}

void TstSeitenarten::bearbeitungsgruppeIstEinSchritt()
{
    QFETCH(bool, nurText);
    Seite s(nurText, QStringLiteral("eins zwei"));
    s.e.setSelStart(4);
    s.e.replaceSelection(QStringLiteral(","));
    s.e.beginEditGroup();
    s.e.select(0, 4);
    s.e.replaceSelection(QStringLiteral("drei"));
    s.e.beginEditGroup();   // nested groups belong to the outer one
    s.e.setSelStart(s.e.textLength());
    s.e.replaceSelection(QStringLiteral("!"));
    s.e.endEditGroup();
    s.e.setSelStart(0);
    s.e.deleteForward();
    s.e.endEditGroup();
    QCOMPARE(s.e.text(), QStringLiteral("rei, zwei!"));
    s.e.undo();
    QCOMPARE(s.e.text(), QStringLiteral("eins, zwei"));
    s.e.undo();
    QCOMPARE(s.e.text(), QStringLiteral("eins zwei"));
}

void TstSeitenarten::auswahl_data()
{
    beideArten();
    QTest::addColumn<int>("anfang");
    QTest::addColumn<int>("laenge");
    QTest::addColumn<int>("istAnfang");
    QTest::addColumn<QString>("text");
    zeile("über den Umbruch", 2, 5, 2, QStringLiteral("ne\nzw"));
    zeile("über das Ende", 5, 100, 5, QStringLiteral("zwei"));
    zeile("vor dem Anfang", -3, 2, 0, QStringLiteral("ei"));
    zeile("leer", 3, 0, 3, QString());
}

void TstSeitenarten::auswahl()
{
    QFETCH(bool, nurText);
    QFETCH(int, anfang);
    QFETCH(int, laenge);
    QFETCH(int, istAnfang);
    QFETCH(QString, text);
    Seite s(nurText, QStringLiteral("eine\nzwei"));
    s.e.select(anfang, laenge);
    QCOMPARE(s.e.selStart(), istAnfang);
    QCOMPARE(s.e.selLength(), int(text.size()));
    QCOMPARE(s.e.selText(), text);
    QCOMPARE(s.e.textRange(istAnfang, int(text.size())), text);
    s.e.selectAll();
    QCOMPARE(s.e.selText(), QStringLiteral("eine\nzwei"));
}

void TstSeitenarten::schriftwechsel_data()
{
    beideArten();
    zeile("Schrift");
}

void TstSeitenarten::schriftwechsel()
{
    QFETCH(bool, nurText);
    Seite s(nurText, QStringLiteral("Text\nmehr"));
    s.e.select(1, 2);
    QFont schrift(QStringLiteral("DejaVu Serif"), 14);
    schrift.setBold(true);
    s.e.setEditorFont(schrift);
    QCOMPARE(s.e.editorFont(), schrift);
    QCOMPARE(s.e.text(), QStringLiteral("Text\nmehr"));
    QVERIFY(!s.e.isModified());
    QVERIFY(!s.e.isUndoAvailable());
    QCOMPARE(s.e.selStart(), 1);
    QCOMPARE(s.e.selLength(), 2);
    // What the page shows in its own font: the face and size chosen.
    const QFont gezeigt = s.e.focusTarget()->font();
    QCOMPARE(QFontInfo(gezeigt).family(), QFontInfo(schrift).family());
    QCOMPARE(gezeigt.pointSizeF(), 14.0);
}

// Runs of an RTF page keep their own weight, slant, underline and colour on
// screen whatever style the chosen font has, also after a second change; the
// chosen face shows where a run has none of its own. The document itself
// keeps its formats, so the file written stays as it was.
void TstSeitenarten::rtfLaeufeBehaltenIhrAussehenNachSchriftwechsel_data()
{
    QTest::addColumn<QString>("stil");
    for (const char *stil : {"Book", "Oblique", "Bold", "Bold Oblique"})
        QTest::addRow("%s", stil) << QString::fromLatin1(stil);
}

void TstSeitenarten::rtfLaeufeBehaltenIhrAussehenNachSchriftwechsel()
{
    QFETCH(QString, stil);
    const QString familie = QStringLiteral("DejaVu Sans");
    if (!QFontDatabase::styles(familie).contains(stil))
        QSKIP("font style not installed");
    auto *doc = new QTextDocument;
    readRtf("{\\rtf1\\ansi{\\colortbl;\\red200\\green0\\blue0;}"
            "normal {\\b fett} {\\i kursiv} {\\ul unter} {\\cf1 rot}\\par}",
            *doc);
    RichEdit e;
    e.resize(400, 300);
    e.show();
    e.takeDocument(doc);

    // The chosen font as the font dialog gives it: face, style name, size.
    const QFont gewaehlt = QFontDatabase::font(familie, stil, 16);
    // Twice: a later change must not undo what the first one kept.
    e.setEditorFont(QFontDatabase::font(familie, QStringLiteral("Book"), 11));
    e.setEditorFont(gewaehlt);

    struct Lauf {
        bool fett, kursiv, unter;
        QColor farbe;
    };
    const bool stilFett = gewaehlt.weight() >= QFont::Bold;
    const bool stilKursiv = gewaehlt.italic();
    const QHash<QString, Lauf> erwartet = {
        {QStringLiteral("normal"), {stilFett, stilKursiv, false, {}}},
        {QStringLiteral("fett"), {true, stilKursiv, false, {}}},
        {QStringLiteral("kursiv"), {stilFett, true, false, {}}},
        {QStringLiteral("unter"), {stilFett, stilKursiv, true, {}}},
        {QStringLiteral("rot"), {stilFett, stilKursiv, false, QColor(200, 0, 0)}},
    };
    int geprueft = 0;
    e.withDocument([&](const QTextDocument &d) {
        for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QString text = it.fragment().text().trimmed();
                if (!erwartet.contains(text))
                    continue;
                const Lauf soll = erwartet.value(text);
                const QTextCharFormat format = it.fragment().charFormat();
                // The face the layout draws the run with, as the font system
                // matched it: its file's own weight and slant.
                const QRawFont gezeigt = QRawFont::fromFont(format.font());
                QCOMPARE(gezeigt.familyName(), familie);
                // The size the file gives every run stays: a display setting
                // never changes the document's own formatting.
                QCOMPARE(qRound(format.font().pointSizeF()), 12);
                const Schnitt schnitt = schnittVon(gezeigt);
                QVERIFY2(schnitt.fett == soll.fett, qPrintable(text));
                QVERIFY2(schnitt.kursiv == soll.kursiv, qPrintable(text));
                QCOMPARE(format.font().underline(), soll.unter);
                if (soll.farbe.isValid())
                    QCOMPARE(format.foreground().color(), soll.farbe);
                ++geprueft;
            }
        }
    });
    QCOMPARE(geprueft, 5);
}

// A screen reader reads the text of a rich page as plain text: the marks the
// document keeps for a table's frame are not part of it.
void TstSeitenarten::zugaenglicherTextOhneTabellenmarken()
{
    auto *doc = new QTextDocument;
    readRtf("{\\rtf1\\ansi Vorher\\par"
            "\\trowd\\cellx2000\\cellx4000\\intbl A1\\cell B1\\cell\\row"
            "\\pard Nachher\\par}",
            *doc);
    RichEdit e;
    e.setBeschriftung(QStringLiteral("tabelle.rtf"));
    e.resize(400, 300);
    e.show();
    e.takeDocument(doc);
    QAccessibleInterface *zugang = QAccessible::queryAccessibleInterface(e.focusTarget());
    QVERIFY(zugang);
    QAccessibleTextInterface *text = zugang->textInterface();
    QVERIFY(text);
    const QString gelesen = text->text(0, text->characterCount());
    QVERIFY2(gelesen.contains(QStringLiteral("A1")) && gelesen.contains(QStringLiteral("Nachher")), qPrintable(gelesen));
    for (const QChar marke : {QChar(0xFDD0), QChar(0xFDD1)})
        QVERIFY2(!gelesen.contains(marke), qPrintable(gelesen.toUtf8().toHex()));
    QVERIFY(!zugang->text(QAccessible::Value).contains(QChar(0xFDD0)));
    // Pieces read by position contain no marks either.
    for (int i = 0; i < text->characterCount(); ++i) {
        int anfang = 0, ende = 0;
        const QString zeichen = text->textAtOffset(i, QAccessible::CharBoundary, &anfang, &ende);
        QVERIFY(!zeichen.contains(QChar(0xFDD0)) && !zeichen.contains(QChar(0xFDD1)));
    }
}

QTEST_MAIN(TstSeitenarten)
#include "tst_seitenarten.moc"

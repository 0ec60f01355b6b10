// Both kinds of page behave the same: every editing operation the commands
// use (delete, find, replace all, undo groups, font change, selection) runs
// on a plain page and on a rich page, and each must give the same result.
// Also: what a rich page shows after a font change, and the accessible text
// of a rich page with a table.

#include "GezeigteSchrift.h"
#include "RichEdit.h"
#include "RtfReader.h"
#include "RtfSeite.h"
#include "THauptfenster.h"
#include "Testfenster.h"
#include "Testhilfen.h"
#include "Voraussetzung.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTimer>

#include <functional>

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
    void rtfLaeufeZeigenGewaehlteSchrift_data();
    void rtfLaeufeZeigenGewaehlteSchrift();
    void schriftartBefehlZeigtUndSpeichertRtfLaeufe();
    void tasteNachSchriftwechselAendertNurIhrenAbsatz();
    void rueckschrittLoeschtGanzesZeichen_data();
    void rueckschrittLoeschtGanzesZeichen();
    void rueckschrittAufRtfSeiteBleibtSonstWieGewohnt();
    void loeschenNebenTabelle_data();
    void loeschenNebenTabelle();
    void getipptNimmtFormatDesNachbarn_data();
    void getipptNimmtFormatDesNachbarn();
    void zugaenglichBearbeitbar();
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

// The fixture for the font change: runs with their own weight, slant,
// underline, colour, size and face, as an RTF file gives them.
const QByteArray laeufeRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}{\\f1\\froman DejaVu Serif;}}"
    "{\\colortbl;\\red200\\green0\\blue0;}"
    "\\f0\\fs24 normal {\\b fett} {\\i kursiv} {\\ul unter} {\\cf1 rot} {\\fs40 gross} {\\f1 serif}\\par}";

// The run's own format in the document: what a file written from it holds.
QTextCharFormat eigenesFormat(const RichEdit &e, const QString &wort)
{
    QTextCharFormat format;
    e.withDocument([&](const QTextDocument &d) {
        for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().text().contains(wort)) {
                    format = it.fragment().charFormat();
                    return;
                }
    });
    return format;
}

struct Lauf {
    const char *wort;
    bool fett, kursiv, unter;
    QColor farbe;
    int eigeneGroesse;
    const char *eigeneFamilie;
};

// Every run of laeufeRtf: what it has of its own.
const Lauf laeufe[] = {
    {"normal", false, false, false, {}, 12, "DejaVu Sans"},
    {"fett", true, false, false, {}, 12, "DejaVu Sans"},
    {"kursiv", false, true, false, {}, 12, "DejaVu Sans"},
    {"unter", false, false, true, {}, 12, "DejaVu Sans"},
    {"rot", false, false, false, QColor(200, 0, 0), 12, "DejaVu Sans"},
    {"gross", false, false, false, {}, 20, "DejaVu Sans"},
    {"serif", false, false, false, {}, 12, "DejaVu Serif"},
};

// Checks that every run shows gewaehlt's face and size with its own weight,
// slant, underline and colour (the chosen style where it has none), and that
// the document still holds each run's own face and size.
void pruefeLaeufe(const RichEdit &e, const QFont &gewaehlt)
{
    const QRawFont soll = QRawFont::fromFont(gewaehlt);
    const bool stilFett = gewaehlt.weight() >= QFont::Bold;
    const bool stilKursiv = gewaehlt.italic();
    for (const Lauf &lauf : laeufe) {
        const QString wort = QString::fromLatin1(lauf.wort);
        const Anzeige a = zeigtLauf(e, wort);
        QVERIFY2(!a.familie.isEmpty(), lauf.wort);
        QVERIFY2(a.familie == soll.familyName(), qPrintable(wort + ": " + a.familie));
        QVERIFY2(qAbs(a.pixel - soll.pixelSize()) < 0.5, qPrintable(wort + ": " + QString::number(a.pixel)));
        QVERIFY2(a.schnitt.fett == (lauf.fett || stilFett), lauf.wort);
        QVERIFY2(a.schnitt.kursiv == (lauf.kursiv || stilKursiv), lauf.wort);
        QVERIFY2(a.unter == lauf.unter, lauf.wort);
        if (lauf.farbe.isValid())
            QCOMPARE(a.farbe, lauf.farbe);
        // Only the display changed: the document keeps the run's own font.
        const QTextCharFormat eigen = eigenesFormat(e, wort);
        QCOMPARE(qRound(eigen.fontPointSize()), lauf.eigeneGroesse);
        QCOMPARE(eigen.fontFamilies().toStringList().value(0), QString::fromLatin1(lauf.eigeneFamilie));
    }
}

// Runs of an RTF page show the chosen face and size after a font change,
// also runs with a size or face of their own, and keep their own weight,
// slant, underline and colour whatever style the chosen font has, also after
// a second change. The document keeps its formats.
void TstSeitenarten::rtfLaeufeZeigenGewaehlteSchrift_data()
{
    QTest::addColumn<QString>("familie");
    QTest::addColumn<QString>("stil");
    for (const char *stil : {"Book", "Oblique", "Bold", "Bold Oblique"})
        QTest::addRow("%s", stil) << QStringLiteral("DejaVu Sans Mono") << QString::fromLatin1(stil);
    // Faces whose slanted style is called italic, and one of the page's own.
    QTest::addRow("Serif Italic") << QStringLiteral("DejaVu Serif") << QStringLiteral("Italic");
    QTest::addRow("Serif Bold Italic") << QStringLiteral("DejaVu Serif") << QStringLiteral("Bold Italic");
    QTest::addRow("Sans Oblique") << QStringLiteral("DejaVu Sans") << QStringLiteral("Oblique");
}

void TstSeitenarten::rtfLaeufeZeigenGewaehlteSchrift()
{
    QFETCH(QString, familie);
    QFETCH(QString, stil);
    PAGOLIN_BRAUCHT(QFontDatabase::styles(familie).contains(stil),
                    "der Schriftschnitt fehlt (Debian-Paket fonts-dejavu-core)");
    RichEdit e;
    zeigeRtfSeite(e, laeufeRtf, 600, 300);

    // Loaded, the runs show their own fonts.
    QCOMPARE(zeigtLauf(e, QStringLiteral("serif")).familie, QStringLiteral("DejaVu Serif"));
    QVERIFY(zeigtLauf(e, QStringLiteral("gross")).pixel > zeigtLauf(e, QStringLiteral("normal")).pixel);

    // Twice: a later change must not undo what the first one kept.
    e.setEditorFont(QFontDatabase::font(QStringLiteral("DejaVu Serif"), QStringLiteral("Book"), 9));
    const QFont gewaehlt = QFontDatabase::font(familie, stil, 16);
    e.setEditorFont(gewaehlt);
    pruefeLaeufe(e, gewaehlt);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!e.isModified());
    QVERIFY(!e.isUndoAvailable());

    // Text typed into a run takes the run's own format and shows the chosen font.
    const int stelle = e.text().indexOf(QStringLiteral("gross")) + 2;
    e.setSelStart(stelle);
    e.focusTarget()->setFocus();
    QTest::keyClicks(e.focusTarget(), "X");
    QCOMPARE(e.textRange(stelle - 2, 6), QStringLiteral("grXoss"));
    QCOMPARE(zeigtLauf(e, QStringLiteral("grXoss")).pixel, QRawFont::fromFont(gewaehlt).pixelSize());
    QCOMPARE(qRound(eigenesFormat(e, QStringLiteral("grXoss")).fontPointSize()), 20);

    // Undone, laid out anew for word wrap, and beside a pasted paragraph
    // with a font of its own, the runs still show the chosen font.
    e.undo();
    e.setWordWrap(true);
    pruefeLaeufe(e, gewaehlt);
    auto *ablage = new QMimeData;
    ablage->setHtml(QStringLiteral("<p style=\"font-family:'DejaVu Serif'; font-size:30pt\">eingefuegt</p>"));
    QGuiApplication::clipboard()->setMimeData(ablage);
    e.setSelStart(e.textLength());
    e.paste();
    QVERIFY(e.text().contains(QStringLiteral("eingefuegt")));
    QCOMPARE(qRound(eigenesFormat(e, QStringLiteral("eingefuegt")).fontPointSize()), 30);
    const Anzeige eingefuegt = zeigtLauf(e, QStringLiteral("eingefuegt"));
    QCOMPARE(eingefuegt.familie, QRawFont::fromFont(gewaehlt).familyName());
    QCOMPARE(eingefuegt.pixel, QRawFont::fromFont(gewaehlt).pixelSize());
}

// The font command through the menu and Qt's own font dialog on an RTF page
// opened from a file: the runs show the chosen face and size, and saving
// writes the very bytes the file got before the change (its runs' fonts).
void TstSeitenarten::schriftartBefehlZeigtUndSpeichertRtfLaeufe()
{
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("laeufe.rtf"));
    {
        QFile datei(pfad);
        QVERIFY(datei.open(QIODevice::WriteOnly));
        datei.write(laeufeRtf);
    }
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                  + "/Tarvek/Pagolin1.reg");
    THauptfenster f(QStringList{pfad});
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    RichEdit *e = f.Editor();
    QCOMPARE(e->text().left(6), QStringLiteral("normal"));
    auto *speichern = f.findChild<QAction *>(QStringLiteral("HMSpeichern"));
    speichern->trigger();
    const QByteArray vorher = dateiInhalt(pfad);
    QVERIFY(vorher.contains("\\fs40") && vorher.contains("DejaVu Serif"));

    for (const char *stil : {"Bold", "Book"}) {
        const QFont gewaehlt = QFontDatabase::font(QStringLiteral("DejaVu Sans Mono"), QString::fromLatin1(stil), 15);
        beantworteModal([&](QWidget *dialog) {
            auto *schrift = qobject_cast<QFontDialog *>(dialog);
            QVERIFY(schrift);
            schrift->setCurrentFont(gewaehlt);
            QTest::keyClick(schrift, Qt::Key_Return);
        });
        f.findChild<QAction *>(QStringLiteral("HMSchriftart"))->trigger();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(e->editorFont().family(), QStringLiteral("DejaVu Sans Mono"));
        pruefeLaeufe(*e, gewaehlt);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(!e->isModified());
    speichern->trigger();
    QCOMPARE(dateiInhalt(pfad), vorher);
}

// After a font change on an RTF page the first key pressed changes its own
// paragraph only. The chosen font laid over every paragraph must leave no
// change mark behind that the key would report for the whole document: the
// page would be laid out anew at once (seconds on a big page), and every
// listener (screen reader, journal) would take the whole text as changed.
void TstSeitenarten::tasteNachSchriftwechselAendertNurIhrenAbsatz()
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}{\\f1 DejaVu Serif;}}";
    for (int i = 0; i < 300; ++i)
        rtf += "\\pard\\f0\\fs24 Absatz {\\b " + QByteArray::number(i) + "} {\\f1\\fs30 mit eigener Schrift}\\par\n";
    rtf += "}";
    RichEdit e;
    zeigeRtfSeite(e, rtf, 600, 300);
    const QFont gewaehlt = QFontDatabase::font(QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Book"), 13);
    e.setEditorFont(gewaehlt);

    struct Aenderung {
        int von, entfernt, eingefuegt;
    };
    QList<Aenderung> aenderungen;
    int absatzAnfang = 0;
    int absatzLaenge = 0;
    e.withDocument([&](const QTextDocument &d) {
        QObject::connect(&d, &QTextDocument::contentsChange, &e,
                         [&](int von, int entfernt, int eingefuegt) { aenderungen.append({von, entfernt, eingefuegt}); });
        const QTextBlock absatz = d.findBlockByNumber(150);
        absatzAnfang = absatz.position();
        absatzLaenge = absatz.length();
    });
    e.setSelStart(absatzAnfang + 3);
    e.focusTarget()->setFocus();
    QTest::keyClick(e.focusTarget(), Qt::Key_X);
    QCOMPARE(e.textRange(absatzAnfang, 7), QStringLiteral("Absxatz"));
    QVERIFY(!aenderungen.isEmpty());
    for (const Aenderung &a : aenderungen)
        QVERIFY2(a.von >= absatzAnfang && a.von + a.eingefuegt <= absatzAnfang + absatzLaenge + 1,
                 qPrintable(QStringLiteral("gemeldet: %1, -%2, +%3; Absatz %4 bis %5")
                                .arg(a.von).arg(a.entfernt).arg(a.eingefuegt).arg(absatzAnfang)
                                .arg(absatzAnfang + absatzLaenge)));
    // The page still shows the chosen font, the typed letter too.
    const QRawFont soll = QRawFont::fromFont(gewaehlt);
    for (const char *wort : {"Absxatz", "mit eigener Schrift"}) {
        const Anzeige a = zeigtLauf(e, QString::fromLatin1(wort));
        QCOMPARE(a.familie, soll.familyName());
        QCOMPARE(a.pixel, soll.pixelSize());
    }
}

// Backspace removes the whole character before the caret, as Delete does
// forward, on both kinds of page; one undo step brings it back.
void TstSeitenarten::rueckschrittLoeschtGanzesZeichen_data()
{
    beideArten();
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("danach");
    zeile("Buchstabe", QStringLiteral("abc"), 2, QStringLiteral("ac"));
    zeile("e mit Akzent", "a" + ePlusAkzent + "b", 3, QStringLiteral("ab"));
    zeile("zwei Akzente", QStringLiteral("ae\u0301\u0323b"), 4, QStringLiteral("ab"));
    zeile("Ersatzpaar", "a" + lachen + "b", 3, QStringLiteral("ab"));
    zeile("Emoji-Folge", "a" + familie + "b", 1 + int(familie.size()), QStringLiteral("ab"));
    zeile("Flagge", "a" + flagge + "b", 5, QStringLiteral("ab"));
    zeile("Hautton", "a" + daumenHautton + "b", 5, QStringLiteral("ab"));
    zeile("Hangul-Silbe aus Jamo", QStringLiteral("a\u1100\u1161\u11A8b"), 4, QStringLiteral("ab"));
    zeile("Zeilenumbruch", QStringLiteral("a\nb"), 2, QStringLiteral("ab"));
    zeile("am Anfang nichts", QStringLiteral("ab"), 0, QStringLiteral("ab"));
}

void TstSeitenarten::rueckschrittLoeschtGanzesZeichen()
{
    QFETCH(bool, nurText);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, danach);
    Seite s(nurText, text);
    s.e.focusTarget()->setFocus();
    s.e.setSelStart(caret);
    QTest::keyClick(s.e.focusTarget(), Qt::Key_Backspace);
    QCOMPARE(s.e.text(), danach);
    QCOMPARE(s.e.selStart(), caret - int(text.size() - danach.size()));
    if (danach != text) {
        s.e.undo();
        QCOMPARE(s.e.text(), text);
        // Then Delete from where the character started takes the same one.
        s.e.setSelStart(1);
        QTest::keyClick(s.e.focusTarget(), Qt::Key_Delete);
        QCOMPARE(s.e.text(), danach);
    }
}

// Backspace at a list item's start on a rich page still ends the item
// first (the editor's own handling), and a run of Backspaces over plain
// letters stays one undo step as typing does.
void TstSeitenarten::rueckschrittAufRtfSeiteBleibtSonstWieGewohnt()
{
    auto *doc = new QTextDocument;
    QTextCursor c(doc);
    c.insertText(QStringLiteral("Eins"));
    c.insertList(QTextListFormat::ListDisc);
    c.insertText(QStringLiteral("Punkt"));
    RichEdit e;
    e.resize(400, 300);
    e.show();
    e.takeDocument(doc);
    e.focusTarget()->setFocus();
    e.setSelStart(5);   // the list item's start
    QTest::keyClick(e.focusTarget(), Qt::Key_Backspace);
    QCOMPARE(e.text(), QStringLiteral("Eins\nPunkt"));
    e.withDocument([](const QTextDocument &d) { QVERIFY(!d.lastBlock().textList()); });

    e.setSelStart(e.textLength());
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(e.focusTarget(), Qt::Key_Backspace);
    QCOMPARE(e.text(), QStringLiteral("Eins\nPu"));
    e.undo();
    QCOMPARE(e.text(), QStringLiteral("Eins\nPunkt"));
}

// Backspace and Delete in a short paragraph right after a table remove one
// character as anywhere else: the character before the caret is read by
// positions, and a piece that starts inside the table is not widened to
// whole cells. Through the window's keys, as a user presses them.
void TstSeitenarten::loeschenNebenTabelle_data()
{
    QTest::addColumn<QByteArray>("tasten");   // 'x' types, '<' Backspace, '>' Delete, 'E' Ctrl+End, 'H' Home
    QTest::addColumn<QString>("absatz");
    QTest::newRow("x getippt, Rückschritt") << QByteArray("Ex<") << QStringLiteral("ab");
    QTest::newRow("Rückschritt am Ende") << QByteArray("E<") << QStringLiteral("a");
    QTest::newRow("zweimal Rückschritt") << QByteArray("E<<") << QStringLiteral("");
    QTest::newRow("Entf am Absatzanfang") << QByteArray("EH>") << QStringLiteral("b");
    QTest::newRow("Entf, dann getippt") << QByteArray("EH>x") << QStringLiteral("xb");
}

void TstSeitenarten::loeschenNebenTabelle()
{
    QFETCH(QByteArray, tasten);
    QFETCH(QString, absatz);
    Testfenster f;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f.fenster.get()));
    RichEdit *e = f->Editor();
    e->setPlainText(false);
    auto *doc = new QTextDocument;
    readRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n"
            "\\trowd\\cellx1500\\cellx3000\\intbl Erste Zelle\\cell Zweite Zelle\\cell\\row\n"
            "\\trowd\\cellx1500\\cellx3000\\intbl Dritte Zelle\\cell Vierte Zelle\\cell\\row\n"
            "\\pard ab\n"
            "}",
            *doc);
    e->takeDocument(doc);
    QVERIFY(e->text().endsWith(QStringLiteral("ab")));
    const QString vorAbsatz = e->text().chopped(2);
    QWidget *ziel = e->focusTarget();
    ziel->setFocus();
    for (const char taste : tasten) {
        switch (taste) {
        case 'E': QTest::keyClick(ziel, Qt::Key_End, Qt::ControlModifier); break;
        case 'H': QTest::keyClick(ziel, Qt::Key_Home); break;
        case '<': QTest::keyClick(ziel, Qt::Key_Backspace); break;
        case '>': QTest::keyClick(ziel, Qt::Key_Delete); break;
        default: QTest::keyClick(ziel, taste); break;
        }
    }
    QCOMPARE(e->text(), vorAbsatz + absatz);
}

// Text typed on an opened rich page takes the format of the text it joins:
// at a paragraph's start that of the paragraph's first character, elsewhere
// that of the character before it; never the page's default font.
void TstSeitenarten::getipptNimmtFormatDesNachbarn_data()
{
    QTest::addColumn<QString>("vor");       // the text the caret is put before ...
    QTest::addColumn<QString>("nach");      // ... or after (one of them empty)
    QTest::addColumn<QString>("nachbar");   // the run whose format the typed text must have
    QTest::addRow("Anfang der Seite") << QStringLiteral("Fett") << QString() << QStringLiteral("Fett");
    QTest::addRow("Anfang des zweiten Absatzes") << QStringLiteral("Schr") << QString() << QStringLiteral("Schr");
    QTest::addRow("Ende eines Laufs") << QString() << QStringLiteral("unter") << QStringLiteral("unter");
    QTest::addRow("zwischen zwei Läufen") << QStringLiteral("unter") << QString() << QStringLiteral("Schr");
}

void TstSeitenarten::getipptNimmtFormatDesNachbarn()
{
    QFETCH(QString, vor);
    QFETCH(QString, nach);
    QFETCH(QString, nachbar);
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("laeufe.rtf"));
    QFile datei(pfad);
    QVERIFY(datei.open(QIODevice::WriteOnly));
    datei.write("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}{\\f1 DejaVu Serif;}}"
                "\\pard\\f1\\fs36\\b Fett\\par"
                "\\pard\\f0\\fs20\\i Schr\\'e4g {\\b\\i0\\ul unter}\\par}");
    datei.close();
    Testfenster f({pfad});
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.fenster.get()));
    RichEdit *e = f->Editor();
    QVERIFY(f.dialoge->gefragt.isEmpty());
    const QTextCharFormat erwartet = eigenesFormat(*e, nachbar);
    QVERIFY(erwartet.fontWeight() == QFont::Bold || erwartet.fontItalic());   // the runs have formats of their own

    const int stelle = vor.isEmpty() ? e->text().indexOf(nach) + nach.size() : e->text().indexOf(vor);
    e->focusTarget()->setFocus();
    e->setSelStart(stelle);
    QTest::keyClicks(e->focusTarget(), "QQ");
    QCOMPARE(e->textRange(stelle, 2), QStringLiteral("QQ"));
    QTextCharFormat getippt;
    e->withDocument([&](const QTextDocument &d) {
        const QTextBlock b = d.findBlock(stelle);
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().contains(stelle))
                getippt = it.fragment().charFormat();
    });
    QCOMPARE(getippt.fontFamilies(), erwartet.fontFamilies());
    QCOMPARE(getippt.fontPointSize(), erwartet.fontPointSize());
    QCOMPARE(getippt.fontWeight(), erwartet.fontWeight());
    QCOMPARE(getippt.fontItalic(), erwartet.fontItalic());
    QCOMPARE(getippt.fontUnderline(), erwartet.fontUnderline());
}

// A table between two paragraphs.
const QByteArray tabelleZwischenAbsaetzen = "{\\rtf1\\ansi Vorher\\par"
                                            "\\trowd\\cellx2000\\cellx4000\\intbl A1\\cell B1\\cell\\row"
                                            "\\pard Nachher\\par}";

// A screen reader reads the text of a rich page as plain text: the marks the
// document keeps for a table's frame are not part of it.
void TstSeitenarten::zugaenglicherTextOhneTabellenmarken()
{
    RichEdit e;
    e.setBeschriftung(QStringLiteral("tabelle.rtf"));
    zeigeRtfSeite(e, tabelleZwischenAbsaetzen, 400, 300);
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

// A screen reader edits the text of a rich page too: insert, delete and
// replace by position, each one undo step.
void TstSeitenarten::zugaenglichBearbeitbar()
{
    RichEdit e;
    zeigeRtfSeite(e, tabelleZwischenAbsaetzen, 400, 300);
    QAccessibleInterface *zugang = QAccessible::queryAccessibleInterface(e.focusTarget());
    QVERIFY(zugang);
    QVERIFY(zugang->state().editable);
    QAccessibleEditableTextInterface *bearbeiten = zugang->editableTextInterface();
    QVERIFY(bearbeiten);
    QAccessibleTextInterface *lesen = zugang->textInterface();
    const QString vorher = e.text();

    bearbeiten->insertText(0, QStringLiteral("Neu "));
    QVERIFY(e.text().startsWith(QStringLiteral("Neu Vorher")));
    QCOMPARE(lesen->cursorPosition(), 4);
    const int nachher = lesen->text(0, lesen->characterCount()).indexOf(QStringLiteral("Nachher"));
    QVERIFY(nachher > 0);
    bearbeiten->replaceText(nachher, nachher + 4, QStringLiteral("Dan"));
    QVERIFY2(e.text().contains(QStringLiteral("Danher")), qPrintable(e.text()));
    bearbeiten->deleteText(0, 4);
    QVERIFY(e.text().startsWith(QStringLiteral("Vorher")));
    QVERIFY(e.isModified());
    for (int i = 0; i < 3; ++i)
        e.undo();
    QCOMPARE(e.text(), vorher);

    // Lines and words read by position hold no table marks either.
    for (int i = 0; i < lesen->characterCount(); ++i) {
        for (const auto grenze : {QAccessible::WordBoundary, QAccessible::LineBoundary, QAccessible::ParagraphBoundary}) {
            int anfang = 0, ende = 0;
            const QString stueck = lesen->textAtOffset(i, grenze, &anfang, &ende);
            QVERIFY(!stueck.contains(QChar(0xFDD0)) && !stueck.contains(QChar(0xFDD1)));
        }
    }
}

QTEST_MAIN(TstSeitenarten)
#include "tst_seitenarten.moc"

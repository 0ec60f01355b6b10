// The find/replace engine on real QTextDocuments (plain and rich) and on a
// plain page's text buffer, and the find/replace dialog as a user meets it.

#include "ErsetzenDialog.h"
#include "SuchMaschine.h"
#include "TextPuffer.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

// A plain document as a plain page holds it: lines split at '\n'.
std::unique_ptr<QTextDocument> klarDokument(const QString &text)
{
    // The document is handed to the caller, and the layout object set here is its child, so both
    // go together. Setting the text also clears the undo history, which is why a later replacement
    // can be checked to be the sole undo step.
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc.get()));
    doc->setPlainText(text);
    // Start as unmodified, so that isModified() later tells whether the replacement itself changed
    // anything.
    doc->setModified(false);
    return doc;
}

// The raw text separates paragraphs with U+2029, not '\n'; mapping it back lets the result be
// compared with the string the document was made from. Both separators take one position, so
// offsets stay the same.
QString text(const QTextDocument &doc)
{
    return doc.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// Turns the letters of an options column into search options. An empty string leaves both off, so
// case is ignored and a match may lie inside a longer word; "wc" would turn both on.
SuchOptionen opt(const QString &kuerzel)
{
    SuchOptionen o;
    o.ganzesWort = kuerzel.contains(u'w');
    o.grossKlein = kuerzel.contains(u'c');
    return o;
}

} // namespace

// Table tests for the search and replace functions come first, then the dialog's. A slot ending in
// _data fills the rows for the slot of the same name, which then runs once per row, so the columns
// fetched must keep the names and types declared there.
class TestSuchen : public QObject
{
    Q_OBJECT

private slots:
    // findeText: first match inside [from, to).
    void finden_data()
    {
        QTest::addColumn<QString>("dokument");
        QTest::addColumn<QString>("suche");
        QTest::addColumn<QString>("optionen");   // w: whole word, c: match case
        QTest::addColumn<int>("von");
        QTest::addColumn<int>("bis");            // -1: end of the text
        // A position counted in UTF-16 units from the start of the text, or -1 when nothing
        // matches.
        QTest::addColumn<int>("erwartet");

        QTest::addRow("erster Treffer") << "ab ab ab" << "ab" << "" << 0 << -1 << 0;
        QTest::addRow("ab dem Start") << "ab ab ab" << "ab" << "" << 1 << -1 << 3;
        // The start of the range is inclusive: a match that begins exactly at von counts.
        QTest::addRow("Start genau auf Treffer") << "ab ab ab" << "ab" << "" << 6 << -1 << 6;
        QTest::addRow("hinter dem letzten") << "ab ab ab" << "ab" << "" << 7 << -1 << -1;
        // The end of the range limits the whole match, not just its start. From 4 the next "ab" is
        // at 6 and ends at 8, so a range ending at 7 finds nothing, and the next row with 8 finds
        // it.
        QTest::addRow("Treffer muss vor bis enden") << "ab ab ab" << "ab" << "" << 4 << 7 << -1;
        QTest::addRow("Treffer endet genau bei bis") << "ab ab ab" << "ab" << "" << 4 << 8 << 6;
        QTest::addRow("abab direkt dahinter") << "abab" << "ab" << "" << 2 << -1 << 2;
        QTest::addRow("ohne Groß/klein") << "Das Haus" << "haus" << "" << 0 << -1 << 4;
        QTest::addRow("mit Groß/klein") << "Das Haus" << "haus" << "c" << 0 << -1 << -1;
        QTest::addRow("Umlaute ohne Groß/klein") << "ÄRGER und Ärger" << "ärger" << "" << 0 << -1 << 0;
        QTest::addRow("Umlaute mit Groß/klein") << "ÄRGER und Ärger" << "Ärger" << "c" << 0 << -1 << 10;
        // Ignoring case must not expand ß to SS, or match lengths would differ from the search
        // text. "STRASSE" is passed over and "Straße" is found at 8, after seven letters and a
        // blank.
        QTest::addRow("ß ist nicht SS") << "STRASSE Straße" << "straße" << "" << 0 << -1 << 8;
        QTest::addRow("ganzes Wort: Hausboot") << "Hausboot" << "Haus" << "w" << 0 << -1 << -1;
        QTest::addRow("ganzes Wort: übersprungen") << "Hausboot Haus" << "Haus" << "w" << 0 << -1 << 9;
        QTest::addRow("ganzes Wort: Bindestrich trennt") << "Haus-Boot" << "Haus" << "w" << 0 << -1 << 0;
        // Letters, digits and the underscore bind to a word, while the hyphen of the row above
        // separates.
        QTest::addRow("ganzes Wort: Unterstrich bindet") << "Haus_Boot" << "Haus" << "w" << 0 << -1 << -1;
        // "über" also occurs at 5, but the n before it binds, so the search has to go on to 10 and
        // not give up at the rejected match.
        QTest::addRow("ganzes Wort: Umlaut davor") << "Gegenüber über" << "über" << "w" << 0 << -1 << 10;
        QTest::addRow("ganzes Wort: ß dahinter") << "Fuß Fu" << "Fu" << "w" << 0 << -1 << 4;
        QTest::addRow("ganzes Wort: Ziffer bindet") << "a12 12" << "12" << "w" << 0 << -1 << 4;
        // The character before von still counts for the word boundary: the search starts at the b,
        // yet the s at 3 makes "boot" part of a longer word.
        QTest::addRow("ganzes Wort: Start mitten im Wort") << "Hausboot" << "boot" << "w" << 4 << -1 << -1;
        // A boundary is needed only where the match itself ends in a word character. This match
        // ends in a full stop, so the y right after it does not bind.
        QTest::addRow("ganzes Wort: Satzzeichen in der Suche") << "x Haus.y" << "Haus." << "w" << 0 << -1 << 2;
        QTest::addRow("nicht über den Absatz") << "ab\ncd" << "bc" << "" << 0 << -1 << -1;
        // A line break in the search text never matches a paragraph end, neither in a document nor
        // in a plain page's string.
        QTest::addRow("Zeilenumbruch in der Suche") << "ab\ncd" << "b\nc" << "" << 0 << -1 << -1;
        QTest::addRow("zweiter Absatz") << "eins\nzwei zwei" << "zwei" << "" << 0 << -1 << 5;
        // The paragraph ends sit at 1, 3 and 5, so the letters are at 0, 2, 4 and 6. Starting at 3
        // skips the b at 2 and gives 6.
        QTest::addRow("Absatzende zählt als eine Position") << "a\nb\nc\nb" << "b" << "" << 3 << -1 << 6;
        QTest::addRow("leere Suche") << "abc" << "" << "" << 0 << -1 << -1;
        QTest::addRow("leeres Dokument") << "" << "a" << "" << 0 << -1 << -1;
        // Starts outside the text are allowed: one beyond the end finds nothing, a negative one is
        // taken as the beginning.
        QTest::addRow("von hinter dem Ende") << "abc" << "a" << "" << 99 << -1 << -1;
        QTest::addRow("von negativ") << "abc" << "a" << "" << -5 << -1 << 0;
    }
    void finden()
    {
        QFETCH(QString, dokument);
        QFETCH(QString, suche);
        QFETCH(QString, optionen);
        QFETCH(int, von);
        QFETCH(int, bis);
        QFETCH(int, erwartet);
        const auto doc = klarDokument(dokument);
        // characterCount() includes the final paragraph separator that each QTextDocument has, so
        // one less is the length of the text; an empty document gives 0. The same bound fits the
        // string searched below.
        if (bis < 0)
            bis = doc->characterCount() - 1;
        QCOMPARE(findeText(*doc, suche, von, bis, opt(optionen)), erwartet);
        // A plain page's text gives the same answer.
        QCOMPARE(findeText(QStringView(dokument), suche, von, bis, opt(optionen)), erwartet);
    }

    // Find Next as the window drives it: each search continues at the end of
    // the selection the previous one made.
    void weitersuchenAmEndeDerAuswahl_data()
    {
        QTest::addColumn<QString>("dokument");
        QTest::addColumn<QString>("suche");
        QTest::addColumn<QList<int>>("treffer");
        QTest::addRow("ab ab ab") << "ab ab ab" << "ab" << QList<int>{0, 3, 6};
        QTest::addRow("abab findet beide") << "abab" << "ab" << QList<int>{0, 2};
        // Continuing behind the match and not one character on gives 0 and 2; stepping by one
        // would also report 1.
        QTest::addRow("aaaa nicht überlappend") << "aaaa" << "aa" << QList<int>{0, 2};
    }
    void weitersuchenAmEndeDerAuswahl()
    {
        QFETCH(QString, dokument);
        QFETCH(QString, suche);
        QFETCH(QList<int>, treffer);
        const auto doc = klarDokument(dokument);
        const int ende = doc->characterCount() - 1;
        QList<int> gefunden;
        int von = 0;
        // The loop ends when findeText returns -1. It moves on by the length of the search text,
        // so that text must not be empty for the step to advance.
        for (int pos; (pos = findeText(*doc, suche, von, ende, {})) >= 0; von = pos + int(suche.size()))
            gefunden.append(pos);
        QCOMPARE(gefunden, treffer);
    }

    void alleErsetzen_data()
    {
        QTest::addColumn<QString>("dokument");
        QTest::addColumn<QString>("suche");
        QTest::addColumn<QString>("ersatz");
        QTest::addColumn<QString>("optionen");
        QTest::addColumn<QString>("ergebnis");
        QTest::addColumn<int>("anzahl");
        // Position just behind the last replacement, in the changed text; -1 when nothing was
        // replaced.
        QTest::addColumn<int>("ende");

        // Inserted text is not searched again, or replacing a by aa would never end. Three matches
        // become six characters, and the end is 6.
        QTest::addRow("a durch aa in aaa") << "aaa" << "a" << "aa" << "" << "aaaaaa" << 3 << 6;
        // Without case matching the replacement matches the search text too, and still each place
        // is replaced and counted once.
        QTest::addRow("Hallo durch hallo") << "Hallo Welt Hallo" << "Hallo" << "hallo" << "" << "hallo Welt hallo"
                                           << 2 << 16;
        QTest::addRow("a durch b in aaaa") << "aaaa" << "a" << "b" << "" << "bbbb" << 4 << 4;
        QTest::addRow("ohne Groß/klein") << "Haus haus HAUS" << "haus" << "Villa" << "" << "Villa Villa Villa" << 3 << 17;
        QTest::addRow("mit Groß/klein") << "Haus haus HAUS" << "haus" << "Villa" << "c" << "Haus Villa HAUS" << 1 << 10;
        QTest::addRow("ganzes Wort") << "Haus Hausboot Haus" << "Haus" << "Heim" << "w" << "Heim Hausboot Heim"
                                     << 2 << 18;
        QTest::addRow("kürzerer Ersatz") << "abcabc" << "abc" << "x" << "" << "xx" << 2 << 2;
        // An empty replacement deletes. After the second hyphen is gone the position is between b
        // and c, hence 2 and not the text length 3.
        QTest::addRow("leerer Ersatz löscht") << "a-b-c" << "-" << "" << "" << "abc" << 2 << 2;
        QTest::addRow("Ersatz enthält Suche") << "ab ab" << "ab" << "abab" << "" << "abab abab" << 2 << 9;
        // Each replacement is one character longer than its match, and positions run on across
        // paragraphs: "ae", break, "ae", break, "x ae" makes 10.
        QTest::addRow("über Absätze") << "ä\nÄ\nx ä" << "ä" << "ae" << "" << "ae\nae\nx ae" << 3 << 10;
        QTest::addRow("Umlaute und ß") << "Fuß fuß FUSS" << "fuß" << "Füße" << "" << "Füße Füße FUSS" << 2 << 9;
        QTest::addRow("kein Treffer") << "abc" << "x" << "y" << "" << "abc" << 0 << -1;
        QTest::addRow("leere Suche") << "abc" << "" << "y" << "" << "abc" << 0 << -1;
    }
    void alleErsetzen()
    {
        QFETCH(QString, dokument);
        QFETCH(QString, suche);
        QFETCH(QString, ersatz);
        QFETCH(QString, optionen);
        QFETCH(QString, ergebnis);
        QFETCH(int, anzahl);
        QFETCH(int, ende);
        const auto doc = klarDokument(dokument);
        const ErsetzenErgebnis r = ersetzeAlle(*doc, suche, ersatz, opt(optionen));
        QCOMPARE(text(*doc), ergebnis);
        QCOMPARE(r.anzahl, anzahl);
        QCOMPARE(r.ende, ende);
        // A run without a match must leave the document unmodified, so that it does not look
        // changed to the user.
        QCOMPARE(doc->isModified(), anzahl > 0);
        if (anzahl > 0) {
            // One undo step restores the text exactly.
            doc->undo();
            QCOMPARE(text(*doc), dokument);
            QVERIFY(!doc->isUndoAvailable());
        }

        // The same on a plain page's buffer, also one undo step.
        TextPuffer puffer;
        // The buffer gets the same input and must give the same text, count and end position as
        // the document, so a change to one ersetzeAlle overload has to be made in the other as
        // well.
        puffer.setzeText(dokument);
        const ErsetzenErgebnis p = ersetzeAlle(puffer, suche, ersatz, opt(optionen));
        QCOMPARE(puffer.text(), ergebnis);
        QCOMPARE(p.anzahl, anzahl);
        QCOMPARE(p.ende, ende);
        QCOMPARE(puffer.istGeaendert(), anzahl > 0);
        if (anzahl > 0) {
            puffer.rueckgaengig();
            QCOMPARE(puffer.text(), dokument);
            QVERIFY(!puffer.kannRueckgaengig());
            // Undoing the only change must also bring the buffer back to its unmodified state.
            QVERIFY(!puffer.istGeaendert());
        }
    }

    // A document of many chunks: every match found, in order, also those that
    // straddle where one internal chunk of text ends and the next begins;
    // compared with a plain search over the document's raw text.
    void grossesDokumentWieReferenz_data()
    {
        QTest::addColumn<QString>("optionen");
        QTest::addRow("genau") << "c";
        QTest::addRow("ohne Groß/klein") << "";
        QTest::addRow("ganzes Wort") << "w";
    }
    void grossesDokumentWieReferenz()
    {
        QFETCH(QString, optionen);
        const SuchOptionen o = opt(optionen);
        QString inhalt;
        for (int i = 0; inhalt.size() < 200000; ++i) {
            inhalt += (i % 3 == 0) ? QStringLiteral("Maß ") : QStringLiteral("x");
            inhalt += (i % 7 == 0) ? QStringLiteral("MASS maß\n") : QStringLiteral("Maßband maß ");
            // The filler runs from 600 to 696 characters, so the distance between matches keeps
            // changing and they fall at many different offsets within a chunk.
            inhalt += QString(600 + i % 97, u'y');
            if (i % 5 == 0)
                inhalt += u'\n';
        }
        const auto doc = klarDokument(inhalt);
        // Raw text has one character per document position, so an index found here can be compared
        // directly with a result of findeText.
        const QString roh = doc->toRawText();
        const QString suche = QStringLiteral("maß");
        // Checking only the neighbours is enough for this reference because the search text begins
        // and ends with a letter.
        const auto istWort = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
        QList<int> erwartet;
        for (qsizetype i = 0; (i = roh.indexOf(suche, i, o.grossKlein ? Qt::CaseSensitive : Qt::CaseInsensitive)) >= 0;) {
            const bool wort = (i == 0 || !istWort(roh.at(i - 1)))
                && (i + suche.size() >= roh.size() || !istWort(roh.at(i + suche.size())));
            if (!o.ganzesWort || wort) {
                erwartet.append(int(i));
                // An accepted match is skipped whole, as matches do not overlap; a rejected one
                // moves on by a single character, so a match starting inside it is not missed.
                i += suche.size();
            } else {
                ++i;
            }
        }
        // Guards against a generated text with so few matches that the comparison would prove
        // little.
        QVERIFY(erwartet.size() > 200);

        QList<int> gefunden;
        const int ende = doc->characterCount() - 1;
        for (int pos = 0; (pos = findeText(*doc, suche, pos, ende, o)) >= 0; pos += int(suche.size()))
            gefunden.append(pos);
        QCOMPARE(gefunden, erwartet);

        const ErsetzenErgebnis r = ersetzeAlle(*doc, suche, QStringLiteral("Elle"), o);
        QCOMPARE(r.anzahl, int(erwartet.size()));
        // "Elle" is one character longer than "maß", so the last match has moved right by one for
        // each replacement before it, and its own four characters follow. With matches at 0 and 10
        // the end would be 10 + 1 + 4 = 15.
        QCOMPARE(r.ende, erwartet.last() + (r.anzahl - 1) * 1 + 4);
        // The length is read again because the text has grown; the earlier value of ende would
        // leave out the tail.
        QCOMPARE(findeText(*doc, suche, 0, doc->characterCount() - 1, o), -1);
    }

    // Each replacement takes the format of what it replaces; the text around
    // the matches keeps its own.
    void formateBleiben()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        QTextCharFormat normal;
        QTextCharFormat fett;
        fett.setFontWeight(QFont::Bold);
        QTextCharFormat rot;
        rot.setForeground(Qt::red);
        rot.setFontItalic(true);
        c.insertText(QStringLiteral("ein "), normal);
        c.insertText(QStringLiteral("Haus"), fett);
        c.insertText(QStringLiteral(" und "), normal);
        c.insertText(QStringLiteral("Haus"), rot);
        c.insertText(QStringLiteral("!"), fett);
        doc.setModified(false);

        const ErsetzenErgebnis r = ersetzeAlle(doc, QStringLiteral("haus"), QStringLiteral("Schloss"), {});
        QCOMPARE(r.anzahl, 2);
        QCOMPARE(doc.toPlainText(), QStringLiteral("ein Schloss und Schloss!"));

        const auto formatBei = [&doc](int pos) {
            QTextCursor k(&doc);
            // A cursor's charFormat() is that of the character before it, so the cursor goes one
            // behind the character asked about.
            k.setPosition(pos + 1);
            return k.charFormat();
        };
        QVERIFY(!formatBei(3).font().bold());            // blank before
        // "Schloss" has seven letters against four in "Haus": the first now covers 4 to 10, " und
        // " 11 to 15, the second 16 to 22, and the exclamation mark moves from 17 to 23.
        for (int i = 4; i < 11; ++i)
            QVERIFY(formatBei(i).font().bold());          // Schloss, bold
        QVERIFY(!formatBei(11).font().bold());           // " und "
        for (int i = 16; i < 23; ++i) {
            QCOMPARE(formatBei(i).foreground().color(), QColor(Qt::red));
            QVERIFY(formatBei(i).font().italic());
        }
        QVERIFY(formatBei(23).font().bold());            // "!"
        // The red italic of the replacement just before must not spread to the following
        // character.
        QVERIFY(!formatBei(23).font().italic());

        // One undo takes back both replacements with their formats, while the insertions that
        // built the text stay.
        doc.undo();
        QCOMPARE(doc.toPlainText(), QStringLiteral("ein Haus und Haus!"));
        QVERIFY(formatBei(4).font().bold());
        QVERIFY(formatBei(13).font().italic());
    }

    void dialogTexteUndBarrierefreiheit()
    {
        ErsetzenDialog d;
        QCOMPARE(d.objectName(), QStringLiteral("ErsetzenDialog"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Ersetzen"));
        QVERIFY(!d.isModal());

        QStringList labels;
        for (QLabel *l : d.findChildren<QLabel *>()) {
            labels << l->text();
            // A label's buddy is the field its shortcut key moves the focus to, so each label has
            // to point at a line edit.
            QVERIFY(qobject_cast<QLineEdit *>(l->buddy()));
        }
        // Sorted because the order of the labels is not part of the check. The boxes and buttons
        // below are compared unsorted, so their order among the dialog's children matters.
        labels.sort();
        QCOMPARE(labels, (QStringList{"Ersetzen durch:", "Suchen nach:"}));

        const auto felder = d.findChildren<QLineEdit *>();
        QCOMPARE(felder.size(), 2);
        for (QLineEdit *f : felder) {
            QCOMPARE(f->maxLength(), 255);
            QVERIFY(!f->accessibleName().isEmpty());
        }
        QStringList boxen;
        for (QCheckBox *b : d.findChildren<QCheckBox *>()) {
            boxen << b->text();
            QCOMPARE(b->accessibleName(), b->text());
            QVERIFY(!b->isChecked());
        }
        QCOMPARE(boxen, (QStringList{"Nur ganzes Wort suchen", "Groß-/Kleinschreibung beachten"}));
        QStringList knoepfe;
        for (QPushButton *k : d.findChildren<QPushButton *>()) {
            knoepfe << k->text();
            QCOMPARE(k->accessibleName(), k->text());
        }
        QCOMPARE(knoepfe, (QStringList{"Weitersuchen", "Ersetzen", "Alle ersetzen", "Abbrechen"}));
    }

    void dialogMeldetKnoepfeUndBehaeltEingaben()
    {
        QWidget fenster;
        fenster.show();
        auto *d = new ErsetzenDialog(&fenster);
        // The spies are connected before the dialog is shown, so a signal sent merely by opening
        // it would be counted too and break the totals below.
        QSignalSpy weiter(d, &ErsetzenDialog::weitersuchen);
        QSignalSpy einmal(d, &ErsetzenDialog::ersetzen);
        QSignalSpy alle(d, &ErsetzenDialog::alleErsetzen);
        d->zeige();
        QVERIFY(QTest::qWaitForWindowExposed(d));

        auto *such = d->findChild<QLineEdit *>(QStringLiteral("DialogSuchtext"));
        auto *ersatz = d->findChild<QLineEdit *>(QStringLiteral("DialogErsatztext"));
        // Looks buttons up by object name. findChild returns null for an unknown name, so renaming
        // a widget in the dialog makes these tests crash and not just fail.
        const auto knopf = [d](const char *name) { return d->findChild<QPushButton *>(QLatin1String(name)); };
        QVERIFY(!knopf("DialogWeitersuchen")->isEnabled());   // nothing to search for yet

        QTest::keyClicks(such, QStringLiteral("Haus"));
        // The umlaut is sent as the text of a key event without a known key code; the line edit
        // inserts the text of the event.
        QTest::sendKeyEvent(QTest::Click, such, Qt::Key_unknown, QStringLiteral("ä"), Qt::NoModifier);
        QTest::keyClicks(ersatz, QStringLiteral("Heim"));
        d->findChild<QCheckBox *>(QStringLiteral("DialogGanzesWort"))->click();
        QCOMPARE(d->suchText(), QStringLiteral("Hausä"));
        QCOMPARE(d->ersatzText(), QStringLiteral("Heim"));
        QVERIFY(d->optionen().ganzesWort);
        QVERIFY(!d->optionen().grossKlein);

        QTest::keyClick(such, Qt::Key_Return);   // Enter searches on
        knopf("DialogWeitersuchen")->click();
        knopf("DialogErsetzen")->click();
        knopf("DialogAlleErsetzen")->click();
        // Two, because Enter in the search field and the click on the button each send the signal
        // once.
        QCOMPARE(weiter.size(), 2);
        QCOMPARE(einmal.size(), 1);
        QCOMPARE(alle.size(), 1);
        QVERIFY(d->isVisible());   // modeless: stays open

        knopf("DialogAbbrechen")->click();
        QVERIFY(!d->isVisible());
        d->zeige();   // opened again: texts and boxes are still there
        QVERIFY(d->isVisible());
        QCOMPARE(d->suchText(), QStringLiteral("Hausä"));
        QCOMPARE(d->ersatzText(), QStringLiteral("Heim"));
        QVERIFY(d->optionen().ganzesWort);
        QCOMPARE(such->selectedText(), QStringLiteral("Hausä"));   // ready to type over

        // Text set by the program is cut at the field's maximum length just like typed text: of
        // 300 characters 255 remain.
        such->setText(QString(300, u'x'));
        QCOMPARE(d->suchText().size(), 255);
    }
};

// Supplies main() with the application object that the dialog tests need to create widgets.
QTEST_MAIN(TestSuchen)
#include "tst_suchen.moc"

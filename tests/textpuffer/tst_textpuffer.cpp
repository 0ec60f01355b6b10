/*
 * Checks a text buffer's contents, line index, line marks, undo history and snapshots against
 * simple models built from plain strings. The random comparison applies one change to both the
 * buffer and a list of saved states, then compares the two after the step. Smaller cases fix
 * single rules with literal texts: which edits merge into one undo step, which range undo reports,
 * how marks follow their breaks. The snapshot cases keep a second thread reading while the main
 * thread edits. A listener on the change signal rebuilds the text separately, so the reported
 * positions and lengths are tested along with the text.
 */
#include "TextPuffer.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Marken = std::vector<std::int8_t>;

// The text as the signal geaendert() reports it, rebuilt piece by piece:
// it must always equal the buffer's text.
struct Mitschrift
{
    // Starts as a copy of the buffer's text and from then on changes through the signal alone, so
    // one wrong position or count leaves it different for good.
    QString text;
    // The connection has no context object and captures this and p, so it lasts as long as p does.
    // The buffer must not emit once this object is gone, and a copied or moved Mitschrift would
    // not be the one that gets updated.
    explicit Mitschrift(TextPuffer &p) : text(p.text())
    {
        // The inserted piece is not part of the signal and is read back from the buffer at pos, so
        // the buffer must already hold its new text when it emits.
        QObject::connect(&p, &TextPuffer::geaendert, [this, &p](int pos, int entfernt, int eingefuegt) {
            text.replace(pos, entfernt, p.abschnitt(pos, eingefuegt));
        });
    }
};

// Collects one mark per line break, in text order. The last line has no break and is left out, so
// a text of one line gives an empty list.
Marken markenVon(const TextPuffer &p)
{
    Marken m;
    for (int z = 0; z + 1 < p.zeilenAnzahl(); ++z)
        m.push_back(p.zeilenMarke(z));
    return m;
}

// Checks every line of the buffer against a plain string.
void vergleiche(TextPuffer &p, const QString &soll)
{
    // A failing QCOMPARE returns from this helper only, not from the test that called it. A caller
    // that has to stop must ask QTest::currentTestFailed() afterwards.
    QCOMPARE(p.laenge(), soll.size());
    QCOMPARE(p.text(), soll);
    // split() keeps empty parts, which matches the buffer's way of counting: an empty text is one
    // line, and "a\n" is two, the second one empty.
    const QStringList zeilen = soll.split(u'\n');
    QCOMPARE(p.zeilenAnzahl(), zeilen.size());
    int anfang = 0;
    for (int z = 0; z < zeilen.size(); ++z) {
        QCOMPARE(p.zeilenAnfang(z), anfang);
        QCOMPARE(p.zeilenLaenge(z), zeilen[z].size());
        QCOMPARE(p.zeileVon(anfang), z);
        QCOMPARE(p.zeileVon(anfang + int(zeilen[z].size())), z);
        // The extra 1 steps over the line break, which zeilenLaenge() does not count.
        anfang += int(zeilen[z].size()) + 1;
    }
}

// One state of the model: a text and the marks of its line breaks, one per break and in the same
// order.
struct Zustand
{
    QString text;
    Marken marken;
};

// Works out the marks after a replacement: breaks before pos keep theirs, removed breaks lose
// them, inserted breaks get -1. Needs exactly one mark per break of alt, or the erase could run
// past the end. Example: "a\nb\nc" with marks {1, 2}, replacing the 2 characters at 2 by two
// breaks: vor is 1, weg is 1, and the result is {1, -1, -1}.
Marken nachAenderung(const QString &alt, const Marken &marken, int pos, int entfernt, QStringView neu)
{
    const int vor = int(QStringView(alt).left(pos).count(u'\n'));
    const int weg = int(QStringView(alt).mid(pos, entfernt).count(u'\n'));
    Marken m = marken;
    m.erase(m.begin() + vor, m.begin() + vor + weg);
    m.insert(m.begin() + vor, size_t(neu.count(u'\n')), std::int8_t(-1));
    return m;
}

// Random text of n letters from buchstaben (line breaks among them).
QString zufallsText(QRandomGenerator &z, const QString &buchstaben, int n)
{
    // Picks single UTF-16 units, not whole characters, so an emoji among the letters can end up as
    // a lone half. A letter listed several times comes up that much more often.
    QString s;
    for (int i = 0; i < n; ++i)
        s.append(buchstaben[z.bounded(int(buchstaben.size()))]);
    return s;
}

} // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data fills the table for the
// test of the same name, which then runs once per row.
class TstTextPuffer : public QObject
{
    Q_OBJECT

private slots:
    // Thousands of mixed changes, undos, redos, groups and multi-range
    // replacements checked against a plain string, its line marks and a
    // history of snapshots.
    void vergleichMitModell_data()
    {
        // The seed is fixed per row, so a failing run can be repeated with the same changes in the
        // same order.
        QTest::addColumn<quint32>("saat");
        QTest::addColumn<QString>("buchstaben");
        QTest::addRow("gemischt") << 4711u << QStringLiteral("aAbBäÄ \n\n");
        // Three of the four letters are breaks, so most lines are empty and many changes add or
        // remove breaks.
        QTest::addRow("viele leere Zeilen") << 17u << QStringLiteral("a\n\n\n");
        QTest::addRow("lange Zeilen, einzelne Ersatzhälften") << 2024u << QStringLiteral("abcdefgh😀ijkl\n");
    }

    void vergleichMitModell()
    {
        QFETCH(quint32, saat);
        QFETCH(QString, buchstaben);
        QRandomGenerator z(saat);
        // Binds the row's letters. The lambda hides the free function of the same name, hence the
        // leading :: inside it.
        const auto zufallsText = [&](QRandomGenerator &g, int n) { return ::zufallsText(g, buchstaben, n); };
        TextPuffer p;
        // Connected before setzeText(), so loading the start text is itself checked through the
        // signal.
        Mitschrift mit(p);
        QString start = zufallsText(z, 3000);
        p.setzeText(start);
        Marken startMarken;
        // Marks run from 0 to 2, so a -1 seen later can only belong to a break inserted after this
        // point.
        for (int i = 0; i < start.count(u'\n'); ++i)
            startMarken.push_back(std::int8_t(z.bounded(3)));
        p.setzeZeilenMarken(startMarken);

        // The model's history: index is the current state, states behind it are the ones redo can
        // reach. sauber is the index of the saved state, or -1 once no undo or redo can lead to
        // it.
        std::vector<Zustand> verlauf{{start, startMarken}};
        int index = 0;
        int sauber = 0;
        // Adds a state after the current one and drops what redo could have reached. With index 3
        // and sauber 5, the list is cut to 4 entries and the saved state is lost, so sauber
        // becomes -1; with sauber 3 it stays.
        auto neuerZustand = [&](Zustand s) {
            verlauf.resize(size_t(index) + 1);
            if (sauber > index)
                sauber = -1;
            verlauf.push_back(std::move(s));
            ++index;
        };

        for (int schritt = 0; schritt < 4000; ++schritt) {
            // A copy, not a reference: neuerZustand() resizes and extends verlauf, which may move
            // its elements while jetzt is still in use.
            const Zustand jetzt = verlauf[size_t(index)];
            const int n = int(jetzt.text.size());
            const int art = z.bounded(100);
            // Closes the running undo step. Without it a change next to the previous one could
            // merge with it, and one undo would no longer match one step back in verlauf.
            p.trenneSchritt();
            if (art < 45) {
                // The bound n + 1 makes the end of the text a possible position, so appending is
                // covered too.
                const int pos = z.bounded(n + 1);
                // About one change in four may remove text, up to 40 characters and never past the
                // end; the others only insert.
                const int weg = z.bounded(4) == 0 ? z.bounded(std::min(n - pos, 40) + 1) : 0;
                const QString neu = zufallsText(z, z.bounded(4) == 0 ? 0 : z.bounded(1, 30));
                // Nothing removed and nothing inserted is no change, so the model must not record
                // a state for it.
                if (weg == 0 && neu.isEmpty())
                    continue;
                p.ersetze(pos, weg, neu);
                neuerZustand({QString(jetzt.text).replace(pos, weg, neu),
                              nachAenderung(jetzt.text, jetzt.marken, pos, weg, neu)});
            } else if (art < 55) {
                // A group of changes: one step.
                p.beginneGruppe();
                // The model collects the three changes here and records them once, after the outer
                // group ends.
                Zustand s = jetzt;
                for (int k = 0; k < 3; ++k) {
                    const int m = int(s.text.size());
                    const int pos = z.bounded(m + 1);
                    const int weg = z.bounded(std::min(m - pos, 5) + 1);
                    const QString neu = zufallsText(z, z.bounded(1, 4));
                    // An inner group within the outer one: ending it must not close the step, as
                    // the model counts all three changes as a single one.
                    p.beginneGruppe();
                    p.ersetze(pos, weg, neu);
                    p.beendeGruppe();
                    // Must come before the text is changed, since nachAenderung() counts the
                    // breaks in the old text.
                    s.marken = nachAenderung(s.text, s.marken, pos, weg, neu);
                    s.text.replace(pos, weg, neu);
                }
                p.beendeGruppe();
                neuerZustand(s);
            } else if (art < 62 && n > 10) {
                // Many ranges of one length, whatever they hold.
                const int laenge = z.bounded(0, 4);
                std::vector<int> starts;
                // Builds ascending ranges with at least one character between them, so none
                // overlap. With laenge 2 the next start lies 3 to 62 characters further on.
                for (int s = z.bounded(5); s + laenge <= n; s += laenge + 1 + z.bounded(60))
                    starts.push_back(s);
                const QString ersatz = zufallsText(z, z.bounded(3));
                if (starts.empty() || (laenge == 0 && ersatz.isEmpty()))
                    continue;
                Zustand s = jetzt;
                // The starts refer to the text before the change, so the model goes from back to
                // front. If the ranges at 2 and 10 each grew by one character, going forward would
                // find the second one at 11 instead.
                for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
                    s.marken = nachAenderung(s.text, s.marken, *it, laenge, ersatz);
                    s.text.replace(*it, laenge, ersatz);
                }
                p.ersetzeBereiche(starts, laenge, ersatz);
                neuerZustand(s);
            } else if (art < 80) {
                // Undo is tried even when there is nothing to undo: it must then report start -1
                // and leave the text alone. Rolls meant for ranges also land here when the text
                // has 10 characters or fewer.
                QCOMPARE(p.kannRueckgaengig(), index > 0);
                const auto b = p.rueckgaengig();
                if (index == 0) {
                    QCOMPARE(b.start, -1);
                    continue;
                }
                --index;
                // The range belongs to the text after the undo, so it is checked against the state
                // index has just moved back to.
                QVERIFY(b.start >= 0 && b.start + b.laenge <= verlauf[size_t(index)].text.size());
            } else if (art < 92) {
                QCOMPARE(p.kannWiederholen(), index + 1 < int(verlauf.size()));
                const auto b = p.wiederholen();
                // At the end of the history redo has nothing to do, and index must stay where it
                // is.
                if (index + 1 >= int(verlauf.size())) {
                    QCOMPARE(b.start, -1);
                    continue;
                }
                ++index;
            } else if (art < 95) {
                // Marks the current state as saved without adding a step; the model just remembers
                // its index.
                p.setzeGeaendert(false);
                sauber = index;
            } else {
                // Reads that move the gap.
                const int zeile = z.bounded(p.zeilenAnzahl());
                QCOMPARE(p.zeile(zeile).toString(), jetzt.text.split(u'\n')[zeile]);
                if (z.bounded(4) == 0)
                    QCOMPARE(p.ganzerText().toString(), jetzt.text);
                const int pos = z.bounded(n + 1);
                // The position right behind the last character is allowed and reads as a null
                // QChar.
                QCOMPARE(p.zeichen(pos), pos < n ? jetzt.text[pos] : QChar());
                // A piece that would reach past the end is cut off like QString::mid(): with 100
                // characters, 17 from position 95 give 5.
                QCOMPARE(p.abschnitt(pos, 17), jetzt.text.mid(pos, 17));
            }
            const Zustand &soll = verlauf[size_t(index)];
            vergleiche(p, soll.text);
            // vergleiche() only returns to this point on failure. Without this check the loop
            // would go on and report later steps instead of the first wrong one.
            if (QTest::currentTestFailed()) {
                qWarning("nach Schritt %d", schritt);
                return;
            }
            QCOMPARE(markenVon(p), soll.marken);
            QCOMPARE(mit.text, soll.text);
            // The flag depends on the place in the history, not on equal text: it is clear exactly
            // when the current state is the saved one.
            QCOMPARE(p.istGeaendert(), index != sauber);
        }
    }

    void merkmalFolgtVerlauf()
    {
        TextPuffer p;
        p.setzeText(QStringLiteral("Hallo"));
        // Created after setzeText(), so the counts below start with the first change.
        QSignalSpy status(&p, &TextPuffer::geaendertStatus);
        QVERIFY(!p.istGeaendert());

        p.ersetze(5, 0, u"!");
        p.ersetze(6, 0, u"!");      // merges: still one step, no second signal
        QCOMPARE(status.size(), 1);
        // takeFirst() removes the signal from the list, so the next one is again at the front.
        QCOMPARE(status.takeFirst().at(0).toBool(), true);

        p.rueckgaengig();
        QVERIFY(!p.istGeaendert());
        QCOMPARE(p.text(), QStringLiteral("Hallo"));
        QCOMPARE(status.takeFirst().at(0).toBool(), false);
        p.wiederholen();
        QVERIFY(p.istGeaendert());

        // Saved here: undo leaves the saved state, redo comes back to it.
        p.setzeGeaendert(false);
        // Two signals since the last one was taken: true from the redo, false from the saving.
        QCOMPARE(status.size(), 2);
        status.clear();
        p.ersetze(7, 0, u"?");      // typed after saving: a step of its own
        p.rueckgaengig();
        QVERIFY(!p.istGeaendert());
        QCOMPARE(p.text(), QStringLiteral("Hallo!!"));
        p.rueckgaengig();
        QVERIFY(p.istGeaendert());
        p.wiederholen();
        QVERIFY(!p.istGeaendert());

        // A new change after undo makes the saved state unreachable.
        p.rueckgaengig();
        p.ersetze(0, 0, u"X");
        QVERIFY(p.istGeaendert());
        while (p.kannRueckgaengig())
            p.rueckgaengig();
        // The text is "Hallo" again, but the saved state was "Hallo!!", and typing X threw away
        // the redo step that led to it. So the flag stays set even with the whole history undone.
        QVERIFY(p.istGeaendert());
        QCOMPARE(p.text(), QStringLiteral("Hallo"));

        // setzeText starts a clean history.
        status.clear();
        p.setzeText(QStringLiteral("neu"));
        QVERIFY(!p.istGeaendert());
        QVERIFY(!p.kannRueckgaengig() && !p.kannWiederholen());
        // Only a change of the flag is signalled: the first setzeText() clears it, the second
        // finds it already clear and adds nothing.
        QCOMPARE(status.size(), 1);
        p.setzeText(QStringLiteral("noch neuer"));
        QCOMPARE(status.size(), 1);
    }

    void verschmelzen_data()
    {
        // ops: one per entry, "pos,anzahl,text" or "|" (trenneSchritt),
        // "(" and ")" (group), "S" (saved).
        QTest::addColumn<QString>("anfang");
        QTest::addColumn<QStringList>("ops");
        // The text expected after each undo, one entry per step. The number of entries therefore
        // also says into how many steps the ops were merged.
        QTest::addColumn<QStringList>("nachRueckgaengig");

        QTest::addRow("getippte Folge") << "" << QStringList{"0,0,a", "1,0,b", "2,0,c"} << QStringList{""};
        // The second letter goes in at 0, not at 1 where the first one ended, so it does not
        // continue the run.
        QTest::addRow("Sprung trennt") << "" << QStringList{"0,0,a", "0,0,b"} << QStringList{"a", ""};
        QTest::addRow("Zeilenumbruch getippt") << "" << QStringList{"0,0,a", "1,0,\n", "2,0,b"}
                                               << QStringList{""};
        QTest::addRow("Ueberschreiben einer Auswahl, dann weiter tippen")
            << "xyz" << QStringList{"0,3,a", "1,0,b"} << QStringList{"xyz"};
        // Two letters inserted at once count as pasted, not typed, so the c after them starts a
        // new step.
        QTest::addRow("eingefuegtes Stueck") << "" << QStringList{"0,0,ab", "2,0,c"} << QStringList{"ab", ""};
        // The emoji takes two UTF-16 units, so x follows at 2, yet it merges like a single typed
        // letter, unlike "ab" above.
        QTest::addRow("Ersatzpaar als ein Zeichen") << "" << QStringList{"0,0,😀", "2,0,x"} << QStringList{""};
        QTest::addRow("Rueckschritt ueber Buchstaben mit Akzent")
            << "xe\u0301e\u0301" << QStringList{"3,2,", "1,2,"} << QStringList{"xe\u0301e\u0301"};
        QTest::addRow("Buchstabe mit Akzent getippt") << "" << QStringList{"0,0,a", "1,0,o\u0308", "3,0,b"}
                                                      << QStringList{""};
        // Each deletion ends where the one before it began (3, 2, 1); with the Delete key, in the
        // next row, the position stays the same.
        QTest::addRow("Rueckschritt") << "abcd" << QStringList{"3,1,", "2,1,", "1,1,"} << QStringList{"abcd"};
        QTest::addRow("Entfernen") << "abcd" << QStringList{"1,1,", "1,1,"} << QStringList{"abcd"};
        // Deleting at 4 and then 3 runs backwards and merges; the second deletion at 3 runs
        // forwards and is a step of its own. The text goes from "abcdef" to "abcf" to "abc".
        QTest::addRow("Richtungswechsel trennt") << "abcdef" << QStringList{"4,1,", "3,1,", "3,1,"}
                                                 << QStringList{"abcf", "abcdef"};
        QTest::addRow("Tippen dann Loeschen") << "" << QStringList{"0,0,a", "1,0,b", "1,1,"}
                                              << QStringList{"ab", ""};
        QTest::addRow("Loeschen dann Tippen") << "ab" << QStringList{"1,1,", "1,0,x"} << QStringList{"a", "ab"};
        QTest::addRow("Trennung") << "" << QStringList{"0,0,a", "|", "1,0,b"} << QStringList{"a", ""};
        QTest::addRow("Gruppe") << "abc" << QStringList{"(", "0,0,x", "(", "4,0,y", ")", "1,2,", ")"}
                                << QStringList{"abc"};
        QTest::addRow("Gruppe beendet das Verschmelzen")
            << "" << QStringList{"0,0,a", "(", "1,0,b", ")", "2,0,c"} << QStringList{"ab", "a", ""};
        QTest::addRow("nach dem Sichern") << "" << QStringList{"0,0,a", "S", "1,0,b"} << QStringList{"a", ""};
        // The first deletion takes two separate letters, so it does not merge with the next one.
        // The accented letters above also take two units each but count as one letter.
        QTest::addRow("zwei Loeschungen auf einmal") << "abcd" << QStringList{"2,2,", "1,1,"}
                                                     << QStringList{"ab", "abcd"};
    }

    void verschmelzen()
    {
        QFETCH(QString, anfang);
        QFETCH(QStringList, ops);
        QFETCH(QStringList, nachRueckgaengig);
        TextPuffer p;
        p.setzeText(anfang);
        for (const QString &op : ops) {
            if (op == u"|")
                p.trenneSchritt();
            else if (op == u"(")
                p.beginneGruppe();
            else if (op == u")")
                p.beendeGruppe();
            else if (op == u"S")
                p.setzeGeaendert(false);
            else {
                // The text is the third part, so it cannot contain a comma. A deletion such as
                // "3,1," still gives three parts, as split() keeps the empty last one.
                const QStringList t = op.split(u',');
                p.ersetze(t[0].toInt(), t[1].toInt(), t[2]);
            }
        }
        const QString ende = p.text();
        for (const QString &soll : nachRueckgaengig) {
            QVERIFY(p.kannRueckgaengig());
            p.rueckgaengig();
            QCOMPARE(p.text(), soll);
        }
        // After the listed undos nothing may be left, otherwise the ops made more steps than
        // expected.
        QVERIFY(!p.kannRueckgaengig());
        // Redoing all steps must lead back to the text the ops produced, however they were merged.
        while (p.kannWiederholen())
            p.wiederholen();
        QCOMPARE(p.text(), ende);
    }

    // Undo and redo return the range of text they put in place, measured in the text after the
    // call.
    void rueckgaengigGibtBereich()
    {
        TextPuffer p;
        p.setzeText(QStringLiteral("eins zwei drei"));
        p.ersetze(5, 4, u"2");
        auto b = p.rueckgaengig();
        QCOMPARE(b.start, 5);
        QCOMPARE(b.laenge, 4);          // "zwei" is back
        b = p.wiederholen();
        QCOMPARE(b.start, 5);
        QCOMPARE(b.laenge, 1);

        // Backspace run: the caret goes to the text that is back.
        p.setzeText(QStringLiteral("abcdef"));
        p.ersetze(5, 1, {});
        p.ersetze(4, 1, {});
        b = p.rueckgaengig();
        // The two deletions at 5 and 4 merged, so a single undo brings back "ef": start 4, length
        // 2.
        QCOMPARE(b.start, 4);
        QCOMPARE(b.laenge, 2);

        // A group covers all its changes.
        p.setzeText(QStringLiteral("0123456789"));
        p.beginneGruppe();
        p.ersetze(8, 1, u"X");
        p.ersetze(2, 1, u"YY");
        p.beendeGruppe();
        b = p.rueckgaengig();
        QCOMPARE(p.text(), QStringLiteral("0123456789"));
        QCOMPARE(b.start, 2);
        // From the change at 2 to the end of the one at 8, in the restored text: 9 - 2 = 7, with
        // the untouched characters between them included.
        QCOMPARE(b.laenge, 7);

        QCOMPARE(p.rueckgaengig().start, -1);
        p.wiederholen();
        QCOMPARE(p.wiederholen().start, -1);
    }

    void zeilenMarken()
    {
        TextPuffer p;
        p.setzeText(QStringLiteral("a\nb\nc"));
        p.setzeZeilenMarken({1, 2});
        QCOMPARE(markenVon(p), (Marken{1, 2}));
        QCOMPARE(p.zeilenMarke(2), std::int8_t(-1));      // the last line has no break

        p.ersetze(0, 1, u"x\ny");                          // split the first line
        QCOMPARE(p.text(), QStringLiteral("x\ny\nb\nc"));
        // The new break stands before the old ones, so its -1 comes first and the marks 1 and 2
        // move back by one line.
        QCOMPARE(markenVon(p), (Marken{-1, 1, 2}));        // the old break keeps its mark
        p.ersetze(3, 3, u"");                              // join: "\nb\n" -> the breaks 1 and 2 go
        QCOMPARE(p.text(), QStringLiteral("x\nyc"));
        QCOMPARE(markenVon(p), (Marken{-1}));
        p.rueckgaengig();
        QCOMPARE(markenVon(p), (Marken{-1, 1, 2}));
        p.rueckgaengig();
        QCOMPARE(markenVon(p), (Marken{1, 2}));
        p.wiederholen();
        p.wiederholen();
        QCOMPARE(markenVon(p), (Marken{-1}));

        // Backspace over breaks, merged into one step, restores each mark.
        p.setzeText(QStringLiteral("a\nb\nc"));
        p.setzeZeilenMarken({0, 1});
        // Deletes c, the second break, b and the first break one at a time, each a Backspace from
        // the end.
        p.ersetze(4, 1, {});
        p.ersetze(3, 1, {});
        p.ersetze(2, 1, {});
        p.ersetze(1, 1, {});
        QCOMPARE(p.text(), QStringLiteral("a"));
        p.rueckgaengig();
        QCOMPARE(p.text(), QStringLiteral("a\nb\nc"));
        QCOMPARE(markenVon(p), (Marken{0, 1}));

        // Matches that hold breaks.
        p.setzeText(QStringLiteral("x\ny x\ny x\ny"));
        p.setzeZeilenMarken({0, 1, 0});
        p.ersetzeBereiche({0, 8}, 3, u"-");
        QCOMPARE(p.text(), QStringLiteral("- x\ny -"));
        // The ranges at 0 and 8 each swallow a break marked 0. The middle break at 5 lies outside
        // both and keeps its 1.
        QCOMPARE(markenVon(p), (Marken{1}));
        p.rueckgaengig();
        QCOMPARE(markenVon(p), (Marken{0, 1, 0}));

        // No marks: every mark reads -1, also after edits.
        p.setzeZeilenMarken({});
        p.ersetze(0, 0, u"\n");
        QCOMPARE(markenVon(p), (Marken{-1, -1, -1, -1}));
    }

    void ersetzeBereicheUndRueckgaengig()
    {
        TextPuffer p;
        Mitschrift mit(p);
        const QString alt = QStringLiteral("Haus haus\nHAUS hAuS.");
        p.setzeText(alt);
        QSignalSpy geaendert(&p, &TextPuffer::geaendert);
        p.ersetzeBereiche({0, 5, 10, 15}, 4, u"Hütte");
        QCOMPARE(p.text(), QStringLiteral("Hütte Hütte\nHütte Hütte."));
        QCOMPARE(geaendert.size(), 1);
        QCOMPARE(geaendert.at(0).at(0).toInt(), 0);
        // One signal covers everything from the first range to the end of the last: 15 + 4 = 19
        // characters before, and 4 * 5 + 3 = 23 after, the three separators included.
        QCOMPARE(geaendert.at(0).at(1).toInt(), 19);
        QCOMPARE(geaendert.at(0).at(2).toInt(), 23);
        QVERIFY(p.istGeaendert());
        vergleiche(p, p.text());

        const auto b = p.rueckgaengig();
        QCOMPARE(p.text(), alt);            // every spelling back as it was
        QCOMPARE(b.start, 0);
        QCOMPARE(b.laenge, 19);
        QVERIFY(!p.istGeaendert());
        p.wiederholen();
        QCOMPARE(p.text(), QStringLiteral("Hütte Hütte\nHütte Hütte."));
        QCOMPARE(mit.text, p.text());

        // Ranges out of order or outside the text are left out.
        p.setzeText(QStringLiteral("abcabc"));
        p.ersetzeBereiche({3, 0, 5, 100, -1}, 1, u"X");
        // 3 and 5 are replaced. 0 comes after 3 and so is out of order, while 100 and -1 lie
        // outside the text.
        QCOMPARE(p.text(), QStringLiteral("abcXbX"));
    }

    void vieleBereicheInGrossemText()
    {
        // 200,000 matches in a text of about 20 MB characters.
        QString t;
        t.reserve(20'000'000);
        const QString zeile = QStringLiteral("Ein Wort in einer Zeile von etwa sechzig Zeichen Länge, ja.\n");
        std::vector<int> starts;
        while (t.size() + zeile.size() < 20'000'000) {
            // Takes the word in every other line; the 4 skips "Ein ", so each start points at
            // "Wort". The starts come out in ascending order, as ersetzeBereiche() needs.
            if (starts.size() < 200'000 && (t.size() / zeile.size()) % 2 == 0)
                starts.push_back(int(t.size()) + 4);
            t.append(zeile);
        }
        const QString alt = t;
        TextPuffer p;
        p.setzeText(std::move(t));
        p.ersetzeBereiche(starts, 4, u"Satz");
        // "Satz" is as long as "Wort", so the starts still fit after the replacement.
        QCOMPARE(p.abschnitt(starts.back(), 4), QStringLiteral("Satz"));
        QCOMPARE(p.zeilenAnzahl(), int(alt.count(u'\n')) + 1);
        p.rueckgaengig();
        QVERIFY(p.ganzerText() == alt);
    }

    void setzeTextOhneKopie()
    {
        QString t = QStringLiteral("erste Zeile\nzweite Zeile\n").repeated(1000);
        // constData() does not detach, so this is the address of the characters that are handed
        // over by the move below.
        const QChar *daten = t.constData();
        TextPuffer p;
        QSignalSpy geaendert(&p, &TextPuffer::geaendert);
        p.setzeText(std::move(t));
        // The same address shows that the buffer took over the string's memory instead of copying
        // it.
        QCOMPARE(p.ganzerText().data(), daten);
        // 1000 repetitions with two breaks each, plus the empty line after the last break.
        QCOMPARE(p.zeilenAnzahl(), 2001);
        QCOMPARE(geaendert.size(), 1);
        QCOMPARE(geaendert.at(0).at(2).toInt(), p.laenge());

        // The text handed out stays as it was when the buffer changes.
        const QString kopie = p.text();
        p.ersetze(0, 5, u"1.");
        // Read before leere(), whose signal must report just this many characters as removed.
        const int laenge = p.laenge();
        QVERIFY(kopie.startsWith(u"erste Zeile"));
        QVERIFY(p.text().startsWith(u"1. Zeile"));

        p.leere();
        QCOMPARE(p.laenge(), 0);
        QCOMPARE(p.zeilenAnzahl(), 1);
        QCOMPARE(p.zeile(0).size(), 0);
        QCOMPARE(geaendert.last().at(1).toInt(), laenge);
        QVERIFY(!p.kannRueckgaengig());
    }

    void zeileAlsAnsicht()
    {
        TextPuffer p;
        p.setzeText(QStringLiteral("eins\nzwei\ndrei"));
        p.ersetze(7, 0, u"-");          // the gap now sits inside line 1
        // The line lies on both sides of the gap, but a view needs its characters in one piece, so
        // the gap has to be moved first.
        QCOMPARE(p.zeile(1).toString(), QStringLiteral("zw-ei"));
        QCOMPARE(p.zeile(0).toString(), QStringLiteral("eins"));
        QCOMPARE(p.zeile(2).toString(), QStringLiteral("drei"));
        // A line of the buffer inserted into the buffer itself.
        p.ersetze(0, 0, p.zeile(2));
        // The view passed in pointed into the buffer's own memory, which the insertion changes;
        // the text must still arrive whole.
        QCOMPARE(p.text(), QStringLiteral("dreieins\nzw-ei\ndrei"));
        // A piece: the gap moves out of it, not out of the whole line.
        p.ersetze(12, 0, u"+");          // "dreieins\nzw-+ei\ndrei", gap behind '+'
        QCOMPARE(p.stueck(10, 5).toString(), QStringLiteral("w-+ei"));
        // The count is cut at the end of the text: only 3 of the 100 characters asked for exist.
        QCOMPARE(p.stueck(17, 100).toString(), QStringLiteral("rei"));
        p.ersetze(13, 0, u"*");
        QCOMPARE(p.text(), QStringLiteral("dreieins\nzw-+*ei\ndrei"));
        // Positions and lines outside are clamped.
        QCOMPARE(p.zeileVon(-5), 0);
        QCOMPARE(p.zeileVon(1000), 2);
        QCOMPARE(p.zeichen(p.laenge()), QChar());
        QCOMPARE(p.abschnitt(20, 10), QStringLiteral("i"));
    }

    // Deleting most of a big text gives the gap's memory back; the text,
    // its lines and undo stay right through that.
    void grosseLoeschung()
    {
        const QString alt = QStringLiteral("Zeile mit einigem Text darin.\n").repeated(200'000);
        TextPuffer p;
        p.setzeText(alt);
        p.ersetze(1000, 0, u"x");        // the gap now sits near the start
        // Leaves 1000 characters before the x and 1000 after it, 2001 out of about 6 million.
        p.ersetze(1001, int(alt.size()) - 2000, u"");
        QString soll = alt;
        soll.insert(1000, u'x').remove(1001, alt.size() - 2000);
        vergleiche(p, soll);
        p.ersetze(p.laenge(), 0, u"Ende");
        vergleiche(p, soll + QStringLiteral("Ende"));
        // Three steps to undo: the appended word, the large deletion and the x.
        p.rueckgaengig();
        p.rueckgaengig();
        p.rueckgaengig();
        vergleiche(p, alt);
        p.wiederholen();
        p.wiederholen();
        vergleiche(p, soll);
    }

    // A snapshot keeps the text as it was when taken, whatever the buffer
    // does next, while another thread reads it the whole time; the buffer
    // keeps its own text right too.
    void schnappschussBleibtWieGenommen_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addRow("tippen und löschen an der Lücke") << "tippen";
        QTest::addRow("Änderungen überall (die Lücke wandert)") << "ueberall";
        QTest::addRow("Einfügen größer als die Lücke (Speicher zieht um)") << "wachsen";
        QTest::addRow("Text mit text() geteilt") << "geteilt";
        QTest::addRow("neuer Text") << "neu";
        QTest::addRow("Puffer geht vor dem Lesen") << "weg";
        QTest::addRow("große Löschung") << "loeschung";
        QTest::addRow("zwei Schnappschüsse zugleich") << "zwei";
    }

    void schnappschussBleibtWieGenommen()
    {
        QFETCH(QString, art);
        QRandomGenerator z(77);
        // The deletion case needs a text large enough that nearly all of it can go in a single
        // change.
        const int groesse = art == u"loeschung" ? 5'000'000 : 200'000;
        // On the heap, so that one case can destroy the buffer while the snapshot is still being
        // read.
        auto p = std::make_unique<TextPuffer>();
        Mitschrift mit(*p);
        p->setzeText(zufallsText(z, QStringLiteral("abc \n😀"), groesse));
        if (art != u"geteilt")
            p->ersetze(groesse / 2, 0, u"x");   // a gap in the middle of the storage
        Marken marken;
        for (int i = 0; i + 1 < p->zeilenAnzahl(); ++i)
            marken.push_back(std::int8_t(z.bounded(3)));
        p->setzeZeilenMarken(marken);
        // Holds on to the string from text() during the edits, so its characters are in use
        // outside the buffer as well.
        const QString geteilt = art == u"geteilt" ? p->text() : QString();
        // Comes from the signal's record, not from the snapshot, so the expected text does not
        // depend on what is being tested.
        const QString damals = mit.text;
        const TextPuffer::Schnappschuss s = p->schnappschuss();

        std::atomic<bool> fertig = false;
        std::atomic<int> falsch = 0;
        // The reader only counts differences; the main thread does the checks after join(). Until
        // then no QCOMPARE or QVERIFY may be used here, because leaving early would destroy a
        // running std::thread and end the program. The do loop ensures at least one comparison,
        // even if fertig is set before the thread gets going.
        std::thread leser([&] {
            do {
                if (s.text() != damals)
                    ++falsch;
            } while (!fertig);
        });
        // Works like a caret that starts a third of the way in: about a quarter Backspace, a
        // quarter Delete, the rest insertions. A Backspace at position 0 becomes an insertion.
        const auto tippen = [&](int mal) {
            int pos = p->laenge() / 3;
            for (int i = 0; i < mal; ++i) {
                const int wahl = int(z.bounded(4));
                if (wahl == 0 && pos > 0) {
                    p->ersetze(pos - 1, 1, u"");   // Backspace
                    --pos;
                } else if (wahl == 1) {
                    p->ersetze(pos, 1, u"");       // Delete
                } else {
                    p->ersetze(pos, 0, u"ü");
                    ++pos;
                }
            }
        };
        std::optional<TextPuffer::Schnappschuss> zweiter;
        QString zweiterDamals;
        if (art == u"tippen" || art == u"geteilt") {
            tippen(3000);
        } else if (art == u"ueberall") {
            for (int i = 0; i < 300; ++i)
                p->ersetze(int(z.bounded(p->laenge())), int(z.bounded(3)), u"neu\n");
        } else if (art == u"wachsen") {
            p->ersetze(10, 0, QString(3'000'000, u'w'));
            tippen(100);
        } else if (art == u"neu") {
            p->setzeText(QStringLiteral("ganz anders"));
            tippen(100);
        } else if (art == u"weg") {
            tippen(100);
            // From here the snapshot has to live on its own, as the buffer is gone while the
            // thread still reads.
            p.reset();
        } else if (art == u"loeschung") {
            p->ersetze(1000, groesse - 2000, u"");
            tippen(100);
        } else if (art == u"zwei") {
            tippen(500);
            // Taken right before the second snapshot, with no change in between, so the two must
            // match.
            zweiterDamals = mit.text;
            zweiter = p->schnappschuss();
            tippen(500);
            p->ersetze(0, 0, QString(200'000, u'v'));
        }
        fertig = true;
        // After join() the reader is finished and the results can be checked without a race.
        leser.join();
        QCOMPARE(falsch.load(), 0);
        QCOMPARE(s.laenge(), damals.size());
        QVERIFY(s.text() == damals);
        QCOMPARE(s.marken(), marken);
        if (zweiter)
            QVERIFY(zweiter->text() == zweiterDamals);
        if (art == u"geteilt")
            QVERIFY(geteilt == damals);
        // Empty only in the case that destroyed the buffer.
        if (p)
            QVERIFY(p->text() == mit.text);
    }

    // A snapshot of a text nobody changes (a rich page's plain text).
    void schnappschussEinesFestenTexts()
    {
        const TextPuffer::Schnappschuss s(QStringLiteral("fest\nund gut"));
        QCOMPARE(s.laenge(), 12);
        QCOMPARE(s.text(), QStringLiteral("fest\nund gut"));
        // No marks were given, so the list is empty, although the text has a line break.
        QVERIFY(s.marken().empty());
        QCOMPARE(TextPuffer::Schnappschuss().laenge(), 0);
    }

    void ohneRueckgaengig()
    {
        TextPuffer p;
        p.setzeText(QStringLiteral("abc"));
        p.ersetze(0, 0, u"x");
        QVERIFY(p.kannRueckgaengig());
        p.setzeRueckgaengigAn(false);
        // Switching undo off also drops the steps collected so far.
        QVERIFY(!p.kannRueckgaengig());
        QVERIFY(p.istGeaendert());       // clearing history keeps the flag
        p.ersetze(0, 1, u"");
        QVERIFY(!p.kannRueckgaengig());
        QCOMPARE(p.rueckgaengig().start, -1);
        p.setzeGeaendert(false);
        p.ersetze(0, 0, u"y");
        // With undo off no step is recorded, yet the change must still set the flag.
        QVERIFY(p.istGeaendert());
        p.setzeRueckgaengigAn(true);
        p.ersetze(0, 0, u"z");
        p.rueckgaengig();
        // Only the z came after undo was switched on again, so only it can be taken back; the y
        // stays and keeps the flag set.
        QCOMPARE(p.text(), QStringLiteral("yabc"));
        QVERIFY(p.istGeaendert());
    }
};

// Runs with a QCoreApplication and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TstTextPuffer)
#include "tst_textpuffer.moc"

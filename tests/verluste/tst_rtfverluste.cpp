// The words a user reads for what an RTF file loses: every kind of loss has
// its German name, the names come in a fixed order, and none is repeated.

#include "RtfVerluste.h"

#include <QSet>
#include <QtTest>

using rtf::Loss;
using rtf::Losses;

// Lets the flag set be stored in a QVariant, which the test table uses for its columns. It has to
// stand outside any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(rtf::Losses)

class TestRtfVerluste : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the table by its name, so namen and namen_data must be renamed together.
    void namen_data();
    void namen();
    void jedeArtHatEinenEigenenNamen();
};

// Pairs a set of losses with the exact list of names expected for it. The texts are compared
// literally, numbers and umlauts included, so a changed wording or limit in rtfVerlustNamen() has
// to be changed here as well.
void TestRtfVerluste::namen_data()
{
    QTest::addColumn<Losses>("verluste");
    QTest::addColumn<QStringList>("namen");

    // No loss gives an empty list, not a list with one empty text.
    QTest::addRow("nichts") << Losses() << QStringList();
    QTest::addRow("Objekte") << Losses(Loss::EmbeddedObjects)
                             << QStringList{QStringLiteral("Eingebettete Objekte (nur ihr Bild bleibt erhalten)")};
    QTest::addRow("tiefe Gruppen")
        << Losses(Loss::DeepGroups)
        << QStringList{QStringLiteral("Gruppen, die tiefer als 4.096 Ebenen verschachtelt sind (ihr Text bleibt erhalten, "
                                      "ihre Formatierung, Felder und Verweise nicht)")};
    QTest::addRow("Abschnitte") << Losses(Loss::SectionBreaks) << QStringList{QStringLiteral("Abschnittsumbrüche")};
    QTest::addRow("Absatzrahmen") << Losses(Loss::ParagraphBorders)
                                  << QStringList{QStringLiteral("Rahmenlinien und Schattierungen von Absätzen")};
    QTest::addRow("Spalten") << Losses(Loss::Columns) << QStringList{QStringLiteral("Mehrspaltiger Satz")};
    QTest::addRow("verbunden gelesen") << Losses(Loss::MergedCellsRead)
                                       << QStringList{QStringLiteral("Verbundene Tabellenzellen (ihr Text bleibt erhalten)")};
    QTest::addRow("lange Tabellen") << Losses(Loss::LongTablesSplit)
                                    << QStringList{QStringLiteral("Sehr lange Tabellen (in Teile zu 1000 Zeilen geteilt)")};
    QTest::addRow("viele Tabellen") << Losses(Loss::TablesAsText)
                                    << QStringList{QStringLiteral("Tabellen nach der 2000. (als Text mit Tabulatoren übernommen)")};
    QTest::addRow("breite Zeilen")
        << Losses(Loss::WideRowsAsText)
        << QStringList{QStringLiteral("Tabellenzeilen mit mehr als 128 Zellen (die übrigen als Text mit Tabulatoren übernommen)")};
    QTest::addRow("viele Zellen")
        << Losses(Loss::CellsAsText)
        << QStringList{QStringLiteral("Tabellenzeilen nach der 200.000. Zelle (als Text mit Tabulatoren übernommen)")};
    QTest::addRow("viele Absätze")
        << Losses(Loss::ParagraphsAsLines)
        << QStringList{QStringLiteral("Absätze nach dem 1.000.000. (als Zeilenwechsel übernommen)")};
    QTest::addRow("tief verschachtelte Tabellen")
        << Losses(Loss::DeepTables)
        << QStringList{QStringLiteral("Tabellen, die tiefer als 8 Ebenen verschachtelt sind (ihr Text bleibt erhalten)")};
    QTest::addRow("Textrahmen") << Losses(Loss::TextFrames)
                                << QStringList{QStringLiteral("Textrahmen (ihr Text bleibt erhalten)")};
    QTest::addRow("Aufzählungen") << Losses(Loss::AutomaticLists)
                                  << QStringList{QStringLiteral("Automatische Aufzählungen (die Zeichen bleiben als Text)")};
    QTest::addRow("Hintergründe") << Losses(Loss::ParagraphBackgrounds) << QStringList{QStringLiteral("Absatzhintergründe")};
    QTest::addRow("Überstreichung") << Losses(Loss::Overline) << QStringList{QStringLiteral("Überstreichungen")};
    QTest::addRow("Abstände") << Losses(Loss::LetterSpacing) << QStringList{QStringLiteral("Zeichen- und Wortabstände")};
    QTest::addRow("Bilder") << Losses(Loss::ImagesWithoutData) << QStringList{QStringLiteral("Bilder ohne Bilddaten")};
    // Several at once: in the order of the kinds, whatever order they were found in.
    QTest::addRow("mehrere") << (Loss::Overline | Loss::EmbeddedObjects | Loss::Columns)
                             << QStringList{QStringLiteral("Eingebettete Objekte (nur ihr Bild bleibt erhalten)"),
                                            QStringLiteral("Mehrspaltiger Satz"), QStringLiteral("Überstreichungen")};
}

void TestRtfVerluste::namen()
{
    QFETCH(Losses, verluste);
    QFETCH(QStringList, namen);
    // Compares whole lists, so a missing name, an extra one or a different order fails the row.
    QCOMPARE(rtfVerlustNamen(verluste), namen);
}

void TestRtfVerluste::jedeArtHatEinenEigenenNamen()
{
    // Two kinds of loss never share a name: the question would merge them.
    const QStringList alle = rtfVerlustNamen(Losses::fromInt(~0u));
    // Collects the names seen so far, to find one that two bits share.
    QSet<QString> gesehen;
    int arten = 0;
    // Tries each bit of an unsigned on its own, so a new kind of loss is covered without being
    // listed here. Shifting the highest bit out gives 0, which ends the loop; this relies on the
    // type being unsigned.
    for (unsigned bit = 1; bit != 0; bit <<= 1) {
        const QStringList einer = rtfVerlustNamen(Losses::fromInt(bit));
        // A single bit gives one name or none. Two names for one bit would also upset the count
        // below.
        QVERIFY(einer.size() <= 1);
        // Bits that yield no name are skipped and not counted.
        if (einer.isEmpty())
            continue;
        ++arten;
        // On failure the message shows the name that came up twice.
        QVERIFY2(!gesehen.contains(einer.first()), qPrintable(einer.first()));
        gesehen.insert(einer.first());
    }
    // Asking for all bits at once must give as many names as asking one by one. If, say, 3 bits
    // had names and the full list held only 2, two kinds would have been merged.
    QCOMPARE(alle.size(), arten);
}

// Creates no application object, as these tests only turn flags into strings.
QTEST_APPLESS_MAIN(TestRtfVerluste)
#include "tst_rtfverluste.moc"

// A big file loading through Open, and meanwhile the page is closed, the
// program quit, the window closed, or Escape pressed on the progress box, at
// several moments of the load (before the box, while reading, while the RTF
// reader runs, with the box up): the load stops, nothing is used after it was
// freed (this runs under AddressSanitizer too), the command asked for runs
// once the load has stopped, and no half-filled page is left bound to the
// file.

#include "Dateibefehle.h"
#include "RichEdit.h"
#include "Seiten.h"
#include "Testfenster.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

enum Moment { Sofort, NachZeit, MitBox };
enum Aktion { Schliessen, Beenden, FensterSchliessen, Escape, EscapeDannStrgL };

QProgressDialog *ladebox(const Testfenster &f)
{
    auto *box = f->findChild<QProgressDialog *>(QStringLiteral("Ladeanzeige"));
    return box && box->isVisible() ? box : nullptr;
}

} // namespace

class TstLadenAbbrechen : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;

private slots:
    void initTestCase();
    void abbrechen_data();
    void abbrechen();
};

void TstLadenAbbrechen::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    // Big enough that the load takes well over a second here, so every
    // moment of the test falls inside it.
    QFile text(m_tmp.filePath(QStringLiteral("gross.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    const QByteArray zeile = "Eine Zeile, die sich oft wiederholt, damit die Datei gross wird.\n";
    QByteArray block;
    for (int i = 0; i < 16 * 1024; ++i)
        block += zeile;
    for (int i = 0; i < 48; ++i)
        text.write(block);
    text.close();

    QFile rtf(m_tmp.filePath(QStringLiteral("gross.rtf")));
    QVERIFY(rtf.open(QIODevice::WriteOnly));
    rtf.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ");
    QByteArray absaetze;
    for (int i = 0; i < 4096; ++i)
        absaetze += "Ein Absatz mit \\b fettem\\b0  und \\i schr\\'e4gem\\i0  Text.\\par\n";
    for (int i = 0; i < 48; ++i)
        rtf.write(absaetze);
    rtf.write("}");
}

void TstLadenAbbrechen::abbrechen_data()
{
    QTest::addColumn<QString>("datei");
    QTest::addColumn<int>("moment");
    QTest::addColumn<int>("aktion");
    const QList<std::pair<const char *, int>> momente = {{"sofort", Sofort}, {"nach 200 ms", NachZeit}, {"mit Box", MitBox}};
    const QList<std::pair<const char *, int>> aktionen = {
        {"Schließen", Schliessen}, {"Beenden", Beenden}, {"Fenster schließen", FensterSchliessen}};
    for (const char *datei : {"gross.txt", "gross.rtf"}) {
        for (const auto &[mname, moment] : momente)
            for (const auto &[aname, aktion] : aktionen)
                QTest::addRow("%s, %s, %s", datei, mname, aname) << QString::fromLatin1(datei) << moment << aktion;
        QTest::addRow("%s, Escape", datei) << QString::fromLatin1(datei) << int(MitBox) << int(Escape);
        QTest::addRow("%s, Escape, dann Strg+L", datei) << QString::fromLatin1(datei) << int(MitBox) << int(EscapeDannStrgL);
    }
}

void TstLadenAbbrechen::abbrechen()
{
    QFETCH(QString, datei);
    QFETCH(int, moment);
    QFETCH(int, aktion);

    Testfenster f;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f.fenster.get()));
    QTRY_VERIFY(QApplication::focusWidget() && f->isAncestorOf(QApplication::focusWidget()));
    f.dialoge->oeffnenAntworten << m_tmp.filePath(datei);

    // The action comes from a timer that runs inside the load, as the
    // user's keys and the window manager's close would.
    bool ausgeloest = false;
    QElapsedTimer seit;
    QTimer uhr;
    uhr.setInterval(5);
    connect(&uhr, &QTimer::timeout, this, [&] {
        if (ausgeloest || !f->dateibefehle().laedt())
            return;
        const bool jetzt = moment == Sofort || (moment == NachZeit && seit.elapsed() >= 200)
                           || (moment == MitBox && ladebox(f));
        if (!jetzt)
            return;
        ausgeloest = true;
        QAction *schliessen = f->findChild<QAction *>(QStringLiteral("HMSchliessen"));
        QAction *beenden = f->findChild<QAction *>(QStringLiteral("HMBeenden"));
        switch (aktion) {
        case Schliessen:
            schliessen->trigger();
            break;
        case Beenden:
            beenden->trigger();
            break;
        case FensterSchliessen:
            f->close();
            break;
        case Escape:
        case EscapeDannStrgL:
            QTest::keyClick(ladebox(f), Qt::Key_Escape);
            if (aktion == EscapeDannStrgL)
                QTest::keyClick(f->windowHandle(), Qt::Key_L, Qt::ControlModifier);
            break;
        }
    });
    seit.start();
    uhr.start();
    // Ctrl+O, as the user opens a file; the load runs inside it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    QVERIFY2(ausgeloest, "the load ended before the moment came: the file is too small");
    QVERIFY(!f->dateibefehle().laedt());

    Seiten &seiten = f->seiten();
    switch (aktion) {
    case Schliessen:
        // The page of the file closes; the start page stays, nothing asked.
        QTRY_COMPARE(seiten.Dateinamen(), QStringList{QStringLiteral("Unbenannt")});
        QCOMPARE(seiten.anzahl(), 1);
        QVERIFY(f.dialoge->gefragt.isEmpty());
        break;
    case Beenden:
    case FensterSchliessen:
        QTRY_VERIFY(f->dateibefehle().beendet());
        QTRY_VERIFY(!f->isVisible());
        break;
    case Escape:
    case EscapeDannStrgL:
        // Cancelled: the page stays, empty, untitled and unmodified, so no
        // save can put an empty text over the file. Ctrl+L waits behind the
        // box until the load has stopped.
        QTest::qWait(50);
        QCOMPARE(seiten.anzahl(), 2);
        QCOMPARE(seiten.Dateinamen(), (QStringList{QStringLiteral("Unbenannt"), QStringLiteral("Unbenannt")}));
        QCOMPARE(seiten.kartei()->tabText(1), QStringLiteral("Unbenannt"));
        QCOMPARE(seiten.editor(1)->textLength(), 0);
        QVERIFY(!seiten.editor(1)->isModified());
        QVERIFY(f.dialoge->gefragt.isEmpty());
        break;
    }
    QVERIFY(!ladebox(f));
    QVERIFY2(f.dialoge->fehler.isEmpty(), qPrintable(f.dialoge->fehler.join(u'\n')));
}

QTEST_MAIN(TstLadenAbbrechen)
#include "tst_ladenabbrechen.moc"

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
#include <QDir>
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
    // Big files: the RTF file takes seconds to read here, so every moment of
    // the test falls inside its load.
    QFile text(m_tmp.filePath(QStringLiteral("gross.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // Windows-1252 with mixed line ends: decoding and the line-end map make
    // the slowest plain load per byte.
    const QByteArray zeile = "Gr\xf6\xdf" "ere Zeile mit \xe4\xf6\xfc, die sich oft wiederholt.";
    QByteArray block;
    for (int i = 0; i < 16 * 1024; ++i)
        block += zeile + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    for (int i = 0; i < 48; ++i)
        text.write(block);
    text.close();
    // Drive C: of "Systemdateien laden", with a big Config.sys first.
    QVERIFY(QDir().mkpath(m_tmp.filePath(QStringLiteral("c/Windows"))));
    QVERIFY(QFile::copy(text.fileName(), m_tmp.filePath(QStringLiteral("c/Config.sys"))));
    QFile autoexec(m_tmp.filePath(QStringLiteral("c/Autoexec.bat")));
    QVERIFY(autoexec.open(QIODevice::WriteOnly));
    autoexec.write("@echo off\r\n");
    autoexec.close();
    qputenv("PAGOLIN_DRIVE_C", QFile::encodeName(m_tmp.filePath(QStringLiteral("c"))));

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
    const QList<std::pair<QString, int>> momente = {
        {QStringLiteral("sofort"), Sofort}, {QStringLiteral("nach 200 ms"), NachZeit}, {QStringLiteral("mit Box"), MitBox}};
    const QList<std::pair<QString, int>> aktionen = {{QStringLiteral("Schließen"), Schliessen},
                                                     {QStringLiteral("Beenden"), Beenden},
                                                     {QStringLiteral("Fenster schließen"), FensterSchliessen},
                                                     {QStringLiteral("Escape"), Escape},
                                                     {QStringLiteral("Escape, dann Strg+L"), EscapeDannStrgL}};
    // F7 loads the system files one after the other.
    for (const QString &datei : {QStringLiteral("gross.txt"), QStringLiteral("gross.rtf"), QStringLiteral("F7")}) {
        for (const auto &[mname, moment] : momente)
            for (const auto &[aname, aktion] : aktionen) {
                // Escape needs the box. A plain file loads too fast here for
                // later moments (the RTF reader's steps cover them); its
                // first moment is the first turn of the event loop inside
                // the load, wherever that falls.
                if ((aktion >= Escape && moment != MitBox) || (!datei.endsWith(u".rtf") && moment != Sofort))
                    continue;
                QTest::newRow(qPrintable(datei + QStringLiteral(", ") + mname + QStringLiteral(", ") + aname)) << datei << moment << aktion;
            }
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
    const bool systemdateien = datei == QStringLiteral("F7");
    if (!systemdateien)
        f.dialoge->oeffnenAntworten << m_tmp.filePath(datei);

    // The action comes from a timer that runs inside the load, as the
    // user's keys and the window manager's close would: the only event loop
    // that turns while Ctrl+F is handled is the load's.
    bool ausgeloest = false;
    bool imBefehl = false;
    QElapsedTimer seit;
    QTimer uhr;
    uhr.setInterval(5);
    connect(&uhr, &QTimer::timeout, this, [&] {
        if (ausgeloest || !imBefehl)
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
    imBefehl = true;
    // Ctrl+F, as the user opens a file, or F7; the load runs inside it.
    if (systemdateien)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    imBefehl = false;
    QVERIFY2(ausgeloest, "the load ended before the moment came: the file is too small");

    Seiten &seiten = f->seiten();
    switch (aktion) {
    case Schliessen:
        // The page of the file closes; the start page stays, nothing asked.
        // (F7 may have gone on with the next file before the page closed.)
        if (systemdateien) {
            QTRY_VERIFY(!seiten.Dateinamen().contains(QStringLiteral("C:\\Config.sys")));
            QVERIFY(seiten.Dateinamen().startsWith(QStringLiteral("Unbenannt")));
        } else {
            QTRY_COMPARE(seiten.Dateinamen(), QStringList{QStringLiteral("Unbenannt")});
            QCOMPARE(seiten.anzahl(), 1);
        }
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

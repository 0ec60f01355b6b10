// The progress box of loading: nothing for a quick load; after half a second
// a modal box over the window that follows the steps and keeps the event loop
// running, and goes away with the load.

#include "Ladeanzeige.h"

#include <QApplication>
#include <QMainWindow>
#include <QProgressDialog>
#include <QTest>
#include <QThread>
#include <QTimer>

class TstLaden : public QObject
{
    Q_OBJECT

private slots:
    void schnellesLadenZeigtNichts();
    void langesLadenZeigtFortschrittUndAntwortet();
};

void TstLaden::schnellesLadenZeigtNichts()
{
    QMainWindow fenster;
    Ladeanzeige anzeige(&fenster, QStringLiteral("klein.txt"));
    anzeige.melde(5, 10);
    anzeige.melde(10, 10);
    QVERIFY(!anzeige.wurdeGezeigt());
    QVERIFY(!fenster.findChild<QProgressDialog *>());
}

void TstLaden::langesLadenZeigtFortschrittUndAntwortet()
{
    QMainWindow fenster;
    fenster.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenster));
    int ticks = 0;
    QTimer uhr;
    connect(&uhr, &QTimer::timeout, [&] { ++ticks; });
    uhr.start(0);
    {
        Ladeanzeige anzeige(&fenster, QStringLiteral("groß.txt"));
        QThread::msleep(Ladeanzeige::ab_ms + 50);
        anzeige.melde(1, 1, 0.0, 0.1);
        QVERIFY(anzeige.wurdeGezeigt());
        auto *box = fenster.findChild<QProgressDialog *>(QStringLiteral("Ladeanzeige"));
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QCOMPARE(box->labelText(), QStringLiteral("„groß.txt“ wird geladen …"));
        QCOMPARE(box->value(), 100);
        anzeige.melde(50, 100, 0.1, 1.0);
        QCOMPARE(box->value(), 550);
        const int vorher = ticks;
        anzeige.melde(50, 100, 0.1, 1.0);
        QVERIFY(ticks > vorher);   // the event loop ran although the value stood still
    }
    QVERIFY(!fenster.findChild<QProgressDialog *>());
}

QTEST_MAIN(TstLaden)
#include "tst_laden.moc"

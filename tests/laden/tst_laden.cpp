// The progress box of loading: nothing for a quick load; after half a second
// a modal box over the window that follows the steps and keeps the event loop
// running, and goes away with the load.

#include "ImHintergrund.h"
#include "Ladeanzeige.h"

#include <QApplication>
#include <QMainWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <stdexcept>

class TstLaden : public QObject
{
    Q_OBJECT

private slots:
    void schnellesLadenZeigtNichts();
    void langesLadenZeigtFortschrittUndAntwortet();
    void schrittImHintergrundLaesstFensterAntworten();
    void abbrechenLaesstBoxStehenBisZumEnde_data();
    void abbrechenLaesstBoxStehenBisZumEnde();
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

// A step on its own thread: the window's event loop keeps running the whole
// time, the box comes after half a second, the step's result comes back and
// an error it throws is thrown again in the window's thread.
void TstLaden::schrittImHintergrundLaesstFensterAntworten()
{
    QMainWindow fenster;
    fenster.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenster));
    int ticks = 0;
    QTimer uhr;
    connect(&uhr, &QTimer::timeout, [&] { ++ticks; });
    uhr.start(10);
    Ladeanzeige anzeige(&fenster, QStringLiteral("groß.txt"));
    const Qt::HANDLE fensterFaden = QThread::currentThreadId();
    const QString ergebnis = imHintergrund(
        anzeige,
        [fensterFaden] {
            QThread::msleep(Ladeanzeige::ab_ms + 300);
            return QString(QThread::currentThreadId() == fensterFaden ? "im Fenster" : "eigener Faden");
        },
        1000, 0.0, 0.5);
    QCOMPARE(ergebnis, QStringLiteral("eigener Faden"));
    QVERIFY(anzeige.wurdeGezeigt());
    // The window's timer ran while the step did: the event loop was not held.
    // How long the window stands still at most is measured by
    // bench/laden/bench_ladeanzeige.
    QVERIFY2(ticks > 0, "the window's event loop did not run during the step");
    auto *box = fenster.findChild<QProgressDialog *>(QStringLiteral("Ladeanzeige"));
    QVERIFY(box);
    QVERIFY(box->value() > 0 && box->value() < 500);

    bool geworfen = false;
    try {
        imHintergrund(anzeige, []() -> int { throw std::runtime_error("kaputt"); }, 10, 0.5, 1.0);
    } catch (const std::runtime_error &) {
        geworfen = true;
    }
    QVERIFY(geworfen);
}

// Escape, closing the box or its button only ask the load to stop: the box
// stays up and modal (the page is still being filled), says so, and the load
// stops at its next step; a step on its own thread is waited for first.
void TstLaden::abbrechenLaesstBoxStehenBisZumEnde_data()
{
    QTest::addColumn<int>("weg");
    QTest::addRow("Escape") << 0;
    QTest::addRow("Schließen der Box") << 1;
    QTest::addRow("Abbrechen-Knopf") << 2;
}

void TstLaden::abbrechenLaesstBoxStehenBisZumEnde()
{
    QFETCH(int, weg);
    QMainWindow fenster;
    fenster.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenster));
    {
        Ladeanzeige anzeige(&fenster, QStringLiteral("groß.txt"));
        QThread::msleep(Ladeanzeige::ab_ms + 50);
        anzeige.melde(1, 10);
        auto *box = fenster.findChild<QProgressDialog *>(QStringLiteral("Ladeanzeige"));
        QVERIFY(box && box->isVisible());
        anzeige.pruefe();   // nothing asked yet: no throw
        if (weg == 0) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (weg == 1) {
            box->close();
        } else {
            auto *knopf = box->findChild<QPushButton *>();
            QVERIFY(knopf);
            QCOMPARE(knopf->accessibleName(), QStringLiteral("Laden abbrechen"));
            knopf->click();
        }
        QVERIFY(anzeige.abgebrochen());
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QCOMPARE(box->labelText(), QStringLiteral("Das Laden wird abgebrochen …"));
        anzeige.melde(2, 10);
        QVERIFY(box->isVisible());
        QVERIFY_THROWS_EXCEPTION(LadenAbgebrochen, anzeige.pruefe());
        // A step on a thread of its own runs to its end, then the load stops.
        bool fertig = false;
        QVERIFY_THROWS_EXCEPTION(LadenAbgebrochen, imHintergrund(anzeige, [&fertig] {
            QThread::msleep(50);
            fertig = true;
            return 1;
        }, 10, 0.1, 0.2));
        QVERIFY(fertig);
    }
    QVERIFY(!fenster.findChild<QProgressDialog *>());
}

QTEST_MAIN(TstLaden)
#include "tst_laden.moc"

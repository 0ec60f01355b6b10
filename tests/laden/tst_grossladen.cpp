// Files too big to fill the editor in one step open piece by piece through the
// main window: saving them unedited gives the same bytes back, the page is
// unmodified with nothing to undo, and the status line counts its lines.

#include "RichEdit.h"
#include "StatusZeile.h"
#include "Testfenster.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

namespace {

// Lines of 40..80 characters from a German sentence; ende(i) gives line i's end.
QByteArray zeilen(int anzahl, const std::function<QByteArray(int)> &ende, bool utf8)
{
    const QString satz = QStringLiteral("Über Größe und Maß der Straßenbäume wird geredet, die Bürger äußern sich. ");
    QByteArray bytes;
    for (int i = 0; i < anzahl; ++i) {
        QString zeile;
        const int laenge = 40 + (i * 37) % 41;
        for (int k = 0; k < laenge; ++k)
            zeile += satz.at((i + k) % satz.size());
        bytes += utf8 ? zeile.toUtf8() : zeile.toLatin1();
        bytes += ende(i);
    }
    return bytes;
}

} // namespace

class TstGrossladen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void rundreise_data();
    void rundreise();
};

void TstGrossladen::rundreise_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("zeilenzahl");
    QTest::addRow("UTF-8, LF") << zeilen(30000, [](int) { return QByteArray("\n"); }, true) << 30000;
    QTest::addRow("Windows-1252, CR LF, ohne Ende am Schluss")
        << zeilen(30000, [](int i) { return QByteArray(i == 29999 ? "" : "\r\n"); }, false) << 30000;
    // Mixed line ends, a paragraph separator and no-break spaces: every block
    // remembers its own end across the pieces.
    QTest::addRow("gemischt, UTF-8")
        << (zeilen(30000, [](int i) { return QByteArray(i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r"); }, true)
            + "Absatz\xe2\x80\xa9trenner und\xc2\xa0Leerzeichen\n")
        << 30002;
}

void TstGrossladen::rundreise()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, zeilenzahl);
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("gross.txt"));
    {
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QVERIFY(bytes.size() > 1'500'000);

    Testfenster f({pfad});
    RichEdit *e = f->Editor();
    QVERIFY(e);
    QVERIFY(e->textLength() > (1 << 20));
    QVERIFY(!e->isModified());
    QVERIFY(!e->isUndoAvailable());
    QCOMPARE(f->statusZeile()->panelText(3), QStringLiteral("Zeilen gesamt: %1").arg(zeilenzahl));
    QVERIFY(f.dialoge->gefragt.isEmpty());

    // Saved the way a user does it: Ctrl+S in the page's editor.
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f.fenster.get()));
    QTRY_VERIFY(QApplication::focusWidget() && f->isAncestorOf(QApplication::focusWidget()));
    QFile::remove(pfad);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(f.dialoge->fehler.isEmpty());
    QFile gespeichert(pfad);
    QVERIFY2(gespeichert.open(QIODevice::ReadOnly), "Ctrl+S wrote no file");
    QVERIFY(gespeichert.readAll() == bytes);
}

QTEST_MAIN(TstGrossladen)
#include "tst_grossladen.moc"

// Printing through a real print spooler: a private cupsd with a cups-pdf
// queue as the default printer. The print dialog is confirmed like a user
// would; the test reads back the job's name as CUPS records it and the PDF
// the queue produced. Skips where cupsd cannot run.

#include "Druckauftrag.h"
#include "Drucken.h"
#include "DruckerEinrichtungDialog.h"
#include "Fehler.h"
#include "../druck/PdfWerkzeug.h"
#include "Testhilfen.h"
#include "Voraussetzung.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

namespace {

struct Auftrag {
    int id = 0;
    int zustand = 0; // IPP job-state
    QString name;
};

RegionaleEinstellungen deutsch()
{
    RegionaleEinstellungen r;
    r.kurzesDatum = QStringLiteral("dd.MM.yyyy");
    r.datumsTrenner = QStringLiteral(".");
    r.stundeMitNull = true;
    r.vierundzwanzigStunden = true;
    return r;
}

// The number of text lines on the first page: bands of rows with dark
// pixels, rendered at 72 dpi in grey.
int textzeilen(const QString &pdfDatei)
{
    const QString basis = pdfDatei + QStringLiteral("-seite");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("72"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-singlefile"), pdfDatei, basis});
    p.waitForFinished(30000);
    const QImage bild(basis + QStringLiteral(".pgm"));
    if (bild.isNull())
        return -1;
    int zeilen = 0;
    bool inZeile = false;
    for (int y = 0; y < bild.height(); ++y) {
        bool dunkel = false;
        for (int x = 0; x < bild.width() && !dunkel; ++x)
            dunkel = qGray(bild.pixel(x, y)) < 128;
        if (dunkel && !inZeile)
            ++zeilen;
        inZeile = dunkel;
    }
    return zeilen;
}

} // namespace

class TestCups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void standardDruckerIstDieWarteschlange();
    void einrichtungMitSystemdrucker();
    void druckMitBestaetigtemDialog_data();
    void druckMitBestaetigtemDialog();
    void abgebrochenerDialogGibtKeinenAuftrag();
    void unbenutzbarerDrucker_data();
    void unbenutzbarerDrucker();

private:
    // Runs an ipptool test file of this folder against the queue; format is
    // -c (CSV) or -j (JSON).
    QByteArray ipptool(const QString &format, const QString &test, const QStringList &werte);
    QList<int> auftragsIds();
    Auftrag auftrag(int id);
    Auftrag warteAufAuftrag(int id);

    QTemporaryDir m_tmp;
    QString m_ordner;
    QString m_warteschlange;
    QString m_uri;
    bool m_laeuft = false;
};


void TestCups::initTestCase()
{
    PAGOLIN_BRAUCHT(pdf::werkzeugeDa(), "pdftotext/pdfinfo are missing (Debian package poppler-utils)");
    PAGOLIN_BRAUCHT(!QStandardPaths::findExecutable(QStringLiteral("ipptool")).isEmpty(),
                    "ipptool is missing (Debian package cups-ipp-utils)");
    QVERIFY(m_tmp.isValid());
    m_ordner = m_tmp.filePath(QStringLiteral("cups"));
    m_warteschlange = QStringLiteral("PagolinTest_%1").arg(getpid());

    QProcess p;
    p.start(QStringLiteral(PAGOLIN_TEST_DATA "/private-cupsd.sh"), {QStringLiteral("start"), m_ordner, m_warteschlange,
                                                                QString::number(getpid())});
    QVERIFY(p.waitForFinished(30000));
    const QString meldung = QString::fromUtf8(p.readAllStandardError()).trimmed();
    PAGOLIN_BRAUCHT(p.exitCode() != 77, QStringLiteral("the private cupsd cannot run here: ") + meldung);
    QVERIFY2(p.exitCode() == 0, qPrintable(meldung));
    m_laeuft = true;
    const QString socket = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    // Every CUPS client of this process talks to the private scheduler.
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    m_uri = QStringLiteral("ipp://%1/printers/%2")
                .arg(QString::fromLatin1(QUrl::toPercentEncoding(socket)), m_warteschlange);
}

void TestCups::cleanupTestCase()
{
    if (!m_laeuft)
        return;
    QProcess p;
    p.start(QStringLiteral(PAGOLIN_TEST_DATA "/private-cupsd.sh"), {QStringLiteral("stop"), m_ordner, m_warteschlange});
    p.waitForFinished(30000);
}

QByteArray TestCups::ipptool(const QString &format, const QString &test, const QStringList &werte)
{
    QStringList args{format, QStringLiteral("-d"), QStringLiteral("user=") + qEnvironmentVariable("USER", QStringLiteral("root"))};
    for (const QString &wert : werte)
        args << QStringLiteral("-d") << wert;
    QProcess p;
    p.start(QStringLiteral("ipptool"), args << m_uri << QStringLiteral(PAGOLIN_TEST_DATA "/") + test);
    p.waitForFinished(10000);
    return p.readAllStandardOutput();
}

QList<int> TestCups::auftragsIds()
{
    QList<int> ids;
    // CSV: a header line, then one id a line.
    const QList<QByteArray> zeilen = ipptool(QStringLiteral("-c"), QStringLiteral("auftraege.test"), {}).split('\n');
    for (const QByteArray &zeile : zeilen)
        if (const int id = zeile.trimmed().toInt(); id > 0)
            ids << id;
    return ids;
}

Auftrag TestCups::auftrag(int id)
{
    // ipptool's JSON is one array of attribute groups.
    const QByteArray json = ipptool(QStringLiteral("-j"), QStringLiteral("auftrag.test"), {QStringLiteral("job=%1").arg(id)});
    const QJsonArray gruppen = QJsonDocument::fromJson(json).array();
    Auftrag a;
    for (const QJsonValue &g : gruppen) {
        const QJsonObject gruppe = g.toObject();
        if (gruppe.value(QStringLiteral("group-tag")).toString() != u"job-attributes-tag")
            continue;
        a.id = gruppe.value(QStringLiteral("job-id")).toInt();
        a.zustand = gruppe.value(QStringLiteral("job-state")).toInt();
        a.name = gruppe.value(QStringLiteral("job-name")).toString();
    }
    return a;
}

// Waits until the job has left the queue (completed, aborted or cancelled).
Auftrag TestCups::warteAufAuftrag(int id)
{
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < 60000) {
        // job-state: 3 pending, 4 held, 5 processing, 6 stopped,
        // 7 canceled, 8 aborted, 9 completed
        if (const Auftrag a = auftrag(id); a.zustand >= 7)
            return a;
        QTest::qWait(100);
    }
    return {};
}

void TestCups::standardDruckerIstDieWarteschlange()
{
    QCOMPARE(QPrinterInfo::defaultPrinterName(), m_warteschlange);
    QPrinter printer;
    QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
    QCOMPARE(printer.printerName(), m_warteschlange);
}

// The setup dialog lists the system's printer, preset as the current one,
// with the paper sizes its driver offers, and the PDF file besides; a choice
// there becomes the printer of the next job.
void TestCups::einrichtungMitSystemdrucker()
{
    Druckauftrag druck(nullptr);
    QCOMPARE(druck.drucker().printerName(), m_warteschlange);
    QStringList eintraege;
    QStringList papiere;
    QString vorgewaehlt;
    beantworteModal<DruckerEinrichtungDialog>([&](DruckerEinrichtungDialog *dialog) {
        auto *drucker = dialog->findChild<QComboBox *>(QStringLiteral("Drucker"));
        auto *papier = dialog->findChild<QComboBox *>(QStringLiteral("Papier"));
        for (int i = 0; i < drucker->count(); ++i)
            eintraege << drucker->itemText(i);
        for (int i = 0; i < papier->count(); ++i)
            papiere << papier->itemText(i);
        vorgewaehlt = drucker->currentText();
        drucker->setCurrentIndex(drucker->findText(DruckerEinrichtungDialog::pdfEintrag()));
        dialog->accept();
    });
    QVERIFY(druck.druckerEinrichten());
    QCOMPARE(eintraege.size(), 2);
    QVERIFY(eintraege.first().contains(m_warteschlange));
    QCOMPARE(vorgewaehlt, eintraege.first());
    QVERIFY2(papiere.contains(QStringLiteral("A4")) && papiere.contains(QStringLiteral("US Letter")),
             qPrintable(papiere.join(u',')));
    QCOMPARE(druck.drucker().outputFormat(), QPrinter::PdfFormat);
}

void TestCups::druckMitBestaetigtemDialog_data()
{
    QTest::addColumn<QString>("dateiname");
    QTest::addColumn<QString>("auftragsname");
    QTest::addRow("unbenannt") << "Unbenannt" << "Dokument: Unbenannt 14.12.1998 ";
    QTest::addRow("langer pfad") << "C:\\Windows\\Win.ini" << "Dokument: C:\\Windows\\Win.ini 14";
}

// The user confirms the print dialog on the default printer; CUPS records
// the job under the first 31 characters of its title and the queue makes a
// PDF of the text.
void TestCups::druckMitBestaetigtemDialog()
{
    QFETCH(QString, dateiname);
    QFETCH(QString, auftragsname);

    const QList<int> vorher = auftragsIds();

    Druckauftrag druck(nullptr);
    druck.setzeUhr([] { return QDateTime(QDate(1998, 12, 14), QTime(17, 23, 45)); });
    druck.setzeRegionaleEinstellungen([] { return deutsch(); });
    QString druckerImDialog;
    QStringList druckerliste;
    beantworteModal<QPrintDialog>([&](QPrintDialog *dialog) {
        druckerImDialog = dialog->printer()->printerName();
        if (auto *liste = dialog->findChild<QComboBox *>(QStringLiteral("printers")))
            for (int i = 0; i < liste->count(); ++i)
                druckerliste << liste->itemText(i);
        dialog->accept();
    });

    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Hallo aus dem Spooler-Test\nZweite Zeile"));
    QVERIFY(druck.drucken(doc, dateiname));
    QCOMPARE(druckerImDialog, m_warteschlange);
    // With a printer on the system, printing into a file is not offered.
    QCOMPARE(druckerliste, QStringList{m_warteschlange});

    QList<int> neu = auftragsIds();
    for (int id : vorher)
        neu.removeAll(id);
    QCOMPARE(neu.size(), 1);
    const Auftrag fertig = warteAufAuftrag(neu.first());
    QCOMPARE(fertig.zustand, 9); // completed
    QCOMPARE(fertig.name, auftragsname);
    QCOMPARE(fertig.name.size(), 31);

    const QStringList pdfs = QDir(m_ordner + QStringLiteral("/pdf"))
                                 .entryList({QStringLiteral("*-job_%1.pdf").arg(fertig.id)}, QDir::Files);
    QCOMPARE(pdfs.size(), 1);
    const QString datei = m_ordner + QStringLiteral("/pdf/") + pdfs.first();
    QCOMPARE(pdf::seiten(datei), 1);
    // cups-pdf's fonts do not map back to text: count the printed lines on
    // the rendered page instead.
    QCOMPARE(textzeilen(datei), 2);
}

void TestCups::abgebrochenerDialogGibtKeinenAuftrag()
{
    const qsizetype vorher = auftragsIds().size();
    Druckauftrag druck(nullptr);
    beantworteModal<QPrintDialog>([](QPrintDialog *dialog) {
        dialog->reject();
    });
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("nie gedruckt"));
    QVERIFY(!druck.drucken(doc, QStringLiteral("Unbenannt")));
    QTest::qWait(300);
    QCOMPARE(auftragsIds().size(), vorher);
}

void TestCups::unbenutzbarerDrucker_data()
{
    QTest::addColumn<QStringList>("lpadmin");
    QTest::addColumn<QString>("meldung");
    QTest::addRow("entfernt") << QStringList{"lpadmin", "-x"} << "Der Drucker %1 ist nicht verfügbar";
    QTest::addRow("nimmt nichts an") << QStringList{"cupsreject"}
                                     << "Der Drucker %1 hat den Druckauftrag nicht angenommen: ";
}

// A printer chosen earlier that was removed since or that refuses jobs: the
// user is told, instead of a job reported as printed that never was.
void TestCups::unbenutzbarerDrucker()
{
    QFETCH(QStringList, lpadmin);
    QFETCH(QString, meldung);
    const QString zweiter = m_warteschlange + QStringLiteral("_") + QString::number(QTest::currentDataTag()[0]);
    QCOMPARE(QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-p"), zweiter, QStringLiteral("-v"),
                                                           QStringLiteral("cups-pdf:/") + m_warteschlange, QStringLiteral("-E"),
                                                           QStringLiteral("-m"), QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd")}),
             0);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(zweiter);
    QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
    QCOMPARE(printer.printerName(), zweiter);
    QCOMPARE(QProcess::execute(lpadmin.first(), lpadmin.mid(1) << zweiter), 0);

    const qsizetype vorher = auftragsIds().size();
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("verloren?"));
    try {
        druckeDokument(printer, doc, QStringLiteral("Dokument: weg"));
        QFAIL("the job was reported as printed");
    } catch (const Fehler &f) {
        QVERIFY2(f.text().startsWith(meldung.arg(zweiter)), qPrintable(f.text()));
        QVERIFY2(f.text().size() > meldung.arg(zweiter).size() || meldung.endsWith(u"verfügbar"), qPrintable(f.text()));
    }
    QCOMPARE(auftragsIds().size(), vorher);
}

QTEST_MAIN(TestCups)
#include "tst_cups.moc"

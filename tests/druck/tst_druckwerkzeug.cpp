// The printer setup dialog and the print controller: presets, Cancel,
// the title of the job, the printer chosen carrying over to the print
// dialog, and the real Qt dialogs answered like a user would.

#include "DruckDialoge.h"
#include "Druckauftrag.h"
#include "DruckerEinrichtungDialog.h"
#include "Drucken.h"
#include "Fehler.h"
#include "PdfWerkzeug.h"
#include "Testhilfen.h"
#include "Voraussetzung.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

namespace {

// Answers the dialogs from the test and records how the printer looked when
// each dialog was opened.
class ScriptedDruckDialoge : public DruckDialoge
{
public:
    // A copy of the printer's settings, so a later change to the printer leaves an earlier record
    // as it was.
    struct Stand {
        QPrinter::OutputFormat format;
        QString ausgabe;
        QPageLayout::Orientation ausrichtung;
        QPageSize papier;
    };

    bool druckDialog(QPrinter &printer, QWidget *) override
    {
        // Recorded before the answer is given, so a cancelled dialog leaves a record too, and what
        // it holds was set by the caller.
        druckStaende << stand(printer);
        if (!druckAntwort)
            return false;
        // With no name given here the printer keeps the output file the caller set.
        if (!neueAusgabe.isEmpty())
            printer.setOutputFileName(neueAusgabe);
        return true;
    }
    bool einrichtungsDialog(QPrinter &printer, QWidget *) override
    {
        einrichtungsStaende << stand(printer);
        // An empty std::function stands for Cancel. Assigning nullptr to einrichtung switches a
        // test back to that answer.
        if (!einrichtung)
            return false;
        einrichtung(printer);
        return true;
    }

    static Stand stand(const QPrinter &p)
    {
        return {p.outputFormat(), p.outputFileName(), p.pageLayout().orientation(), p.pageLayout().pageSize()};
    }

    bool druckAntwort = true;
    QString neueAusgabe;
    std::function<void(QPrinter &)> einrichtung;
    QList<Stand> druckStaende, einrichtungsStaende;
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

// Fixes the clock and the regional settings of one job, since both go into its title. Without this
// the expected titles would change with the time and the machine.
void festeZeit(Druckauftrag &auftrag)
{
    auftrag.setzeUhr([] { return QDateTime(QDate(1998, 12, 14), QTime(17, 23, 45)); });
    auftrag.setzeRegionaleEinstellungen([] { return deutsch(); });
}

} // namespace

// Two kinds of test share this class. Some hand ScriptedDruckDialoge to Druckauftrag and check
// what it presets and does with the answer; the others let the real dialogs open and answer them
// through beantworteModal. Qt Test runs the private slots in the order declared and feeds a test
// from the slot of the same name ending in _data.
class TestDruckwerkzeug : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void einrichtungOhneSystemdrucker();
    void einrichtungAbbrechenAendertNichts();
    void einrichtungIstZugaenglich();
    void druckenMitTitel_data();
    void druckenMitTitel();
    void abgebrochenerDruckDialogDrucktNichts();
    void einrichtungGiltFuerDenNaechstenDruck();
    void pdfNameWirdVorgeschlagen_data();
    void pdfNameWirdVorgeschlagen();
    void echterDruckDialog();
    void echterDruckDialogAbbrechen();
    void echterEinrichtungsDialog();
    void unbenutzbarerDruckerWirftFehler();

private:
    // Shared by all tests and data rows, so each test that prints needs file names of its own.
    QTemporaryDir m_dir;
};

void TestDruckwerkzeug::initTestCase()
{
    // Checked first, because the output paths of the later tests are built from this folder.
    QVERIFY(m_dir.isValid());
    PAGOLIN_BRAUCHT(pdf::werkzeugeDa(), "pdftotext/pdfinfo are missing (Debian package poppler-utils)");
}

// With no system printer the only choice is a PDF file, preset; paper and
// orientation chosen there reach the printer.
void TestDruckwerkzeug::einrichtungOhneSystemdrucker()
{
    QPrinter printer(QPrinter::HighResolution);
    // Set explicitly so that the preset checked below does not depend on the default paper of the
    // machine.
    printer.setPageSize(QPageSize(QPageSize::A4));
    DruckerEinrichtungDialog dialog(printer);
    auto *drucker = dialog.findChild<QComboBox *>(QStringLiteral("Drucker"));
    auto *papier = dialog.findChild<QComboBox *>(QStringLiteral("Papier"));
    QVERIFY(drucker && papier);
    // Holds because main points CUPS at a socket that does not exist; a machine's own printers
    // would add entries.
    QCOMPARE(drucker->count(), 1);
    QCOMPARE(drucker->currentText(), DruckerEinrichtungDialog::pdfEintrag());
    QCOMPARE(papier->currentText(), QPageSize(QPageSize::A4).name());
    QVERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("Hochformat"))->isChecked());

    papier->setCurrentIndex(papier->findText(QPageSize(QPageSize::A5).name()));
    dialog.findChild<QRadioButton *>(QStringLiteral("Querformat"))->setChecked(true);
    // Called directly, without running the dialog, so this covers the transfer to the printer
    // apart from OK and Cancel.
    dialog.uebernehmen(printer);
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    QVERIFY(printer.pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::A5)));
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

void TestDruckwerkzeug::einrichtungAbbrechenAendertNichts()
{
    QtDruckDialoge dialoge;
    QPrinter printer(QPrinter::HighResolution);
    // Letter and portrait differ from the A3 and landscape picked in the dialog, so either value
    // leaking through would show.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    // The answer has to be arranged before einrichtungsDialog is called, because that call comes
    // back only once the dialog is closed.
    beantworteModal<DruckerEinrichtungDialog>([](DruckerEinrichtungDialog *d) {
        d->findChild<QRadioButton *>(QStringLiteral("Querformat"))->setChecked(true);
        auto *papier = d->findChild<QComboBox *>(QStringLiteral("Papier"));
        papier->setCurrentIndex(papier->findText(QPageSize(QPageSize::A3).name()));
        d->reject();
    });
    QVERIFY(!dialoge.einrichtungsDialog(printer, nullptr));
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    QVERIFY(printer.pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::Letter)));
}

void TestDruckwerkzeug::einrichtungIstZugaenglich()
{
    QPrinter printer;
    DruckerEinrichtungDialog dialog(printer);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Druckereinrichtung"));
    const QList<QWidget *> felder = dialog.findChildren<QWidget *>();
    int geprueft = 0;
    for (QWidget *w : felder) {
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w)) {
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->metaObject()->className() + (u' ' + w->objectName())));
            ++geprueft;
        }
    }
    // Keeps the loop from passing without having found any fields. Raise or lower the number with
    // care when fields are added or removed.
    QVERIFY(geprueft >= 6);
}

void TestDruckwerkzeug::druckenMitTitel_data()
{
    QTest::addColumn<QString>("dateiname");
    QTest::addColumn<QString>("auftrag");
    // Both expected titles are cut at 31 characters. "Dokument: " takes 10, "Unbenannt " another
    // 10 and "14.12.1998 " the last 11, so the time is lost. The longer path in the next row
    // leaves room for just the day.
    QTest::addRow("unbenannt") << "Unbenannt" << "Dokument: Unbenannt 14.12.1998 ";
    QTest::addRow("pfad") << "C:\\Windows\\Win.ini" << "Dokument: C:\\Windows\\Win.ini 14";
}

// A confirmed print dialog prints the whole text, named after the page's
// file name and the moment of printing.
void TestDruckwerkzeug::druckenMitTitel()
{
    QFETCH(QString, dateiname);
    QFETCH(QString, auftrag);
    ScriptedDruckDialoge dialoge;
    // Named after the data row, giving unbenannt.pdf and pfad.pdf, so one row cannot read the
    // other's output.
    dialoge.neueAusgabe = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".pdf");
    // The job gets the address of dialoge, which is declared first and so destroyed last.
    Druckauftrag druck(nullptr, &dialoge);
    festeZeit(druck);
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Erste Zeile\nZweite Zeile"));
    QVERIFY(druck.drucken(doc, dateiname));
    QCOMPARE(pdf::info(dialoge.neueAusgabe, QStringLiteral("Title")), auftrag);
    QCOMPARE(pdf::seiten(dialoge.neueAusgabe), 1);
    // Compared without white space, because pdftotext decides on blanks and line ends by the
    // layout of the page.
    QCOMPARE(pdf::ohneLeerraum(pdf::text(dialoge.neueAusgabe)), QStringLiteral("ErsteZeileZweiteZeile"));
}

void TestDruckwerkzeug::abgebrochenerDruckDialogDrucktNichts()
{
    ScriptedDruckDialoge dialoge;
    dialoge.druckAntwort = false;
    Druckauftrag druck(nullptr, &dialoge);
    // Gives a wrongly started job a known place to write to. The name proposed for nie.txt would
    // be the same file, so the check below holds either way.
    druck.drucker().setOutputFileName(m_dir.filePath("nie.pdf"));
    // Differs from the default of one copy, so a printer that was reset or replaced on Cancel
    // would be noticed.
    druck.drucker().setCopyCount(3);
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Text"));
    QVERIFY(!druck.drucken(doc, m_dir.filePath("nie.txt")));
    QCOMPARE(dialoge.druckStaende.size(), 1);
    QVERIFY(!QFile::exists(m_dir.filePath("nie.pdf")));
    QCOMPARE(druck.drucker().copyCount(), 3);
}

// What the printer setup chose is preset in the next print dialog and used
// for the job.
void TestDruckwerkzeug::einrichtungGiltFuerDenNaechstenDruck()
{
    ScriptedDruckDialoge dialoge;
    // Plays the user choosing A5 landscape in the setup dialog.
    dialoge.einrichtung = [](QPrinter &p) {
        p.setPageSize(QPageSize(QPageSize::A5));
        p.setPageOrientation(QPageLayout::Landscape);
    };
    dialoge.neueAusgabe = m_dir.filePath("eingerichtet.pdf");
    Druckauftrag druck(nullptr, &dialoge);
    QVERIFY(druck.druckerEinrichten());
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Quer"));
    QVERIFY(druck.drucken(doc, QStringLiteral("Unbenannt")));
    QCOMPARE(dialoge.druckStaende.size(), 1);
    // The record was made before the print dialog answered, so landscape and A5 can only have come
    // from the earlier setup.
    QCOMPARE(dialoge.druckStaende.first().ausrichtung, QPageLayout::Landscape);
    QVERIFY(dialoge.druckStaende.first().papier.isEquivalentTo(QPageSize(QPageSize::A5)));
    // A5 landscape: 210 x 148 mm = 595 x 420 pt.
    QVERIFY(pdf::info(dialoge.neueAusgabe, QStringLiteral("Page size")).startsWith(QStringLiteral("595 x 420 pts")));

    // A cancelled setup leaves it so.
    dialoge.einrichtung = nullptr;
    QVERIFY(!druck.druckerEinrichten());
    QCOMPARE(druck.drucker().pageLayout().orientation(), QPageLayout::Landscape);
}

void TestDruckwerkzeug::pdfNameWirdVorgeschlagen_data()
{
    QTest::addColumn<QString>("dateiname");
    QTest::addColumn<QString>("vorschlag");
    // For a document with a path the proposal stays in its folder and only the suffix changes, as
    // from brief.rtf to brief.pdf.
    QTest::addRow("datei") << m_dir.filePath("brief.rtf") << m_dir.filePath("brief.pdf");
    // A document without a path is proposed in the documents folder, or in the home folder where
    // that does not exist.
    const QDir dokumente(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QTest::addRow("unbenannt") << "Unbenannt"
                               << (dokumente.exists() ? dokumente : QDir::home()).filePath("Unbenannt.pdf");
}

// Printing into a PDF file proposes the document's name in the print dialog.
void TestDruckwerkzeug::pdfNameWirdVorgeschlagen()
{
    QFETCH(QString, dateiname);
    QFETCH(QString, vorschlag);
    ScriptedDruckDialoge dialoge;
    // Cancelling is enough here: the proposal is recorded when the dialog opens, and nothing gets
    // written to the documents or home folder.
    dialoge.druckAntwort = false;
    Druckauftrag druck(nullptr, &dialoge);
    QTextDocument doc;
    druck.drucken(doc, dateiname);
    QCOMPARE(dialoge.druckStaende.first().format, QPrinter::PdfFormat);
    QCOMPARE(dialoge.druckStaende.first().ausgabe, vorschlag);
}

// The real print dialog, confirmed: page range and selection are not
// offered, and the job goes into the PDF file it shows.
void TestDruckwerkzeug::echterDruckDialog()
{
    // Without a dialog object passed in, the job opens the real dialogs.
    Druckauftrag druck(nullptr);
    festeZeit(druck);
    const QString ziel = m_dir.filePath("echt.pdf");
    druck.drucker().setOutputFileName(ziel);
    // Shows that the dialog did open; a job printed without asking would otherwise pass the checks
    // on the PDF.
    bool gesehen = false;
    beantworteModal<QPrintDialog>([&](QPrintDialog *d) {
        gesehen = true;
        QVERIFY(!d->testOption(QAbstractPrintDialog::PrintPageRange));
        QVERIFY(!d->testOption(QAbstractPrintDialog::PrintSelection));
        d->accept();
    });
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Aus dem echten Dialog"));
    QVERIFY(druck.drucken(doc, m_dir.filePath("echt.txt")));
    QVERIFY(gesehen);
    QCOMPARE(pdf::ohneLeerraum(pdf::text(ziel)), QStringLiteral("AusdemechtenDialog"));
    // The date is left out of the expected title. In a title of 31 characters "Dokument: " leaves
    // 21, which the path in the temporary folder fills before the date would begin.
    QCOMPARE(pdf::info(ziel, QStringLiteral("Title")), auftragsName(QStringLiteral("Dokument: ") + m_dir.filePath("echt.txt")));
}

void TestDruckwerkzeug::echterDruckDialogAbbrechen()
{
    Druckauftrag druck(nullptr);
    const QString ziel = m_dir.filePath("abgebrochen.pdf");
    druck.drucker().setOutputFileName(ziel);
    druck.drucker().setCopyCount(2);
    beantworteModal<QPrintDialog>([](QPrintDialog *d) { d->reject(); });
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("nie gedruckt"));
    QVERIFY(!druck.drucken(doc, m_dir.filePath("abgebrochen.txt")));
    QVERIFY(!QFile::exists(ziel));
    QCOMPARE(druck.drucker().copyCount(), 2);
}

void TestDruckwerkzeug::echterEinrichtungsDialog()
{
    Druckauftrag druck(nullptr);
    beantworteModal<DruckerEinrichtungDialog>([](DruckerEinrichtungDialog *d) {
        d->findChild<QRadioButton *>(QStringLiteral("Querformat"))->setChecked(true);
        d->accept();
    });
    // Unlike einrichtungAbbrechenAendertNichts this goes through Druckauftrag, so it also shows
    // that the choice is kept in the job's own printer.
    QVERIFY(druck.druckerEinrichten());
    QCOMPARE(druck.drucker().pageLayout().orientation(), QPageLayout::Landscape);
}

void TestDruckwerkzeug::unbenutzbarerDruckerWirftFehler()
{
    ScriptedDruckDialoge dialoge;
    // The folder is missing, so the file cannot be created, and the error has to name the full
    // path.
    dialoge.neueAusgabe = QStringLiteral("/gibt/es/nicht/x.pdf");
    Druckauftrag druck(nullptr, &dialoge);
    QTextDocument doc;
    try {
        druck.drucken(doc, QStringLiteral("Unbenannt"));
        // Reached only if drucken returns normally; without it a missing error would go unnoticed.
        QFAIL("no error");
    } catch (const Fehler &f) {
        QCOMPARE(f.text(), QStringLiteral("Datei /gibt/es/nicht/x.pdf kann nicht erstellt werden"));
    }
}

int main(int argc, char **argv)
{
    // No system printer: keep the tests away from the machine's scheduler.
    qputenv("CUPS_SERVER", "/nonexistent/pagolin-test/cups.sock");
    // Created after CUPS_SERVER is set, so the printing code finds the changed value when it first
    // looks. The dialogs are widgets and need a QApplication.
    QApplication app(argc, argv);
    TestDruckwerkzeug test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_druckwerkzeug.moc"

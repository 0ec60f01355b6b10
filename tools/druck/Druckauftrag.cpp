/*
 * Takes a text document from the print command to the printer. One QPrinter serves both setup and
 * printing, so what is chosen in the setup dialog holds for the following jobs. A job proposes a
 * PDF name, waits for the print dialog, builds the title from name, date and time, and then hands
 * the pages to druckeDokument, which reports back through a progress callback.
 */
#include "Druckauftrag.h"

#include "DruckDialoge.h"
#include "Drucken.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTextDocument>

namespace {

// Documents from this size on show their progress at once: laying them out
// takes noticeable time before the first page is done.
constexpr int grosserText = 500000;

} // namespace

// Dialogs passed in stay the caller's and must outlive this object; with null it makes and owns
// the Qt ones. Clock and regional settings are functions, so each job asks for current values.
Druckauftrag::Druckauftrag(QWidget *fenster, DruckDialoge *dialoge)
    : m_fenster(fenster)
    , m_eigeneDialoge(dialoge ? nullptr : std::make_unique<QtDruckDialoge>())
    , m_dialoge(dialoge ? dialoge : m_eigeneDialoge.get())
    , m_uhr([] { return QDateTime::currentDateTime(); })
    , m_regional([] { return leseRegionaleEinstellungen(); })
{
}

Druckauftrag::~Druckauftrag() = default;

// Creates the printer on first use and keeps it.
QPrinter &Druckauftrag::drucker()
{
    if (!m_drucker)
        m_drucker = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_drucker;
}

bool Druckauftrag::druckerEinrichten()
{
    return m_dialoge->einrichtungsDialog(drucker(), m_fenster);
}

// Output into a PDF file proposes the document's name with ".pdf", in the
// folder of the last PDF, else beside the document, else in the documents
// folder.
void Druckauftrag::pdfDateinameVorschlagen(const QString &dateiname)
{
    QPrinter &printer = drucker();
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return;
    // "/a/plan.v2.txt" becomes "/a/plan.v2.pdf" when no PDF was named before: only the last suffix
    // is dropped.
    const QFileInfo dokument(dateiname);
    QString ordner;
    if (!printer.outputFileName().isEmpty())
        ordner = QFileInfo(printer.outputFileName()).absolutePath();
    else if (dokument.isAbsolute() && dokument.dir().exists())
        ordner = dokument.absolutePath();
    else
        ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (ordner.isEmpty() || !QDir(ordner).exists())
        ordner = QDir::homePath();
    const QString name = dokument.completeBaseName().isEmpty() ? QStringLiteral("Unbenannt") : dokument.completeBaseName();
    printer.setOutputFileName(QDir(ordner).filePath(name + QStringLiteral(".pdf")));
}

bool Druckauftrag::drucken(const QTextDocument &doc, const QString &dateiname)
{
    pdfDateinameVorschlagen(dateiname);
    if (!m_dialoge->druckDialog(drucker(), m_fenster))
        return false;

    // Read once, after the dialog, so date and time belong to the same moment.
    const QDateTime jetzt = m_uhr();
    const RegionaleEinstellungen regional = m_regional();
    const QString titel = druckTitel(dateiname, datumText(jetzt.date(), regional), zeitText(jetzt.time(), regional));

    QProgressDialog fortschritt(QStringLiteral("Der Text wird gedruckt …"), QStringLiteral("Abbrechen"), 0, 0, m_fenster);
    fortschritt.setObjectName(QStringLiteral("Druckfortschritt"));
    fortschritt.setWindowTitle(QStringLiteral("Drucken"));
    fortschritt.setAccessibleName(QStringLiteral("Druckfortschritt"));
    fortschritt.setWindowModality(Qt::WindowModal);
    // Otherwise the dialog would reset itself on reaching the last page.
    fortschritt.setAutoReset(false);
    if (doc.characterCount() >= grosserText) {
        fortschritt.setMinimumDuration(0);
        fortschritt.setValue(0);
    } else {
        fortschritt.setMinimumDuration(1000);
    }
    // For a modal dialog setValue also handles pending events, so a click on "Abbrechen" is seen
    // by wasCanceled right after it.
    return druckeDokument(drucker(), doc, titel, [&](int fertig, int gesamt) {
        fortschritt.setMaximum(gesamt);
        fortschritt.setLabelText(QStringLiteral("Seite %1 von %2 wird gedruckt …").arg(fertig).arg(gesamt));
        fortschritt.setValue(fertig);
        return !fortschritt.wasCanceled();
    });
}

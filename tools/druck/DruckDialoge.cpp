#include "DruckDialoge.h"

#include "DruckerEinrichtungDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Qt's print dialog on a system with CUPS shows its page range ("Seiten von
// … bis", "Seiten", and the page set: all, odd or even pages) even when the
// page range is turned off, and has the spooler print only the pages chosen
// there. The whole page is always printed: once Qt has set up the dialog's
// widgets for showing, these choices are taken away again.
class GanzerDruckDialog : public QPrintDialog
{
public:
    using QPrintDialog::QPrintDialog;

    void setVisible(bool sichtbar) override
    {
        QPrintDialog::setVisible(sichtbar);
        if (sichtbar)
            nurGanzerDruck();
    }

private:
    void nurGanzerDruck()
    {
        if (auto *alle = findChild<QAbstractButton *>(QStringLiteral("printAll")))
            alle->setChecked(true);
        for (const char *name : {"printRange", "pagesRadioButton", "printSelection", "printCurrentPage", "from", "to",
                                 "pagesLineEdit", "pageSetCombo"}) {
            if (auto *wahl = findChild<QWidget *>(QString::fromLatin1(name)))
                wahl->setEnabled(false);
        }
        if (auto *seitensatz = findChild<QComboBox *>(QStringLiteral("pageSetCombo")))
            seitensatz->setCurrentIndex(0);
        if (auto *bereich = findChild<QWidget *>(QStringLiteral("gbPrintRange")))
            bereich->hide();
    }
};

} // namespace

bool QtDruckDialoge::druckDialog(QPrinter &printer, QWidget *parent)
{
    GanzerDruckDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // Printing into a file is offered only where it is the way to print: no
    // printer on the system, or the PDF file chosen in the printer setup.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, printer.outputFormat() == QPrinter::PdfFormat
                                                            || QPrinterInfo::availablePrinters().isEmpty());
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    // The whole page is always printed: whatever range a printer carries
    // from elsewhere goes, so the spooler is never asked for part of it.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges(QPageRanges());
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges(QPageRanges());
    return true;
}

bool QtDruckDialoge::einrichtungsDialog(QPrinter &printer, QWidget *parent)
{
    DruckerEinrichtungDialog dialog(printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.uebernehmen(printer);
    return true;
}

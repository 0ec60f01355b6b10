#include "DruckDialoge.h"

#include "DruckerEinrichtungDialog.h"

#include <QPageRanges>
#include <QPrintDialog>
#include <QPrinter>

bool QtDruckDialoge::druckDialog(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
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

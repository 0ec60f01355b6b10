#pragma once
// Printing for the main window: holds the current printer of the run (first
// the system's default printer, then whatever a confirmed print or printer
// setup dialog chose) and prints a page's document after the print dialog.
// Not stored between runs. Failures are thrown as Fehler for the window's
// command dispatcher.
//
// Wiring:  HMDruckenClick              -> drucken(*Editor()->documentCopy(), dateiname)
//          HMDruckereinrichtungClick   -> druckerEinrichten()

#include "Regional.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class DruckDialoge;
class QPrinter;
class QTextDocument;
class QWidget;

class Druckauftrag
{
public:
    // fenster parents the dialogs; dialoge (not owned) answers them, the
    // real Qt dialogs when null.
    explicit Druckauftrag(QWidget *fenster, DruckDialoge *dialoge = nullptr);
    ~Druckauftrag();

    // The current printer, made on first use as the system's default printer
    // (or output into a PDF file when the system has no printer).
    QPrinter &drucker();

    // Shows the printer setup dialog; a confirmed choice becomes the current
    // printer. Returns whether it was confirmed.
    bool druckerEinrichten();

    // Shows the print dialog preset with the current printer; when confirmed,
    // prints the whole document as one job titled after the page's file name
    // (or "Unbenannt") and the date and time of this moment. Returns false
    // when the user cancelled the dialog or the job. Throws Fehler when the
    // printer cannot be used.
    bool drucken(const QTextDocument &doc, const QString &dateiname);

    // For tests: the clock and the regional settings the title is made with.
    void setzeUhr(std::function<QDateTime()> uhr) { m_uhr = std::move(uhr); }
    void setzeRegionaleEinstellungen(std::function<RegionaleEinstellungen()> lesen) { m_regional = std::move(lesen); }

private:
    void pdfDateinameVorschlagen(const QString &dateiname);

    QWidget *m_fenster;
    std::unique_ptr<DruckDialoge> m_eigeneDialoge;
    DruckDialoge *m_dialoge;
    std::unique_ptr<QPrinter> m_drucker;
    std::function<QDateTime()> m_uhr;
    std::function<RegionaleEinstellungen()> m_regional;
};

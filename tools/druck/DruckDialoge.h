#pragma once
// The two printing dialogs behind one interface, so that tests can answer
// them. Each returns true when the user confirms; only then is the printer
// changed.

class QPrinter;
class QWidget;

class DruckDialoge
{
public:
    virtual ~DruckDialoge() = default;

    // The print dialog, preset with the printer; page range and selection
    // are not offered, printing into a PDF file is.
    virtual bool druckDialog(QPrinter &printer, QWidget *parent) = 0;

    // The printer setup dialog (printer, paper, orientation).
    virtual bool einrichtungsDialog(QPrinter &printer, QWidget *parent) = 0;
};

class QtDruckDialoge : public DruckDialoge
{
public:
    bool druckDialog(QPrinter &printer, QWidget *parent) override;
    bool einrichtungsDialog(QPrinter &printer, QWidget *parent) override;
};

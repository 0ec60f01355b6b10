#pragma once
// The printer setup dialog: printer (the system's printers, or a PDF file),
// paper and orientation, preset from a printer. The dialog works on its own
// fields; only uebernehmen() changes a printer, so Cancel changes nothing.

#include <QDialog>
#include <QPageLayout>
#include <QPageSize>

class QComboBox;
class QLabel;
class QPrinter;
class QRadioButton;

class DruckerEinrichtungDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DruckerEinrichtungDialog(const QPrinter &printer, QWidget *parent = nullptr);

    // Gives the printer the chosen printer, paper and orientation.
    void uebernehmen(QPrinter &printer) const;

    // The chosen printer's name; empty for output into a PDF file.
    QString gewaehlterDrucker() const;
    QPageSize gewaehltesPapier() const;
    QPageLayout::Orientation gewaehlteAusrichtung() const;

    // Text of the entry that prints into a PDF file.
    static QString pdfEintrag();

private:
    void druckerGewechselt();

    QComboBox *m_drucker;
    QComboBox *m_papier;
    QLabel *m_hinweis;
    QRadioButton *m_hoch;
    QRadioButton *m_quer;
    QPageSize m_vorgabePapier;
};

/*
 * Lets the user pick printer, paper and orientation from lists built from the system's printers
 * plus one PDF entry. An empty printer name stands for PDF output from the printer list through to
 * the printer that is finally changed. The constructor presets the fields from the given printer;
 * after that, each change of printer rebuilds the paper list and the hint. The paper chosen so far
 * is carried across such a change in m_vorgabePapier. The getters read the fields directly, and
 * uebernehmen() writes their values to a printer once the caller asks for it.
 */
#include "DruckerEinrichtungDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Paper sizes offered for PDF files, which take any size.
QList<QPageSize> pdfPapiere()
{
    QList<QPageSize> liste;
    // These sizes also stand in for a printer that reports no sizes of its own.
    for (QPageSize::PageSizeId id : {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::A6, QPageSize::B5,
                                     QPageSize::Letter, QPageSize::Legal, QPageSize::Executive,
                                     QPageSize::EnvelopeDL, QPageSize::EnvelopeC5})
        liste << QPageSize(id);
    return liste;
}

} // namespace

QString DruckerEinrichtungDialog::pdfEintrag()
{
    return QStringLiteral("PDF-Datei");
}

DruckerEinrichtungDialog::DruckerEinrichtungDialog(const QPrinter &printer, QWidget *parent)
    : QDialog(parent)
    , m_drucker(new QComboBox(this))
    , m_papier(new QComboBox(this))
    , m_hinweis(new QLabel(this))
    , m_hoch(new QRadioButton(QStringLiteral("&Hochformat"), this))
    , m_quer(new QRadioButton(QStringLiteral("&Querformat"), this))
    , m_vorgabePapier(printer.pageLayout().pageSize())
{
    setObjectName(QStringLiteral("DruckerSetupDialog"));
    setWindowTitle(QStringLiteral("Druckereinrichtung"));

    m_drucker->setObjectName(QStringLiteral("Drucker"));
    m_drucker->setAccessibleName(QStringLiteral("Drucker"));
    m_papier->setObjectName(QStringLiteral("Papier"));
    m_papier->setAccessibleName(QStringLiteral("Papiergröße"));
    m_hinweis->setObjectName(QStringLiteral("DruckerHinweis"));
    m_hinweis->setWordWrap(true);
    m_hoch->setObjectName(QStringLiteral("Hochformat"));
    m_hoch->setAccessibleName(QStringLiteral("Hochformat"));
    m_quer->setObjectName(QStringLiteral("Querformat"));
    m_quer->setAccessibleName(QStringLiteral("Querformat"));

    const QList<QPrinterInfo> drucker = QPrinterInfo::availablePrinters();
    for (const QPrinterInfo &info : drucker) {
        QString text = info.printerName();
        // The list shows "description (name)" when the two differ, but the item data holds the
        // bare name, because that is what setPrinterName() and the search by name need.
        if (!info.description().isEmpty() && info.description() != info.printerName())
            text = QStringLiteral("%1 (%2)").arg(info.description(), info.printerName());
        m_drucker->addItem(text, info.printerName());
    }
    // The PDF entry comes last with empty data. It is therefore the entry at count() - 1, which
    // the preset starts from.
    m_drucker->addItem(pdfEintrag(), QString());

    // Preset with the printer as it is now.
    int aktuell = m_drucker->count() - 1;
    // A printer that writes PDF, or whose name is no longer in the list, leaves the PDF entry
    // selected.
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        const int gefunden = m_drucker->findData(printer.printerName());
        if (gefunden >= 0)
            aktuell = gefunden;
    }
    m_drucker->setCurrentIndex(aktuell);
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? m_quer : m_hoch)->setChecked(true);

    auto *felder = new QFormLayout;
    // The letter after the ampersand works only through the buddy: Alt+D moves the focus to the
    // printer list.
    auto *druckerBeschriftung = new QLabel(QStringLiteral("&Drucker:"), this);
    druckerBeschriftung->setBuddy(m_drucker);
    felder->addRow(druckerBeschriftung, m_drucker);
    felder->addRow(QString(), m_hinweis);
    auto *papierBeschriftung = new QLabel(QStringLiteral("&Papier:"), this);
    papierBeschriftung->setBuddy(m_papier);
    felder->addRow(papierBeschriftung, m_papier);

    auto *ausrichtung = new QGroupBox(QStringLiteral("Ausrichtung"), this);
    ausrichtung->setAccessibleName(QStringLiteral("Ausrichtung"));
    auto *ausrichtungLayout = new QHBoxLayout(ausrichtung);
    // The layout moves both radio buttons into the group box. Sharing one parent is what makes
    // them exclude each other.
    ausrichtungLayout->addWidget(m_hoch);
    ausrichtungLayout->addWidget(m_quer);

    auto *knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *ok = knoepfe->button(QDialogButtonBox::Ok);
    // The texts are set by hand so that they don't depend on Qt's own translation being loaded.
    ok->setText(QStringLiteral("OK"));
    ok->setAccessibleName(QStringLiteral("OK"));
    QPushButton *abbrechen = knoepfe->button(QDialogButtonBox::Cancel);
    abbrechen->setText(QStringLiteral("Abbrechen"));
    abbrechen->setAccessibleName(QStringLiteral("Abbrechen"));
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(felder);
    layout->addWidget(ausrichtung);
    layout->addWidget(knoepfe);

    // The first fill runs before the signal is connected. Connected earlier, the handler would
    // read the still empty paper list and overwrite the printer's paper with an invalid size.
    druckerGewechselt();
    connect(m_drucker, &QComboBox::currentIndexChanged, this, [this] {
        // The paper must be read before druckerGewechselt() clears the list. If the new printer
        // lacks it, the fallback chosen there is what the next change carries on, so the earlier
        // paper is not remembered.
        m_vorgabePapier = gewaehltesPapier();
        druckerGewechselt();
    });
}

// Fills the paper list for the chosen printer, keeping the paper chosen so
// far where the printer has it.
void DruckerEinrichtungDialog::druckerGewechselt()
{
    const QString name = gewaehlterDrucker();
    QList<QPageSize> papiere;
    if (name.isEmpty()) {
        papiere = pdfPapiere();
        m_hinweis->setText(QPrinterInfo::availablePrinters().isEmpty()
                               ? QStringLiteral("Es ist kein Drucker eingerichtet. Gedruckt wird in eine PDF-Datei, "
                                                "deren Namen der Druckdialog erfragt.")
                               : QStringLiteral("Gedruckt wird in eine PDF-Datei, deren Namen der Druckdialog erfragt."));
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        papiere = info.supportedPageSizes();
        // A printer that has vanished since the list was filled gives an empty info and ends up
        // here too, so the paper list is not left empty.
        if (papiere.isEmpty())
            papiere = pdfPapiere();
        m_hinweis->setText(info.location().isEmpty() ? QString()
                                                      : QStringLiteral("Standort: %1").arg(info.location()));
    }
    // Without a text the label is hidden, so it takes up no blank line in the form.
    m_hinweis->setVisible(!m_hinweis->text().isEmpty());

    m_papier->clear();
    int auswahl = -1;
    for (const QPageSize &papier : papiere) {
        // Papers are compared by size, not by name, so a driver's own name for A4 still matches.
        // count() is taken before the item is added and is thus its index: 2 for the third paper.
        // The first match wins.
        if (auswahl < 0 && papier.isEquivalentTo(m_vorgabePapier))
            auswahl = m_papier->count();
        m_papier->addItem(papier.name(), QVariant::fromValue(papier));
    }
    // Only PDF output accepts a size missing from the list, such as a custom one, so it is
    // appended and selected. A real printer is offered just the list built above.
    if (auswahl < 0 && m_vorgabePapier.isValid() && name.isEmpty()) {
        auswahl = m_papier->count();
        m_papier->addItem(m_vorgabePapier.name(), QVariant::fromValue(m_vorgabePapier));
    }
    // The former paper is not available: fall back to A4 for PDF, or to the printer's own default.
    if (auswahl < 0) {
        const QPageSize standard = name.isEmpty() ? QPageSize(QPageSize::A4)
                                                  : QPrinterInfo::printerInfo(name).defaultPageSize();
        for (int i = 0; i < m_papier->count() && auswahl < 0; ++i)
            if (m_papier->itemData(i).value<QPageSize>().isEquivalentTo(standard))
                auswahl = i;
    }
    // If the default is not listed either, -1 becomes 0 and the first paper is selected.
    m_papier->setCurrentIndex(qMax(0, auswahl));
}

QString DruckerEinrichtungDialog::gewaehlterDrucker() const
{
    return m_drucker->currentData().toString();
}

QPageSize DruckerEinrichtungDialog::gewaehltesPapier() const
{
    // With no entry selected this yields an invalid size, which uebernehmen() checks for.
    return m_papier->currentData().value<QPageSize>();
}

QPageLayout::Orientation DruckerEinrichtungDialog::gewaehlteAusrichtung() const
{
    return m_quer->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void DruckerEinrichtungDialog::uebernehmen(QPrinter &printer) const
{
    // Output format and printer come first, because a printer may refuse a size it does not
    // support; paper set earlier would be judged against the previous device.
    const QString name = gewaehlterDrucker();
    if (name.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(name);
    }
    const QPageSize papier = gewaehltesPapier();
    if (papier.isValid())
        printer.setPageSize(papier);
    printer.setPageOrientation(gewaehlteAusrichtung());
}

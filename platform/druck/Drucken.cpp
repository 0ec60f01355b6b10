#include "Drucken.h"

#include "CupsStatus.h"
#include "Fehler.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

#include <memory>

namespace {

constexpr int titelLaenge = 31;

// Text of the failure of a printer that cannot be started.
QString druckerFehler(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        if (printer.outputFileName().isEmpty())
            return keinStandardDruckerText();
        return QStringLiteral("Datei %1 kann nicht erstellt werden").arg(printer.outputFileName());
    }
    if (printer.printerName().isEmpty())
        return keinStandardDruckerText();
    if (QPrinterInfo::printerInfo(printer.printerName()).isNull())
        return QStringLiteral("Der Drucker %1 ist nicht verfügbar").arg(printer.printerName());
    return QStringLiteral("Auf dem Drucker %1 kann nicht gedruckt werden").arg(printer.printerName());
}

// The copy the job lays out: lines break at the page width whatever the
// editor's wrap setting, and the page carries no margin of the document's own.
std::unique_ptr<QTextDocument> druckKopie(const QTextDocument &doc)
{
    std::unique_ptr<QTextDocument> kopie(doc.clone());
    QTextOption option = kopie->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    kopie->setDefaultTextOption(option);
    kopie->setDocumentMargin(0);
    // Paragraphs marked as unbreakable (preformatted text) break too.
    for (QTextBlock block = kopie->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().nonBreakableLines()) {
            QTextBlockFormat format;
            format.setNonBreakableLines(false);
            QTextCursor(block).mergeBlockFormat(format);
        }
    }
    return kopie;
}

} // namespace

QString keinStandardDruckerText()
{
    return QStringLiteral("Zur Zeit ist kein Standard-Drucker gewählt");
}

QString druckTitel(const QString &dateiname, const QString &datum, const QString &zeit)
{
    return QStringLiteral("Dokument: ") + dateiname + u' ' + datum + u' ' + zeit;
}

QString auftragsName(const QString &titel)
{
    qsizetype ende = 0;
    for (int zeichen = 0; zeichen < titelLaenge && ende < titel.size(); ++zeichen) {
        const bool paar = titel.at(ende).isHighSurrogate() && ende + 1 < titel.size()
                          && titel.at(ende + 1).isLowSurrogate();
        ende += paar ? 2 : 1;
    }
    return titel.left(ende);
}

bool druckeDokument(QPrinter &printer, const QTextDocument &doc, const QString &titel,
                    const DruckFortschritt &fortschritt)
{
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        if (printer.printerName().isEmpty())
            throw Fehler(keinStandardDruckerText());
        // A printer chosen earlier in the run may have gone since.
        if (QPrinterInfo::printerInfo(printer.printerName()).isNull())
            throw Fehler(druckerFehler(printer));
    }

    // The whole printable area: the device's own unprintable edges only.
    QPageLayout seitenLayout = printer.pageLayout();
    seitenLayout.setMode(QPageLayout::StandardMode);
    seitenLayout.setMargins(seitenLayout.minimumMargins());
    printer.setPageLayout(seitenLayout);
    printer.setFullPage(false);
    printer.setDocName(auftragsName(titel));

    std::unique_ptr<QTextDocument> kopie = druckKopie(doc);
    kopie->documentLayout()->setPaintDevice(&printer);

    QPainter painter;
    if (!painter.begin(&printer))
        throw Fehler(druckerFehler(printer));

    const QRectF bereich = printer.pageRect(QPrinter::DevicePixel);
    const QSizeF seite(bereich.width(), bereich.height());
    kopie->setPageSize(seite);
    const int seiten = qMax(1, kopie->pageCount());

    // Copies the device cannot make itself are printed here, as a whole
    // document each when collated, else each page repeated.
    int dokumentKopien = 1;
    int seitenKopien = 1;
    if (!printer.supportsMultipleCopies() && printer.copyCount() > 1) {
        if (printer.collateCopies())
            dokumentKopien = printer.copyCount();
        else
            seitenKopien = printer.copyCount();
    }

    QAbstractTextDocumentLayout::PaintContext kontext;
    kontext.palette.setColor(QPalette::Text, Qt::black);
    const int gesamt = seiten * dokumentKopien * seitenKopien;
    int fertig = 0;
    for (int d = 0; d < dokumentKopien; ++d) {
        for (int s = 0; s < seiten; ++s) {
            for (int k = 0; k < seitenKopien; ++k) {
                if (fertig > 0 && !printer.newPage()) {
                    painter.end();
                    throw Fehler(druckerFehler(printer));
                }
                painter.save();
                painter.translate(0, -s * seite.height());
                kontext.clip = QRectF(QPointF(0, s * seite.height()), seite);
                painter.setClipRect(kontext.clip);
                kopie->documentLayout()->draw(&painter, kontext);
                painter.restore();
                ++fertig;
                if (fortschritt && !fortschritt(fertig, gesamt)) {
                    printer.abort();
                    painter.end();
                    // A cancelled PDF is incomplete: remove it rather than
                    // leave a file that looks like the whole text.
                    if (printer.outputFormat() == QPrinter::PdfFormat)
                        QFile::remove(printer.outputFileName());
                    return false;
                }
            }
        }
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw Fehler(QStringLiteral("Der Druckauftrag %1 ist fehlgeschlagen").arg(auftragsName(titel)));
    // The job reaches the scheduler only now; a refusal is no success.
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        const QString cups = letzterCupsFehler();
        if (!cups.isEmpty())
            throw Fehler(QStringLiteral("Der Drucker %1 hat den Druckauftrag nicht angenommen: %2")
                             .arg(printer.printerName(), cups));
    }
    return true;
}

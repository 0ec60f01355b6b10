#include "QtDialoge.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QPushButton *addButton(QMessageBox &box, const QString &text, QMessageBox::ButtonRole role)
{
    QPushButton *button = box.addButton(text, role);
    button->setAccessibleName(QString(text).remove(u'&'));
    return button;
}

} // namespace

Knopf QtDialoge::meldung(MeldungsArt art, const QString &text, Knoepfe knoepfe, Knopf standard)
{
    const bool warnung = art == MeldungsArt::Warnung || art == MeldungsArt::ProgrammWarnung;
    QMessageBox box(warnung ? QMessageBox::Warning : QMessageBox::Question,
                    meldungsTitel(art), text, QMessageBox::NoButton, m_parent);
    box.setObjectName(QStringLiteral("Meldung"));
    QPushButton *ja = knoepfe.testFlag(Knopf::Ja) ? addButton(box, QStringLiteral("&Ja"), QMessageBox::YesRole) : nullptr;
    QPushButton *nein = knoepfe.testFlag(Knopf::Nein) ? addButton(box, QStringLiteral("&Nein"), QMessageBox::NoRole) : nullptr;
    QPushButton *ok = knoepfe.testFlag(Knopf::OK) ? addButton(box, QStringLiteral("OK"), QMessageBox::AcceptRole) : nullptr;

    // Default: "OK" when offered, else "&Ja". Escape: "&Nein" when offered,
    // else "OK"; a box with "&Ja" alone has no Escape button.
    box.setDefaultButton(ok ? ok : ja);
    if (standard == Knopf::Nein && nein)
        box.setDefaultButton(nein);
    if (nein)
        box.setEscapeButton(nein);
    else if (ok)
        box.setEscapeButton(ok);
    else
        box.setEscapeButton(static_cast<QAbstractButton *>(nullptr));

    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    if (clicked && clicked == ja)
        return Knopf::Ja;
    if (clicked && clicked == nein)
        return Knopf::Nein;
    if (clicked && clicked == ok)
        return Knopf::OK;
    return Knopf::Keiner;
}

void QtDialoge::fehlerBox(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tarvek Pagolin 1"), text, QMessageBox::NoButton, m_parent);
    box.setObjectName(QStringLiteral("Fehlerbox"));
    QPushButton *ok = addButton(box, QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

// Qt takes the last parentheses of a filter as its patterns, so each filter
// carries its pattern once more at the end; the dialog hides that part.
static const QStringList oeffnenFilter = {QStringLiteral("*.txt  (Textdateien) (*.txt)"),
                                          QStringLiteral("*.* (Alle Dateien) (*)")};
static const QStringList speichernFilter = {QStringLiteral("*.txt (Textdatei) (*.txt)"),
                                            QStringLiteral("*.rtf (Rich Text Format) (*.rtf)")};

std::optional<QString> QtDialoge::oeffnenDialog(const QString &startName)
{
    QFileDialog dialog(m_parent, QStringLiteral("Öffnen"));
    dialog.setObjectName(QStringLiteral("OffnenDialog"));
    dialog.setOptions(QFileDialog::HideNameFilterDetails | QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(oeffnenFilter);
    if (!startName.isEmpty())
        dialog.selectFile(startName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<Dialoge::SpeicherWahl> QtDialoge::speichernDialog(const QString &startName, int filter)
{
    QFileDialog dialog(m_parent, QStringLiteral("Speichern unter"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOptions(QFileDialog::HideNameFilterDetails | QFileDialog::DontConfirmOverwrite
                      | QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(speichernFilter);
    dialog.selectNameFilter(speichernFilter.value(filter - 1, speichernFilter.first()));
    if (!startName.isEmpty())
        dialog.selectFile(startName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return SpeicherWahl{dialog.selectedFiles().first(), int(speichernFilter.indexOf(dialog.selectedNameFilter())) + 1};
}

std::optional<QFont> QtDialoge::schriftDialog(const QFont &start)
{
    QFontDialog dialog(start, m_parent);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setWindowTitle(QStringLiteral("Schriftart"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

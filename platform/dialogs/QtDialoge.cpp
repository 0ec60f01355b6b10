#include "QtDialoge.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A message box that may have no Escape button at all. QMessageBox makes the
// only button of a box its Escape button by itself; a box with "Ja" alone
// must stay open on Escape. Closing it by the title bar still closes it, and
// counts as no button pressed.
class Meldungsbox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;
    bool ohneEscape = false;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (ohneEscape && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (ohneEscape) {
            QDialog::closeEvent(event);
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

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
    Meldungsbox box(warnung ? QMessageBox::Warning : QMessageBox::Question,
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
        box.ohneEscape = true;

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

namespace {

// A filter of a file dialog: the text the user sees and the pattern it
// lists. Qt takes the last parentheses of a filter as its patterns, so each
// filter carries its pattern once more at the end, and the dialog hides that
// part again (HideNameFilterDetails).
struct Dateifilter {
    QString text;
    QString muster;
    QString fuerQt() const { return text + QStringLiteral(" (") + muster + u')'; }
};

const QList<Dateifilter> oeffnenFilter = {{QStringLiteral("*.txt  (Textdateien)"), QStringLiteral("*.txt")},
                                          {QStringLiteral("*.* (Alle Dateien)"), QStringLiteral("*")}};
const QList<Dateifilter> speichernFilter = {{QStringLiteral("*.txt (Textdatei)"), QStringLiteral("*.txt")},
                                            {QStringLiteral("*.rtf (Rich Text Format)"), QStringLiteral("*.rtf")}};

QStringList fuerQt(const QList<Dateifilter> &filter)
{
    QStringList liste;
    for (const Dateifilter &f : filter)
        liste << f.fuerQt();
    return liste;
}

// The number (from 1) of the filter the user chose. With the patterns
// hidden, Qt gives the chosen filter back as shown, without its pattern
// part; either form is recognised. 0 when it is none of them.
int gewaehlterFilter(const QList<Dateifilter> &filter, const QString &gewaehlt)
{
    for (qsizetype i = 0; i < filter.size(); ++i) {
        if (gewaehlt == filter[i].fuerQt() || gewaehlt.trimmed() == filter[i].text.trimmed())
            return int(i) + 1;
    }
    return 0;
}

// Qt folds runs of blanks in a filter's text into one; the list shows each
// filter's text as written ("*.txt  (Textdateien)" has two blanks). The
// dialog finds a filter's patterns by its position, not by this text.
void zeigeFilterWieGeschrieben(QFileDialog &dialog, const QList<Dateifilter> &filter)
{
    auto *liste = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    if (!liste || liste->count() != filter.size())
        return;
    for (qsizetype i = 0; i < filter.size(); ++i)
        liste->setItemText(int(i), filter[i].text);
}

} // namespace

std::optional<QString> QtDialoge::oeffnenDialog(const QString &startName)
{
    QFileDialog dialog(m_parent, QStringLiteral("Öffnen"));
    dialog.setObjectName(QStringLiteral("OffnenDialog"));
    dialog.setOptions(QFileDialog::HideNameFilterDetails | QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(fuerQt(oeffnenFilter));
    zeigeFilterWieGeschrieben(dialog, oeffnenFilter);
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
    const QStringList filterFuerQt = fuerQt(speichernFilter);
    dialog.setNameFilters(filterFuerQt);
    dialog.selectNameFilter(filterFuerQt.value(filter - 1, filterFuerQt.first()));
    if (!startName.isEmpty())
        dialog.selectFile(startName);
    // The chosen folder must exist: the dialog stays open until it does.
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString name = dialog.selectedFiles().first();
        const QString ordner = QFileInfo(name).absolutePath();
        if (QFileInfo(ordner).isDir())
            return SpeicherWahl{name, qMax(1, gewaehlterFilter(speichernFilter, dialog.selectedNameFilter()))};
        Meldungsbox hinweis(QMessageBox::Warning, QStringLiteral("Speichern unter"),
                            QStringLiteral("Der Ordner „%1“ existiert nicht.").arg(QDir::toNativeSeparators(ordner)),
                            QMessageBox::NoButton, &dialog);
        hinweis.setObjectName(QStringLiteral("OrdnerFehlt"));
        QPushButton *ok = addButton(hinweis, QStringLiteral("OK"), QMessageBox::AcceptRole);
        hinweis.setDefaultButton(ok);
        hinweis.setEscapeButton(ok);
        hinweis.exec();
    }
    return std::nullopt;
}

std::optional<QFont> QtDialoge::schriftDialog(const QFont &start)
{
    QFontDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setWindowTitle(QStringLiteral("Schriftart"));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setCurrentFont(start);
    richteSchriftDialogEin(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

void richteSchriftDialogEin(QFontDialog &dialog)
{
    // No effects: the program sets face, size and style, never strike-out or
    // underline, so their boxes are not offered.
    for (QCheckBox *wahl : dialog.findChildren<QCheckBox *>()) {
        wahl->setChecked(false);
        wahl->hide();
        if (auto *gruppe = qobject_cast<QGroupBox *>(wahl->parentWidget()))
            gruppe->hide();
    }
    // The face box starts empty: the list shows no face chosen until the
    // user picks one. Until then the dialog keeps the face it started with.
    // The face box is the read-only field over the list in the first column.
    auto *raster = qobject_cast<QGridLayout *>(dialog.layout());
    for (QLineEdit *feld : dialog.findChildren<QLineEdit *>()) {
        auto *liste = qobject_cast<QListView *>(feld->focusProxy());
        if (!raster || !liste || !feld->isReadOnly())
            continue;
        int zeile = 0, spalte = 0, zeilen = 0, spalten = 0;
        raster->getItemPosition(raster->indexOf(feld), &zeile, &spalte, &zeilen, &spalten);
        if (spalte != 0)
            continue;
        feld->clear();
        feld->setAccessibleName(QStringLiteral("Schriftart"));
        if (liste->selectionModel())
            liste->selectionModel()->clearSelection();
    }
    // The sample (the one field the user may type into) shows its text in
    // the start font. Qt empties it while no face is chosen; it gets its
    // text back until the user picks a face.
    for (QLineEdit *beispiel : dialog.findChildren<QLineEdit *>()) {
        if (beispiel->isReadOnly() || beispiel->focusProxy())
            continue;
        static const QString probe = QStringLiteral("AaBbYyZz");
        beispiel->setAccessibleName(QStringLiteral("Beispiel"));
        beispiel->setText(probe);
        QObject::connect(beispiel, &QLineEdit::textChanged, beispiel, [beispiel](const QString &text) {
            if (text.isEmpty() && !beispiel->hasFocus())
                beispiel->setText(probe);
        });
    }
}

#include "QtDialoge.h"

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

Knopf QtDialoge::meldung(MeldungsArt art, const QString &text, Knoepfe knoepfe)
{
    QMessageBox box(art == MeldungsArt::Warnung ? QMessageBox::Warning : QMessageBox::Question,
                    meldungsTitel(art), text, QMessageBox::NoButton, m_parent);
    box.setObjectName(QStringLiteral("Meldung"));
    QPushButton *ja = knoepfe.testFlag(Knopf::Ja) ? addButton(box, QStringLiteral("&Ja"), QMessageBox::YesRole) : nullptr;
    QPushButton *nein = knoepfe.testFlag(Knopf::Nein) ? addButton(box, QStringLiteral("&Nein"), QMessageBox::NoRole) : nullptr;
    QPushButton *ok = knoepfe.testFlag(Knopf::OK) ? addButton(box, QStringLiteral("OK"), QMessageBox::AcceptRole) : nullptr;

    // Default: "OK" when offered, else "&Ja". Escape: "&Nein" when offered,
    // else "OK"; a box with "&Ja" alone has no Escape button.
    box.setDefaultButton(ok ? ok : ja);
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

#include "AboutBox.h"

#include "Artwork.h"
#include "Flachknopf.h"
#include "Reliefrahmen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

namespace {

QFont kastenSchrift()
{
    QFont schrift(QStringLiteral("MS Sans Serif"));
    schrift.setPixelSize(11);
    return schrift;
}

QLabel *neuesLabel(const QString &name, const QString &text, const QRect &lage, Qt::Alignment ausrichtung,
                   QWidget *eltern)
{
    auto *label = new QLabel(text, eltern);
    label->setObjectName(name);
    label->setGeometry(lage);
    label->setAlignment(ausrichtung);
    label->setAccessibleName(text);
    return label;
}

} // namespace

// A fixed dialog frame with a title and a close box; the window asks for no
// minimise or maximise button (some window managers, openbox among them,
// draw them on every dialog all the same).
TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Info"));
    setModal(true);
    setFont(kastenSchrift());
    setFixedSize(314, 177);

    m_panel = new Reliefrahmen(Reliefrahmen::Relief::Vertieft, Reliefrahmen::Relief::Erhaben, this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setGeometry(0, 8, 313, 129);
    m_panel->setFont(kastenSchrift());

    QLabel *titel = neuesLabel(QStringLiteral("Titel"), QStringLiteral("Pagolin 1"), QRect(63, 50, 242, 39),
                               Qt::AlignRight | Qt::AlignTop, m_panel);
    QFont titelSchrift(QStringLiteral("Tahoma"));
    titelSchrift.setPixelSize(32);
    titelSchrift.setBold(true);
    titel->setFont(titelSchrift);
    titel->setForegroundRole(QPalette::WindowText);

    QLabel *hinweis = neuesLabel(QStringLiteral("Label1"),
                                 QStringLiteral("Dieses Programm darf frei weitergegeben werden."),
                                 QRect(2, 101, 309, 13), Qt::AlignHCenter | Qt::AlignTop, m_panel);
    hinweis->setWordWrap(true);
    neuesLabel(QStringLiteral("Label2"), QStringLiteral("© 2026 Tarvek"), QRect(2, 114, 309, 13),
               Qt::AlignHCenter | Qt::AlignTop, m_panel);

    auto *rahmen = new Reliefrahmen(Reliefrahmen::Relief::Vertieft, Reliefrahmen::Relief::Keins, m_panel);
    rahmen->setObjectName(QStringLiteral("Bevel1"));
    rahmen->setGeometry(7, 15, 114, 37);

    auto *logo = new QLabel(m_panel);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setGeometry(9, 17, 111, 33);
    logo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    logo->setPixmap(herstellerLogo(devicePixelRatioF()));
    logo->setAccessibleName(QStringLiteral("Logo von Tarvek"));

    m_knopf = new Flachknopf(QStringLiteral("In Ordnung"), this);
    m_knopf->setObjectName(QStringLiteral("Flachknopf1"));
    m_knopf->setGeometry(104, 144, 89, 25);
    m_knopf->setAccessibleName(QStringLiteral("In Ordnung"));
    connect(m_knopf, &Flachknopf::clicked, this, &TAboutBox::Flachknopf1Click);

    // The window manager closes the box on Alt+F4; this shortcut does the
    // same where no window manager runs.
    auto *altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    connect(altF4, &QShortcut::activated, this, &QWidget::close);
}

void TAboutBox::Flachknopf1Click()
{
    close();
}

void TAboutBox::keyPressEvent(QKeyEvent *event)
{
    // QDialog would close on Escape and press a default button on Enter;
    // the box has neither a cancel nor a default button.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TAboutBox::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Minimised all the same (by a window manager's key or menu), the box
    // comes back at once, and so does the main window if the window manager
    // took it along: the program never vanishes behind a minimised box.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        QTimer::singleShot(0, this, [this] {
            if (QWidget *hauptfenster = parentWidget() ? parentWidget()->window() : nullptr) {
                if (hauptfenster->isMinimized())
                    hauptfenster->showNormal();
            }
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            raise();
            activateWindow();
        });
    }
}

void TAboutBox::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        zentriereAufBildschirm();
        // Window managers minimise a window together with the window it is
        // transient for (openbox minimises the main window along with the
        // box). The box is transient for the program as a whole instead:
        // the window manager still keeps it above the program's windows, and
        // a minimise it carries out takes only the box, which comes straight
        // back (changeEvent). The main window never disappears.
        if (QWindow *fenster = windowHandle())
            fenster->setTransientParent(nullptr);
    }
    QDialog::showEvent(event);
}

void TAboutBox::zentriereAufBildschirm()
{
    QScreen *bildschirm = parentWidget() ? parentWidget()->screen() : screen();
    if (!bildschirm)
        return;
    const QRect verfuegbar = bildschirm->availableGeometry();
    move(verfuegbar.center() - QPoint(width() / 2, height() / 2));
}

void zeigeAboutBox(QWidget *parent)
{
    // A QPointer, because the parent may delete the box while it runs.
    QPointer<TAboutBox> box = new TAboutBox(parent);
    box->exec();
    delete box;
}

#include "Anwendung.h"

#include "Artwork.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void richteAnwendungEin(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("pagolin"));
    QApplication::setOrganizationName(QStringLiteral("Tarvek"));
    QApplication::setWindowIcon(programmSymbol());
    QApplication::setDesktopFileName(QStringLiteral("pagolin"));
    // Drop-down menus slide open, as the program's menu bar always did.
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, true);

    // The program speaks German whatever the user's locale: Qt's own dialogs,
    // context menus and shortcut names ("Strg+N", "Entf") too.
    auto *qtTexte = new QTranslator(&app);
    if (qtTexte->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTexte);
    else
        delete qtTexte;
}

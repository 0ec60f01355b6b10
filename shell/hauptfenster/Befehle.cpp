// The window's menus and toolbar, built from tables: each row names the
// component, its caption, its shortcut and the handler it runs.

#include "THauptfenster.h"

#include "Artwork.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

using Handler = void (THauptfenster::*)();

// One menu row, turned into an action by fuelle(). A separator row has a null handler, which is
// never called because separators are not connected. An empty taste means the item has no
// shortcut.
struct Eintrag {
    const char *name;
    const char *text;   // "-" is a separator
    QKeySequence taste;
    Handler handler;
};

// One toolbar row, read by baueSymbolleiste(). A separator must have an empty name, not a null
// one, because the loop looks at the first character.
struct Symbolknopf {
    const char *name;   // empty: a separator named by text
    const char *text;   // hint, or the accessible name where the button has none
    Handler handler;
};

// The rows appear in the menu in this order. Each name becomes the action's object name,
// separators included, and an & in a caption marks the letter that Alt or the open menu reacts to.
const Eintrag dateiMenue[] = {
    {"HMNeu", "&Neu", QKeySequence(Qt::CTRL | Qt::Key_N), &THauptfenster::HMNeuClick},
    {"HMOeffnen", "Ö&ffnen...", QKeySequence(Qt::CTRL | Qt::Key_F), &THauptfenster::HMOeffnenClick},
    {"N8", "-", {}, nullptr},
    {"HMSchliessen", "Sch&ließen", QKeySequence(Qt::CTRL | Qt::Key_L), &THauptfenster::HMSchliessenClick},
    {"N4", "-", {}, nullptr},
    {"HMSpeichern", "&Speichern", QKeySequence(Qt::CTRL | Qt::Key_S), &THauptfenster::HMSpeichernClick},
    {"HMSpeichernals", "Speichern als", {}, &THauptfenster::HMSpeichernalsClick},
    {"HMSpeichernAlle", "Speichern Alle", {}, &THauptfenster::HMSpeichernAlleClick},
    {"N3", "-", {}, nullptr},
    {"HMDrucken", "&Drucken", QKeySequence(Qt::CTRL | Qt::Key_D), &THauptfenster::HMDruckenClick},
    {"HMDruckereinrichtung", "Drucker&einrichtung...", {}, &THauptfenster::HMDruckereinrichtungClick},
    {"N2", "-", {}, nullptr},
    {"HMBeenden", "&Beenden", QKeySequence(Qt::ALT | Qt::Key_F4), &THauptfenster::HMBeendenClick},
};

// "Suchen" and "Ersetzen" share one handler, which opens the same find/replace object. The name
// HMZeilenumbruch is looked up in baueMenues(), so renaming that row means changing the lookup
// too, or it yields a null pointer that is used at once.
const Eintrag bearbeitenMenue[] = {
    {"HMRueckgaengig", "Rückgängig", QKeySequence(Qt::CTRL | Qt::Key_Z), &THauptfenster::HMRueckgaengigClick},
    {"N6", "-", {}, nullptr},
    {"HMAusschneiden", "Ausschneiden", QKeySequence(Qt::CTRL | Qt::Key_X), &THauptfenster::HMAusschneidenClick},
    {"HMKopieren", "Kopieren", QKeySequence(Qt::CTRL | Qt::Key_C), &THauptfenster::HMKopierenClick},
    {"HMEinfuegen", "Einfügen", QKeySequence(Qt::CTRL | Qt::Key_V), &THauptfenster::HMEinfuegenClick},
    {"HMLoeschen", "Löschen", QKeySequence(Qt::Key_Delete), &THauptfenster::HMLoeschenClick},
    {"N7", "-", {}, nullptr},
    {"AllesMarkieren1", "Alles markieren", QKeySequence(Qt::CTRL | Qt::Key_A), &THauptfenster::AllesMarkieren1Click},
    {"N5", "-", {}, nullptr},
    {"HMSuchen", "Suchen", {}, &THauptfenster::HMErsetzenClick},
    {"HMErsetzen", "Ersetzen", {}, &THauptfenster::HMErsetzenClick},
    {"N1", "-", {}, nullptr},
    {"HMSchriftart", "Schriftart", {}, &THauptfenster::HMSchriftartClick},
    {"HMZeilenumbruch", "Zeilenumbruch", {}, &THauptfenster::HMZeilenumbruchClick},
};

const Eintrag extrasMenue[] = {
    {"HMDatum", "Datum einfügen", QKeySequence(Qt::Key_F5), &THauptfenster::HMDatumClick},
    {"HMZeit", "Zeit einfügen", QKeySequence(Qt::Key_F6), &THauptfenster::HMZeitClick},
    {"HMSystem", "Systemdateien laden", QKeySequence(Qt::Key_F7), &THauptfenster::HMSystemClick},
};

const Eintrag hilfeMenue[] = {
    {"Info1", "Info...", {}, &THauptfenster::Info1Click},
};

// These rows repeat handlers and keys of bearbeitenMenue under names of their own. The keys here
// are only displayed, so a shortcut changed there must be changed here as well, or the menu shows
// the wrong one.
const Eintrag kontextMenue[] = {
    {"PMRueckgaengig", "Rückgängig", QKeySequence(Qt::CTRL | Qt::Key_Z), &THauptfenster::HMRueckgaengigClick},
    {"N9", "-", {}, nullptr},
    {"PMAusschneiden", "Ausschneiden", QKeySequence(Qt::CTRL | Qt::Key_X), &THauptfenster::HMAusschneidenClick},
    {"PMKopieren", "Kopieren", QKeySequence(Qt::CTRL | Qt::Key_C), &THauptfenster::HMKopierenClick},
    {"PMEinfuegen", "Einfügen", QKeySequence(Qt::CTRL | Qt::Key_V), &THauptfenster::HMEinfuegenClick},
    {"PMLoeschen", "Löschen", QKeySequence(Qt::Key_Delete), &THauptfenster::HMLoeschenClick},
    {"N10", "-", {}, nullptr},
    {"PMAllesmarkieren", "Alles markieren", QKeySequence(Qt::CTRL | Qt::Key_A), &THauptfenster::AllesMarkieren1Click},
};

// Some names are more than labels: baueSymbolleiste() compares against PasteKnopf and
// AusschneidenKnopf, and passes every button's name to knopfSymbol() to get its icon.
const Symbolknopf symbolleiste[] = {
    {"NeuKnopf", "Neue Kartei anlegen", &THauptfenster::HMNeuClick},
    {"OffnenKnopf", "Datei öffnen", &THauptfenster::HMOeffnenClick},
    {"SPeichernKnopf", "Speichern", &THauptfenster::HMSpeichernClick},
    {"SchliessenKnopf", "Kartei schließen", &THauptfenster::HMSchliessenClick},
    {"", "Trenner1", nullptr},
    {"Druckenknopf", "Text drucken", &THauptfenster::HMDruckenClick},
    {"", "Trenner2", nullptr},
    {"SuchenKnopf", "Suchen nach..", &THauptfenster::HMErsetzenClick},
    {"ErsetzenKnopf", "Ersetzen durch..", &THauptfenster::HMErsetzenClick},
    {"", "Trenner3", nullptr},
    {"UndoKnopf", "Rückgängig", &THauptfenster::HMRueckgaengigClick},
    {"", "Trenner4", nullptr},
    {"AusschneidenKnopf", "Ausschneiden", &THauptfenster::HMAusschneidenClick},
    {"KopierenKnopf", "Kopieren", &THauptfenster::HMKopierenClick},
    {"PasteKnopf", "Einfügen", &THauptfenster::HMEinfuegenClick},
    {"", "Trenner5", nullptr},
    {"InfoKnopf", "Information", &THauptfenster::Info1Click},
};

} // namespace

// Appends a table's rows to a menu. N is deduced from the array, so a new row needs no count
// changed. With a non-null tasten the shortcuts are also collected there.
template<std::size_t N>
static void fuelle(THauptfenster *fenster, QMenu *menue, const Eintrag (&eintraege)[N], QList<QKeySequence> *tasten)
{
    for (const Eintrag &e : eintraege) {
        QAction *aktion;
        // Compares the characters; == on two const char pointers would compare addresses instead.
        if (QLatin1String(e.text) == QLatin1String("-")) {
            aktion = menue->addSeparator();
        } else {
            aktion = menue->addAction(QString::fromUtf8(e.text));
            aktion->setShortcut(e.taste);
            const Handler handler = e.handler;
            // The handler runs inside befehl(), so an exception it throws ends in the error box
            // and does not travel up through Qt's event handling. With fenster as the context
            // object, the connection ends with the window.
            QObject::connect(aktion, &QAction::triggered, fenster,
                             [fenster, handler] { fenster->befehl([fenster, handler] { (fenster->*handler)(); }); });
            // Offnen() hands the collected keys to each new editor through reserveShortcuts().
            // Items without a shortcut add nothing to the list.
            if (tasten && !e.taste.isEmpty())
                tasten->append(e.taste);
        }
        aktion->setObjectName(QString::fromUtf8(e.name));
    }
}

// Must run before the first page is made, since Offnen() uses m_menuTasten, m_zeilenumbruch and
// m_popup, which are all set here.
void THauptfenster::baueMenues()
{
    QMenuBar *leiste = menuBar();
    leiste->setObjectName(QStringLiteral("HauptMenu"));
    leiste->setAccessibleName(QStringLiteral("Menu Bar"));

    struct Menue {
        const char *name;
        const char *titel;
    };
    // The menu and the action that opens it get the same object name, so a search by name must
    // also give the type.
    auto neuesMenue = [&](const char *name, const char *titel) {
        QMenu *m = leiste->addMenu(QString::fromUtf8(titel));
        m->setObjectName(QString::fromUtf8(name));
        m->menuAction()->setObjectName(QString::fromUtf8(name));
        return m;
    };
    fuelle(this, neuesMenue("Datei1", "&Datei"), dateiMenue, &m_menuTasten);
    fuelle(this, neuesMenue("Bearbeiten1", "&Bearbeiten"), bearbeitenMenue, &m_menuTasten);
    fuelle(this, neuesMenue("HMExtras", "&Extras"), extrasMenue, &m_menuTasten);
    fuelle(this, neuesMenue("Hilfe1", "&Hilfe"), hilfeMenue, &m_menuTasten);

    // The search goes down through the menu bar and its menus, so it finds the action only after
    // the edit menu has been filled.
    m_zeilenumbruch = findChild<QAction *>(QStringLiteral("HMZeilenumbruch"));
    // A checkable action starts unchecked, so the first page opens without word wrap.
    m_zeilenumbruch->setCheckable(true);

    // F10 alone activates the menu bar, as Alt alone does.
    auto *f10 = new QAction(this);
    f10->setObjectName(QStringLiteral("MenueleisteAktivieren"));
    f10->setShortcut(QKeySequence(Qt::Key_F10));
    f10->setShortcutContext(Qt::WindowShortcut);
    // F10 belongs to no menu; its shortcut works only because the action is added to the window
    // itself.
    addAction(f10);
    connect(f10, &QAction::triggered, this, &THauptfenster::aktiviereMenueleiste);
    // F10 is reserved like the menu keys: 6 from "Datei", 6 from "Bearbeiten", 3 from "Extras" and
    // none from "Hilfe" make 15, and this is the 16th.
    m_menuTasten.append(f10->shortcut());

    // The context menu shows the same shortcuts; the main menu's twins run them.
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu"));
    // No list is passed, because the main menu has already contributed these keys.
    fuelle(this, m_popup, kontextMenue, nullptr);
    // Two actions with the same key active in one window are ambiguous to Qt, which then triggers
    // neither. The narrower context keeps these copies from competing with the main menu.
    for (QAction *a : m_popup->actions())
        a->setShortcutContext(Qt::WidgetShortcut);
}

void THauptfenster::aktiviereMenueleiste()
{
    // The menu bar enters its keyboard mode on a tap of Alt: it notes the Alt
    // key going down and switches the mode when Alt comes up again without
    // another key between. It gets exactly that from F10, so F10 behaves as
    // Alt does: "Datei" is highlighted, the arrow keys move, Return or Down
    // open the menu, Escape or F10 again leave, and the keys go to no editor.
    QKeyEvent altGedrueckt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    // sendEvent() delivers at once and takes no ownership, so the events can live on the stack and
    // the press is fully handled before the release follows.
    QCoreApplication::sendEvent(this, &altGedrueckt);
    QKeyEvent altLosgelassen(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &altLosgelassen);
}

// Builds the toolbar from its table. It also sets m_pasteKnopf, which the cut and copy handlers
// use without a null check, so the PasteKnopf row has to stay.
void THauptfenster::baueSymbolleiste()
{
    auto *leiste = new QToolBar(QStringLiteral("Symbolleiste"), this);
    leiste->setObjectName(QStringLiteral("Symbolleiste"));
    leiste->setIconSize(QSize(20, 20));
    leiste->setStyleSheet(QStringLiteral("QToolBar::separator { width: 12px; }"));
    addToolBar(Qt::TopToolBarArea, leiste);

    for (const Symbolknopf &k : symbolleiste) {
        if (!*k.name) {
            leiste->addSeparator()->setObjectName(QString::fromUtf8(k.text));
            continue;
        }
        auto *knopf = new QToolButton(leiste);
        const QString name = QString::fromUtf8(k.name);
        knopf->setObjectName(name);
        knopf->setIcon(knopfSymbol(name));
        knopf->setAutoRaise(true);
        knopf->setFixedSize(name == QLatin1String("AusschneidenKnopf") ? QSize(25, 27) : QSize(27, 27));
        // A click leaves the keyboard focus where it was, so the user can go on typing in the
        // editor after using a button.
        knopf->setFocusPolicy(Qt::NoFocus);
        // The hints are kept as accessible names; no tooltip is ever shown.
        knopf->setAccessibleName(QString::fromUtf8(k.text));
        const Handler handler = k.handler;
        // Takes the same way through befehl() as the menu items, so errors are reported alike.
        connect(knopf, &QToolButton::clicked, this, [this, handler] { befehl([this, handler] { (this->*handler)(); }); });
        // addWidget() returns the action that stands for the button in the toolbar; the suffix
        // keeps its name apart from the button's own, as in "PasteKnopfAktion".
        leiste->addWidget(knopf)->setObjectName(name + QStringLiteral("Aktion"));
        if (name == QLatin1String("PasteKnopf")) {
            m_pasteKnopf = knopf;
            // Stays disabled until HMAusschneidenClick() or HMKopierenClick() enables it. Only the
            // button is affected; the menu items for pasting are not disabled here.
            knopf->setEnabled(false);
        }
    }
}

#include "THauptfenster.h"

#include "AboutBox.h"
#include "DateiAblage.h"
#include "Dokument.h"
#include "Dateibefehle.h"
#include "Dialoge.h"
#include "Druckauftrag.h"
#include "Einstellungen.h"
#include "Suche.h"
#include "Fehler.h"
#include "Fehlertext.h"
#include "QtDialoge.h"
#include "RichEdit.h"
#include "Seiten.h"
#include "Wiederherstellung.h"
#include "StatusZeile.h"
#include "ZierGradient.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

THauptfenster::THauptfenster(const QStringList &argumente, std::unique_ptr<Dialoge> dialoge, QWidget *parent)
    : QMainWindow(parent)
    , m_dialoge(dialoge ? std::move(dialoge) : std::make_unique<QtDialoge>(this))
{
    setObjectName(QStringLiteral("Hauptfenster"));
    setWindowTitle(Titel);
    setAccessibleName(Titel);
    baueOberflaeche();
    befehl([&] { FormCreate(argumente); });
}

THauptfenster::~THauptfenster() = default;

void THauptfenster::baueOberflaeche()
{
    baueMenues();
    baueSymbolleiste();

    auto *mitte = new QWidget(this);
    auto *spalte = new QVBoxLayout(mitte);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);

    // The decorative strip: a red raised panel around the gradient.
    auto *zierPanel = new QFrame(mitte);
    zierPanel->setObjectName(QStringLiteral("ZierPanel"));
    zierPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    zierPanel->setLineWidth(1);
    zierPanel->setFixedHeight(10);
    zierPanel->setAutoFillBackground(true);
    QPalette rot = zierPanel->palette();
    rot.setColor(QPalette::Window, Qt::red);
    zierPanel->setPalette(rot);
    auto *zierLayout = new QVBoxLayout(zierPanel);
    // The gradient fills the panel inside its one-pixel border.
    zierLayout->setContentsMargins(0, 0, 0, 0);
    auto *gradient = new ZierGradient(zierPanel);
    gradient->setObjectName(QStringLiteral("Ziergradient"));
    zierLayout->addWidget(gradient);
    spalte->addWidget(zierPanel);

    m_kartei = new QTabWidget(mitte);
    m_kartei->setObjectName(QStringLiteral("Kartei"));
    m_kartei->setAccessibleName(QStringLiteral("Kartei"));
    m_kartei->tabBar()->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The notebook brings one page along; the first page made takes it over.
    auto *vorgabe = new QWidget;
    auto *vorgabeLayout = new QVBoxLayout(vorgabe);
    vorgabeLayout->setContentsMargins(0, 0, 0, 0);
    m_kartei->addTab(vorgabe, QStringLiteral("Vorgabe"));
    spalte->addWidget(m_kartei, 1);
    setCentralWidget(mitte);

    m_status = new StatusZeile(this);
    setStatusBar(m_status);

    m_seiten = new Seiten(m_kartei, this);
    m_dateibefehle = std::make_unique<Dateibefehle>(
        *m_seiten, *m_dialoge,
        Dateibefehle::Fenster{[this](const QString &pfad) { Offnen(pfad); }, [this] { close(); },
                              [this] { Statusupdate(); },
                              [this](std::function<void()> aktion) {
                                  QTimer::singleShot(0, this, [this, aktion] { befehl(aktion); });
                              }});
    m_druck = std::make_unique<Druckauftrag>(this);
    m_schriftDialogFont = QFont(QStringLiteral("MS Sans Serif"));
    m_schriftDialogFont.setPointSize(8);
    connect(m_kartei, &QTabWidget::currentChanged, this, &THauptfenster::KarteiChange);

    m_suche = new Suche(*m_dialoge, this);
    connect(m_suche, &Suche::weitersuchenGedrueckt, this, [this] { befehl([this] { ErsetzenDialogFind(); }); });
    connect(m_suche, &Suche::ersetzenGedrueckt, this, [this] { befehl([this] { ErsetzenDialogReplace(); }); });
    connect(m_suche, &Suche::alleErsetzenGedrueckt, this, [this] { befehl([this] { ErsetzenDialogReplaceAll(); }); });

    // Files dropped on the window or an editor open each on a page of its own.
    auto *ablage = new DateiAblage([this](const QString &pfad) { befehl([&] { Offnen(pfad); }); },
                                   [this](const QString &text) {
                                       m_dialoge->meldung(MeldungsArt::Warnung, text, Knopf::OK);
                                   },
                                   this);
    ablage->ueberwache(this);

    resize(536, 344);
}

void THauptfenster::FormCreate(const QStringList &argumente)
{
    // A damaged settings file is named once, when the window is up.
    m_einstellungen = std::make_unique<Einstellungen>(QStringLiteral("Software\\Tarvek\\Pagolin1"), [this](const QString &text) {
        QTimer::singleShot(0, this, [this, text] { m_dialoge->meldung(MeldungsArt::Warnung, text, Knopf::OK); });
    });
    // Saves cut off by a crash: cleaned up, or offered, before a file is opened.
    bieteUnterbrocheneSpeicherungenAn(*m_dialoge);
    Offnen(argumente.isEmpty() ? QString() : argumente.first());
}

void THauptfenster::befehl(const std::function<void()> &aktion)
{
    try {
        aktion();
    } catch (const Fehler &f) {
        zeigeFehler(f.text());
    } catch (const SpeichernAbgelehnt &) {
        // The user declined a save at one of its questions: the command ends
        // there, and there is nothing to report.
    } catch (const std::exception &e) {
        // Out of memory and the like: a German text, never the library's own.
        zeigeFehler(fehlertextFuer(e));
    } catch (...) {
        zeigeFehler(fehlertextUnbekannt());
    }
}

void THauptfenster::zeigeFehler(const QString &text)
{
    m_dialoge->fehlerBox(mitSchlusspunkt(text));
}

RichEdit *THauptfenster::Editor() const
{
    return m_seiten->aktuellerEditor();
}

void THauptfenster::fokusZumEditor()
{
    if (!m_seiten)
        return;
    const int index = m_seiten->aktuellerIndex();
    if (!m_seiten->hatDokument(index))
        return;
    m_seiten->editor(index)->setFocus();
}

bool THauptfenster::event(QEvent *event)
{
    // Every dialog of the window (message boxes, file, font and print
    // dialogs, the about box, the find dialog) is made as a child of it: the
    // window watches each, to take the keys back when it closes.
    if (event->type() == QEvent::ChildAdded) {
        QObject *kind = static_cast<QChildEvent *>(event)->child();
        if (kind->isWidgetType())
            kind->installEventFilter(this);
    }
    return QMainWindow::event(event);
}

bool THauptfenster::eventFilter(QObject *beobachtet, QEvent *event)
{
    // A dialog closed (not hidden by the window manager along with the main
    // window): the current page's editor takes the keys again, so what the
    // user types next lands in the text and not on the tab strip or nowhere.
    if (event->type() == QEvent::Hide && !event->spontaneous() && beobachtet->isWidgetType()
        && static_cast<QWidget *>(beobachtet)->isWindow())
        fokusZumEditor();
    return QMainWindow::eventFilter(beobachtet, event);
}

void THauptfenster::setzeSchrift(RichEdit *editor)
{
    // The stored face and size; a store that cannot be read leaves the
    // defaults, after the error box has said why.
    QFont schrift(QStringLiteral("MS Sans Serif"));
    schrift.setPointSize(8);
    try {
        if (m_einstellungen) {
            const QString name = m_einstellungen->ReadString(QString(), QStringLiteral("Name"), QStringLiteral("MS Sans Serif"));
            if (!name.isEmpty())
                schrift.setFamily(name);
            const qint32 groesse = m_einstellungen->ReadInteger(QString(), QStringLiteral("Groesse"), 8);
            if (groesse > 0)
                schrift.setPointSize(groesse);
            else if (groesse < 0)
                schrift.setPixelSize(-groesse);
        }
    } catch (const Fehler &f) {
        editor->setEditorFont(schrift);
        zeigeFehler(f.text());
        return;
    }
    editor->setEditorFont(schrift);
}

void THauptfenster::verbindeEditor(RichEdit *editor)
{
    connect(editor, &RichEdit::changed, this, &THauptfenster::Statusupdate);
    connect(editor, &RichEdit::caretMoved, this, &THauptfenster::Statusupdate);
    connect(editor, &RichEdit::modificationChanged, this, &THauptfenster::Statusupdate);
    connect(editor, &RichEdit::keyReleased, this, &THauptfenster::KeyUp);
}

void THauptfenster::Offnen(const QString &pfad)
{
    RichEdit *editor = &m_seiten->neueSeite().editor();
    editor->reserveShortcuts(m_menuTasten);
    // New pages follow the check mark of "Zeilenumbruch".
    editor->setWordWrap(m_zeilenumbruch->isChecked());
    setzeSchrift(editor);
    verbindeEditor(editor);
    if (!pfad.isEmpty())
        m_dateibefehle->binde(*editor, pfad);
    m_seiten->karteiBelegt();
    editor->setBeschriftung(m_seiten->titel(m_seiten->indexVon(editor)));
    editor->setContextMenu(m_popup);
    // A loaded file changed the text: the panels show the page as loaded.
    if (!pfad.isEmpty())
        Statusupdate();
}

void THauptfenster::Statusupdate()
{
    const int index = m_seiten->aktuellerIndex();
    if (!m_seiten->hatDokument(index))
        return;
    m_status->zeigeEditor(*m_seiten->editor(index));
}

void THauptfenster::KarteiChange(int)
{
    if (m_seiten->SchliessenLaeuft())
        return;
    befehl([this] { Statusupdate(); });
    // The page that becomes current may show a file another program changed.
    pruefeDateienSpaeter(false);
}

void THauptfenster::KeyUp(int)
{
    befehl([this] { Statusupdate(); });
}

void THauptfenster::closeEvent(QCloseEvent *event)
{
    // Closing by the title bar, the window manager or the end of the session
    // runs the steps of "Beenden", so no modified page is lost unasked. A save
    // that fails or is declined there keeps the window open.
    if (!m_dateibefehle->beendet())
        befehl([this] { m_dateibefehle->beenden(); });
    if (m_dateibefehle->beendet())
        event->accept();
    else
        event->ignore();
}

void THauptfenster::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        pruefeDateienSpaeter(true);
}

void THauptfenster::pruefeDateienSpaeter(bool alleSeiten)
{
    // After the event that activated the window or page has been handled:
    // a question must not open inside a page change or an activation. The
    // window's activation checks every page, a page change the new page.
    QTimer::singleShot(0, this, [this, alleSeiten] {
        befehl([this, alleSeiten] {
            if (alleSeiten)
                m_dateibefehle->pruefeAlleAufAenderungVonAussen();
            else
                m_dateibefehle->pruefeAenderungVonAussen();
        });
    });
}

void THauptfenster::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_zentriert) {
        m_zentriert = true;
        if (QScreen *bildschirm = screen()) {
            QRect rahmen = frameGeometry();
            rahmen.moveCenter(bildschirm->availableGeometry().center());
            move(rahmen.topLeft());
        }
    }
}

void THauptfenster::HMNeuClick()
{
    Offnen(QString());
}

void THauptfenster::HMOeffnenClick()
{
    m_dateibefehle->oeffnen();
}

void THauptfenster::HMSchliessenClick()
{
    m_dateibefehle->schliessen();
}

void THauptfenster::HMSpeichernClick()
{
    m_dateibefehle->speichern();
}

void THauptfenster::HMSpeichernalsClick()
{
    m_dateibefehle->speichernAls();
}

void THauptfenster::HMSpeichernAlleClick()
{
    m_dateibefehle->speichernAlle();
}

void THauptfenster::HMBeendenClick()
{
    m_dateibefehle->beenden();
}

void THauptfenster::HMSystemClick()
{
    m_dateibefehle->systemdateien();
}

void THauptfenster::Info1Click()
{
    zeigeAboutBox(this);
}


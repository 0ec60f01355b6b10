#pragma once
// The main window. It owns every component (menus, toolbar, strip, notebook,
// status bar, dialogs) and the subsystem objects, and keeps the program's
// handler names as its entry points. The handlers stay thin: each hands its
// work to the subsystem that owns it. Every command runs through befehl(),
// the one place where errors are caught and shown in the error box.

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

#include "Dialoge.h"

class Dateibefehle;
class Druckauftrag;
class Einstellungen;
class ErsetzenDialog;
class QAction;
class QMenu;
class QTabWidget;
class QToolButton;
class RichEdit;
class Seiten;
class StatusZeile;
class Suche;

class THauptfenster : public QMainWindow
{
    Q_OBJECT

public:
    static inline const QString Titel = QStringLiteral("Tarvek Pagolin 1   [V 1.1]");

    // argumente are the command-line arguments after the program's name.
    // Without dialoge the window shows Qt's dialogs.
    explicit THauptfenster(const QStringList &argumente = {}, std::unique_ptr<Dialoge> dialoge = {},
                           QWidget *parent = nullptr);
    ~THauptfenster() override;

    // Runs one command; a Fehler (or any other exception) thrown by it ends
    // the command and is shown in the error box.
    void befehl(const std::function<void()> &aktion);
    // Shows the error box for a failure that a command caught itself.
    void zeigeFehler(const QString &text);

    Seiten &seiten() const { return *m_seiten; }
    Einstellungen *einstellungen() const { return m_einstellungen.get(); }
    Dialoge &dialoge() const { return *m_dialoge; }
    Dateibefehle &dateibefehle() const { return *m_dateibefehle; }
    StatusZeile *statusZeile() const { return m_status; }
    QTabWidget *kartei() const { return m_kartei; }
    QMenu *popupMenu() const { return m_popup; }
    Suche &suche() const { return *m_suche; }
    ErsetzenDialog *ersetzenDialog() const;

    // The current page's editor; throws the list-index error without one.
    RichEdit *Editor() const;
    // Makes a page: untitled for an empty path, else bound to that file.
    void Offnen(const QString &pfad);

public slots:
    void HMNeuClick();
    void HMOeffnenClick();
    void HMSchliessenClick();
    void HMSpeichernClick();
    void HMSpeichernalsClick();
    void HMSpeichernAlleClick();
    void HMDruckenClick();
    void HMDruckereinrichtungClick();
    void HMBeendenClick();
    void HMRueckgaengigClick();
    void HMAusschneidenClick();
    void HMKopierenClick();
    void HMEinfuegenClick();
    void HMLoeschenClick();
    void AllesMarkieren1Click();
    void HMErsetzenClick();
    void HMSchriftartClick();
    void HMZeilenumbruchClick();
    void HMDatumClick();
    void HMZeitClick();
    void HMSystemClick();
    void Info1Click();

    void ErsetzenDialogFind();
    void ErsetzenDialogReplace();
    void ErsetzenDialogReplaceAll();

    void Statusupdate();
    void KarteiChange(int neueSeite);
    void KeyUp(int key);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *beobachtet, QEvent *event) override;

private:
    void baueOberflaeche();
    void baueMenues();
    void baueSymbolleiste();
    void FormCreate(const QStringList &argumente);
    void verbindeEditor(RichEdit *editor);
    // Gives the keyboard focus to the current page's editor, if there is one
    // (when one of the window's dialogs closes).
    void fokusZumEditor();
    // F10: the menu bar takes the keys, as after a tap of Alt.
    void aktiviereMenueleiste();
    void setzeSchrift(RichEdit *editor);
    void pruefeDateienSpaeter(bool alleSeiten);

    std::unique_ptr<Dialoge> m_dialoge;
    std::unique_ptr<Einstellungen> m_einstellungen;
    Seiten *m_seiten = nullptr;
    std::unique_ptr<Dateibefehle> m_dateibefehle;
    std::unique_ptr<Druckauftrag> m_druck;
    QFont m_schriftDialogFont;
    Suche *m_suche = nullptr;
    QTabWidget *m_kartei = nullptr;
    StatusZeile *m_status = nullptr;
    QMenu *m_popup = nullptr;
    QAction *m_zeilenumbruch = nullptr;
    QToolButton *m_pasteKnopf = nullptr;
    QList<QKeySequence> m_menuTasten;
    bool m_zentriert = false;
};

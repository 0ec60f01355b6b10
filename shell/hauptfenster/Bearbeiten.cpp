// The window's edit and word-wrap commands: each acts on the current page's
// editor (word wrap on every page) through the edit subsystem.

#include "THauptfenster.h"

#include "Bearbeiten.h"
#include "RichEdit.h"
#include "Seiten.h"

#include <QAction>
#include <QToolButton>

void THauptfenster::HMRueckgaengigClick()
{
    Bearbeiten::rueckgaengig(*Editor());
}

void THauptfenster::HMAusschneidenClick()
{
    Bearbeiten::ausschneiden(*Editor());
    m_pasteKnopf->setEnabled(true);
}

void THauptfenster::HMKopierenClick()
{
    Bearbeiten::kopieren(*Editor());
    m_pasteKnopf->setEnabled(true);
}

void THauptfenster::HMEinfuegenClick()
{
    Bearbeiten::einfuegen(*Editor());
}

void THauptfenster::HMLoeschenClick()
{
    Bearbeiten::loeschen(*Editor());
}

void THauptfenster::AllesMarkieren1Click()
{
    Bearbeiten::allesMarkieren(*Editor());
}

void THauptfenster::HMZeilenumbruchClick()
{
    // The menu item is checkable: Qt has already flipped its mark when this
    // runs, so every page follows the mark as it now stands.
    const bool umbruch = m_zeilenumbruch->isChecked();
    for (int i = 0; i < m_seiten->anzahl(); ++i)
        m_seiten->editor(i)->setWordWrap(umbruch);
    // The lines as the user sees them changed: the panels show them now,
    // not at the next key.
    Statusupdate();
}

// The window's font, date/time and printing commands.

#include "THauptfenster.h"

#include "Dokument.h"
#include "Druckauftrag.h"
#include "Einstellungen.h"
#include "Regional.h"
#include "RichEdit.h"
#include "Schrift.h"
#include "Seiten.h"

#include <QTextDocument>

void THauptfenster::HMSchriftartClick()
{
    // The dialog starts from its own font, the one chosen last in this run.
    if (const std::optional<QFont> gewaehlt = m_dialoge->schriftDialog(m_schriftDialogFont)) {
        m_schriftDialogFont = *gewaehlt;
        for (int i = 0; i < m_seiten->anzahl(); ++i)
            m_seiten->editor(i)->setEditorFont(*gewaehlt);
    }
    // Confirmed or not, the store gets the current page's face and size.
    const QFont schrift = Editor()->editorFont();
    m_einstellungen->WriteString(QString(), QStringLiteral("Name"), schrift.family());
    m_einstellungen->WriteInteger(QString(), QStringLiteral("Groesse"), punktgroesse(schrift, logicalDpiY()));
}

void THauptfenster::HMDatumClick()
{
    Editor()->replaceSelection(aktuellerDatumText());
}

void THauptfenster::HMZeitClick()
{
    Editor()->replaceSelection(aktuellerZeitText());
}

void THauptfenster::HMDruckenClick()
{
    m_druck->drucken(*Editor()->documentCopy(), m_seiten->aktuellesDokument().dateiname());
}

void THauptfenster::HMDruckereinrichtungClick()
{
    m_druck->druckerEinrichten();
}

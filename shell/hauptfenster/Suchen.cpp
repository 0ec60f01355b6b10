// The window's find and replace commands: each hands its work to the
// find/replace object (tools/suchen) for the page that is current.

#include "THauptfenster.h"

#include "Suche.h"

ErsetzenDialog *THauptfenster::ersetzenDialog() const
{
    return m_suche->dialog();
}

void THauptfenster::HMErsetzenClick()
{
    m_suche->oeffnen();
}

void THauptfenster::ErsetzenDialogFind()
{
    m_suche->weitersuchen(*Editor());
}

void THauptfenster::ErsetzenDialogReplace()
{
    m_suche->ersetzen(*Editor());
}

void THauptfenster::ErsetzenDialogReplaceAll()
{
    m_suche->alleErsetzen(*Editor());
}

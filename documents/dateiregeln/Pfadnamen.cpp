/*
 * Finds the name behind the last separator, then the extension behind that name's last dot.
 */
#include "Pfadnamen.h"

#include "Laufwerke.h"

QString dateinamenTeil(const QString &pfad)
{
    qsizetype trenner = pfad.lastIndexOf(u'/');
    if (istLaufwerkspfad(pfad))
        trenner = qMax(trenner, qMax(pfad.lastIndexOf(u'\\'), pfad.lastIndexOf(u':')));
    // Without a separator, -1 + 1 keeps the whole path.
    return pfad.mid(trenner + 1);
}

QString erweiterung(const QString &pfad)
{
    const QString name = dateinamenTeil(pfad);
    const qsizetype punkt = name.lastIndexOf(u'.');
    return punkt < 0 ? QString() : name.mid(punkt);
}

bool istRtfName(const QString &pfad)
{
    return erweiterung(pfad).compare(QLatin1String(".rtf"), Qt::CaseInsensitive) == 0;
}

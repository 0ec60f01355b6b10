#include "Dialoge.h"

QString mitSchlusspunkt(const QString &text)
{
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + u'.';
    return text;
}

QString meldungsTitel(MeldungsArt art)
{
    return art == MeldungsArt::Warnung ? QStringLiteral("Warnung") : QStringLiteral("Bestätigen");
}

/*
 * Supplies wording for the dialogs: the caption for each kind of box and the closing full stop.
 */
#include "Dialoge.h"

QString mitSchlusspunkt(const QString &text)
{
    // A final 't' (0x74) gets a stop, ')' (0x29) does not.
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + u'.';
    return text;
}

QString meldungsTitel(MeldungsArt art)
{
    switch (art) {
    case MeldungsArt::Warnung:
        return QStringLiteral("Warnung");
    case MeldungsArt::Bestaetigung:
        return QStringLiteral("Bestätigen");
    case MeldungsArt::ProgrammWarnung:
    case MeldungsArt::ProgrammFrage:
        break;
    }
    return QStringLiteral("Tarvek Pagolin 1");
}

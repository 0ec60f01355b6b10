/*
 * Turns a set of RTF losses into the German phrases shown to the user. The set is walked bit by
 * bit, each set bit is put into words by a lookup, and a bit without words is left out. The order
 * of the result therefore comes from the bit values of the losses, not from the order of the
 * cases.
 */
#include "RtfVerluste.h"

#include <QLocale>

using rtf::Loss;

namespace {

QString name(Loss verlust)
{
    // Without a default label, a compiler that checks switches over enums can report a loss that
    // has no case here.
    switch (verlust) {
    case Loss::EmbeddedObjects:
        return QStringLiteral("Eingebettete Objekte (nur ihr Bild bleibt erhalten)");
    case Loss::SectionBreaks:
        return QStringLiteral("Abschnittsumbrüche");
    case Loss::ParagraphBorders:
        return QStringLiteral("Rahmenlinien und Schattierungen von Absätzen");
    case Loss::Columns:
        return QStringLiteral("Mehrspaltiger Satz");
    case Loss::MergedCellsRead:
        return QStringLiteral("Verbundene Tabellenzellen (ihr Text bleibt erhalten)");
    case Loss::LongTablesSplit:
        return QStringLiteral("Sehr lange Tabellen (in Teile zu %1 Zeilen geteilt)").arg(rtf::maxRowsPerTable);
    case Loss::TablesAsText:
        return QStringLiteral("Tabellen nach der %1. (als Text mit Tabulatoren übernommen)").arg(rtf::maxTables);
    case Loss::WideRowsAsText:
        return QStringLiteral("Tabellenzeilen mit mehr als %1 Zellen (die übrigen als Text mit Tabulatoren übernommen)")
            .arg(rtf::maxColumns);
    case Loss::CellsAsText:
        // The German locale groups the digits, so a limit of 20000 would read "20.000"; the point
        // after %1 makes it an ordinal.
        return QStringLiteral("Tabellenzeilen nach der %1. Zelle (als Text mit Tabulatoren übernommen)")
            .arg(QLocale(QLocale::German).toString(rtf::maxTableCells));
    case Loss::ParagraphsAsLines:
        return QStringLiteral("Absätze nach dem %1. (als Zeilenwechsel übernommen)")
            .arg(QLocale(QLocale::German).toString(rtf::maxParagraphs));
    case Loss::DeepTables:
        return QStringLiteral("Tabellen, die tiefer als %1 Ebenen verschachtelt sind (ihr Text bleibt erhalten)")
            .arg(rtf::maxNesting);
    case Loss::DeepGroups:
        return QStringLiteral("Gruppen, die tiefer als %1 Ebenen verschachtelt sind (ihr Text bleibt erhalten, "
                              "ihre Formatierung, Felder und Verweise nicht)")
            .arg(QLocale(QLocale::German).toString(rtf::maxGroupDepth));
    case Loss::TextFrames:
        return QStringLiteral("Textrahmen (ihr Text bleibt erhalten)");
    case Loss::AutomaticLists:
        return QStringLiteral("Automatische Aufzählungen (die Zeichen bleiben als Text)");
    case Loss::ParagraphBackgrounds:
        return QStringLiteral("Absatzhintergründe");
    case Loss::Overline:
        return QStringLiteral("Überstreichungen");
    case Loss::LetterSpacing:
        return QStringLiteral("Zeichen- und Wortabstände");
    case Loss::ImagesWithoutData:
        return QStringLiteral("Bilder ohne Bilddaten");
    }
    // Reached for a value that matches no case; the empty string tells the caller to skip it.
    return {};
}

} // namespace

QStringList rtfVerlustNamen(rtf::Losses verluste)
{
    QStringList namen;
    // The unsigned bit becomes 0 once it is shifted past its top position, which ends the loop.
    // Losses with the values 1 and 4 give two names, that of 1 first; an empty set gives an empty
    // list.
    for (unsigned bit = 1; bit != 0; bit <<= 1)
        if (verluste.testFlag(Loss(bit)))
            if (const QString n = name(Loss(bit)); !n.isEmpty())
                namen << n;
    return namen;
}

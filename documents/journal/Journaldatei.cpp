/*
 * Turns the state and content of one page into a journal file and back. Writing puts an
 * identifying line first, then one line of compact JSON, then the raw text, line marks and RTF in
 * that fixed order. The JSON carries the sizes of these three parts, since nothing in the file
 * separates them. Reading follows the same order and gives no entry as soon as a check fails, so a
 * caller gets a whole page or none. A key or part changed on one side has to change on the other.
 */
#include "Journaldatei.h"

#include "Dateien.h"
#include "Fehler.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace {

const QByteArray kennung = QByteArrayLiteral("PAGOLIN-JOURNAL 1\n");

// Replaces whatever the saving code reported with one message that names the journal.
[[noreturn]] void schreibenMisslungen(const QString &datei)
{
    throw Fehler(QStringLiteral("Die Sicherung ungesicherter Änderungen „%1“ kann nicht geschrieben werden").arg(datei));
}

QJsonObject alsJson(const JournalKopf &k, qint64 zeichen, qint64 marken, qint64 rtfBytes)
{
    QJsonObject o;
    // Null stands for an untitled page; the reader takes only a string as a path.
    o[QStringLiteral("pfad")] = k.pfad ? QJsonValue(*k.pfad) : QJsonValue();
    o[QStringLiteral("titel")] = k.titel;
    o[QStringLiteral("art")] = k.rtf ? QStringLiteral("rtf") : QStringLiteral("text");
    o[QStringLiteral("kodierung")] = int(k.format.kodierung);
    o[QStringLiteral("bom")] = k.format.bom;
    o[QStringLiteral("zeilenende")] = int(k.format.standardEnde);
    // Hex, because raw bytes need not be valid text in JSON.
    o[QStringLiteral("restbyte")] = QString::fromLatin1(k.format.restbyte.toHex());
    o[QStringLiteral("gemischt")] = k.gemischteEnden;
    o[QStringLiteral("verluste")] = QString::number(uint(k.rtfVerluste.toInt()));
    o[QStringLiteral("formatiert")] = k.formatiert;
    o[QStringLiteral("auswahl")] = QJsonArray{k.auswahlAnfang, k.auswahlLaenge};
    // Left out when there is none, which the reader takes as no identity. The numbers go in as
    // decimal text because a JSON number held as a double is exact only up to 2^53:
    // 9007199254740993 would come back as 9007199254740992.
    if (k.identitaet) {
        QJsonObject id;
        id[QStringLiteral("geraet")] = QString::number(quint64(k.identitaet->geraet));
        id[QStringLiteral("inode")] = QString::number(quint64(k.identitaet->inode));
        id[QStringLiteral("groesse")] = QString::number(k.identitaet->groesse);
        id[QStringLiteral("ns")] = QString::number(k.identitaet->geaendertNs);
        o[QStringLiteral("identitaet")] = id;
    }
    // Counted in UTF-16 units, not bytes; the marks take one byte each.
    o[QStringLiteral("zeichen")] = QString::number(zeichen);
    o[QStringLiteral("marken")] = QString::number(marken);
    o[QStringLiteral("rtfbytes")] = QString::number(rtfBytes);
    return o;
}

} // namespace

void schreibeJournal(const QString &datei, const JournalKopf &kopf, const TextPuffer::Schnappschuss &text,
                     const QByteArray &rtf)
{
    const std::vector<std::int8_t> &marken = text.marken();
    // Compact JSON escapes line breaks inside strings, so a title cannot end this line early and
    // the added one marks where the content begins.
    const QByteArray kopfzeile =
        QJsonDocument(alsJson(kopf, text.laenge(), qint64(marken.size()), rtf.size())).toJson(QJsonDocument::Compact)
        + '\n';
    try {
        // The program's own saving: a temporary file beside the journal,
        // flushed, then renamed over it; the text goes in as it is read.
        speichereDatei(datei, [&](const Dateiziel &ziel) {
            ziel(kennung.constData(), kennung.size());
            ziel(kopfzeile.constData(), kopfzeile.size());
            text.lies([&ziel](QStringView stueck) {
                ziel(reinterpret_cast<const char *>(stueck.data()), stueck.size() * qsizetype(sizeof(QChar)));
            });
            ziel(reinterpret_cast<const char *>(marken.data()), qsizetype(marken.size()));
            ziel(rtf.constData(), rtf.size());
        });
    } catch (const Fehler &) {
        // Only Fehler is translated; other exceptions pass through to the caller.
        schreibenMisslungen(datei);
    }
}

std::optional<JournalEintrag> liesJournal(const QString &datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly) || f.readLine(kennung.size() + 1) != kennung)
        return std::nullopt;
    // At most 1 MiB is read; a longer line is cut off and then fails to parse.
    const QByteArray zeile = f.readLine(1 << 20);
    QJsonParseError fehler{};
    const QJsonObject o = QJsonDocument::fromJson(zeile, &fehler).object();
    if (fehler.error != QJsonParseError::NoError || o.isEmpty())
        return std::nullopt;

    JournalEintrag e;
    e.datei = datei;
    JournalKopf &k = e.kopf;
    if (o[QStringLiteral("pfad")].isString())
        k.pfad = o[QStringLiteral("pfad")].toString();
    k.titel = o[QStringLiteral("titel")].toString();
    k.rtf = o[QStringLiteral("art")].toString() == QLatin1String("rtf");
    const int kodierung = o[QStringLiteral("kodierung")].toInt();
    const int ende = o[QStringLiteral("zeilenende")].toInt();
    // Checked before the casts, so that no number outside the enums gets in. An enumerator added
    // beyond these ends needs the check widened, or its journals are refused.
    if (kodierung < int(Kodierung::Utf8) || kodierung > int(Kodierung::Windows1252) || ende < int(Zeilenende::Keins)
        || ende > int(Zeilenende::CR))
        return std::nullopt;
    k.format.kodierung = Kodierung(kodierung);
    k.format.bom = o[QStringLiteral("bom")].toBool();
    k.format.standardEnde = Zeilenende(ende);
    k.format.restbyte = QByteArray::fromHex(o[QStringLiteral("restbyte")].toString().toLatin1());
    k.gemischteEnden = o[QStringLiteral("gemischt")].toBool();
    k.rtfVerluste = rtf::Losses::fromInt(o[QStringLiteral("verluste")].toString().toUInt());
    // Journals of earlier versions know only formatted rich pages.
    k.formatiert = o[QStringLiteral("formatiert")].toBool(true);
    const QJsonArray auswahl = o[QStringLiteral("auswahl")].toArray();
    // A missing array gives 0 for both values; a negative start such as -5 becomes 0.
    k.auswahlAnfang = qMax(0, auswahl.at(0).toInt());
    k.auswahlLaenge = auswahl.at(1).toInt();
    if (o[QStringLiteral("identitaet")].isObject()) {
        const QJsonObject id = o[QStringLiteral("identitaet")].toObject();
        Dateiidentitaet i;
        i.geraet = dev_t(id[QStringLiteral("geraet")].toString().toULongLong());
        i.inode = ino_t(id[QStringLiteral("inode")].toString().toULongLong());
        i.groesse = id[QStringLiteral("groesse")].toString().toLongLong();
        i.geaendertNs = id[QStringLiteral("ns")].toString().toLongLong();
        k.identitaet = i;
    }

    bool ok1 = false, ok2 = false, ok3 = false;
    const qint64 zeichen = o[QStringLiteral("zeichen")].toString().toLongLong(&ok1);
    const qint64 marken = o[QStringLiteral("marken")].toString().toLongLong(&ok2);
    // The position is now just behind the JSON line, so the sizes must account for exactly the
    // rest of the file. With that line ending at byte 400, 10 characters, 10 marks and no RTF, the
    // file must have 400 + 20 + 10 + 0 = 430 bytes; one cut short or added to is refused.
    const qint64 rtfBytes = o[QStringLiteral("rtfbytes")].toString().toLongLong(&ok3);
    if (!ok1 || !ok2 || !ok3 || zeichen < 0 || marken < 0 || rtfBytes < 0
        || f.pos() + zeichen * 2 + marken + rtfBytes != f.size() || zeichen > std::numeric_limits<int>::max())
        return std::nullopt;
    e.text.resize(qsizetype(zeichen));
    e.marken.resize(size_t(marken));
    if (f.read(reinterpret_cast<char *>(e.text.data()), zeichen * 2) != zeichen * 2
        || f.read(reinterpret_cast<char *>(e.marken.data()), marken) != marken)
        return std::nullopt;
    e.rtf = f.read(rtfBytes);
    // A failed read returns fewer bytes, which shows only in the size.
    if (e.rtf.size() != rtfBytes)
        return std::nullopt;
    return e;
}

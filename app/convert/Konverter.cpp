#include "Konverter.h"

#include "Fehler.h"
#include "RtfPlainText.h"
#include "RtfReader.h"
#include "RtfVerluste.h"
#include "RtfWriter.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextDocument>

namespace {

bool istRtfName(const QString &pfad)
{
    return pfad.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive);
}

QString alsText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                           : QStringConverter::Utf16BE);
        return utf16.decode(bytes.sliced(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid())
        return cp1252.decode(bytes);
    return QString::fromLatin1(bytes);
}

QByteArray lies(const QString &pfad)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        throw Fehler(QStringLiteral("Datei %1 kann nicht gelesen werden: %2")
                         .arg(pfad, datei.errorString()));
    QByteArray bytes = datei.readAll();
    if (datei.error() != QFileDevice::NoError)
        throw Fehler(QStringLiteral("Datei %1 kann nicht gelesen werden: %2")
                         .arg(pfad, datei.errorString()));
    return bytes;
}

void schreibe(const QString &pfad, const QByteArray &bytes)
{
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly))
        throw Fehler(QStringLiteral("Datei %1 kann nicht erstellt werden: %2")
                         .arg(pfad, datei.errorString()));
    if (datei.write(bytes) != bytes.size() || !datei.commit())
        throw Fehler(QStringLiteral("Datei %1 kann nicht geschrieben werden: %2")
                         .arg(pfad, datei.errorString()));
}

} // namespace

KonvertierungsErgebnis konvertiere(const QString &eingabe, const QString &ausgabe)
{
    KonvertierungsErgebnis ergebnis;
    const QByteArray bytes = lies(eingabe);
    QTextDocument doc;
    bool gelesen = false;
    if (istRtfName(eingabe)) {
        const RtfReadResult r = readRtf(bytes, doc);
        if (r.status != RtfReadResult::Status::NotRtf) {
            gelesen = true;
            ergebnis.beschaedigt = r.status == RtfReadResult::Status::Damaged;
            ergebnis.nichtUebernommen = rtfVerlustNamen(r.losses);
        }
    }
    if (!gelesen)
        doc.setPlainText(alsText(bytes));

    if (istRtfName(ausgabe)) {
        for (const QString &verlust : rtfVerlustNamen(rtfLosses(doc)))
            if (!ergebnis.nichtUebernommen.contains(verlust))
                ergebnis.nichtUebernommen << verlust;
        schreibe(ausgabe, writeRtf(doc));
    } else {
        schreibe(ausgabe, rtfPlainText(doc).toUtf8());
    }
    return ergebnis;
}

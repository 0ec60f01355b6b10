#include "TextCodec.h"

#include "Utf8.h"
#include "Windows1252.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr char utf8Bom[] = "\xEF\xBB\xBF";
constexpr char utf16LeBom[] = "\xFF\xFE";
constexpr char utf16BeBom[] = "\xFE\xFF";

bool istHoch(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool istTief(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

QString utf16Dekodieren(const char *bytes, qsizetype n, bool bigEndian)
{
    QString text(n / 2, Qt::Uninitialized);
    auto *ziel = reinterpret_cast<char16_t *>(text.data());
    if (bigEndian)
        qFromBigEndian<char16_t>(bytes, n / 2, ziel);
    else
        qFromLittleEndian<char16_t>(bytes, n / 2, ziel);
    return text;
}

QString utf8Dekodieren(const char *bytes, qsizetype n)
{
    QString text(n, Qt::Uninitialized);
    const qsizetype einheiten = utf8::dekodiere(bytes, n, reinterpret_cast<char16_t *>(text.data()));
    text.truncate(einheiten);
    return text;
}

QString windows1252Dekodieren(const char *bytes, qsizetype n)
{
    QString text(n, Qt::Uninitialized);
    windows1252::dekodiere(bytes, n, reinterpret_cast<char16_t *>(text.data()));
    return text;
}

// Skips code units up to the next CR or LF, four at a time where it can.
qsizetype bisZeilenende(const char16_t *p, qsizetype i, qsizetype n)
{
    constexpr quint64 eins = 0x0001000100010001ULL;
    constexpr quint64 hoch = 0x8000800080008000ULL;
    const auto hatEinheit = [](quint64 wort, quint64 muster) {
        const quint64 v = wort ^ muster;
        return ((v - eins) & ~v & hoch) != 0;
    };
    while (n - i >= 4) {
        quint64 wort;
        std::memcpy(&wort, p + i, sizeof wort);
        if (hatEinheit(wort, 0x000A000A000A000AULL) || hatEinheit(wort, 0x000D000D000D000DULL))
            break;
        i += 4;
    }
    while (i < n && p[i] != u'\r' && p[i] != u'\n')
        ++i;
    return i;
}

// Takes the line ends out of the decoded text: every CR LF, lone CR and lone
// LF becomes one '\n' and one entry of zeilenenden. A final line end closes
// the last line rather than opening an empty one. Works in place, so a large
// file needs no second copy of its text.
void zeilenTrennen(QString text, DekodierterText &ergebnis)
{
    QList<Zeilenende> &enden = ergebnis.zeilenenden;
    const qsizetype n = text.size();
    bool endetMitUmbruch = false;

    if (!QStringView(text).contains(u'\r')) {
        // Only LF, the common case: the decoded text stays as it is.
        const QStringView ganz(text);
        for (qsizetype pos = ganz.indexOf(u'\n'); pos >= 0; pos = ganz.indexOf(u'\n', pos + 1))
            enden.append(Zeilenende::LF);
        endetMitUmbruch = n > 0 && ganz[n - 1] == u'\n';
        if (endetMitUmbruch)
            text.chop(1);
    } else {
        char16_t *p = reinterpret_cast<char16_t *>(text.data());
        qsizetype geschrieben = 0;
        qsizetype pos = 0;
        while (pos < n) {
            const qsizetype naechstes = bisZeilenende(p, pos, n);
            if (geschrieben != pos)
                std::memmove(p + geschrieben, p + pos, (naechstes - pos) * sizeof(char16_t));
            geschrieben += naechstes - pos;
            if (naechstes == n)
                break;
            if (p[naechstes] == u'\n') {
                enden.append(Zeilenende::LF);
                pos = naechstes + 1;
            } else if (naechstes + 1 < n && p[naechstes + 1] == u'\n') {
                enden.append(Zeilenende::CRLF);
                pos = naechstes + 2;
            } else {
                enden.append(Zeilenende::CR);
                pos = naechstes + 1;
            }
            p[geschrieben++] = u'\n';
            endetMitUmbruch = pos == n;
        }
        if (endetMitUmbruch)
            --geschrieben;
        text.truncate(geschrieben);
    }
    ergebnis.text = std::move(text);

    if (!endetMitUmbruch)
        enden.append(Zeilenende::Keins);
    ergebnis.format.standardEnde = enden.first() == Zeilenende::Keins ? Zeilenende::LF : enden.first();
}

int einheitenProEnde(Zeilenende e)
{
    switch (e) {
    case Zeilenende::Keins: return 0;
    case Zeilenende::CRLF: return 2;
    case Zeilenende::LF:
    case Zeilenende::CR: return 1;
    }
    return 0;
}

// Index of the first code unit of text that k cannot hold, or -1.
qsizetype erstePositionNichtKodierbar(QStringView text, Kodierung k)
{
    switch (k) {
    case Kodierung::Utf16LE:
    case Kodierung::Utf16BE:
        return -1;
    case Kodierung::Utf8:
        return utf8::ersteEinzelneSurrogate(text);
    case Kodierung::Windows1252:
        return windows1252::ersteOhneByte(text.utf16(), text.size());
    }
    return -1;
}

char32_t zeichenAn(QStringView text, qsizetype i)
{
    const char16_t c = text.utf16()[i];
    if (istHoch(c) && i + 1 < text.size() && istTief(text.utf16()[i + 1]))
        return QChar::surrogateToUcs4(c, text.utf16()[i + 1]);
    return c;
}

// Bytes of one code unit in the encoding; for UTF-8 only of ASCII units.
int bytesProEinheit(Kodierung k)
{
    return (k == Kodierung::Utf16LE || k == Kodierung::Utf16BE) ? 2 : 1;
}

class Schreiber
{
public:
    Schreiber(Kodierung k, char *ziel) : m_kodierung(k), m_ziel(ziel) {}

    void text(QStringView t)
    {
        switch (m_kodierung) {
        case Kodierung::Utf8:
            m_ziel = utf8::schreibe(t, m_ziel);
            break;
        case Kodierung::Utf16LE:
            qToLittleEndian<char16_t>(t.utf16(), t.size(), m_ziel);
            m_ziel += t.size() * 2;
            break;
        case Kodierung::Utf16BE:
            qToBigEndian<char16_t>(t.utf16(), t.size(), m_ziel);
            m_ziel += t.size() * 2;
            break;
        case Kodierung::Windows1252:
            windows1252::kodiere(t.utf16(), t.size(), m_ziel);
            m_ziel += t.size();
            break;
        }
    }

    void ende(Zeilenende e)
    {
        switch (e) {
        case Zeilenende::Keins: break;
        case Zeilenende::LF: text(u"\n"); break;
        case Zeilenende::CRLF: text(u"\r\n"); break;
        case Zeilenende::CR: text(u"\r"); break;
        }
    }

    void roh(const QByteArray &bytes)
    {
        std::memcpy(m_ziel, bytes.constData(), bytes.size());
        m_ziel += bytes.size();
    }

    char *position() const { return m_ziel; }

private:
    Kodierung m_kodierung;
    char *m_ziel;
};

QByteArray bomFuer(Kodierung k)
{
    switch (k) {
    case Kodierung::Utf8: return QByteArray(utf8Bom, 3);
    case Kodierung::Utf16LE: return QByteArray(utf16LeBom, 2);
    case Kodierung::Utf16BE: return QByteArray(utf16BeBom, 2);
    case Kodierung::Windows1252: return {};
    }
    return {};
}

} // namespace

NichtKodierbar::NichtKodierbar(char32_t zeichen, qsizetype position, Kodierung kodierung)
    : Fehler([&] {
          const QString nummer = QStringLiteral("U+%1").arg(uint(zeichen), 4, 16, QLatin1Char('0')).toUpper();
          const QString name = QChar::isPrint(zeichen)
              ? QStringLiteral("„%1“ (%2)").arg(QString::fromUcs4(&zeichen, 1), nummer)
              : nummer;
          return QStringLiteral("Das Zeichen %1 kann in der Kodierung %2 nicht gespeichert werden")
              .arg(name, kodierungsName(kodierung));
      }()),
      zeichen(zeichen), position(position)
{
}

DekodierterText dekodiere(const QByteArray &bytes)
{
    DekodierterText ergebnis;
    TextFormat &format = ergebnis.format;
    const char *daten = bytes.constData();
    const qsizetype n = bytes.size();
    QString roh;

    if (bytes.startsWith(utf16LeBom) || bytes.startsWith(utf16BeBom)) {
        format.kodierung = bytes.startsWith(utf16LeBom) ? Kodierung::Utf16LE : Kodierung::Utf16BE;
        format.bom = true;
        if (n % 2 != 0)
            format.restbyte = bytes.right(1);
        roh = utf16Dekodieren(daten + 2, n - 2, format.kodierung == Kodierung::Utf16BE);
    } else if (bytes.startsWith(utf8Bom) && utf8::istGueltig(daten + 3, n - 3)) {
        format.kodierung = Kodierung::Utf8;
        format.bom = true;
        roh = utf8Dekodieren(daten + 3, n - 3);
    } else if (utf8::istGueltig(daten, n)) {
        format.kodierung = Kodierung::Utf8;
        roh = utf8Dekodieren(daten, n);
    } else {
        format.kodierung = Kodierung::Windows1252;
        roh = windows1252Dekodieren(daten, n);
    }

    zeilenTrennen(std::move(roh), ergebnis);
    return ergebnis;
}

std::optional<char32_t> ersteNichtKodierbare(QStringView text, Kodierung k)
{
    const qsizetype i = erstePositionNichtKodierbar(text, k);
    if (i < 0)
        return std::nullopt;
    return zeichenAn(text, i);
}

QByteArray kodiere(QStringView text, const QList<Zeilenende> &enden, const TextFormat &f)
{
    const Kodierung k = f.kodierung;
    if (const qsizetype i = erstePositionNichtKodierbar(text, k); i >= 0)
        throw NichtKodierbar(zeichenAn(text, i), i, k);

    // A line that another line follows always needs a break.
    const Zeilenende zwischenEnde = f.standardEnde == Zeilenende::Keins ? Zeilenende::LF : f.standardEnde;
    const qsizetype zeilen = text.count(u'\n') + 1;
    auto endeVon = [&](qsizetype zeile) {
        const Zeilenende e = zeile < enden.size() ? enden[zeile] : Zeilenende::Keins;
        return (e == Zeilenende::Keins && zeile + 1 < zeilen) ? zwischenEnde : e;
    };

    // Size first, so that the result is allocated once.
    qsizetype endeEinheiten = 0;
    for (qsizetype z = 0; z < zeilen; ++z)
        endeEinheiten += einheitenProEnde(endeVon(z));
    const qsizetype textBytes = k == Kodierung::Utf8 ? utf8::laenge(text) : text.size() * bytesProEinheit(k);
    const QByteArray bom = f.bom ? bomFuer(k) : QByteArray();
    const bool mitRestbyte = k == Kodierung::Utf16LE || k == Kodierung::Utf16BE;
    const QByteArray rest = mitRestbyte ? f.restbyte : QByteArray();
    const qsizetype groesse = bom.size() + textBytes + (endeEinheiten - (zeilen - 1)) * bytesProEinheit(k)
                            + rest.size();

    QByteArray bytes(groesse, Qt::Uninitialized);
    Schreiber schreiber(k, bytes.data());
    schreiber.roh(bom);
    qsizetype anfang = 0;
    for (qsizetype z = 0; z < zeilen; ++z) {
        qsizetype umbruch = text.indexOf(u'\n', anfang);
        if (umbruch < 0)
            umbruch = text.size();
        schreiber.text(text.sliced(anfang, umbruch - anfang));
        schreiber.ende(endeVon(z));
        anfang = umbruch + 1;
    }
    schreiber.roh(rest);
    Q_ASSERT(schreiber.position() == bytes.data() + groesse);
    return bytes;
}

QString kodierungsName(Kodierung k)
{
    switch (k) {
    case Kodierung::Utf8: return QStringLiteral("UTF-8");
    case Kodierung::Utf16LE: return QStringLiteral("UTF-16 LE");
    case Kodierung::Utf16BE: return QStringLiteral("UTF-16 BE");
    case Kodierung::Windows1252: return QStringLiteral("Windows-1252");
    }
    return {};
}

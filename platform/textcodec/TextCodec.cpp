#include "TextCodec.h"

#include "GrosseSeiten.h"

#include "Bloecke.h"
#include "Utf8.h"
#include "Windows1252.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr char utf8Bom[] = "\xEF\xBB\xBF";
constexpr char utf16LeBom[] = "\xFF\xFE";
constexpr char utf16BeBom[] = "\xFE\xFF";

bool istHoch(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool istTief(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Bytes are decoded in pieces of this size; where the caller's bytes may be
// given up, each piece's pages go back to the system once it is decoded, so
// the file's bytes and its text never weigh on the memory in full together.
constexpr qsizetype dekodierStueck = qsizetype(4) << 20;
constexpr qsizetype freigebenAb = qsizetype(8) << 20;

// Calls dekodiereStueck(von, bis) for consecutive pieces of [0, n); grenze(i)
// moves a piece's end to where a character starts.
template <typename Grenze, typename Stueck>
void inStuecken(const char *bytes, qsizetype n, bool freigeben, Grenze grenze, Stueck dekodiereStueck)
{
    freigeben = freigeben && n >= freigebenAb;
    for (qsizetype von = 0; von < n;) {
        const qsizetype bis = von + dekodierStueck >= n ? n : grenze(von + dekodierStueck);
        dekodiereStueck(von, bis);
        if (freigeben)
            gibSeitenFrei(bytes + von, size_t(bis - von));
        von = bis;
    }
}

QString utf16Dekodieren(const char *bytes, qsizetype n, bool bigEndian, bool freigeben)
{
    QString text(n / 2, Qt::Uninitialized);
    grosseSeitenFuer(text.constData(), size_t(text.size()) * sizeof(QChar));
    auto *ziel = reinterpret_cast<char16_t *>(text.data());
    n -= n % 2;
    inStuecken(bytes, n, freigeben, [](qsizetype i) { return i; }, [&](qsizetype von, qsizetype bis) {
        if (bigEndian)
            qFromBigEndian<char16_t>(bytes + von, (bis - von) / 2, ziel + von / 2);
        else
            qFromLittleEndian<char16_t>(bytes + von, (bis - von) / 2, ziel + von / 2);
    });
    return text;
}

// bytes must be valid UTF-8: pieces end where a character starts.
QString utf8Dekodieren(const char *bytes, qsizetype n, bool freigeben)
{
    QString text(n, Qt::Uninitialized);
    grosseSeitenFuer(text.constData(), size_t(text.size()) * sizeof(QChar));
    auto *ziel = reinterpret_cast<char16_t *>(text.data());
    qsizetype einheiten = 0;
    const auto zeichenAnfang = [bytes, n](qsizetype i) {
        while (i < n && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80)
            ++i;
        return i;
    };
    inStuecken(bytes, n, freigeben, zeichenAnfang, [&](qsizetype von, qsizetype bis) {
        einheiten += utf8::dekodiere(bytes + von, bis - von, ziel + einheiten);
    });
    text.truncate(einheiten);
    return text;
}

QString windows1252Dekodieren(const char *bytes, qsizetype n, bool freigeben)
{
    QString text(n, Qt::Uninitialized);
    grosseSeitenFuer(text.constData(), size_t(text.size()) * sizeof(QChar));
    auto *ziel = reinterpret_cast<char16_t *>(text.data());
    inStuecken(bytes, n, freigeben, [](qsizetype i) { return i; }, [&](qsizetype von, qsizetype bis) {
        windows1252::dekodiere(bytes + von, bis - von, ziel + von);
    });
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

// Collects encoded bytes in a buffer of its own and hands them on whenever
// a piece is full. The encoder writes straight into the buffer: it may go
// past the piece's end by what one step writes (a block of the fast path, a
// character, a line end), for which the buffer keeps room.
class StueckPuffer
{
public:
    static constexpr qsizetype reserve = 64;

    StueckPuffer(Bytesziel ziel, qsizetype stueckGroesse)
        : m_ziel(std::move(ziel)), m_groesse(std::max<qsizetype>(stueckGroesse, 1)),
          m_puffer(new char[size_t(m_groesse + reserve)])
    {
    }

    char *anfang() const { return m_puffer.get(); }
    const char *grenze() const { return m_puffer.get() + m_groesse; }

    // Hands on the bytes from the start up to z; returns where to go on writing.
    char *weiter(char *z)
    {
        if (z > anfang())
            m_ziel(anfang(), z - anfang());
        return anfang();
    }

    char *roh(const QByteArray &bytes, char *z)
    {
        for (const char b : bytes) {
            if (z >= grenze())
                z = weiter(z);
            *z++ = b;
        }
        return z;
    }

private:
    Bytesziel m_ziel;
    qsizetype m_groesse;
    std::unique_ptr<char[]> m_puffer;
};

using textcodec::BlockArt;

template<BlockArt art>
char *schreibeEnde(Zeilenende e, char *z)
{
    using textcodec::schreibeEinfach;
    switch (e) {
    case Zeilenende::Keins: return z;
    case Zeilenende::LF: return schreibeEinfach<art>(u'\n', z);
    case Zeilenende::CRLF: return schreibeEinfach<art>(u'\n', schreibeEinfach<art>(u'\r', z));
    case Zeilenende::CR: return schreibeEinfach<art>(u'\r', z);
    }
    return z;
}

// A character that the fast path leaves to the encoder: in UTF-8 anything
// beyond ASCII, in Windows-1252 what its table maps. Moves i past it.
template<BlockArt art>
char *schreibeZeichen(QStringView text, qsizetype &i, char *z, Kodierung k, qsizetype basis, [[maybe_unused]] bool ersetzen)
{
    const char16_t *p = text.utf16();
    const char16_t c = p[i];
    if constexpr (art == BlockArt::Latin1) {
        const int byte = windows1252::byteFuer(c);
        if (byte < 0)
            throw NichtKodierbar(zeichenAn(text, i), basis + i, k);
        *z++ = char(byte);
        ++i;
        return z;
    } else {
        auto *u = reinterpret_cast<uchar *>(z);
        if (c < 0x80) {
            *u++ = uchar(c);
        } else if (c < 0x800) {
            *u++ = uchar(0xC0 | (c >> 6));
            *u++ = uchar(0x80 | (c & 0x3F));
        } else if (istHoch(c) || istTief(c)) {
            if (!istHoch(c) || i + 1 >= text.size() || !istTief(p[i + 1])) {
                if (!ersetzen)
                    throw NichtKodierbar(c, basis + i, k);
                // U+FFFD in place of the lone half.
                *u++ = 0xEF;
                *u++ = 0xBF;
                *u++ = 0xBD;
                ++i;
                return reinterpret_cast<char *>(u);
            }
            const char32_t cp = QChar::surrogateToUcs4(c, p[i + 1]);
            *u++ = uchar(0xF0 | (cp >> 18));
            *u++ = uchar(0x80 | ((cp >> 12) & 0x3F));
            *u++ = uchar(0x80 | ((cp >> 6) & 0x3F));
            *u++ = uchar(0x80 | (cp & 0x3F));
            ++i;
        } else {
            *u++ = uchar(0xE0 | (c >> 12));
            *u++ = uchar(0x80 | ((c >> 6) & 0x3F));
            *u++ = uchar(0x80 | (c & 0x3F));
        }
        ++i;
        return reinterpret_cast<char *>(u);
    }
}

} // namespace

// What an encoder carries from one piece of text to the next.
struct KodierZustand
{
    KodierZustand(const QList<Zeilenende> &enden, const TextFormat &f, Bytesziel ziel, qsizetype stueckGroesse)
        : enden(enden), format(f), puffer(std::move(ziel), stueckGroesse), z(puffer.anfang())
    {
    }

    QList<Zeilenende> enden;
    TextFormat format;
    // A line that another line follows always needs a break.
    Zeilenende zwischenEnde = format.standardEnde == Zeilenende::Keins ? Zeilenende::LF : format.standardEnde;
    // '\n' needs a step of its own only where a line end other than LF is
    // written or the lines' own ends are given.
    bool umbruchBesonders = !enden.isEmpty() || zwischenEnde != Zeilenende::LF;
#if defined(PAGOLIN_SSSE3)
    bool mitSsse3 = textcodec::hatSsse3();
#endif
    StueckPuffer puffer;
    char *z;
    qsizetype zeile = 0;       // the line being written
    qsizetype position = 0;    // of the next piece's first unit in the whole text
    // A high surrogate that ended the last piece: its low half may start the next.
    char16_t offeneSurrogate = 0;
    bool beendet = false;
};

namespace {

// Encodes one piece of the text with its line breaks into the buffer,
// handing on a chunk whenever one is full.
template<BlockArt art>
void kodiereTeil(KodierZustand &s, QStringView text)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    const Kodierung k = s.format.kodierung;
    StueckPuffer &puffer = s.puffer;
    char *z = s.z;
    qsizetype i = 0;
    while (i < n) {
        if (z >= puffer.grenze())
            z = puffer.weiter(z);
#if defined(PAGOLIN_SSSE3)
        if constexpr (art == BlockArt::Ascii) {
            i = s.mitSsse3 ? textcodec::schreibeUtf8Bloecke(p, i, n, z, puffer.grenze(), s.umbruchBesonders)
                           : textcodec::schreibeBloecke<art>(p, i, n, z, puffer.grenze(), s.umbruchBesonders);
        } else
#endif
        {
            i = textcodec::schreibeBloecke<art>(p, i, n, z, puffer.grenze(), s.umbruchBesonders);
        }
        if (i >= n || z >= puffer.grenze())
            continue;
        const char16_t c = p[i];
        if (c == u'\n' && s.umbruchBesonders) {
            const Zeilenende e = s.zeile < s.enden.size() ? s.enden[s.zeile] : Zeilenende::Keins;
            z = schreibeEnde<art>(e == Zeilenende::Keins ? s.zwischenEnde : e, z);
            ++s.zeile;
            ++i;
        } else if (textcodec::istEinfach<art>(c, s.umbruchBesonders)) {
            z = textcodec::schreibeEinfach<art>(c, z);
            ++i;
        } else {
            s.z = z;   // for the exception's sake: the buffer stays consistent
            z = schreibeZeichen<art>(text, i, z, k, s.position, s.format.einzelneSurrogateErsetzen);
        }
    }
    s.z = z;
}

void kodiereTeil(KodierZustand &s, QStringView text)
{
    switch (s.format.kodierung) {
    case Kodierung::Utf8: kodiereTeil<BlockArt::Ascii>(s, text); break;
    case Kodierung::Windows1252: kodiereTeil<BlockArt::Latin1>(s, text); break;
    case Kodierung::Utf16LE: kodiereTeil<BlockArt::Utf16LE>(s, text); break;
    case Kodierung::Utf16BE: kodiereTeil<BlockArt::Utf16BE>(s, text); break;
    }
}

template<BlockArt art>
void schreibeEnde(KodierZustand &s, Zeilenende e)
{
    if (s.z >= s.puffer.grenze())
        s.z = s.puffer.weiter(s.z);
    s.z = schreibeEnde<art>(e, s.z);
}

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

namespace {

DekodierterText dekodiereBytes(const QByteArray &bytes, bool freigeben)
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
            format.restbyte = QByteArray(daten + n - 1, 1);
        roh = utf16Dekodieren(daten + 2, n - 2, format.kodierung == Kodierung::Utf16BE, freigeben);
    } else if (bytes.startsWith(utf8Bom) && utf8::istGueltig(daten + 3, n - 3)) {
        format.kodierung = Kodierung::Utf8;
        format.bom = true;
        roh = utf8Dekodieren(daten + 3, n - 3, freigeben);
    } else if (utf8::istGueltig(daten, n)) {
        format.kodierung = Kodierung::Utf8;
        roh = utf8Dekodieren(daten, n, freigeben);
    } else {
        format.kodierung = Kodierung::Windows1252;
        roh = windows1252Dekodieren(daten, n, freigeben);
    }

    zeilenTrennen(std::move(roh), ergebnis);
    return ergebnis;
}

} // namespace

DekodierterText dekodiere(const QByteArray &bytes)
{
    return dekodiereBytes(bytes, false);
}

DekodierterText dekodiere(QByteArray &&bytes)
{
    // Only bytes nobody else holds may be given up while they are decoded.
    QByteArray eigene = std::move(bytes);
    const bool freigeben = eigene.isDetached();
    return dekodiereBytes(eigene, freigeben);
}

std::optional<char32_t> ersteNichtKodierbare(QStringView text, Kodierung k)
{
    const qsizetype i = erstePositionNichtKodierbar(text, k);
    if (i < 0)
        return std::nullopt;
    return zeichenAn(text, i);
}

Kodierer::Kodierer(const QList<Zeilenende> &enden, const TextFormat &f, Bytesziel ziel, qsizetype stueckGroesse)
    : d(std::make_unique<KodierZustand>(enden, f, std::move(ziel), stueckGroesse))
{
    d->z = d->puffer.roh(f.bom ? bomFuer(f.kodierung) : QByteArray(), d->z);
}

Kodierer::~Kodierer() = default;

void Kodierer::schreibe(QStringView teil)
{
    KodierZustand &s = *d;
    Q_ASSERT(!s.beendet);
    if (teil.isEmpty())
        return;
    if (s.offeneSurrogate) {
        // The pair split between two pieces is written as one character.
        const char16_t paar[2] = {s.offeneSurrogate, teil.front().unicode()};
        const bool ganz = istTief(paar[1]);
        s.offeneSurrogate = 0;
        --s.position;
        kodiereTeil(s, QStringView(paar, ganz ? 2 : 1));
        s.position += ganz ? 2 : 1;
        if (ganz)
            teil = teil.sliced(1);
    }
    if (!teil.isEmpty() && istHoch(teil.back().unicode())) {
        s.offeneSurrogate = teil.back().unicode();
        teil.chop(1);
        kodiereTeil(s, teil);
        s.position += teil.size() + 1;
        return;
    }
    kodiereTeil(s, teil);
    s.position += teil.size();
}

void Kodierer::beende()
{
    KodierZustand &s = *d;
    if (s.beendet)
        return;
    if (s.offeneSurrogate) {
        const char16_t einzeln = s.offeneSurrogate;
        s.offeneSurrogate = 0;
        --s.position;
        kodiereTeil(s, QStringView(&einzeln, 1));
        ++s.position;
    }
    // The last line keeps the end the list gives it, if any.
    const Zeilenende letztes = s.zeile < s.enden.size() ? s.enden[s.zeile] : Zeilenende::Keins;
    switch (s.format.kodierung) {
    case Kodierung::Utf8: schreibeEnde<BlockArt::Ascii>(s, letztes); break;
    case Kodierung::Windows1252: schreibeEnde<BlockArt::Latin1>(s, letztes); break;
    case Kodierung::Utf16LE: schreibeEnde<BlockArt::Utf16LE>(s, letztes); break;
    case Kodierung::Utf16BE: schreibeEnde<BlockArt::Utf16BE>(s, letztes); break;
    }
    if (s.format.kodierung == Kodierung::Utf16LE || s.format.kodierung == Kodierung::Utf16BE)
        s.z = s.puffer.roh(s.format.restbyte, s.z);
    s.beendet = true;
    s.z = s.puffer.weiter(s.z);
}

void kodiere(QStringView text, const QList<Zeilenende> &enden, const TextFormat &f, const Bytesziel &ziel,
             qsizetype stueckGroesse)
{
    Kodierer kodierer(enden, f, ziel, stueckGroesse);
    kodierer.schreibe(text);
    kodierer.beende();
}

QByteArray kodiere(QStringView text, const QList<Zeilenende> &enden, const TextFormat &f)
{
    QByteArray bytes;
    // Room for the usual case, so that the result is seldom moved: one byte
    // a unit (two in UTF-16) and a little for letters and line ends.
    const qsizetype einheit = (f.kodierung == Kodierung::Utf16LE || f.kodierung == Kodierung::Utf16BE) ? 2 : 1;
    bytes.reserve(text.size() * einheit + text.size() / 8 + 16);
    kodiere(text, enden, f, [&bytes](const char *daten, qsizetype laenge) { bytes.append(daten, laenge); },
            1024 * 1024);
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

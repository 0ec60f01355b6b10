/*
 * Turns the text into entries and back. Parsing cuts it into physical lines, joins continued hex
 * data into one logical line, and classifies each result while the entry keeps its raw text.
 * Lookups walk the entries in file order, since a value belongs to the key line last seen before
 * it. Changes put a newly formatted line in place of an entry or insert one, and the output is
 * simply all raw texts joined. Anything inserted must therefore bring its own line end and must
 * not be swallowed by the entry before it.
 */
#include "RegDatei.h"

#include <QStringDecoder>
#include <QStringList>

namespace {

const QString kVersion5 = QStringLiteral("Windows Registry Editor Version 5.00");

bool gleich(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Splits text into physical lines, each with its own line end (LF, CR LF or CR).
QStringList physischeZeilen(const QString &text)
{
    // Joined again, the pieces give exactly the input, on which the unchanged output of text()
    // rests. "a\r\nb" gives "a\r\n" and "b"; a line end at the very end adds no empty piece.
    QStringList zeilen;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            zeilen.append(text.mid(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < n)
        zeilen.append(text.mid(start));
    return zeilen;
}

QString ohneZeilenEnde(const QString &zeile)
{
    qsizetype n = zeile.size();
    // Strips every trailing CR and LF, not just one line end. This matters for an entry whose raw
    // text closes with an empty line.
    while (n > 0 && (zeile.at(n - 1) == u'\n' || zeile.at(n - 1) == u'\r'))
        --n;
    return zeile.left(n);
}

bool istHexZiffer(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A quoted, escaped name or string starting at text[pos] == '"'. On success pos
// stands behind the closing quote.
bool leseZitat(const QString &text, qsizetype &pos, QString &out)
{
    out.clear();
    qsizetype i = pos + 1;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'"') {
            pos = i + 1;
            return true;
        }
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar next = text.at(i + 1);
            if (next == u'\\' || next == u'"') {
                out.append(next);
                i += 2;
                continue;
            }
        }
        out.append(c);
        ++i;
    }
    return false;
}

// A value line: "name"=data or @=data (blanks allowed around '=').
bool zerlegeWertZeile(const QString &t, QString &name, QString &daten)
{
    qsizetype pos = 0;
    name.clear();
    // For @ the name stays empty, so @=... and ""=... both mean the value with the empty name;
    // wertZeile() writes that one as @.
    if (t.startsWith(u'@'))
        pos = 1;
    else if (!t.startsWith(u'"') || !leseZitat(t, pos, name))
        return false;
    while (pos < t.size() && t.at(pos).isSpace())
        ++pos;
    if (pos >= t.size() || t.at(pos) != u'=')
        return false;
    daten = t.mid(pos + 1);
    return true;
}

QString zitiere(const QString &s)
{
    QString out;
    out.reserve(s.size() + 2);
    out.append(u'"');
    for (const QChar c : s) {
        if (c == u'\\' || c == u'"')
            out.append(u'\\');
        out.append(c);
    }
    out.append(u'"');
    return out;
}

bool leseHexZahl(QStringView s, int maxZiffern, quint32 &out)
{
    if (s.isEmpty() || s.size() > maxZiffern)
        return false;
    // The digits are checked first because toUInt() in base 16 would also take a prefix such as
    // 0x. The digit limit keeps the number in range: 2 digits fit a byte, 8 fit 32 bits.
    for (const QChar c : s)
        if (!istHexZiffer(c))
            return false;
    bool ok = false;
    out = s.toUInt(&ok, 16);
    return ok;
}

// "41,42,00" (blanks allowed around bytes, a trailing comma tolerated).
bool leseHexBytes(QStringView s, QByteArray &out)
{
    out.clear();
    s = s.trimmed();
    // No bytes at all is valid and gives empty data, as in "hex:". An empty part between commas,
    // as in "41,,42", makes the whole value unreadable.
    if (s.isEmpty())
        return true;
    if (s.endsWith(u','))
        s.chop(1);
    for (QStringView teil : s.split(u',')) {
        quint32 b = 0;
        if (!leseHexZahl(teil.trimmed(), 2, b))
            return false;
        out.append(char(b));
    }
    return true;
}

bool istTextTyp(quint32 typ)
{
    return typ == RegWert::Sz || typ == RegWert::ExpandSz || typ == RegWert::MultiSz;
}

// Text data in hex form: UTF-16LE in version-5 files; otherwise 8-bit text,
// UTF-8 when valid, else Windows-1252. Returned as UTF-8 bytes.
QByteArray textDatenAusHex(const QByteArray &hex, bool unicodeHex)
{
    if (unicodeHex) {
        // An odd last byte is completed with a zero byte, so it becomes a full UTF-16 unit instead
        // of being dropped by the division below.
        QByteArray gerade = hex;
        if (gerade.size() % 2)
            gerade.append('\0');
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(gerade.constData()),
                                  gerade.size() / 2).toUtf8();
    }
    // The text is decoded only to learn whether it is valid, as hasError() tells nothing before
    // that. Stateless makes a sequence cut off at the end count as an error. A lone byte E4 fails
    // here and is then read as "ä", giving C3 A4.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    [[maybe_unused]] const QString probe = utf8(hex);
    if (!utf8.hasError())
        return hex;
    QStringDecoder ansi("windows-1252");
    // The decoder is not valid where Qt has no codec of that name; Latin-1 then stands in.
    return (ansi.isValid() ? QString(ansi(hex)) : QString::fromLatin1(hex)).toUtf8();
}

QByteArray hexDatenAusText(const QByteArray &utf8, bool unicodeHex)
{
    if (!unicodeHex)
        return utf8;
    // The reverse of textDatenAusHex() for version-5 files: each UTF-16 unit becomes two bytes, so
    // "A" is written as 41,00.
    const QString s = QString::fromUtf8(utf8);
    return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
}

// Data of a value line: the part after '='. Returns false when it cannot be read.
bool leseDaten(const QString &daten, bool unicodeHex, RegFund &fund)
{
    // The form is told from the start of the data. fund is assigned only just before a successful
    // return, so a failure leaves it as it was.
    const QString d = daten.trimmed();
    if (d == u"-") {
        fund.zustand = RegFund::Fehlt;
        return true;
    }
    if (d.startsWith(u'"')) {
        qsizetype pos = 0;
        QString s;
        // The closing quote must be the last character; text behind it makes the value unreadable
        // rather than being ignored.
        if (!leseZitat(d, pos, s) || pos != d.size())
            return false;
        fund.zustand = RegFund::Da;
        fund.wert = RegWert::text(s);
        return true;
    }
    if (d.startsWith(u"dword:", Qt::CaseInsensitive)) {
        quint32 v = 0;
        if (!leseHexZahl(QStringView(d).sliced(6).trimmed(), 8, v))
            return false;
        // Stored with the lowest byte first, whatever the machine: dword:0000000c becomes 0c 00 00
        // 00. wertZeile() puts the number together again from that order.
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = char((v >> (8 * i)) & 0xFF);
        fund.zustand = RegFund::Da;
        fund.wert = {RegWert::Dword, bytes};
        return true;
    }
    if (d.startsWith(u"hex", Qt::CaseInsensitive)) {
        QStringView rest = QStringView(d).sliced(3);
        // Plain "hex:" means binary. A number in brackets names the type and is itself
        // hexadecimal, so hex(10) is type 16.
        quint32 typ = RegWert::Binary;
        if (rest.startsWith(u'(')) {
            const qsizetype zu = rest.indexOf(u')');
            if (zu < 0 || !leseHexZahl(rest.sliced(1, zu - 1).trimmed(), 8, typ))
                return false;
            rest = rest.sliced(zu + 1);
        }
        if (!rest.startsWith(u':'))
            return false;
        QByteArray bytes;
        if (!leseHexBytes(rest.sliced(1), bytes))
            return false;
        // Text types are held as UTF-8 in memory whichever way the file encodes them;
        // hexDatenAusText() converts back on writing. Other types keep their bytes untouched.
        if (istTextTyp(typ))
            bytes = textDatenAusHex(bytes, unicodeHex);
        fund.zustand = RegFund::Da;
        fund.wert = {typ, bytes};
        return true;
    }
    return false;
}

bool brauchtHex(const RegWert &w)
{
    // A dword of any length but 4 goes out as hex, so wertZeile() can rely on four bytes when it
    // builds the number.
    if (w.typ != RegWert::Sz)
        return w.typ != RegWert::Dword || w.daten.size() != 4;
    const QString s = QString::fromUtf8(w.daten);
    // Bytes that are not valid UTF-8 change on the way through QString and could not be restored
    // from a quoted string.
    if (s.toUtf8() != w.daten)
        return true;
    // A line break inside quotes would end the physical line when the file is read again, cutting
    // the value in two. Other control characters also go out as hex.
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            return true;
    return false;
}

} // namespace

RegDatei RegDatei::parse(const QString &text)
{
    RegDatei datei;
    const QStringList zeilen = physischeZeilen(text);
    // The first line end found is used for all added lines. A text without one keeps the default
    // LF.
    for (const QString &z : zeilen) {
        const qsizetype inhalt = ohneZeilenEnde(z).size();
        if (inhalt < z.size()) {
            datei.m_zeilenEnde = z.mid(inhalt);
            break;
        }
    }
    // Only the first line that is neither blank nor a comment can be the header; whatever it
    // holds, the search ends there.
    for (const QString &z : zeilen) {
        const QString t = ohneZeilenEnde(z).trimmed();
        if (t.isEmpty() || t.startsWith(u';'))
            continue;
        datei.m_unicodeHex = gleich(t, kVersion5);
        break;
    }

    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        QString roh = zeilen.at(i);
        QString logisch = ohneZeilenEnde(roh);
        // Hex data continues on the next line after a trailing backslash.
        QString name, daten;
        const bool hexDaten = zerlegeWertZeile(logisch.trimmed(), name, daten)
            && daten.trimmed().startsWith(u"hex", Qt::CaseInsensitive);
        // Whether a line continues is decided by that physical line alone: data
        // ending in "\\" leaves a backslash after joining, and an empty line
        // must still end the value.
        QString physisch = logisch;
        if (hexDaten) {
            while (physisch.trimmed().endsWith(u'\\') && i + 1 < zeilen.size()) {
                QString t = logisch.trimmed();
                t.chop(1);
                ++i;
                roh += zeilen.at(i);
                physisch = ohneZeilenEnde(zeilen.at(i));
                logisch = t + physisch.trimmed();
            }
        }
        Eintrag e = parseZeile(logisch, roh, datei.m_unicodeHex);
        // True only when the file ran out while the last line still asked for another.
        e.offen = hexDaten && physisch.trimmed().endsWith(u'\\');
        datei.m_eintraege.push_back(e);
    }
    return datei;
}

RegDatei::Eintrag RegDatei::parseZeile(const QString &logisch, const QString &roh, bool unicodeHex)
{
    Eintrag e;
    e.roh = roh;
    const QString t = logisch.trimmed();
    if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']')) {
        e.art = Art::Schluessel;
        e.schluessel = t.mid(1, t.size() - 2).trimmed();
        return e;
    }
    QString name, daten;
    // Still of the kind Sonstiges here, so the line is kept and written back but found by no
    // lookup.
    if (!zerlegeWertZeile(t, name, daten))
        return e;
    e.art = Art::Wert;
    e.name = name;
    if (!leseDaten(daten, unicodeHex, e.fund))
        e.fund = {RegFund::Unlesbar, {}};
    return e;
}

QString RegDatei::text() const
{
    QString out;
    for (const Eintrag &e : m_eintraege)
        out += e.roh;
    return out;
}

qsizetype RegDatei::letzterSchluesselIndex(const QString &schluessel) const
{
    for (qsizetype i = qsizetype(m_eintraege.size()) - 1; i >= 0; --i)
        if (m_eintraege[i].art == Art::Schluessel && gleich(m_eintraege[i].schluessel, schluessel))
            return i;
    return -1;
}

qsizetype RegDatei::letzterWertIndex(const QString &schluessel, const QString &name) const
{
    // Runs through the whole file because a key may have several blocks; the result is the index
    // of the value line itself. A later "name"=- wins over an earlier value too, so the value then
    // counts as missing.
    qsizetype gefunden = -1;
    bool imSchluessel = false;
    for (qsizetype i = 0; i < qsizetype(m_eintraege.size()); ++i) {
        const Eintrag &e = m_eintraege[i];
        if (e.art == Art::Schluessel)
            imSchluessel = gleich(e.schluessel, schluessel);
        else if (imSchluessel && e.art == Art::Wert && gleich(e.name, name))
            gefunden = i;
    }
    return gefunden;
}

bool RegDatei::hatSchluessel(const QString &schluessel) const
{
    return letzterSchluesselIndex(schluessel) >= 0;
}

RegFund RegDatei::wert(const QString &schluessel, const QString &name) const
{
    const qsizetype i = letzterWertIndex(schluessel, name);
    return i < 0 ? RegFund{} : m_eintraege[i].fund;
}

QString RegDatei::zeilenEndeVon(const Eintrag &e) const
{
    // Returns all line ends closing the entry. Hex data ended by an empty line holds that line in
    // its raw text, so a replacement in setzeWert() keeps it.
    const QString ohne = ohneZeilenEnde(e.roh);
    return ohne.size() < e.roh.size() ? e.roh.mid(ohne.size()) : m_zeilenEnde;
}

void RegDatei::sichereZeilenEndeAmSchluss()
{
    if (m_eintraege.empty())
        return;
    Eintrag &letzter = m_eintraege.back();
    if (ohneZeilenEnde(letzter.roh).size() == letzter.roh.size())
        letzter.roh += m_zeilenEnde;
}

void RegDatei::legeSchluesselAn(const QString &schluessel)
{
    if (hatSchluessel(schluessel))
        return;
    // An empty file gets the REGEDIT4 header, which agrees with m_unicodeHex still being false.
    if (m_eintraege.empty()) {
        Eintrag kopf;
        kopf.roh = QStringLiteral("REGEDIT4") + m_zeilenEnde;
        m_eintraege.push_back(kopf);
    }
    // Must come before the empty line is added, or that line would only end the last one and no
    // gap would appear.
    sichereZeilenEndeAmSchluss();
    if (!ohneZeilenEnde(m_eintraege.back().roh).trimmed().isEmpty()) {
        // The empty line takes the line end of the line before it: a lone CR
        // followed by an LF would read as one CR LF, and the empty line, which
        // also ends hex data left open at the end of the file, would vanish.
        Eintrag leer;
        leer.roh = zeilenEndeVon(m_eintraege.back());
        m_eintraege.push_back(leer);
    }
    Eintrag e;
    e.art = Art::Schluessel;
    e.schluessel = schluessel;
    e.roh = u'[' + schluessel + u']' + m_zeilenEnde;
    m_eintraege.push_back(e);
}

QString RegDatei::wertZeile(const QString &name, const RegWert &wert) const
{
    QString zeile = name.isEmpty() ? QStringLiteral("@") : zitiere(name);
    zeile += u'=';
    if (!brauchtHex(wert)) {
        if (wert.typ == RegWert::Dword) {
            quint32 v = 0;
            for (int i = 3; i >= 0; --i)
                v = (v << 8) | quint8(wert.daten.at(i));
            return zeile + QStringLiteral("dword:%1").arg(v, 8, 16, QLatin1Char('0'));
        }
        return zeile + zitiere(QString::fromUtf8(wert.daten));
    }
    const QByteArray bytes = istTextTyp(wert.typ) ? hexDatenAusText(wert.daten, m_unicodeHex)
                                                  : wert.daten;
    zeile += wert.typ == RegWert::Binary ? QStringLiteral("hex:")
                                         : QStringLiteral("hex(%1):").arg(wert.typ, 0, 16);
    // Wrapped as the registry editor wraps long data: lines of at most 80
    // characters, a trailing backslash, continuation lines indented by two.
    qsizetype zeilenLaenge = zeile.size();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const bool letztes = i + 1 == bytes.size();
        // A byte takes 3 characters with its comma, the last one 2. A continuation line thus holds
        // 2 + 25 * 3 = 77 characters before the backslash. A long name can wrap before the first
        // byte, which parse() reads back as well.
        if (zeilenLaenge + (letztes ? 2 : 3) > 77) {
            zeile += u'\\' + m_zeilenEnde + QStringLiteral("  ");
            zeilenLaenge = 2;
        }
        QString hex = QStringLiteral("%1").arg(quint8(bytes.at(i)), 2, 16, QLatin1Char('0'));
        if (!letztes)
            hex += u',';
        zeile += hex;
        zeilenLaenge += hex.size();
    }
    return zeile;
}

void RegDatei::setzeWert(const QString &schluessel, const QString &name, const RegWert &wert)
{
    Eintrag neu;
    neu.art = Art::Wert;
    neu.name = name;
    neu.fund = {RegFund::Da, wert};

    const qsizetype vorhanden = letzterWertIndex(schluessel, name);
    if (vorhanden >= 0) {
        // Keeps the line end of the replaced line, so a file with mixed line ends changes only in
        // the value.
        neu.roh = wertZeile(name, wert) + zeilenEndeVon(m_eintraege[vorhanden]);
        m_eintraege[vorhanden] = neu;
        return;
    }
    // Makes sure a key line exists, so the search for its last block below cannot return -1.
    legeSchluesselAn(schluessel);
    // Behind the last value line of the key's last block, else behind its key line.
    qsizetype ziel = letzterSchluesselIndex(schluessel);
    for (qsizetype i = ziel + 1; i < qsizetype(m_eintraege.size()); ++i) {
        const Art art = m_eintraege[i].art;
        if (art == Art::Schluessel)
            break;
        // Comments and blank lines do not move the target, so those after the last value stay
        // behind the new line, and the gap before the next key is kept.
        if (art == Art::Wert)
            ziel = i;
    }
    if (ziel + 1 == qsizetype(m_eintraege.size()))
        sichereZeilenEndeAmSchluss();
    neu.roh = wertZeile(name, wert) + m_zeilenEnde;
    if (m_eintraege[ziel].offen) {
        // Hex data that ends the file with a continuation backslash would take
        // the new line as its own; an empty line ends it instead.
        m_eintraege[ziel].roh += zeilenEndeVon(m_eintraege[ziel]);
        m_eintraege[ziel].offen = false;
    }
    m_eintraege.insert(m_eintraege.begin() + ziel + 1, neu);
}

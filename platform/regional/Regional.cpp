/*
 * Translates the strftime formats and names of a POSIX locale into a date pattern and clock
 * settings, and writes dates and times with them. The raw values are fetched through nl_langinfo,
 * decoded with the locale's own codeset and then laid over the built-in defaults, so an empty or
 * unusable value leaves its default standing. The formatter walks the finished pattern character
 * by character. It undoes the quoting that the translation put in, so both sides must keep to the
 * same quoting rules.
 */
#include "Regional.h"

#include <QDateTime>
#include <QStringDecoder>

#include <clocale>
#include <langinfo.h>
#include <locale.h>

namespace {

// ASCII letters alone count, since only they could be taken for pattern fields; any other letter
// goes into the pattern bare.
bool istMusterbuchstabe(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Skips the flags and field width glibc allows between '%' and the
// conversion letter, and the E/O modifiers of alternative forms. Returns the
// position of the conversion letter; *ohneNull tells whether a flag asked for
// no leading zero, *mitNull whether one asked for a zero.
qsizetype konversionsBuchstabe(const QString &f, qsizetype i, bool *ohneNull, bool *mitNull)
{
    *ohneNull = false;
    *mitNull = false;
    // In "%-d" the scan starts at '-', sets *ohneNull and stops at 'd'. A format that ends within
    // the flags gives f.size(), so callers compare the result with the size before reading a
    // letter.
    while (i < f.size()) {
        const QChar c = f.at(i);
        if (c == u'-' || c == u'_') {
            *ohneNull = true;
        } else if (c == u'0') {
            *mitNull = true;
        } else if (c == u'^' || c == u'#' || c.isDigit() || c == u'E' || c == u'O') {
            // no effect on the pattern
        } else {
            break;
        }
        ++i;
    }
    return i;
}

// Appends literal locale text to a date pattern: runs of letters of the
// pattern language, quote characters and a "/" that is not the date
// separator go into single quotes (a quote inside doubled).
void literalAnhaengen(QString &muster, const QString &text, const QString &trenner)
{
    // datumText replaces a bare "/" by the separator. With the separator "." a literal "/" must
    // therefore be quoted to stay a slash; with "/" both come to the same.
    auto mussInAnfuehrung = [&](QChar c) {
        return istMusterbuchstabe(c) || c == u'\'' || c == u'"' || (c == u'/' && trenner != QStringLiteral("/"));
    };
    // The text " de " becomes " 'de' ": blanks stay bare, and neighbouring characters that need
    // quoting share one pair of quotes.
    for (qsizetype i = 0; i < text.size();) {
        if (!mussInAnfuehrung(text.at(i))) {
            muster += text.at(i++);
            continue;
        }
        muster += u'\'';
        for (; i < text.size() && mussInAnfuehrung(text.at(i)); ++i)
            muster += text.at(i) == u'\'' ? QStringLiteral("''") : QString(text.at(i));
        muster += u'\'';
    }
}

// A separator is a short run of punctuation or blanks; words between the
// fields (as in East Asian formats) are no separator.
bool istTrenner(const QString &text)
{
    // ". " passes. Empty text fails, so two fields without anything between them never set an
    // empty separator.
    if (text.isEmpty() || text.size() > 3)
        return false;
    for (QChar c : text)
        if (c.isLetterOrNumber() || c == u'%')
            return false;
    return true;
}

void datumUebernehmen(const QString &dFmt, RegionaleEinstellungen &r)
{
    // %D and %F are shorthands; spell them out first.
    QString f = dFmt;
    f.replace(QStringLiteral("%D"), QStringLiteral("%m/%d/%y"));
    f.replace(QStringLiteral("%F"), QStringLiteral("%Y-%m-%d"));

    // The separator is the literal text between the first two fields.
    QString trenner;
    {
        // For "%d.%m.%Y" erstes is 0, k is 1 and naechstes is 3, so one character from position 2
        // is taken: ".". The test against k + 1 also turns away -1, when there is no second field.
        qsizetype erstes = f.indexOf(u'%');
        if (erstes >= 0) {
            bool a, b;
            const qsizetype k = konversionsBuchstabe(f, erstes + 1, &a, &b);
            const qsizetype naechstes = f.indexOf(u'%', k + 1);
            if (naechstes > k + 1)
                trenner = f.mid(k + 1, naechstes - k - 1);
        }
    }
    // Has to be settled before the pattern is built, because literalAnhaengen decides by the
    // separator whether a "/" needs quotes.
    if (!istTrenner(trenner))
        trenner = r.datumsTrenner;

    QString muster;
    bool hatFeld = false;
    QString literal;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f.at(i);
        // A "%" as the last character starts no field and is kept as text.
        if (c != u'%' || i + 1 >= f.size()) {
            literal += c;
            continue;
        }
        bool ohneNull, mitNull;
        // Moves i onto the conversion letter; the loop's own step then goes past it.
        i = konversionsBuchstabe(f, i + 1, &ohneNull, &mitNull);
        if (i >= f.size())
            break;
        QString feld;
        // strftime pads %d with a zero and %e with a blank. The pattern has no blank padding, so
        // %e becomes "d" unless a 0 flag asks for "dd", and "%-d" becomes "d".
        switch (f.at(i).unicode()) {
        case u'd': feld = ohneNull ? QStringLiteral("d") : QStringLiteral("dd"); break;
        case u'e': feld = mitNull ? QStringLiteral("dd") : QStringLiteral("d"); break;
        case u'm': feld = ohneNull ? QStringLiteral("M") : QStringLiteral("MM"); break;
        case u'y': feld = ohneNull ? QStringLiteral("y") : QStringLiteral("yy"); break;
        case u'Y': case u'G': feld = QStringLiteral("yyyy"); break;
        case u'b': case u'h': feld = QStringLiteral("MMM"); break;
        case u'B': feld = QStringLiteral("MMMM"); break;
        case u'a': feld = QStringLiteral("ddd"); break;
        case u'A': feld = QStringLiteral("dddd"); break;
        // This continue belongs to the for loop, so the character joins the pending literal, which
        // is written out before the next field or at the end.
        case u'%': literal += u'%'; continue;
        case u'n': literal += u' '; continue;
        case u't': literal += u' '; continue;
        default: continue; // a field the pattern language lacks is left out
        }
        literalAnhaengen(muster, literal, trenner);
        literal.clear();
        muster += feld;
        hatFeld = true;
    }
    literalAnhaengen(muster, literal, trenner);
    // A pattern without a field would print the same text for every date, so the default pattern
    // and separator stay.
    if (!hatFeld)
        return;
    r.kurzesDatum = muster;
    r.datumsTrenner = trenner;
}

void zeitUebernehmen(const LocaleZeitwerte &w, RegionaleEinstellungen &r)
{
    // %r is replaced first because the 12-hour format put in its place may itself hold %T or %R,
    // which the next two replacements spell out.
    const QString zwoelf = w.zeitformat12.isEmpty() ? QStringLiteral("%I:%M:%S %p") : w.zeitformat12;
    QString f = w.zeitformat;
    f.replace(QStringLiteral("%r"), zwoelf);
    f.replace(QStringLiteral("%T"), QStringLiteral("%H:%M:%S"));
    f.replace(QStringLiteral("%R"), QStringLiteral("%H:%M"));

    // Holds where a designator was seen before the hour. The scan returns at the hour field, so in
    // "%I:%M:%S %p" it is still -1 there, while "%p %I:%M" gives 0 and puts the designator first.
    qsizetype kennungBei = -1;
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (f.at(i) != u'%')
            continue;
        bool ohneNull, mitNull;
        const qsizetype k = konversionsBuchstabe(f, i + 1, &ohneNull, &mitNull);
        if (k >= f.size())
            break;
        const QChar c = f.at(k);
        if (c == u'p' || c == u'P') {
            if (kennungBei < 0)
                kennungBei = i;
        } else if (c == u'H' || c == u'k' || c == u'I' || c == u'l') {
            r.vierundzwanzigStunden = (c == u'H' || c == u'k');
            const bool nullUeblich = (c == u'H' || c == u'I');
            r.stundeMitNull = (nullUeblich && !ohneNull) || mitNull;
            const qsizetype naechstes = f.indexOf(u'%', k + 1);
            const QString trenner = f.mid(k + 1, naechstes < 0 ? -1 : naechstes - k - 1);
            if (istTrenner(trenner))
                r.zeitTrenner = trenner;
            r.kennungVorZeit = kennungBei >= 0;
            return;
        }
        // Steps over the whole conversion, so the second "%" of "%%" is not taken for the start of
        // a field.
        i = k;
    }
}

QString dekodiert(const char *text, QStringDecoder &decoder)
{
    // A null pointer becomes an empty string, which later steps treat as a value not supplied.
    if (!text)
        return {};
    if (!decoder.isValid())
        return QString::fromLocal8Bit(text);
    return decoder.decode(QByteArrayView(text));
}

// Reads the LC_TIME values through the given nl_langinfo-like function.
template <typename Lesen>
LocaleZeitwerte leseWerte(Lesen lesen)
{
    // The codeset comes through the same function as the values, since a named locale may use
    // another encoding than the process. Each value is decoded into its own QString before the
    // next call, which may overwrite the buffer nl_langinfo returned.
    QStringDecoder decoder(lesen(CODESET));
    auto wert = [&](nl_item item) { return dekodiert(lesen(item), decoder); };
    LocaleZeitwerte w;
    w.datumsformat = wert(D_FMT);
    w.zeitformat = wert(T_FMT);
    w.zeitformat12 = wert(T_FMT_AMPM);
    w.vormittag = wert(AM_STR);
    w.nachmittag = wert(PM_STR);
    // ABDAY_1 and DAY_1 are Sunday, which gives the order that datumText indexes by.
    for (int i = 0; i < 7; ++i) {
        w.tageKurz << wert(ABDAY_1 + i);
        w.tageLang << wert(DAY_1 + i);
    }
    for (int i = 0; i < 12; ++i) {
        w.monateKurz << wert(ABMON_1 + i);
        w.monateLang << wert(MON_1 + i);
    }
    return w;
}

// Takes over a list whole or not at all: a wrong length or a single empty name keeps the defaults,
// so names of two languages never mix and the list keeps its 7 or 12 entries.
void namenUebernehmen(const QStringList &von, QStringList &nach)
{
    if (von.size() != nach.size())
        return;
    for (const QString &n : von)
        if (n.isEmpty())
            return;
    nach = von;
}

// Pads but never cuts: 7 in two places gives "07", 12345 in four places stays "12345".
QString mitNullen(int zahl, int stellen)
{
    return QStringLiteral("%1").arg(zahl, stellen, 10, QLatin1Char('0'));
}

} // namespace

RegionaleEinstellungen ausLocaleZeitwerten(const LocaleZeitwerte &w)
{
    RegionaleEinstellungen r;
    if (!w.datumsformat.isEmpty())
        datumUebernehmen(w.datumsformat, r);
    if (!w.zeitformat.isEmpty())
        zeitUebernehmen(w, r);
    // Locales with a 24-hour clock often have no designators; the defaults then remain.
    if (!w.vormittag.isEmpty())
        r.vormittag = w.vormittag;
    if (!w.nachmittag.isEmpty())
        r.nachmittag = w.nachmittag;
    namenUebernehmen(w.tageKurz, r.tageKurz);
    namenUebernehmen(w.tageLang, r.tageLang);
    namenUebernehmen(w.monateKurz, r.monateKurz);
    namenUebernehmen(w.monateLang, r.monateLang);
    return r;
}

RegionaleEinstellungen leseRegionaleEinstellungen()
{
    // nl_langinfo answers for the locale set with setlocale(); QCoreApplication
    // sets it from the environment at start-up.
    return ausLocaleZeitwerten(leseWerte([](nl_item item) { return nl_langinfo(item); }));
}

bool leseRegionaleEinstellungen(const char *localeName, RegionaleEinstellungen *ergebnis)
{
    // CODESET belongs to LC_CTYPE. Without that mask the names would be decoded by the codeset of
    // the "C" locale instead of the named one.
    locale_t loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, localeName, locale_t(nullptr));
    if (!loc)
        return false;
    *ergebnis = ausLocaleZeitwerten(leseWerte([loc](nl_item item) { return nl_langinfo_l(item, loc); }));
    // The strings of nl_langinfo_l may become invalid with the locale; by now all of them have
    // been copied into QStrings.
    freelocale(loc);
    return true;
}

QString datumText(const QDate &d, const RegionaleEinstellungen &r)
{
    const QString &m = r.kurzesDatum;
    QString text;
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m.at(i);
        if (c == u'\'' || c == u'"') {
            // Quoted text stands as it is; a doubled quote is the quote itself.
            qsizetype j = i + 1;
            while (j < m.size()) {
                if (m.at(j) == c) {
                    if (j + 1 < m.size() && m.at(j + 1) == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += m.at(j++);
            }
            // j is at the closing quote, or at the end of the pattern when none follows; the
            // loop's step then moves on.
            i = j;
            continue;
        }
        const QChar klein = c.toLower();
        if (klein == u'd' || klein == u'm' || klein == u'y') {
            // Counts the run without regard to case and leaves i on its last letter, so "MMMM" is
            // one field of four.
            qsizetype anzahl = 1;
            while (i + anzahl < m.size() && m.at(i + anzahl).toLower() == klein)
                ++anzahl;
            i += anzahl - 1;
            if (klein == u'd') {
                // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves
                // the others as they are.
                const int wochentag = d.dayOfWeek() % 7; // Sunday first
                if (anzahl == 1)
                    text += QString::number(d.day());
                else if (anzahl == 2)
                    text += mitNullen(d.day(), 2);
                else
                    text += (anzahl == 3 ? r.tageKurz : r.tageLang).value(wochentag);
            } else if (klein == u'm') {
                // Months count from 1, the name lists from 0. value() gives an empty string
                // outside the list, as for month 0 of an invalid date.
                if (anzahl == 1)
                    text += QString::number(d.month());
                else if (anzahl == 2)
                    text += mitNullen(d.month(), 2);
                else
                    text += (anzahl == 3 ? r.monateKurz : r.monateLang).value(d.month() - 1);
            } else {
                const int jahr = d.year();
                // 2005 gives 5, written "5" for y and "05" for yy; longer runs write "2005".
                // Dropping the sign keeps the remainder from being negative.
                const int kurz = (jahr < 0 ? -jahr : jahr) % 100;
                if (anzahl == 1)
                    text += QString::number(kurz);
                else if (anzahl == 2)
                    text += mitNullen(kurz, 2);
                else
                    text += mitNullen(jahr, 4);
            }
            continue;
        }
        // Only an unquoted slash gets here; quoted ones were copied above.
        if (c == u'/')
            text += r.datumsTrenner;
        else
            text += c;
    }
    return text;
}

QString zeitText(const QTime &t, const RegionaleEinstellungen &r)
{
    int stunde = t.hour();
    QString kennung;
    if (!r.vierundzwanzigStunden) {
        // The designator is chosen before the hour is reduced, which would lose the half of the
        // day: 0 becomes 12 with vormittag, 12 stays 12 and 13 becomes 1, both with nachmittag.
        kennung = stunde < 12 ? r.vormittag : r.nachmittag;
        stunde %= 12;
        if (stunde == 0)
            stunde = 12;
    }
    const QString zeit = (r.stundeMitNull ? mitNullen(stunde, 2) : QString::number(stunde)) + r.zeitTrenner
                         + mitNullen(t.minute(), 2) + r.zeitTrenner + mitNullen(t.second(), 2);
    // Empty on a 24-hour clock or when the designator itself is empty; returning here avoids a
    // stray blank beside the time.
    if (kennung.isEmpty())
        return zeit;
    return r.kennungVorZeit ? kennung + u' ' + zeit : zeit + u' ' + kennung;
}

QString aktuellerDatumText()
{
    return datumText(QDate::currentDate(), leseRegionaleEinstellungen());
}

QString aktuellerZeitText()
{
    return zeitText(QTime::currentTime(), leseRegionaleEinstellungen());
}

// Date and time texts over several regional settings, the conversion of
// POSIX locale formats into those settings, and one real locale.

#include "Regional.h"
#include "Voraussetzung.h"

#include <QTest>

#include <clocale>

// Date and time texts are checked at three depths: datumText() and zeitText() with hand-built
// settings, the same two behind ausLocaleZeitwerten() with hand-written locale formats, and
// finally with settings read from installed locales. The builder functions start from default
// settings or from one another and override only what a case needs, so the defaults are part of
// the expected texts. The metatype declarations let both structs travel through QTest's data
// columns. The last test changes LC_TIME for the whole process and puts it back before it
// compares.
Q_DECLARE_METATYPE(RegionaleEinstellungen)
Q_DECLARE_METATYPE(LocaleZeitwerte)

namespace {

RegionaleEinstellungen deutsch()
{
    RegionaleEinstellungen r;
    r.kurzesDatum = QStringLiteral("dd.MM.yyyy");
    r.datumsTrenner = QStringLiteral(".");
    r.stundeMitNull = true;
    r.vierundzwanzigStunden = true;
    // The defaults are "am" and "pm", as the "vorgaben" rows show, so a setting without marks has
    // to clear them.
    r.vormittag.clear();
    r.nachmittag.clear();
    // Day names start with Sunday, whereas QDate::dayOfWeek() counts from Monday as 1 to Sunday as
    // 7.
    r.tageKurz = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    r.tageLang = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    r.monateKurz = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    r.monateLang = {"Januar", "Februar", "März", "April", "Mai", "Juni",
                    "Juli", "August", "September", "Oktober", "November", "Dezember"};
    return r;
}

// Hour format and leading zero stay at their defaults, a 12-hour clock without zero: 09:05:03
// gives "9:05:03 AM".
RegionaleEinstellungen amerikanisch()
{
    RegionaleEinstellungen r;
    r.kurzesDatum = QStringLiteral("M/d/yyyy");
    r.vormittag = QStringLiteral("AM");
    r.nachmittag = QStringLiteral("PM");
    return r;
}

// Sets the leading zero as well as the mark's place, so 17:23:45 becomes the mark, a space and
// "05:23:45".
RegionaleEinstellungen kennungDavor()
{
    RegionaleEinstellungen r = amerikanisch();
    r.kennungVorZeit = true;
    r.stundeMitNull = true;
    r.vormittag = QStringLiteral("오전");
    r.nachmittag = QStringLiteral("오후");
    return r;
}

RegionaleEinstellungen ohneNullMitPunkt()
{
    RegionaleEinstellungen r = deutsch();
    r.stundeMitNull = false;
    r.zeitTrenner = QStringLiteral(".");
    // The slashes are placeholders for datumsTrenner, not literal text: with "-" set below, 2
    // January 2005 gives "2-1-05".
    r.kurzesDatum = QStringLiteral("d/M/yy");
    r.datumsTrenner = QStringLiteral("-");
    return r;
}

// The arguments are the date format, the time format, the 12-hour format that %r in the time
// format refers to, and the two day-half marks. The strings are decoded as UTF-8 because some rows
// hold Korean text.
LocaleZeitwerte werte(const char *d, const char *t, const char *t12, const char *am, const char *pm)
{
    LocaleZeitwerte w;
    w.datumsformat = QString::fromUtf8(d);
    w.zeitformat = QString::fromUtf8(t);
    w.zeitformat12 = QString::fromUtf8(t12);
    w.vormittag = QString::fromUtf8(am);
    w.nachmittag = QString::fromUtf8(pm);
    return w;
}

} // namespace

class TestRegional : public QObject
{
    Q_OBJECT

private slots:
    void datum_data();
    void datum();
    void zeit_data();
    void zeit();
    void ausLocale_data();
    void ausLocale();
    void echtesDeutschesLocale();
    void aktuellesLcTime();
};

void TestRegional::datum_data()
{
    QTest::addColumn<RegionaleEinstellungen>("regional");
    QTest::addColumn<QDate>("datum");
    QTest::addColumn<QString>("erwartet");

    const QDate dez98(1998, 12, 14); // a Monday
    const QDate jan05(2005, 1, 2);   // a Sunday
    QTest::addRow("deutsch") << deutsch() << dez98 << "14.12.1998";
    QTest::addRow("deutsch, führende Null") << deutsch() << jan05 << "02.01.2005";
    QTest::addRow("amerikanisch") << amerikanisch() << jan05 << "1/2/2005";
    QTest::addRow("vorgabe m/d/yy") << RegionaleEinstellungen() << dez98 << "12/14/98";
    QTest::addRow("vorgabe, einstellig") << RegionaleEinstellungen() << jan05 << "1/2/05";
    QTest::addRow("trenner ersetzt /") << ohneNullMitPunkt() << jan05 << "2-1-05";

    RegionaleEinstellungen namen = deutsch();
    namen.kurzesDatum = QStringLiteral("dddd, d. MMMM yyyy");
    QTest::addRow("tag- und monatsnamen") << namen << QDate(1998, 3, 1) << "Sonntag, 1. März 1998";
    // A single y is the year within its century without padding: 2005 gives 5, where yy gives 05.
    namen.kurzesDatum = QStringLiteral("ddd d MMM y");
    QTest::addRow("kurze namen, jahr ohne null") << namen << jan05 << "So 2 Jan 5";
    // Letter case carries no meaning in a date pattern, so mm is the month here and not minutes.
    namen.kurzesDatum = QStringLiteral("DD.mm.YYYY");
    QTest::addRow("gross und klein gleich") << namen << dez98 << "14.12.1998";
    namen.kurzesDatum = QStringLiteral("yyyy'年'M'月'd'日'");
    QTest::addRow("text in anführung") << namen << dez98 << "1998年12月14日";
    // Inside quotes a doubled apostrophe yields one apostrophe, and double quotes work like single
    // ones: 'd''M' gives d'M, "y" gives y, and only the last d is replaced, by 14.
    namen.kurzesDatum = QStringLiteral("'d''M' \"y\" d");
    QTest::addRow("buchstaben in anführung") << namen << dez98 << "d'M y 14";
    // yyyy pads to four digits, so 987 becomes 0987, and each slash turns into the German
    // separator, a dot.
    namen.kurzesDatum = QStringLiteral("yyyy/MM/dd 'Uhr?'");
    QTest::addRow("jahr unter 1000") << namen << QDate(987, 6, 5) << "0987.06.05 Uhr?";
}

void TestRegional::datum()
{
    QFETCH(RegionaleEinstellungen, regional);
    QFETCH(QDate, datum);
    QFETCH(QString, erwartet);
    QCOMPARE(datumText(datum, regional), erwartet);
}

void TestRegional::zeit_data()
{
    QTest::addColumn<RegionaleEinstellungen>("regional");
    QTest::addColumn<QTime>("zeit");
    QTest::addColumn<QString>("erwartet");

    QTest::addRow("deutsch morgens") << deutsch() << QTime(9, 5, 3) << "09:05:03";
    QTest::addRow("deutsch abends") << deutsch() << QTime(17, 23, 45) << "17:23:45";
    QTest::addRow("deutsch mitternacht") << deutsch() << QTime(0, 0, 0) << "00:00:00";
    QTest::addRow("us vormittag") << amerikanisch() << QTime(9, 5, 3) << "9:05:03 AM";
    // The 12-hour clock has no hour 0: hour 0 is written as 12 with the morning mark, hour 12
    // stays 12 with the afternoon mark, and 23 becomes 11.
    QTest::addRow("us mittag") << amerikanisch() << QTime(12, 0, 0) << "12:00:00 PM";
    QTest::addRow("us mitternacht") << amerikanisch() << QTime(0, 30, 0) << "12:30:00 AM";
    QTest::addRow("us 23 uhr") << amerikanisch() << QTime(23, 59, 59) << "11:59:59 PM";
    QTest::addRow("kennung davor") << kennungDavor() << QTime(17, 23, 45) << "오후 05:23:45";
    QTest::addRow("kennung davor morgens") << kennungDavor() << QTime(9, 5, 3) << "오전 09:05:03";
    QTest::addRow("ohne führende null") << ohneNullMitPunkt() << QTime(9, 5, 3) << "9.05.03";
    QTest::addRow("vorgaben") << RegionaleEinstellungen() << QTime(17, 23, 45) << "5:23:45 pm";
    QTest::addRow("vorgaben morgens") << RegionaleEinstellungen() << QTime(9, 5, 3) << "9:05:03 am";
}

void TestRegional::zeit()
{
    QFETCH(RegionaleEinstellungen, regional);
    QFETCH(QTime, zeit);
    QFETCH(QString, erwartet);
    QCOMPARE(zeitText(zeit, regional), erwartet);
}

// Formats as glibc's locales give them, turned into settings and then into
// the texts for 2 January 2005, 09:05:03 and 17:23:45.
void TestRegional::ausLocale_data()
{
    QTest::addColumn<LocaleZeitwerte>("werte");
    QTest::addColumn<QString>("datum");
    QTest::addColumn<QString>("morgens");
    QTest::addColumn<QString>("abends");

    QTest::addRow("de_DE") << werte("%d.%m.%Y", "%T", "", "", "") << "02.01.2005" << "09:05:03" << "17:23:45";
    QTest::addRow("en_US") << werte("%m/%d/%Y", "%r", "%I:%M:%S %p", "AM", "PM")
                           << "01/02/2005" << "09:05:03 AM" << "05:23:45 PM";
    // %l is the 12-hour hour without a leading zero. The empty 12-hour format does not matter, as
    // the time format has no %r.
    QTest::addRow("en_AU 12h ohne null") << werte("%d/%m/%y", "%l:%M:%S %p", "", "am", "pm")
                                         << "02/01/05" << "9:05:03 am" << "5:23:45 pm";
    // The time format decides: %H selects 24 hours although a 12-hour format and marks are
    // present. The Korean unit words survive in the date but not in the time, which falls back to
    // colons.
    QTest::addRow("ko_KR kennung davor") << werte("%Y년 %m월 %d일", "%H시 %M분 %S초", "%p %I시 %M분 %S초", "오전", "오후")
                                         << "2005년 01월 02일" << "09:05:03" << "17:23:45";
    // The same locale data reached through %r: %p at the front puts the mark before the time.
    QTest::addRow("ko_KR 12h") << werte("%Y년 %m월 %d일", "%r", "%p %I시 %M분 %S초", "오전", "오후")
                               << "2005년 01월 02일" << "오전 09:05:03" << "오후 05:23:45";
    // The time separator is taken from the format itself, here a dot.
    QTest::addRow("fi_FI punkt") << werte("%d.%m.%Y", "%H.%M.%S", "", "", "")
                                 << "02.01.2005" << "09.05.03" << "17.23.45";
    // %F is short for %Y-%m-%d, and %k is the 24-hour hour without a leading zero, so 9 stays one
    // digit.
    QTest::addRow("iso F, k") << werte("%F", "%k:%M:%S", "", "", "") << "2005-01-02" << "9:05:03" << "17:23:45";
    QTest::addRow("ohne null per flag") << werte("%-d.%-m.%y", "%-H:%M:%S", "", "", "")
                                        << "2.1.05" << "9:05:03" << "17:23:45";
    // The d and e of "de" and both quote characters are plain text here, so they must come through
    // the conversion to a date pattern without being read as day letters or quoting. The month
    // name is the default English one, since werte() sets no names.
    QTest::addRow("buchstaben im format") << werte("%d de %B de %Y 'x\"/", "%T", "", "", "")
                                          << "02 de January de 2005 'x\"/" << "09:05:03" << "17:23:45";
    QTest::addRow("nichts geliefert") << werte("", "", "", "", "") << "1/2/05" << "9:05:03 am" << "5:23:45 pm";
    // Century, day of the year and epoch seconds have no counterpart in the settings, so date and
    // time fall back to the same defaults as with empty formats.
    QTest::addRow("unlesbar") << werte("%C%j", "%s", "", "", "") << "1/2/05" << "9:05:03 am" << "5:23:45 pm";
}

void TestRegional::ausLocale()
{
    QFETCH(LocaleZeitwerte, werte);
    QFETCH(QString, datum);
    QFETCH(QString, morgens);
    QFETCH(QString, abends);
    const RegionaleEinstellungen r = ausLocaleZeitwerten(werte);
    QCOMPARE(datumText(QDate(2005, 1, 2), r), datum);
    // Two times are needed: 9 o'clock shows whether the hour is padded, 17 o'clock whether the
    // clock has 12 or 24 hours.
    QCOMPARE(zeitText(QTime(9, 5, 3), r), morgens);
    QCOMPARE(zeitText(QTime(17, 23, 45), r), abends);
}

void TestRegional::echtesDeutschesLocale()
{
    RegionaleEinstellungen r;
    PAGOLIN_BRAUCHT(leseRegionaleEinstellungen("de_DE.UTF-8", &r),
                    "the locale de_DE.UTF-8 is not generated here (scripts/setup.sh generates it)");
    QCOMPARE(datumText(QDate(1998, 12, 14), r), QStringLiteral("14.12.1998"));
    QCOMPARE(zeitText(QTime(9, 5, 3), r), QStringLiteral("09:05:03"));
    QCOMPARE(zeitText(QTime(17, 23, 45), r), QStringLiteral("17:23:45"));
    // Only the pattern is replaced, so the day and month names in the next text are those read
    // from the locale.
    r.kurzesDatum = QStringLiteral("dddd, d. MMMM yyyy");
    QCOMPARE(datumText(QDate(1998, 3, 2), r), QStringLiteral("Montag, 2. März 1998"));
}

// The program reads the process's LC_TIME at every insertion, so a change of
// the locale shows in the next text.
void TestRegional::aktuellesLcTime()
{
    // A null locale only queries the current one. The result is copied into a QByteArray because
    // later setlocale() calls may overwrite the returned string.
    const QByteArray vorher = std::setlocale(LC_TIME, nullptr);
    PAGOLIN_BRAUCHT(std::setlocale(LC_TIME, "de_DE.UTF-8"),
                    "the locale de_DE.UTF-8 is not generated here (scripts/setup.sh generates it)");
    const RegionaleEinstellungen de = leseRegionaleEinstellungen();
    std::setlocale(LC_TIME, "C");
    const RegionaleEinstellungen c = leseRegionaleEinstellungen();
    // Restored before the comparisons, since a failing QCOMPARE returns at once and would leave
    // the process in the "C" locale.
    std::setlocale(LC_TIME, vorher.constData());
    QCOMPARE(datumText(QDate(1998, 12, 14), de), QStringLiteral("14.12.1998"));
    QCOMPARE(datumText(QDate(1998, 12, 14), c), QStringLiteral("12/14/98"));
    // The "C" locale has a 24-hour time format, while the default settings would give "5:23:45
    // pm", so this text proves that the locale was read.
    QCOMPARE(zeitText(QTime(17, 23, 45), c), QStringLiteral("17:23:45"));
}

QTEST_GUILESS_MAIN(TestRegional)
#include "tst_regional.moc"

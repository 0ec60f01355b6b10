#pragma once
// Regional date and time settings in the form the program's date and time
// texts are defined in: a short date pattern with separators and day/month
// names, and the parts of the long time format (separator, leading zero,
// 12/24-hour clock, morning/afternoon designators and their position).
// The values come from the user's POSIX locale (LC_TIME); whatever the locale
// does not supply keeps the defaults below. Nothing is cached: callers read
// the settings again for every insertion and print, since a running program
// is told of no change.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

struct RegionaleEinstellungen
{
    // Short date pattern. Letters, upper or lower case alike: d, dd (day
    // without/with leading zero), ddd, dddd (abbreviated/full day name),
    // M, MM (month without/with leading zero), MMM, MMMM (abbreviated/full
    // month name), y (year without century, no leading zero), yy (year
    // without century), yyy and longer (full year). "/" stands for the date
    // separator; text in single or double quotes and every other character
    // stand as they are.
    QString kurzesDatum = QStringLiteral("m/d/yy");
    QString datumsTrenner = QStringLiteral("/");
    QString zeitTrenner = QStringLiteral(":");
    bool stundeMitNull = false;        // leading zero for hours below 10
    bool vierundzwanzigStunden = false; // false: 12-hour clock with designators
    QString vormittag = QStringLiteral("am");
    QString nachmittag = QStringLiteral("pm");
    bool kennungVorZeit = false;       // designator before the time
    // Day names from Sunday on, month names from January on.
    QStringList tageKurz = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                            QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")};
    QStringList tageLang = {QStringLiteral("Sunday"), QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                            QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                            QStringLiteral("Saturday")};
    QStringList monateKurz = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
                              QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
                              QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    QStringList monateLang = {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                              QStringLiteral("April"), QStringLiteral("May"), QStringLiteral("June"),
                              QStringLiteral("July"), QStringLiteral("August"), QStringLiteral("September"),
                              QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
};

// The raw LC_TIME values a POSIX locale gives (nl_langinfo), already decoded.
// An empty string means the locale does not supply the value.
struct LocaleZeitwerte
{
    QString datumsformat;     // D_FMT, e.g. "%d.%m.%Y"
    QString zeitformat;       // T_FMT, e.g. "%T" or "%r"
    QString zeitformat12;     // T_FMT_AMPM, e.g. "%I:%M:%S %p"
    QString vormittag;        // AM_STR
    QString nachmittag;       // PM_STR
    QStringList tageKurz, tageLang, monateKurz, monateLang; // ABDAY, DAY, ABMON, MON
};

// Turns a locale's strftime formats into the regional settings; values the
// locale leaves empty or that cannot be read keep their defaults.
RegionaleEinstellungen ausLocaleZeitwerten(const LocaleZeitwerte &werte);

// Reads the settings of the process's current LC_TIME locale.
RegionaleEinstellungen leseRegionaleEinstellungen();

// Reads the settings of the named locale (e.g. "de_DE.UTF-8"); returns false
// and leaves *ergebnis alone when the system does not have that locale.
bool leseRegionaleEinstellungen(const char *localeName, RegionaleEinstellungen *ergebnis);

QString datumText(const QDate &d, const RegionaleEinstellungen &r);
QString zeitText(const QTime &t, const RegionaleEinstellungen &r);

// The date and the time of this moment in the current regional settings.
QString aktuellerDatumText();
QString aktuellerZeitText();

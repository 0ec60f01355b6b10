// Benchmark of the line measures: wrapping a 20 MB German text and a 10 MB
// single line, widths, and the display-line tree for 1.7 million lines.
//
//   bench_zeilenmass [--laeufe N] [--mb M]
//
// Prints median, minimum and maximum over the runs in milliseconds.

#include "../gemeinsam/Messhilfen.h"
#include "ZeilenMass.h"

#include <QGuiApplication>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <time.h>
#include <vector>

namespace {

// Start of every line of text, plus text.size() + 1 at the end.
std::vector<qsizetype> zeilenAnfaenge(const QString &text)
{
    // The first line starts at 0 even when the text is empty. For "ab\nc" the result is 0, 3, 5:
    // two starts and the end mark.
    std::vector<qsizetype> anfaenge{0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n')
            anfaenge.push_back(i + 1);
    }
    // The end mark acts as if a line break followed the text, so the last line's length is
    // computed like any other: 5 - 1 - 3 = 1 for the "c" above.
    anfaenge.push_back(text.size() + 1);
    return anfaenge;
}

// Needs laeufe of at least 1, because the median, front and back are read without a check. Nothing
// is reset between runs: what fall changes outside itself is still there in the next one.
void miss(const char *name, int laeufe, const std::function<void()> &fall)
{
    std::vector<double> zeiten;
    for (int k = 0; k < laeufe; ++k) {
        const double t0 = jetztMs();
        fall();
        zeiten.push_back(jetztMs() - t0);
    }
    // With 5 runs the median is the third value; with an even number, such as 4, it is the upper
    // of the two middle ones.
    std::sort(zeiten.begin(), zeiten.end());
    std::printf("%-52s median %9.3f  min %9.3f  max %9.3f ms\n", name, zeiten[zeiten.size() / 2],
                zeiten.front(), zeiten.back());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the first font is used.
    QGuiApplication app(argc, argv);
    int laeufe = 5;
    qsizetype mb = 20;
    const QStringList args = app.arguments();
    // An option in last place has no value and is ignored. A value that is no number reads as 0
    // and is raised to 1.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--laeufe"))
            laeufe = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--mb"))
            mb = std::max(1, args.at(i + 1).toInt());
    }

    // UTF-8 of this text takes about 1.07 bytes a character.
    const QString text = deutscherText(qsizetype(mb * 1000 * 1000 / 1.07));
    const std::vector<qsizetype> anfaenge = zeilenAnfaenge(text);
    const int zeilen = int(anfaenge.size()) - 1;
    std::printf("%lld MB German text: %lld characters, %d lines\n", static_cast<long long>(mb),
                static_cast<long long>(text.size()), zeilen);

    QFont schrift(QStringLiteral("DejaVu Sans"));
    schrift.setPointSize(11);
    ZeichenBreiten mass(schrift);
    const QStringView ganz(text);
    // A view into text without the line break; k runs from 0 to zeilen - 1, as k + 1 must still
    // have an entry.
    const auto zeile = [&](int k) {
        return ganz.mid(anfaenge[size_t(k)], anfaenge[size_t(k) + 1] - 1 - anfaenge[size_t(k)]);
    };

    // Collects results and is printed at the end, so that the measured calls cannot be optimised
    // away.
    long long summe = 0;
    miss("breiteVon over every line", laeufe, [&] {
        double breite = 0;
        for (int k = 0; k < zeilen; ++k)
            breite += mass.breiteVon(zeile(k));
        summe += (long long)breite;
    });
    for (qreal breite : {700.0, 300.0, 80.0}) {
        const QByteArray name = "umbruchZeilen over every line, width " + QByteArray::number(breite);
        int anzeige = 0;
        miss(name.constData(), laeufe, [&] {
            // Starts again in each run, so the number printed below is that of one run, not the
            // sum of them.
            anzeige = 0;
            for (int k = 0; k < zeilen; ++k)
                anzeige += umbruchZeilen(zeile(k), mass, breite);
        });
        std::printf("    %d display lines\n", anzeige);
    }
    // Shared by all runs: clear() keeps the memory, so later lines seldom allocate.
    std::vector<int> stellen;
    miss("umbruchStellen over every line, width 300", laeufe, [&] {
        for (int k = 0; k < zeilen; ++k) {
            stellen.clear();
            umbruchStellen(zeile(k), mass, 300.0, stellen);
        }
    });

    // One line of 10 MB: words of 13 characters.
    QString eine;
    eine.reserve(10 * 1000 * 1000);
    while (eine.size() < 10 * 1000 * 1000)
        eine += QStringLiteral("Zeichenkette ");
    miss("umbruchZeilen, one line of 10 M characters, width 700", laeufe,
         [&] { summe += umbruchZeilen(eine, mass, 700.0); });
    miss("umbruchStellen, one line of 10 M characters, width 700", laeufe, [&] {
        stellen.clear();
        umbruchStellen(eine, mass, 700.0, stellen);
    });
    const QString ohneLeer(10 * 1000 * 1000, QLatin1Char('x'));
    miss("umbruchZeilen, 10 M characters without a space", laeufe,
         [&] { summe += umbruchZeilen(ohneLeer, mass, 700.0); });

    // The display-line tree for 1.7 million lines.
    AnzeigeZeilen baum;
    miss("AnzeigeZeilen::setzeAnzahl(1.7 M)", laeufe, [&] { baum.setzeAnzahl(1'700'000); });
    miss("AnzeigeZeilen: 1 M x setze + davor + finde", laeufe, [&] {
        // The same seed gives every run the same sequence; unsigned arithmetic wraps around by
        // definition.
        unsigned zufall = 99;
        for (int k = 0; k < 1'000'000; ++k) {
            zufall = zufall * 1103515245u + 12345u;
            // The shift drops the low bits, which repeat in short cycles. The two lowest, used for
            // the value set below, simply go round: 1, 2, 3, 4.
            const int z = int((zufall >> 8) % 1'700'000u);
            baum.setze(z, 1 + int(zufall & 3));
            summe += baum.davor(z);
            summe += baum.finde(z).first;
        }
    });
    // Each run works on the tree the run before has left.
    miss("AnzeigeZeilen::fuegeEin(1 line) at 1.7 M lines", laeufe, [&] { baum.fuegeEin(800'000, 1); });

    std::printf("(check value %lld)\n", summe);
    return 0;
}

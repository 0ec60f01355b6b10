// Benchmark of the plain pages' text buffer.
//
//   bench_textpuffer [MB]        (default: 100)
//
// Generates a German text of about MB megabytes as UTF-8 (lines of about 60
// characters), hands it to the buffer, then types 10,000 characters at the
// end and in the middle, 1,000 line breaks in the middle, undoes the typing,
// and replaces 200,000 ranges of a 20 MB text in one step and undoes that.
// Reports times and the process's peak resident memory after each stage.

#include "TextPuffer.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

long spitzeMB()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024;
}

QString erzeugeText(qsizetype zeichen)
{
    const QString satz = QStringLiteral(
        "Über Größe und Maß der Straßenbäume im Süden wird geredet, 42 € kostet ein Äpfelkorb. ");
    QString t;
    t.reserve(zeichen + satz.size());
    qsizetype laenge = 7;
    while (t.size() < zeichen) {
        laenge = (laenge * 31 + 17) % (satz.size() - 30) + 30;
        t.append(QStringView(satz).left(laenge));
        t.append(u'\n');
    }
    return t;
}

struct Zeiten
{
    double summeMs = 0;
    double maxMs = 0;
    void nimm(qint64 ns)
    {
        const double ms = double(ns) / 1e6;
        summeMs += ms;
        maxMs = std::max(maxMs, ms);
    }
};

// Types n characters one after another from pos on, each followed by the
// look-ups a view makes after a key press.
Zeiten tippe(TextPuffer &p, int pos, int n, QChar zeichen)
{
    Zeiten z;
    QElapsedTimer uhr;
    const QString ein(zeichen);
    int summe = 0;
    for (int i = 0; i < n; ++i) {
        uhr.start();
        p.ersetze(pos + i, 0, ein);
        const int zeile = p.zeileVon(pos + i + 1);
        summe += p.zeilenAnfang(zeile) + p.zeile(zeile).size();
        z.nimm(uhr.nsecsElapsed());
    }
    if (summe == 42)
        std::puts("");
    return z;
}

} // namespace

int main(int argc, char **argv)
{
    const int mb = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    // German text: about 1.05 bytes of UTF-8 per character.
    QString text = erzeugeText(qsizetype(mb) * 1000 * 1000 * 100 / 105);
    std::printf("Text: %lld Zeichen (%d MB UTF-8), Spitze vorher %ld MB\n", (long long)text.size(), mb, spitzeMB());

    TextPuffer p;
    QElapsedTimer uhr;
    uhr.start();
    p.setzeText(std::move(text));
    std::printf("setzeText: %.1f ms, %d Zeilen, Spitze %ld MB\n", uhr.nsecsElapsed() / 1e6, p.zeilenAnzahl(), spitzeMB());

    Zeiten z = tippe(p, p.laenge(), 10000, u'x');
    std::printf("10000 Zeichen am Ende: Schnitt %.4f ms, max %.3f ms, Spitze %ld MB\n", z.summeMs / 10000, z.maxMs, spitzeMB());

    p.trenneSchritt();
    z = tippe(p, p.laenge() / 2, 10000, u'y');
    std::printf("10000 Zeichen in der Mitte: Schnitt %.4f ms, max %.3f ms (erstes mit Lückenumzug), Spitze %ld MB\n",
                z.summeMs / 10000, z.maxMs, spitzeMB());

    p.trenneSchritt();
    z = tippe(p, p.laenge() / 3, 1000, u'\n');
    std::printf("1000 Zeilenumbrüche bei einem Drittel: Schnitt %.4f ms, max %.3f ms\n", z.summeMs / 1000, z.maxMs);

    p.trenneSchritt();
    z = Zeiten{};
    for (int i = 0; i < 1000; ++i) {
        const int pos = (i % 2 ? p.laenge() / 4 : p.laenge() * 3 / 4) + i;
        uhr.start();
        p.ersetze(pos, 0, u"z");
        p.trenneSchritt();
        z.nimm(uhr.nsecsElapsed());
    }
    std::printf("1000 Zeichen abwechselnd bei 1/4 und 3/4: Schnitt %.4f ms, max %.3f ms\n", z.summeMs / 1000, z.maxMs);

    uhr.start();
    const QStringView ganz = p.ganzerText();
    std::printf("ganzerText: %.1f ms (%lld Zeichen)\n", uhr.nsecsElapsed() / 1e6, (long long)ganz.size());
    uhr.start();
    p.ganzerText();
    std::printf("ganzerText noch einmal: %.3f ms\n", uhr.nsecsElapsed() / 1e6);

    uhr.start();
    int schritte = 0;
    while (p.kannRueckgaengig()) {
        p.rueckgaengig();
        ++schritte;
    }
    std::printf("%d Schritte rückgängig: %.1f ms, Spitze %ld MB\n", schritte, uhr.nsecsElapsed() / 1e6, spitzeMB());

    // Replace all in 20 MB: 200,000 ranges.
    QString zwanzig = erzeugeText(20 * 1000 * 1000 * 100 / 105);
    std::vector<int> starts;
    for (qsizetype i = zwanzig.indexOf(u"Größe"); i >= 0 && starts.size() < 200000;
         i = zwanzig.indexOf(u"Größe", i + 5))
        starts.push_back(int(i));
    p.setzeText(std::move(zwanzig));
    uhr.start();
    p.ersetzeBereiche(starts, 5, u"Weite");
    std::printf("ersetzeBereiche, %zu Bereiche in 20 MB: %.1f ms\n", starts.size(), uhr.nsecsElapsed() / 1e6);
    uhr.start();
    p.rueckgaengig();
    std::printf("  rückgängig: %.1f ms\n", uhr.nsecsElapsed() / 1e6);
    uhr.start();
    p.wiederholen();
    std::printf("  wiederholen: %.1f ms, Spitze %ld MB\n", uhr.nsecsElapsed() / 1e6, spitzeMB());
    return 0;
}

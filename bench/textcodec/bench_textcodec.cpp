// Benchmark of the plain-text codec and of reading and saving whole files.
//
//   bench_textcodec [MB ...]        (default: 20 100)
//
// For each size and kind of document it generates the bytes, then measures
// dekodiere() and kodiere() and checks that the bytes come back unchanged.
// "kalt" is the first run, on memory fresh from the system (on a virtual
// machine the first touch of a page can dominate); "warm" is the best of two
// further runs on memory the process already holds. Every case runs in a child process of its own, so the peak
// memory reported (beyond the generated input) belongs to that case alone.
// Finally it reads and saves a file of the largest size in the temporary
// folder (TMPDIR), including the flush to disk, and measures a whole save of
// a page's text (encoding streamed into the file, atomic replace) beside the
// floor: write() and fsync() of the same bytes into an existing file.

#include "Dateien.h"
#include "TextCodec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <climits>
#include <functional>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Erzeuger = std::function<QByteArray(qsizetype)>;

struct Fall
{
    const char *name;
    Erzeuger erzeuge;
};

const QString deutscheZeile = QStringLiteral(
    "Über Größe und Maß der Straßenbäume im Süden wird geredet, 42 € kostet ein Äpfelkorb. ");

// Lines of varying length cut from a sentence, until the size is reached.
// Cuts fall on character boundaries: einheit is the code unit size (1 for
// UTF-8 and 8-bit text, 2 for UTF-16), and UTF-8 is never cut inside a
// character.
QByteArray zeilen(qsizetype groesse, const QByteArray &satz, const QByteArray &ende, int einheit = 1)
{
    const auto grenze = [&](qsizetype laenge) {
        laenge -= laenge % einheit;
        while (laenge > 0 && laenge < satz.size() && (uchar(satz[laenge]) & 0xC0) == 0x80)
            --laenge;
        return laenge;
    };
    QByteArray bytes;
    bytes.reserve(groesse + satz.size() + ende.size());
    qsizetype laenge = 7;
    while (bytes.size() < groesse) {
        laenge = (laenge * 31 + 17) % satz.size();
        const qsizetype stueck = std::min(grenze(laenge + einheit), groesse - bytes.size());
        bytes.append(satz.constData(), grenze(stueck));
        if (grenze(stueck) < stueck)
            bytes.append(QByteArray(stueck - grenze(stueck), 'x'));
        if (bytes.size() + ende.size() <= groesse)
            bytes.append(ende);
        else
            bytes.append(QByteArray(groesse - bytes.size(), einheit == 2 ? '\0' : 'x'));
    }
    return bytes;
}

QByteArray alsUtf16Le(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

const Fall faelle[] = {
    {"UTF-8, LF", [](qsizetype g) { return zeilen(g, deutscheZeile.toUtf8(), "\n"); }},
    {"ASCII, CR LF", [](qsizetype g) { return zeilen(g, "The quick brown fox jumps over the lazy dog. ", "\r\n"); }},
    {"Windows-1252, CR LF, erst am Ende kein UTF-8", [](qsizetype g) {
         QByteArray b = zeilen(g - 1, "Die Sonne scheint auf die Strasse und die Baeume. ", "\r\n");
         return b.append('\xE4');
     }},
    {"Windows-1252, CR LF, Umlaute", [](qsizetype g) { return zeilen(g, deutscheZeile.toLatin1(), "\r\n"); }},
    {"UTF-16 LE mit BOM, CR LF", [](qsizetype g) {
         QByteArray b("\xFF\xFE");
         return b.append(zeilen(g - 2, alsUtf16Le(deutscheZeile), alsUtf16Le(QStringLiteral("\r\n")), 2));
     }},
    {"UTF-8, eine einzige Zeile", [](qsizetype g) { return zeilen(g, deutscheZeile.toUtf8(), ""); }},
};

// Resident memory now and at its peak since the last reset, in KB.
long statusKb(const char *feld)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &zeile : status.readAll().split('\n')) {
        if (zeile.startsWith(feld))
            return zeile.mid(qstrlen(feld)).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Starts a new peak: writing 5 to clear_refs resets the process's peak RSS.
void spitzeZuruecksetzen()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

struct Zeiten
{
    double kaltMs;   // the first run, on memory fresh from the system
    double warmMs;   // best of two more runs, on memory the process already had
};

struct Messung
{
    double kaltMs;     // the first run, on memory fresh from the system
    double warmMs;     // best of later runs, on memory the process already had
    long zusatzMb;     // peak memory of the first run beyond what was there before
};

template<typename F>
Messung miss(F &&f)
{
    Messung m{0, 1e300, 0};
    // Large blocks come fresh from the system for the first run ...
    mallopt(M_MMAP_MAX, 65536);
    for (int lauf = 0; lauf < 4; ++lauf) {
        if (lauf == 1) {
            // ... and stay in the process for the later ones, so these show
            // the codec's own cost without the first touch of fresh pages
            // (which on a virtual machine can dominate).
            mallopt(M_MMAP_MAX, 0);
        }
        const long vorher = statusKb("VmRSS:");
        spitzeZuruecksetzen();
        QElapsedTimer uhr;
        uhr.start();
        f();
        const double ms = uhr.nsecsElapsed() / 1e6;
        if (lauf == 0) {
            m.kaltMs = ms;
            m.zusatzMb = (statusKb("VmHWM:") - vorher) / 1024;
        } else if (lauf >= 2) {
            m.warmMs = std::min(m.warmMs, ms);
        }
    }
    return m;
}

// Runs in the child: prints one line of the table.
int messeFall(const Fall &fall, qsizetype groesse)
{
    const QByteArray bytes = fall.erzeuge(groesse);

    DekodierterText d;
    const Messung dekodieren = miss([&] {
        d = {};
        d = dekodiere(bytes);
    });
    QByteArray zurueck;
    const Messung kodieren = miss([&] {
        zurueck = {};
        zurueck = kodiere(d.text, d.zeilenenden, d.format);
    });

    std::printf("| %-44s | %4.0f | %-12s | %8lld | %8.0f | %8.0f | %8.0f | %8.0f | %7ld | %7ld | %-6s |\n", fall.name,
                groesse / 1048576.0, qPrintable(kodierungsName(d.format.kodierung)), (long long)d.zeilenenden.size(),
                dekodieren.kaltMs, dekodieren.warmMs, kodieren.kaltMs, kodieren.warmMs, dekodieren.zusatzMb,
                kodieren.zusatzMb, zurueck == bytes ? "ja" : "NEIN");
    std::fflush(stdout);
    return zurueck == bytes ? 0 : 1;
}

int imKind(const std::function<int()> &arbeit)
{
    std::fflush(stdout);
    const pid_t kind = fork();
    if (kind == 0)
        _exit(arbeit());
    int status = 0;
    waitpid(kind, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int messeDateien(qsizetype groesse)
{
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("gross.txt"));
    const QByteArray bytes = zeilen(groesse, deutscheZeile.toUtf8(), "\r\n");
    QElapsedTimer uhr;
    uhr.start();
    speichereDatei(pfad, bytes);
    const double neuMs = uhr.nsecsElapsed() / 1e6;
    uhr.restart();
    speichereDatei(pfad, bytes);
    const double ersetzenMs = uhr.nsecsElapsed() / 1e6;
    QByteArray gelesen;
    const double lesenMs = miss([&] {
        gelesen = {};
        gelesen = leseDatei(pfad);
    }).warmMs;
    std::printf("\nDateien (%s, %.0f MB): speichereDatei neu %.1f ms, ersetzen %.1f ms (mit fsync); "
                "leseDatei %.1f ms; gleich: %s\n",
                qPrintable(QDir::tempPath()), groesse / 1048576.0, neuMs, ersetzenMs, lesenMs,
                gelesen == bytes ? "ja" : "NEIN");
    std::fflush(stdout);
    return gelesen == bytes ? 0 : 1;
}

// The floor of a save: the bytes written over an existing file and flushed.
double schreibeRoh(const QByteArray &pfad, const QByteArray &bytes)
{
    QElapsedTimer uhr;
    uhr.start();
    const int fd = ::open(pfad.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    qsizetype geschrieben = 0;
    while (fd >= 0 && geschrieben < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + geschrieben, size_t(bytes.size() - geschrieben));
        if (n <= 0)
            break;
        geschrieben += n;
    }
    ::fsync(fd);
    ::close(fd);
    return uhr.nsecsElapsed() / 1e6;
}

double median(QList<double> werte)
{
    std::sort(werte.begin(), werte.end());
    return werte.isEmpty() ? 0 : werte[werte.size() / 2];
}

// A page's save as the program does it: the text as the editor holds it
// (lines joined by '\n', a final break as an empty last line, no list of
// line ends where all are the same), streamed through kodiere() into
// speichereDatei(); beside it the floor, the encoding alone (into no file)
// and the one-shot kodiere() followed by speichereDatei() of its result.
int messeSpeichern(const Fall &fall, qsizetype groesse)
{
    const QByteArray bytes = fall.erzeuge(groesse);
    DekodierterText d = dekodiere(bytes);
    if (d.zeilenenden.last() != Zeilenende::Keins)
        d.text.append(u'\n');
    const QList<Zeilenende> enden;

    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("seite.txt"));
    const QByteArray boden = QFile::encodeName(ordner.filePath(QStringLiteral("boden.txt")));
    speichereDatei(pfad, bytes);
    schreibeRoh(boden, bytes);

    constexpr int laeufe = 7;
    QList<double> roh, stueckweise, amStueck, nurKodieren;
    double stueckweiseKalt = 0;
    for (int lauf = 0; lauf < laeufe; ++lauf) {
        roh.append(schreibeRoh(boden, bytes));
        QElapsedTimer uhr;
        uhr.start();
        speichereDatei(pfad, [&](const Dateiziel &ziel) { kodiere(d.text, enden, d.format, ziel); });
        (lauf == 0 ? stueckweiseKalt : stueckweise.emplace_back()) = uhr.nsecsElapsed() / 1e6;
        uhr.restart();
        speichereDatei(pfad, kodiere(d.text, enden, d.format));
        amStueck.append(uhr.nsecsElapsed() / 1e6);
        uhr.restart();
        qsizetype laenge = 0;
        kodiere(d.text, enden, d.format, [&laenge](const char *, qsizetype n) { laenge += n; });
        nurKodieren.append(uhr.nsecsElapsed() / 1e6);
    }
    QFile f(pfad);
    const bool gleich = f.open(QIODevice::ReadOnly) && f.readAll() == bytes;
    std::printf("| %-44s | %4.0f | %8.1f | %8.1f | %8.1f | %8.1f | %8.1f | %5.2f x | %-6s |\n", fall.name,
                groesse / 1048576.0, median(roh), median(nurKodieren), stueckweiseKalt, median(stueckweise), median(amStueck),
                median(stueckweise) / median(roh), gleich ? "ja" : "NEIN");
    std::fflush(stdout);
    return gleich ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QList<qsizetype> groessen;
    for (int i = 1; i < argc; ++i)
        groessen.append(qsizetype(std::atof(argv[i]) * 1048576));
    if (groessen.isEmpty())
        groessen = {20 * 1048576LL, 100 * 1048576LL};

    // Fixed thresholds: large blocks are mapped fresh unless mapping is off,
    // and freed memory is never handed back.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);

    std::printf("| %-44s | %4s | %-12s | %8s | %8s | %8s | %8s | %8s | %7s | %7s | %-6s |\n", "Fall", "MB", "erkannt",
                "Zeilen", "dek kalt", "dek warm", "kod kalt", "kod warm", "+MB dek", "+MB kod", "gleich");
    std::printf("|%s|\n", QByteArray(144, '-').constData());
    int fehler = 0;
    for (const qsizetype groesse : groessen) {
        for (const Fall &fall : faelle)
            fehler += imKind([&] { return messeFall(fall, groesse); });
    }
    fehler += imKind([&] { return messeDateien(groessen.last()); });

    std::printf("\nSpeichern einer Seite (%s, Median von 7 Läufen; stückweise kalt = erster Lauf):\n",
                qPrintable(QDir::tempPath()));
    std::printf("| %-44s | %4s | %8s | %8s | %8s | %8s | %8s | %7s | %-6s |\n", "Fall", "MB", "w+fsync", "nur kod",
                "stk kalt", "stückw.", "am Stück", "/Boden", "gleich");
    std::printf("|%s|\n", QByteArray(123, '-').constData());
    for (const Fall &fall : faelle)
        fehler += imKind([&] { return messeSpeichern(fall, groessen.first()); });
    return fehler == 0 ? 0 : 1;
}

// The font command on a big RTF page: how long setEditorFont takes (the
// chosen face and size laid over every run) and the longest stall of the
// event loop while the page lays itself out afterwards; then what a key
// press costs on that page before and after the font change, where the
// chosen font is laid over each paragraph again as it changes.
//
//   bench_schriftwechsel [RTF-Datei]   (default: the corpus's 20 MB RTF,
//                                       packed or not; QT_QPA_PLATFORM=offscreen)
//
// Key presses: in three paragraphs (the first, the middle one, the one with
// the most runs) a letter and then Backspace, 150 times each, every press
// taken with the events it leaves (layout, repaint). Printed per phase:
// median, 95th percentile and longest press, as wall time and as the window
// thread's CPU time (which a busy machine disturbs less).
// Under callgrind, only the presses are counted (one command line):
//   valgrind --tool=callgrind --collect-atstart=no
//       --toggle-collect='*tippeOhneSchriftwechsel*' --toggle-collect='*tippeNachSchriftwechsel*'
//       bench_schriftwechsel DATEI

#include "../gemeinsam/Messhilfen.h"

#include "GezeigteSchrift.h"
#include "RichEdit.h"
#include "RtfSeite.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray lies(const QString &pfad)
{
    if (pfad.endsWith(QLatin1String(".gz"))) {
        QProcess gz;
        gz.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), pfad});
        gz.waitForFinished(120000);
        return gz.readAllStandardOutput();
    }
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the event loop for dauerMs and returns its longest turn in ms.
double laengsteStockung(int dauerMs)
{
    double laengste = 0;
    double letzte = jetztMs();
    QTimer takt;
    takt.setInterval(0);
    QObject::connect(&takt, &QTimer::timeout, [&] {
        const double jetzt = jetztMs();
        laengste = qMax(laengste, jetzt - letzte);
        letzte = jetzt;
    });
    takt.start();
    QEventLoop schleife;
    QTimer::singleShot(dauerMs, &schleife, &QEventLoop::quit);
    schleife.exec();
    return laengste;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Lays the whole page out at once, so that the presses measure the edit and
// not the layout of the rest; returns the time it took in ms.
double ganzSetzen(const RichEdit &seite)
{
    const double anfang = jetztMs();
    seite.withDocument([](const QTextDocument &d) { d.documentLayout()->blockBoundingRect(d.lastBlock()); });
    QApplication::processEvents();
    return jetztMs() - anfang;
}

// Where the presses go: a position inside the first paragraph, the middle
// one and the one with the most runs (each at least 10 characters long).
std::vector<int> tippStellen(const RichEdit &seite)
{
    std::vector<int> stellen;
    seite.withDocument([&](const QTextDocument &d) {
        std::vector<QTextBlock> lange;
        QTextBlock meisteLaeufe;
        int meiste = -1;
        for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
            if (b.length() < 11)
                continue;
            lange.push_back(b);
            int laeufe = 0;
            for (auto it = b.begin(); !it.atEnd(); ++it)
                ++laeufe;
            if (laeufe > meiste) {
                meiste = laeufe;
                meisteLaeufe = b;
            }
        }
        if (lange.empty())
            return;
        for (const QTextBlock &b : {lange.front(), lange[lange.size() / 2], meisteLaeufe})
            stellen.push_back(b.position() + 5);
        std::printf("Tippstellen: Absätze %d, %d und %d (dieser mit %d Läufen, %d Zeichen)\n",
                    lange.front().blockNumber(), lange[lange.size() / 2].blockNumber(),
                    meisteLaeufe.blockNumber(), meiste, meisteLaeufe.length());
    });
    return stellen;
}

void taste(QWidget *ziel, int key, const QString &text)
{
    QKeyEvent druck(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(ziel, &druck);
    QKeyEvent los(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(ziel, &los);
    QApplication::processEvents();
}

struct Messung {
    std::vector<double> wand, cpu;
    QStringList wo;
};

// At each position a letter, then Backspace, wiederholungen times; the page
// ends as it began.
void tippe(RichEdit &seite, const std::vector<int> &stellen, int wiederholungen, Messung &m)
{
    for (const int stelle : stellen) {
        seite.setSelStart(stelle);
        for (int i = 0; i < wiederholungen; ++i) {
            for (const auto &[key, text] : {std::pair{int(Qt::Key_X), QStringLiteral("x")},
                                            std::pair{int(Qt::Key_Backspace), QString()}}) {
                const double wand = jetztMs();
                const double cpu = threadCpuMs();
                taste(seite.focusTarget(), key, text);
                m.cpu.push_back(threadCpuMs() - cpu);
                m.wand.push_back(jetztMs() - wand);
                const QString was = text.isEmpty() ? QStringLiteral("Rückschritt") : text;
                m.wo.push_back(QStringLiteral("Stelle %1, %2. %3").arg(stelle).arg(i + 1).arg(was));
            }
        }
    }
}

// Two functions, so that callgrind can count each phase on its own.
// PAGOLIN_BENCH_TASTEN sets the repetitions (default 150), fewer for callgrind.
int wiederholungen()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("PAGOLIN_BENCH_TASTEN", &ok);
    return ok && n > 0 ? n : 150;
}

[[gnu::noinline]] void tippeOhneSchriftwechsel(RichEdit &seite, const std::vector<int> &stellen, Messung &m)
{
    tippe(seite, stellen, wiederholungen(), m);
}

[[gnu::noinline]] void tippeNachSchriftwechsel(RichEdit &seite, const std::vector<int> &stellen, Messung &m)
{
    tippe(seite, stellen, wiederholungen(), m);
}

double anteil(std::vector<double> werte, double p)
{
    std::sort(werte.begin(), werte.end());
    return werte.empty() ? 0 : werte[std::min(werte.size() - 1, size_t(p * double(werte.size())))];
}

void zeige(const char *phase, const Messung &m)
{
    std::printf("%s: %zu Tasten, Wand Median %.2f / 95 %% %.2f / längste %.1f ms, "
                "CPU Median %.2f / 95 %% %.2f / längste %.1f ms\n",
                phase, m.wand.size(), anteil(m.wand, 0.5), anteil(m.wand, 0.95), anteil(m.wand, 1.0),
                anteil(m.cpu, 0.5), anteil(m.cpu, 0.95), anteil(m.cpu, 1.0));
    // The three longest presses (CPU), with where they were.
    std::vector<size_t> folge(m.cpu.size());
    for (size_t i = 0; i < folge.size(); ++i)
        folge[i] = i;
    std::sort(folge.begin(), folge.end(), [&m](size_t a, size_t b) { return m.cpu[a] > m.cpu[b]; });
    for (size_t i = 0; i < std::min<size_t>(3, folge.size()); ++i)
        std::printf("  längste: %s, CPU %.1f ms, Wand %.1f ms\n", qPrintable(m.wo[int(folge[i])]), m.cpu[folge[i]],
                    m.wand[folge[i]]);
}

} // namespace

int main(int argc, char *argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const QString pfad = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral(PAGOLIN_CORPUS_DEFAULT "/rtf-bench/big-20mb.rtf.gz");
    const QByteArray bytes = lies(pfad);
    if (bytes.isEmpty()) {
        std::fprintf(stderr, "kann %s nicht lesen\n", qPrintable(pfad));
        return 1;
    }
    RichEdit seite;
    zeigeRtfSeite(seite, bytes, 800, 600);
    std::printf("Datei: %s, %.1f MB, %d Zeichen\n", qPrintable(pfad), bytes.size() / 1e6, seite.textLength());
    std::printf("Laden, dann Ereignisschleife 3 s: längste Stockung %.0f ms\n", laengsteStockung(3000));

    std::printf("Ganz gesetzt in %.0f ms\n", ganzSetzen(seite));
    const std::vector<int> stellen = tippStellen(seite);
    if (stellen.empty()) {
        std::fprintf(stderr, "kein Absatz zum Tippen\n");
        return 1;
    }
    Messung ohne;
    tippeOhneSchriftwechsel(seite, stellen, ohne);
    zeige("Tippen ohne Schriftwechsel", ohne);

    const QFont gewaehlt(QStringLiteral("DejaVu Serif"), 14);
    for (const QFont &schrift : {QFont(QStringLiteral("DejaVu Sans Mono"), 14), gewaehlt}) {
        const double anfang = jetztMs();
        seite.setEditorFont(schrift);
        const double dauer = jetztMs() - anfang;
        std::printf("Schriftwechsel auf %s: setEditorFont %.0f ms, danach längste Stockung in 3 s %.0f ms\n",
                    qPrintable(schrift.family()), dauer, laengsteStockung(3000));
    }
    std::printf("Ganz gesetzt in %.0f ms\n", ganzSetzen(seite));
    Messung nach;
    tippeNachSchriftwechsel(seite, stellen, nach);
    zeige("Tippen nach Schriftwechsel", nach);

    // The presses measured the page as it shows the chosen font: every
    // position, also after the typing, is drawn in it.
    const QRawFont soll = QRawFont::fromFont(gewaehlt);
    bool richtig = true;
    seite.withDocument([&](const QTextDocument &d) {
        for (const int stelle : stellen) {
            const Anzeige a = anzeigeAn(d, stelle, 1);
            if (a.familie != soll.familyName() || qAbs(a.pixel - soll.pixelSize()) > 0.5) {
                std::printf("Stelle %d zeigt %s %.1f px statt %s %.1f px\n", stelle, qPrintable(a.familie), a.pixel,
                            qPrintable(soll.familyName()), soll.pixelSize());
                richtig = false;
            }
        }
    });
    std::printf("Gewählte Schrift an den Tippstellen: %s\n", richtig ? "ja" : "NEIN");
    return richtig ? 0 : 1;
}

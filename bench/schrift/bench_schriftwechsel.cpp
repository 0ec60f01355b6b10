// The font command on a big RTF page: how long setEditorFont takes (the
// chosen face and size laid over every run) and the longest stall of the
// event loop while the page lays itself out afterwards.
//
//   bench_schriftwechsel [RTF-Datei]   (default: the corpus's 20 MB RTF,
//                                       packed or not; QT_QPA_PLATFORM=offscreen)

#include "../gemeinsam/Messhilfen.h"

#include "RichEdit.h"
#include "RtfReader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>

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
    auto *doc = new QTextDocument;
    readRtf(bytes, *doc);
    RichEdit seite;
    seite.resize(800, 600);
    seite.show();
    seite.takeDocument(doc);
    std::printf("Datei: %s, %.1f MB, %d Zeichen\n", qPrintable(pfad), bytes.size() / 1e6, seite.textLength());
    std::printf("Laden, dann Ereignisschleife 3 s: längste Stockung %.0f ms\n", laengsteStockung(3000));

    for (const char *name : {"DejaVu Sans Mono", "DejaVu Serif"}) {
        const double anfang = jetztMs();
        seite.setEditorFont(QFont(QString::fromLatin1(name), 14));
        const double dauer = jetztMs() - anfang;
        std::printf("Schriftwechsel auf %s: setEditorFont %.0f ms, danach längste Stockung in 3 s %.0f ms\n", name,
                    dauer, laengsteStockung(3000));
    }
    return 0;
}

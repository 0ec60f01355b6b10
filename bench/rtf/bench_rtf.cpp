// Measures the RTF engine on one file: the time to read it into a
// QTextDocument, the time to write the document back as RTF, and the
// process's peak memory. Usage: bench_rtf FILE.rtf [REPEATS]
// Prints one line: file, size, read ms, write ms, peak RSS in MB.

#include "RtfReader.h"
#include "RtfWriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>

#include <sys/resource.h>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: bench_rtf DATEI.rtf [WIEDERHOLUNGEN]\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Datei %s kann nicht gelesen werden\n", argv[1]);
        return 1;
    }
    const QByteArray bytes = file.readAll();
    const int repeats = argc > 2 ? qMax(1, atoi(argv[2])) : 1;

    qint64 bestRead = -1, bestWrite = -1;
    qsizetype written = 0;
    for (int i = 0; i < repeats; ++i) {
        QTextDocument doc;
        QElapsedTimer t;
        t.start();
        qint64 calls = 0;
        readRtf(bytes, doc, [&calls](qint64, qint64) { ++calls; });
        const qint64 read = t.elapsed();
        t.restart();
        written = writeRtf(doc).size();
        const qint64 write = t.elapsed();
        bestRead = bestRead < 0 ? read : qMin(bestRead, read);
        bestWrite = bestWrite < 0 ? write : qMin(bestWrite, write);
        if (i == 0)
            std::fprintf(stderr, "%lld Fortschrittsmeldungen, %lld Zeichen im Dokument\n", calls,
                         static_cast<long long>(doc.characterCount()));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s\t%.1f MB\tlesen %lld ms\tschreiben %lld ms (%.1f MB)\tSpitze %.0f MB\n", argv[1],
                bytes.size() / 1048576.0, static_cast<long long>(bestRead), static_cast<long long>(bestWrite),
                written / 1048576.0, usage.ru_maxrss / 1024.0);
    return 0;
}

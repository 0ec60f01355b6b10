// Hostile and extreme RTF shapes, made in memory and read by the RTF engine:
// the time to read and the process's peak memory, one shape per process.
// Usage: bench_rtf_gestalten            lists the shapes
//        bench_rtf_gestalten NAME       reads one shape
// Prints one line: name, size, read ms, tables/cells/characters read, peak
// RSS in MB. run-gestalten.sh runs every shape with a time limit.

#include "RtfReader.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <map>

namespace {

constexpr qsizetype zehnMb = 10 * 1024 * 1024;

struct Zufall {
    unsigned wert = 12345;
    unsigned operator()(unsigned bis)
    {
        wert = wert * 1103515245u + 12345u;
        return (wert >> 8) % bis;
    }
};

QByteArray num(long long n) { return QByteArray::number(n); }

// A file of kopf, then what stueck makes for its 0th, 1st, ... turn until the
// file holds 10 MB, then ende.
QByteArray bisZehnMb(const QByteArray &kopf, const std::function<QByteArray(int)> &stueck, const QByteArray &ende)
{
    QByteArray r = kopf;
    for (int i = 0; r.size() < zehnMb; ++i)
        r += stueck(i);
    return r + ende;
}

// The same piece again and again until 10 MB, between the usual head and
// a last paragraph.
QByteArray bisZehnMb(const QByteArray &stueck, const QByteArray &ende = "\\pard Ende}")
{
    return bisZehnMb("{\\rtf1\\ansi ", [&stueck](int) { return stueck; }, ende);
}

// A row of as many cells as boundaries, each cell "x".
QByteArray zeileMitGrenzen(int zellen)
{
    QByteArray zeile = "\\trowd";
    for (int i = 1; i <= zellen; ++i)
        zeile += "\\cellx" + num(i * 10);
    zeile += "\\pard\\intbl ";
    for (int i = 0; i < zellen; ++i)
        zeile += "x\\cell ";
    return zeile + "\\row";
}

// A row whose cells have the given boundary words each, and each the text
// inhalt.
QByteArray zeile(const QList<QByteArray> &grenzen, const QByteArray &inhalt)
{
    QByteArray r = "\\trowd";
    for (const QByteArray &grenze : grenzen)
        r += grenze;
    r += "\\pard\\intbl ";
    for (qsizetype c = 0; c < grenzen.size(); ++c)
        r += inhalt + "\\cell ";
    return r + "\\row\n";
}

// A row of 30,000 cells, each with its boundary.
QByteArray breiteZeile()
{
    return "{\\rtf1\\ansi" + zeileMitGrenzen(30000) + "\\pard Ende}";
}

// 200,000 \cell in one row that defines one cell.
QByteArray vieleCell()
{
    QByteArray r = "{\\rtf1\\ansi\\trowd\\cellx1000\\pard\\intbl ";
    for (int i = 0; i < 200000; ++i)
        r += "\\cell ";
    return r + "\\row\\pard Ende}";
}

// 100,000 fonts and 14,000 changes between them.
QByteArray vieleSchriften()
{
    QByteArray r = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (int i = 0; i < 100000; ++i)
        r += "{\\f" + num(i) + "\\fnil\\fcharset0 Schrift" + num(i) + ";}";
    r += "}\\pard ";
    Zufall z;
    for (int i = 0; i < 14000; ++i)
        r += "{\\f" + num(z(100000)) + " Wort }";
    return r + "}";
}

// Rows of two cells until 10 MB.
QByteArray vieleZeilen()
{
    return bisZehnMb("\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row\n");
}

// Rows of 4,096 cells until 10 MB.
QByteArray breiteZeilen()
{
    return bisZehnMb(zeileMitGrenzen(4096) + "\n");
}

// Rows of 200 cells without \cellx until 10 MB.
QByteArray zeilenOhneCellx()
{
    return bisZehnMb(zeile(QList<QByteArray>(200), "x"));
}

// One-cell tables between paragraphs until 10 MB.
QByteArray vieleTabellen()
{
    return bisZehnMb("\\trowd\\cellx1000\\pard\\intbl a\\cell\\row\\pard x\\par\n", "}");
}

// Empty paragraphs until 10 MB.
QByteArray vieleAbsaetze()
{
    return bisZehnMb("\\par\\par\\par\\par\\par\\par\\par\\par\\par\\par\n", "}");
}

// Runs of distinct fonts, sizes and colours until 10 MB.
QByteArray vieleFormate()
{
    QByteArray kopf = "{\\rtf1\\ansi{\\fonttbl";
    for (int i = 0; i < 1000; ++i)
        kopf += "{\\f" + num(i) + " F" + num(i) + ";}";
    kopf += "}{\\colortbl;";
    for (int i = 0; i < 1000; ++i)
        kopf += "\\red" + num(i % 256) + "\\green" + num(i / 4 % 256) + "\\blue" + num(i * 7 % 256) + ";";
    kopf += "}\\pard ";
    Zufall z;
    return bisZehnMb(
        kopf,
        [&z](int) { return "{\\f" + num(z(1000)) + "\\fs" + num(2 + z(3000)) + "\\cf" + num(z(1000)) + " x}"; }, "}");
}
// 100,000 colours and 100,000 changes between them.
QByteArray vieleFarben()
{
    QByteArray r = "{\\rtf1\\ansi{\\colortbl;";
    for (int i = 0; i < 100000; ++i)
        r += "\\red" + num(i % 256) + "\\green" + num(i / 256 % 256) + "\\blue" + num(i % 7) + ";";
    r += "}\\pard ";
    Zufall z;
    for (int i = 0; i < 100000; ++i)
        r += "{\\cf" + num(z(100000)) + " x}";
    return r + "}";
}

// 100,000 styles, each based on the one before, applied 100,000 times.
QByteArray vieleStile()
{
    QByteArray r = "{\\rtf1\\ansi{\\stylesheet";
    for (int i = 0; i < 100000; ++i)
        r += "{\\s" + num(i) + "\\sbasedon" + num(i - 1) + "\\b\\fs" + num(20 + i % 10) + " S" + num(i) + ";}";
    r += "}";
    Zufall z;
    for (int i = 0; i < 100000; ++i)
        r += "\\pard\\s" + num(z(100000)) + " x\\par\n";
    return r + "}";
}

// Groups nested 5 million deep.
QByteArray tiefeGruppen()
{
    QByteArray r = "{\\rtf1 ";
    r += QByteArray(5 * 1024 * 1024, '{');
    r += "x";
    r += QByteArray(5 * 1024 * 1024, '}');
    return r + "}";
}

// Fields inside fields, 100,000 deep, with text in the deepest.
QByteArray tiefeFelder()
{
    QByteArray r = "{\\rtf1 ";
    for (int i = 0; i < 100000; ++i)
        r += "{\\field{\\*\\fldinst X}{\\fldrslt ";
    r += "innen";
    for (int i = 0; i < 100000; ++i)
        r += "}}";
    return r + "}";
}

// Tables nested in cells (\itap), 100 deep, repeated until 10 MB.
QByteArray verschachtelteTabellen()
{
    QByteArray stueck;
    for (int d = 1; d <= 100; ++d)
        stueck += "\\pard\\intbl\\itap" + num(d) + " a" + num(d) + "\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}";
    return bisZehnMb(stueck + "\\trowd\\cellx1000\\pard\\intbl b\\cell\\row\n");
}

// Rows of 10 cells, each row with boundaries of its own: every row adds
// columns to its table (and merges the cells of the rows before across
// them), until 10 MB.
QByteArray eigeneGrenzen()
{
    Zufall zufall;
    return bisZehnMb("{\\rtf1\\ansi ",
                     [&zufall](int) {
                         QList<QByteArray> grenzen;
                         int x = 0;
                         for (int c = 0; c < 10; ++c)
                             grenzen << "\\cellx" + num(x += 1 + int(zufall(2000)));
                         return zeile(grenzen, "z");
                     },
                     "\\pard Ende}");
}

// Rows of 20 cells merged across in pairs and down in pairs of rows, until
// 10 MB.
QByteArray verbundeneZellen()
{
    return bisZehnMb("{\\rtf1\\ansi ",
                     [](int reihe) {
                         QList<QByteArray> grenzen;
                         for (int c = 0; c < 20; ++c)
                             grenzen << QByteArray(c % 2 ? "\\clmrg" : "\\clmgf") + (reihe % 2 ? "\\clvmrg" : "\\clvmgf")
                                     + "\\cellx" + num((c + 1) * 300);
                         return zeile(grenzen, "v");
                     },
                     "\\pard Ende}");
}

// 100,000 footnotes, each kept as a group of its own.
QByteArray vieleFussnoten()
{
    QByteArray r = "{\\rtf1\\ansi ";
    for (int i = 0; i < 100000; ++i)
        r += "Wort{\\footnote\\pard Note " + num(i) + "} ";
    return r + "}";
}

const std::map<QByteArray, std::function<QByteArray()>> gestalten = {
    {"zeile-30000-zellen", breiteZeile},
    {"zeile-200000-cell", vieleCell},
    {"schriften-100000", vieleSchriften},
    {"zeilen-10mb", vieleZeilen},
    {"breite-zeilen-10mb", breiteZeilen},
    {"zeilen-ohne-cellx-10mb", zeilenOhneCellx},
    {"tabellen-10mb", vieleTabellen},
    {"absaetze-10mb", vieleAbsaetze},
    {"formate-10mb", vieleFormate},
    {"farben-100000", vieleFarben},
    {"stile-100000", vieleStile},
    {"gruppen-10mb", tiefeGruppen},
    {"felder-100000", tiefeFelder},
    {"verschachtelt-10mb", verschachtelteTabellen},
    {"fussnoten-100000", vieleFussnoten},
    {"eigene-grenzen-10mb", eigeneGrenzen},
    {"verbunden-10mb", verbundeneZellen},
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        for (const auto &[name, machen] : gestalten)
            std::printf("%s\n", name.constData());
        return 0;
    }
    const auto it = gestalten.find(QByteArray(argv[1]));
    if (it == gestalten.end()) {
        std::fprintf(stderr, "Unbekannte Gestalt: %s\n", argv[1]);
        return 2;
    }
    const QByteArray bytes = it->second();
    rusage vorher{};
    getrusage(RUSAGE_SELF, &vorher);
    const double erzeugenCpuMs = (vorher.ru_utime.tv_sec + vorher.ru_stime.tv_sec) * 1000.0
        + (vorher.ru_utime.tv_usec + vorher.ru_stime.tv_usec) / 1000.0;
    QTextDocument doc;
    QElapsedTimer t;
    t.start();
    const RtfReadResult r = readRtf(bytes, doc);
    const qint64 ms = t.elapsed();
    int tabellen = 0;
    long long zellen = 0;
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(f)) {
            ++tabellen;
            zellen += 1LL * table->rows() * table->columns();
        }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // CPU time beside the wall time: on a busy machine it says more.
    const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0 - erzeugenCpuMs;
    std::printf("%s\t%.1f MB\tlesen %lld ms (CPU %.0f ms)\t%d Tabellen, %lld Zellen, %d Zeichen\tVerluste 0x%x\t"
                "Spitze %.0f MB\n",
                argv[1], bytes.size() / 1048576.0, static_cast<long long>(ms), cpuMs, tabellen, zellen,
                doc.characterCount(), unsigned(r.losses.toInt()), usage.ru_maxrss / 1024.0);
    return 0;
}

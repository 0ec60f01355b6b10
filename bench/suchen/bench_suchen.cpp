// Measures find and replace on big pages in the program's own editor widget:
//  - Replace All of a frequent word in a generated plain page (default 20 MB,
//    about 200,000 matches), against putting the already replaced text into a
//    fresh plain page and against sed doing the same replacement on the file;
//  - Replace All in a generated RTF page (default 5 MB) read by the RTF reader;
//  - Find Next from the start to a match near the end of the plain page.
// Usage: bench_suchen [MB_PLAIN] [MB_RTF]
// Prints one line per measurement, and the process's peak memory.

#include "RichEdit.h"
#include "RtfReader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>

#include <sys/resource.h>

#include <cstdio>

namespace {

const char *const kWoerter[] = {"Lorem", "ipsum", "dolor", "sit", "amet", "Straße", "Übermut", "consetetur",
                                "sadipscing", "elitr", "sed", "diam", "nonumy", "eirmod", "tempor", "invidunt"};

// Text of about mb megabytes (UTF-8) in lines of about 70 characters, with the
// word "Pagolin" once every 100 bytes or so.
QString erzeugeText(int mb)
{
    QString s;
    const qsizetype ziel = qsizetype(mb) * 1000 * 1000;
    s.reserve(ziel + 100);
    quint32 z = 12345;
    qsizetype zeile = 0, seitTreffer = 0;
    while (s.size() < ziel) {
        z = z * 1103515245u + 12345u;
        QString wort = QString::fromUtf8(kWoerter[(z >> 16) % 16]);
        if (seitTreffer >= 94) {
            wort = QStringLiteral("Pagolin");
            seitTreffer = 0;
        }
        s += wort;
        zeile += wort.size() + 1;
        seitTreffer += wort.size() + 1;
        if (zeile > 70) {
            s += u'\n';
            zeile = 0;
        } else {
            s += u' ';
        }
    }
    return s;
}

QByteArray erzeugeRtf(int mb)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                     "{\\colortbl;\\red200\\green0\\blue0;}\n";
    const QString text = erzeugeText(mb);
    qsizetype start = 0;
    int absatz = 0;
    while (start < text.size()) {
        qsizetype ende = text.indexOf(u'\n', start);
        if (ende < 0)
            ende = text.size();
        const QString zeile = text.mid(start, ende - start);
        // Alternating runs of formatting inside each paragraph.
        const qsizetype mitte = zeile.size() / 2;
        const char *formate[] = {"\\b ", "\\i ", "\\cf1 ", "\\f1 "};
        rtf += "{\\pard ";
        rtf += formate[absatz % 4];
        for (QChar c : zeile.left(mitte)) {
            if (c.unicode() < 128)
                rtf += char(c.unicode());
            else
                rtf += "\\'" + QByteArray::number(c.unicode(), 16);
        }
        rtf += "\\plain ";
        for (QChar c : zeile.mid(mitte)) {
            if (c.unicode() < 128)
                rtf += char(c.unicode());
            else
                rtf += "\\'" + QByteArray::number(c.unicode(), 16);
        }
        rtf += "\\par}\n";
        start = ende + 1;
        ++absatz;
    }
    rtf += "}";
    return rtf;
}

long spitzeMb()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024;
}

void warteAufWidget()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int mbKlar = argc > 1 ? qMax(1, atoi(argv[1])) : 20;
    const int mbRtf = argc > 2 ? qMax(1, atoi(argv[2])) : 5;
    const SuchOptionen genau{false, true};
    QElapsedTimer t;

    // Plain page.
    const QString text = erzeugeText(mbKlar);
    QString ersetzt = text;
    ersetzt.replace(QStringLiteral("Pagolin"), QStringLiteral("Tarvek"));
    {
        RichEdit seite;
        seite.setPlainText(true);
        seite.resize(800, 600);
        seite.show();
        seite.setText(text);
        warteAufWidget();
        t.start();
        const ErsetzenErgebnis r = seite.replaceAll(QStringLiteral("Pagolin"),
                                               QStringLiteral("Tarvek"), genau);
        warteAufWidget();
        const qint64 msErsetzen = t.elapsed();
        if (seite.text() != ersetzt)
            std::fprintf(stderr, "FEHLER: Ergebnis weicht ab\n");
        std::printf("Alle ersetzen, Textseite %d MB: %d Treffer, %lld ms\n", mbKlar, r.anzahl,
                    static_cast<long long>(msErsetzen));

        t.start();
        seite.undo();
        warteAufWidget();
        std::printf("  Rückgängig in einem Schritt: %lld ms, %s\n", static_cast<long long>(t.elapsed()),
                    seite.text() == text ? "Text wie vorher" : "FEHLER: Text weicht ab");

        t.start();
        const ErsetzenErgebnis ci = seite.replaceAll(QStringLiteral("pagolin"),
                                                QStringLiteral("Tarvek"), SuchOptionen{true, false});
        warteAufWidget();
        std::printf("  ohne Groß/klein, ganzes Wort: %d Treffer, %lld ms\n", ci.anzahl,
                    static_cast<long long>(t.elapsed()));
    }
    {
        RichEdit frisch;
        frisch.setPlainText(true);
        frisch.resize(800, 600);
        frisch.show();
        warteAufWidget();
        t.start();
        frisch.setText(ersetzt);
        warteAufWidget();
        std::printf("  Vergleich: ersetzten Text neu in eine Textseite setzen: %lld ms\n",
                    static_cast<long long>(t.elapsed()));
    }
    {
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("text.txt"));
        QFile f(pfad);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        f.close();
        t.start();
        QProcess sed;
        sed.setStandardOutputFile(dir.filePath(QStringLiteral("aus.txt")));
        sed.start(QStringLiteral("sed"), {QStringLiteral("s/Pagolin/Tarvek/g"), pfad});
        sed.waitForFinished(-1);
        std::printf("  Vergleich: sed auf derselben Datei: %lld ms\n", static_cast<long long>(t.elapsed()));
    }

    // Find Next to a match near the end.
    {
        QString mitZiel = text;
        mitZiel.insert(mitZiel.size() - 200, QStringLiteral(" Zielwort "));
        RichEdit seite;
        seite.setPlainText(true);
        seite.show();
        seite.setText(mitZiel);
        warteAufWidget();
        // As the find command searches: through the page, which searches its own text in place.
        t.start();
        const int pos = seite.find(QStringLiteral("Zielwort"), 0,
                                  seite.textLength(), {});
        const qint64 ms = t.elapsed();
        t.start();
        const int posCi = seite.find(QStringLiteral("zielwort"), 0,
                                    seite.textLength(), {true, false});
        std::printf("Weitersuchen bis kurz vor das Ende, %d MB: %lld ms (ohne Groß/klein, ganzes Wort: %lld ms)%s\n",
                    mbKlar, static_cast<long long>(ms), static_cast<long long>(t.elapsed()),
                    pos > 0 && pos == posCi ? "" : " FEHLER: nicht gefunden");
    }

    // RTF page.
    {
        const QByteArray rtf = erzeugeRtf(mbRtf);
        auto *doc = new QTextDocument;
        t.start();
        readRtf(rtf, *doc);
        const qint64 msLesen = t.elapsed();
        RichEdit seite;
        seite.resize(800, 600);
        seite.show();
        seite.takeDocument(doc);
        warteAufWidget();
        t.start();
        const ErsetzenErgebnis r = seite.replaceAll(QStringLiteral("Pagolin"),
                                               QStringLiteral("Tarvek"), genau);
        warteAufWidget();
        std::printf("Alle ersetzen, RTF-Seite %.1f MB (gelesen in %lld ms): %d Treffer, %lld ms\n",
                    rtf.size() / 1e6, static_cast<long long>(msLesen), r.anzahl,
                    static_cast<long long>(t.elapsed()));
    }
    std::printf("Spitzenspeicher: %ld MB\n", spitzeMb());
    return 0;
}

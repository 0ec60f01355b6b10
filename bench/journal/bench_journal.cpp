// Benchmark of the journal of unsaved pages on a big plain page, and on a
// rich page:
//
//   QT_QPA_PLATFORM=offscreen bench_journal [MB [RTF-FILE]]   (default 100, none)
//
// Opens generated German text of the given size (UTF-8, LF) in the real main
// window and measures
//  - a key press at the end of the page without a journal and with one
//    (median and longest of 15 key presses, as the big-document benchmark
//    types), i.e. what watching the pages costs while typing;
//  - the snapshot the journal takes on the window's thread, and a key press
//    while it lives (the buffer then writes into text the snapshot reads);
//  - typing on while the modified page is journaled: a key every 20 ms from
//    a change until the journal of a later state is on disk (the journal
//    takes its snapshot at the latest a few seconds after the first change,
//    and the keys pressed while its thread writes change the text the
//    snapshot shares): the longest and the median key press, and the
//    window's longest freeze (the longest gap between ticks of a 5 ms timer);
//  - the same after a pause: one change, the journal written once the page
//    is quiet, then the next key press;
//  - how long the journal took to reach the disk (on its own thread);
//  - with an RTF file, on that rich page (its RTF written in slices between
//    the window's events): the journal after one change and while typing on,
//    the window's longest freeze meanwhile, and what writing its RTF at once
//    or copying its document would cost instead.

#include "../gemeinsam/Messhilfen.h"
#include "Anwendung.h"
#include "Dokument.h"
#include "Journal.h"
#include "RichEdit.h"
#include "RtfInScheiben.h"
#include "ScriptedDialoge.h"
#include "Seiten.h"
#include "THauptfenster.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

void bisRuhig()
{
    for (int runde = 0; runde < 1000; ++runde) {
        const double t0 = jetztMs();
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
        if (jetztMs() - t0 < 3.0)
            return;
    }
}

struct Waechter : QObject {
    double letzter = jetztMs();
    double laengste = 0;
    // The longest gap next to a moment when imLauf() held (a rich page's
    // RTF being written in slices).
    std::function<bool()> imLauf;
    bool warImLauf = false;
    double laengsteImLauf = 0;
    QTimer timer;
    explicit Waechter(std::function<bool()> lauf = {}) : imLauf(std::move(lauf))
    {
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, [this] { tick(); });
        timer.start();
    }
    void tick()
    {
        const double t = jetztMs();
        laengste = std::max(laengste, t - letzter);
        const bool jetztImLauf = imLauf && imLauf();
        if (jetztImLauf || warImLauf)
            laengsteImLauf = std::max(laengsteImLauf, t - letzter);
        warImLauf = jetztImLauf;
        letzter = t;
    }
    double ende()
    {
        tick();
        return laengste;
    }
};

double taste(RichEdit *e)
{
    const double t0 = jetztMs();
    QKeyEvent druck(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(e->focusTarget(), &druck);
    QKeyEvent los(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(e->focusTarget(), &los);
    return jetztMs() - t0;
}

void tippen(RichEdit *e, const char *name)
{
    e->setSelStart(e->textLength());
    bisRuhig();
    QList<double> zeiten;
    for (int i = 0; i < 15; ++i) {
        zeiten.append(taste(e));
        bisRuhig();
    }
    std::sort(zeiten.begin(), zeiten.end());
    std::printf("%-32s median %7.3f ms   max %7.3f ms\n", name, zeiten[zeiten.size() / 2], zeiten.last());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    richteAnwendungEin(app);
    const qsizetype mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100;

    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("gross.txt"));
    {
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly) || f.write(deutscherText(qsizetype(mb * 1'000'000 / 1.07)).toUtf8()) < 0)
            return 1;
    }

    auto d = std::make_unique<ScriptedDialoge>();
    THauptfenster fenster({datei}, std::move(d));
    fenster.resize(1000, 750);
    fenster.show();
    bisRuhig();
    RichEdit *e = fenster.Editor();
    std::printf("page: %.1f million characters\n", e->textLength() / 1e6);

    tippen(e, "key press, no journal:");
    const auto warte = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // Typing as in the rounds below, for as long, without a journal: what
    // the machine and the page cost without it.
    const auto tippeFortlaufend = [&](const std::function<bool()> &fertig, const char *name, int runde) {
        bisRuhig();
        Waechter w;
        const double t0 = jetztMs();
        QList<double> zeiten;
        while (!fertig() && jetztMs() - t0 < 60'000) {
            zeiten.append(taste(e));
            warte(20);
        }
        const double freeze = w.ende();
        std::sort(zeiten.begin(), zeiten.end());
        std::printf("%s %d: %7.1f ms; %lld keys, median %6.2f ms, longest %6.1f ms; longest freeze %6.1f ms\n", name,
                    runde, jetztMs() - t0, static_cast<long long>(zeiten.size()), zeiten[zeiten.size() / 2],
                    zeiten.last(), freeze);
    };
    for (int runde = 1; runde <= 2; ++runde) {
        const double ende = jetztMs() + 5000;
        tippeFortlaufend([&] { return jetztMs() > ende; }, "typing, no journal, round", runde);
    }

    const QString basis = ordner.filePath(QStringLiteral("zustand"));
    Journal journal(fenster.seiten(), basis, {});
    journal.sichereJetzt();   // the page is modified from the typing above
    tippen(e, "key press, journal watching:");

    {
        // What the window's thread does when the page is journaled (its
        // snapshot), and the key press right after it while the snapshot is
        // still alive (as it is while the journal's thread writes it).
        const Dokument &seite = fenster.seiten().dokument(0);
        QList<double> abzug;
        QList<double> danach;
        for (int i = 0; i < 7; ++i) {
            bisRuhig();
            double t0 = jetztMs();
            auto inhalt = std::make_unique<Dokument::Inhalt>(seite.schnappschuss());
            abzug.append(jetztMs() - t0);
            danach.append(taste(e));
            inhalt.reset();
        }
        std::sort(abzug.begin(), abzug.end());
        std::sort(danach.begin(), danach.end());
        std::printf("snapshot on the window's thread: median %7.3f ms, longest %7.3f ms; key press while it lives: "
                    "median %7.3f ms, longest %7.1f ms\n",
                    abzug[abzug.size() / 2], abzug.last(), danach[danach.size() / 2], danach.last());
    }

    const QString seite = journal.ordner() + QStringLiteral("/Editor0.seite");
    for (int runde = 1; runde <= 3; ++runde) {
        // A key every 20 ms until the journal of a later state is on disk,
        // and ten keys after that (its snapshot may still be alive then).
        QFile::remove(seite);
        int nachher = 0;
        tippeFortlaufend([&] { return QFile::exists(seite) && ++nachher > 10; },
                         "typing until journaled (+10 keys), round", runde);
    }
    for (int runde = 1; runde <= 3; ++runde) {
        bisRuhig();
        QFile::remove(seite);
        Waechter w;
        const double t0 = jetztMs();
        taste(e);   // the change; the journal follows when the page is quiet
        while (!QFile::exists(seite))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double geschrieben = jetztMs() - t0;
        const double nachher = taste(e);
        bisRuhig();
        std::printf("pause round %d: journal on disk after %7.1f ms (incl. %d ms quiet); freeze %6.1f ms; "
                    "next key press %6.1f ms\n",
                    runde, geschrieben, Journal::ruheMs, w.ende(), nachher);
    }
    if (argc > 2) {
        // A rich page: its RTF is written in slices between the window's
        // events. Measured as above: one change and the journal written once
        // the page is quiet; typing on while it is written (a key every
        // 150 ms, as a person types, until the journal is on disk); what
        // writing its RTF at once costs, and a copy of its document to
        // write from elsewhere, beside it.
        fenster.Offnen(QString::fromLocal8Bit(argv[2]));
        bisRuhig();
        const Dokument &rich = fenster.seiten().dokument(fenster.seiten().aktuellerIndex());
        RichEdit *r = &rich.editor();
        std::printf("rich page %s: %.1f million characters\n", argv[2], r->textLength() / 1e6);
        const QString reicheSeite = journal.ordner() + u'/' + r->objectName() + QStringLiteral(".seite");
        const auto imLauf = [&journal] {
            for (const RtfInScheiben *lauf : journal.findChildren<RtfInScheiben *>())
                if (lauf->laeuft())
                    return true;
            return false;
        };
        taste(r);
        journal.sichereJetzt();
        for (int runde = 1; runde <= 5; ++runde) {
            bisRuhig();
            QFile::remove(reicheSeite);
            const double t0 = jetztMs();
            const double druck = taste(r);
            // From after the key press (which on a big rich page takes its
            // own time) until the journal is on disk.
            Waechter w(imLauf);
            while (!QFile::exists(reicheSeite))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const double geschrieben = jetztMs() - t0;
            const double freeze = w.ende();
            const double nachher = taste(r);
            bisRuhig();
            std::printf("rich page, pause round %d: key press %6.1f ms, journal on disk after %7.1f ms (incl. %d ms "
                        "quiet); longest freeze after the key until then %6.1f ms, while the RTF was written %6.1f ms; "
                        "next key press %6.1f ms\n",
                        runde, druck, geschrieben, Journal::ruheMs, freeze, w.laengsteImLauf, nachher);
        }
        const auto tippeReich = [&](int abstand, int runde) {
            bisRuhig();
            QFile::remove(reicheSeite);
            Waechter w(imLauf);
            const double t0 = jetztMs();
            QList<double> zeiten;
            while (!QFile::exists(reicheSeite) && jetztMs() - t0 < 60'000) {
                zeiten.append(taste(r));
                warte(abstand);
            }
            const double freeze = w.ende();
            std::sort(zeiten.begin(), zeiten.end());
            std::printf("rich page, a key every %d ms until journaled, round %d: %7.1f ms; %lld keys, "
                        "median %6.2f ms, longest %6.1f ms; longest freeze %6.1f ms, while the RTF was written "
                        "%6.1f ms\n",
                        abstand, runde, jetztMs() - t0, static_cast<long long>(zeiten.size()),
                        zeiten[zeiten.size() / 2], zeiten.last(), freeze, w.laengsteImLauf);
        };
        for (int runde = 1; runde <= 2; ++runde)
            tippeReich(150, runde);
        for (int runde = 1; runde <= 2; ++runde) {
            // The same with no journal written meanwhile: the control.
            bisRuhig();
            Waechter w;
            const double t0 = jetztMs();
            while (jetztMs() - t0 < 3000) {
                taste(r);
                warte(150);
            }
            // Shorter than the journal's latest wait: nothing is journaled meanwhile.
            const double freeze = w.ende();
            journal.sichereJetzt();
            std::printf("rich page, a key every 150 ms for 3 s, no journal meanwhile (control), round %d: "
                        "longest freeze %6.1f ms\n", runde, freeze);
        }

        QList<double> rtf;
        QList<double> kopie;
        for (int i = 0; i < 5; ++i) {
            double t0 = jetztMs();
            const Dokument::Inhalt inhalt = rich.schnappschuss();
            rtf.append(jetztMs() - t0);
            rich.editor().withDocument([&kopie](const QTextDocument &doc) {
                const double t1 = jetztMs();
                delete doc.clone();
                kopie.append(jetztMs() - t1);
            });
        }
        std::sort(kopie.begin(), kopie.end());
        std::sort(rtf.begin(), rtf.end());
        std::printf("rich page: its RTF written at once median %7.1f ms "
                    "(a copy of the document instead: median %7.1f ms)\n",
                    rtf[rtf.size() / 2], kopie[kopie.size() / 2]);
    }
    return 0;
}

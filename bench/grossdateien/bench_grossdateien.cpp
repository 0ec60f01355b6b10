// Benchmark of big documents: start-up, opening, typing, word wrap, saving,
// closing and memory, each beside a floor measured in the same run.
//
//   bench_grossdateien [--laeufe N] [--nur TEIL] [--ohne100]
//
// Inputs are generated into a temporary folder (TMPDIR): German text of about
// 60 characters a line as UTF-8 with LF (20 MB and 100 MB), the 20 MB text as
// Windows-1252 with CR LF, one line of 10 MB, and the 20 MB RTF of the corpus
// (PAGOLIN_RTF_BENCH or ../shared/corpus/rtf-bench/big-20mb.rtf.gz beside the
// checkout). Every case runs in a child process of its own (this program,
// started again with --fall), so its peak resident memory is its own; the
// parent prints median, minimum and maximum over the runs.
//
// "Blockade" is the longest gap between the ticks of a 10 ms timer while the
// case ran: how long the window did not answer.

#include "../gemeinsam/Messhilfen.h"
#include "Anwendung.h"
#include "Dateien.h"
#include "RichEdit.h"
#include "ScriptedDialoge.h"
#include "StatusZeile.h"
#include "THauptfenster.h"
#include "TextCodec.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------- inputs

QByteArray utf8Datei(qsizetype bytes)
{
    // UTF-8 of this text takes about 1.07 bytes a character.
    QByteArray b = deutscherText(qsizetype(bytes / 1.07)).toUtf8();
    // Cuts after the last line end within the wanted size, so neither a line nor a multi-byte
    // character is split. The search starts at the last byte that may stay, and the + 1 keeps the
    // line end itself.
    b.truncate(b.lastIndexOf('\n', std::min(bytes, b.size()) - 1) + 1);
    return b;
}

// Builds the text in Latin-1, whose umlauts and ß have the same bytes in Windows-1252. The euro
// sign has no place in Latin-1 and would be lost in toLatin1(), so it is spelled out first.
// Cutting after a line feed keeps the last CR LF whole.
QByteArray cp1252Datei(qsizetype bytes)
{
    QString text = deutscherText(bytes);
    text.replace(u'\n', QStringLiteral("\r\n"));
    text.replace(QStringLiteral("€"), QStringLiteral("EUR"));
    QByteArray b = text.toLatin1();
    b.truncate(b.lastIndexOf('\n', std::min(bytes, b.size()) - 1) + 1);
    return b;
}

// Yields exactly the wanted number of bytes without a line end. The word has 13 bytes, so 10 MB
// (10,485,760 bytes) hold it 806,596 times, and 12 bytes are left to fill with x.
QByteArray eineZeile(qsizetype bytes)
{
    const QByteArray wort = "Zeichenkette ";
    QByteArray b;
    b.reserve(bytes);
    while (b.size() + wort.size() <= bytes)
        b.append(wort);
    b.append(QByteArray(bytes - b.size(), 'x'));
    return b;
}

// ---------------------------------------------------------------- child side

void ausgabe(const char *name, double ms)
{
    // starte() splits this line at its spaces and takes it only with three parts, so a name must
    // not contain a space. The flush sends the value into the pipe at once; it then survives if
    // the case is killed later.
    std::printf("WERT %s %.3f\n", name, ms);
    std::fflush(stdout);
}

// Runs the event loop until a zero timer fires without anything before it
// taking longer than 3 ms: painting and layout after a command are done.
void bisRuhig()
{
    // The limit of 1000 rounds ends the wait even when the window never comes to rest.
    for (int runde = 0; runde < 1000; ++runde) {
        const double t0 = jetztMs();
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
        if (jetztMs() - t0 < 3.0)
            return;
    }
}

// Records the longest gap between ticks of a 10 ms timer.
struct Waechter : QObject {
    double letzter = jetztMs();
    double laengste = 0;
    QTimer timer;
    // The timer lives on the thread it watches: while a command or a layout step holds the event
    // loop, no tick can run, and the next one measures the whole gap. An idle window therefore
    // still shows about 10 ms.
    Waechter()
    {
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, this, [this] { tick(); });
        timer.start();
    }
    void tick()
    {
        const double t = jetztMs();
        laengste = std::max(laengste, t - letzter);
        letzter = t;
    }
    // Starts a new measurement, so that a freeze in an earlier step is not charged to the next
    // one.
    void neu()
    {
        letzter = jetztMs();
        laengste = 0;
    }
    // Ticks once by hand, because a freeze that lasts up to this call has had no timer tick yet.
    // With the last tick at 100 ms and the call at 450 ms, the gap of 350 ms would otherwise be
    // missed.
    double ende()
    {
        tick();
        return laengste;
    }
};

struct Fenster {
    ScriptedDialoge *dialoge;
    std::unique_ptr<THauptfenster> f;
    explicit Fenster(const QStringList &argumente = {})
    {
        // The window takes over the dialogs, so the plain pointer is taken before the move;
        // through it a case queues answers and sees what was asked.
        auto d = std::make_unique<ScriptedDialoge>();
        dialoge = d.get();
        f = std::make_unique<THauptfenster>(argumente, std::move(d));
        f->resize(1000, 750);
        f->show();
        bisRuhig();
    }
};

// sendEvent() returns only after the widget has handled the key, so a clock around this call
// measures the handling itself. Painting that the widget merely requests comes later, in the event
// loop.
void taste(QWidget *w, int key, const QString &text)
{
    QKeyEvent druck(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &druck);
    QKeyEvent los(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &los);
}

// Takes a copy because it sorts. With an even count the upper of the two middle values is the
// result: 4, 1, 3, 2 gives 3. An empty list gives 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// Types tasten keys at the end of the current page; reports the median and
// the longest key press, and the median status refresh alone.
void tippeAmEnde(THauptfenster &f, const char *praefix, int tasten = 15)
{
    RichEdit *e = f.Editor();
    e->setSelStart(e->textLength());
    bisRuhig();
    QList<double> zeiten;
    for (int i = 0; i < tasten; ++i) {
        const double t0 = jetztMs();
        taste(e->focusTarget(), Qt::Key_X, QStringLiteral("x"));
        // The time is taken before bisRuhig(), which then works off painting and layout so that
        // they do not slow the next key.
        zeiten.append(jetztMs() - t0);
        bisRuhig();
    }
    QList<double> status;
    for (int i = 0; i < tasten; ++i) {
        const double t0 = jetztMs();
        f.Statusupdate();
        status.append(jetztMs() - t0);
    }
    // The prefix keeps the names apart when one case types twice: the parent stores values by name
    // within a run, and a second "taste" would replace the first.
    ausgabe(qPrintable(QStringLiteral("%1taste").arg(QLatin1String(praefix))), median(zeiten));
    ausgabe(qPrintable(QStringLiteral("%1taste-max").arg(QLatin1String(praefix))),
            *std::max_element(zeiten.begin(), zeiten.end()));
    ausgabe(qPrintable(QStringLiteral("%1status").arg(QLatin1String(praefix))), median(status));
}

// Runs one case in the child process and returns its exit code; starte() counts everything but 0
// as a failed run. The cases that only read or write files come before the QApplication, so their
// time and memory contain no window. startzeit is the parent's clock just before the fork.
int kind(const QString &fall, const QStringList &arg, double startzeit)
{
    if (fall == QLatin1String("lesen")) {
        const double t0 = jetztMs();
        const DekodierterText t = dekodiere(leseDatei(arg[0]));
        ausgabe("lesen+dekodieren", jetztMs() - t0);
        // An empty text turns into exit code 1, so a file that could not be decoded to anything
        // does not pass as a fast run.
        return t.text.isEmpty();
    }
    if (fall == QLatin1String("schreiben")) {
        const QByteArray bytes = leseDatei(arg[0]);
        const QByteArray ziel = QFile::encodeName(arg[0] + QStringLiteral(".kopie"));
        // Writes the same copy twice, first without and then with fsync(). O_TRUNC empties it
        // again for the second round.
        for (const bool sync : {false, true}) {
            const double t0 = jetztMs();
            const int fd = ::open(ziel.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            qsizetype geschrieben = 0;
            // write() may take only part of the bytes, so the loop goes on from where the last
            // call stopped. It gives up on an error or when nothing was taken.
            while (fd >= 0 && geschrieben < bytes.size()) {
                const ssize_t n = ::write(fd, bytes.constData() + geschrieben, bytes.size() - geschrieben);
                if (n <= 0)
                    break;
                geschrieben += n;
            }
            if (sync)
                ::fsync(fd);
            ::close(fd);
            ausgabe(sync ? "write+fsync" : "write", jetztMs() - t0);
        }
        ::unlink(ziel.constData());
        return 0;
    }

    // QApplication keeps references to argc and argv, so both must live as long as app does. Qt
    // gets only a program name, which keeps the arguments of the case away from its own option
    // parsing.
    int argc = 1;
    char name[] = "bench_grossdateien";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);

    // The floor for opening a file: the same reading and decoding as the editor's, then a bare
    // QPlainTextEdit. "bereit" runs from before the reading until the window is at rest, and later
    // cases are compared with that value.
    if (fall == QLatin1String("plainedit")) {
        QPlainTextEdit e;
        e.resize(1000, 700);
        e.show();
        bisRuhig();
        Waechter w;
        const double t0 = jetztMs();
        const DekodierterText t = dekodiere(leseDatei(arg[0]));
        const double t1 = jetztMs();
        e.setPlainText(t.text);
        const double t2 = jetztMs();
        bisRuhig();
        ausgabe("setPlainText", t2 - t1);
        ausgabe("bereit", jetztMs() - t0);
        ausgabe("blockade", w.ende());
        return 0;
    }
    if (fall == QLatin1String("start-boden")) {
        // A bare window with the same kinds of widgets as the program's.
        QMainWindow m;
        auto *menu = m.menuBar();
        for (const char *titel : {"Datei", "Bearbeiten", "Format", "Hilfe"}) {
            QMenu *mm = menu->addMenu(QString::fromLatin1(titel));
            for (int i = 0; i < 8; ++i)
                mm->addAction(QStringLiteral("Eintrag %1").arg(i));
        }
        auto *leiste = m.addToolBar(QStringLiteral("Symbolleiste"));
        for (int i = 0; i < 12; ++i)
            leiste->addAction(QStringLiteral("K%1").arg(i));
        auto *kartei = new QTabWidget;
        kartei->addTab(new QTextEdit, QStringLiteral("Unbenannt"));
        m.setCentralWidget(kartei);
        for (int i = 0; i < 4; ++i)
            m.statusBar()->addWidget(new QLabel(QStringLiteral("X:")));
        m.resize(1000, 750);
        m.show();
        bisRuhig();
        // CLOCK_MONOTONIC is the same for all processes of the system, so subtracting the parent's
        // time is valid here. The result includes fork, exec and the loading of the libraries.
        ausgabe("start", jetztMs() - startzeit);
        return 0;
    }
    // Called only after the floor cases have returned, so those measure Qt without the editor's
    // own setup.
    richteAnwendungEin(app);
    if (fall == QLatin1String("start")) {
        // The constructor waits until the window is at rest, so the value printed next covers
        // showing and painting too.
        Fenster f(arg);
        ausgabe("start", jetztMs() - startzeit);
        return 0;
    }
    if (fall == QLatin1String("oeffnen")) {
        Fenster f;
        Waechter w;
        // The clock starts once the empty window is at rest, which leaves the start of the program
        // out of the figure.
        const double t0 = jetztMs();
        f.f->Offnen(arg[0]);
        bisRuhig();
        ausgabe("oeffnen", jetztMs() - t0);
        ausgabe("blockade", w.ende());
        if (arg.size() > 1) {   // a single long line: scroll through and type
            w.neu();
            RichEdit *e = f.f->Editor();
            const double t1 = jetztMs();
            for (int i = 1; i <= 10; ++i) {
                // Moves the caret on by a tenth each round; at a length of 10,485,760 the third
                // stop is 3,145,728. The product is formed in 64 bits, since at i = 10 an int
                // would overflow from 214,748,365 characters on.
                e->setSelStart(int(qint64(e->textLength()) * i / 10));
                bisRuhig();
            }
            ausgabe("rollen", jetztMs() - t1);
            ausgabe("rollen-blockade", w.ende());
            tippeAmEnde(*f.f, "", 5);
        }
        return 0;
    }
    if (fall == QLatin1String("rtf")) {
        // Opening a big RTF file: ready when the first page shows; the rest
        // of the page is laid out afterwards while the window answers.
        // arg[1]: "setzen" waits for that layout; "balken" drags the
        // scroll bar to 90 % at once; "sprung" puts the caret at 90 % at once.
        Fenster f;
        Waechter w;
        const double t0 = jetztMs();
        f.f->Offnen(arg[0]);
        // The steps below need the QTextEdit of a formatted page for its viewport, scroll bar and
        // layout. Any other widget gives a null pointer here, and the run counts as failed.
        auto *feld = qobject_cast<QTextEdit *>(f.f->Editor()->focusTarget());
        if (!feld) {
            std::fprintf(stderr, "keine Rich-Seite\n");
            return 1;
        }
        // Ready: the page is shown with its first screen of text.
        QCoreApplication::processEvents();
        // repaint() paints at once instead of queuing an update, so "bereit" includes the first
        // screen of text.
        feld->viewport()->repaint();
        ausgabe("bereit", jetztMs() - t0);
        ausgabe("bereit-blockade", w.ende());
        w.neu();
        const double t1 = jetztMs();
        // value() gives an empty string when there is no second argument; then neither jump is
        // made.
        if (arg.value(1) == QLatin1String("balken")) {
            QScrollBar *balken = feld->verticalScrollBar();
            // Goes to nine tenths of the range the scroll bar has at this moment, while later
            // paragraphs may still be without a layout.
            balken->setValue(int(qint64(balken->maximum()) * 9 / 10));
            feld->viewport()->repaint();
            bisRuhig();
            ausgabe("balken-90", jetztMs() - t1);
            ausgabe("balken-blockade", w.ende());
        } else if (arg.value(1) == QLatin1String("sprung")) {
            RichEdit *e = f.f->Editor();
            e->setSelStart(int(qint64(e->textLength()) * 9 / 10));
            feld->viewport()->repaint();
            bisRuhig();
            ausgabe("sprung-90", jetztMs() - t1);
            ausgabe("sprung-blockade", w.ende());
        }
        // Laid out to the end: the last paragraph has its lines.
        w.neu();
        const double t2 = jetztMs();
        // A block has no lines until it is laid out, and the last one comes at the end. Each pass
        // sleeps until an event arrives; the 10 ms timer of the Waechter makes sure one does, so
        // the condition is checked again even when nothing else happens.
        while (feld->document()->lastBlock().layout()->lineCount() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Counted from the opening of the file, whereas "setzen-dauer" counts only the wait since
        // the first screen or the jump.
        ausgabe("gesetzt", jetztMs() - t0);
        ausgabe("setzen-blockade", w.ende());
        ausgabe("setzen-dauer", jetztMs() - t2);
        if (arg.value(1) == QLatin1String("setzen")) {
            // Caret jumps through the laid-out page, then typing.
            w.neu();
            RichEdit *e = f.f->Editor();
            const double t3 = jetztMs();
            for (int i = 1; i <= 10; ++i) {
                e->setSelStart(int(qint64(e->textLength()) * i / 10));
                bisRuhig();
            }
            ausgabe("rollen", jetztMs() - t3);
            ausgabe("rollen-blockade", w.ende());
            tippeAmEnde(*f.f, "", 5);
        }
        return 0;
    }
    if (fall == QLatin1String("tippen")) {
        Fenster f;
        f.f->Offnen(arg[0]);
        bisRuhig();
        tippeAmEnde(*f.f, "ohne-umbruch-");
        // Created after the first round of typing, so the longest gap belongs to the switch of the
        // word wrap alone.
        Waechter w;
        const double t0 = jetztMs();
        // The action is looked up by its object name, so the name in the main window and this
        // string must stay the same.
        f.f->findChild<QAction *>("HMZeilenumbruch")->trigger();
        bisRuhig();
        // Done when every line is counted, not merely when the window is idle.
        while (!f.f->Editor()->lineCountExact())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ausgabe("umbruch-ein", jetztMs() - t0);
        ausgabe("umbruch-blockade", w.ende());
        tippeAmEnde(*f.f, "mit-umbruch-");
        return 0;
    }
    if (fall == QLatin1String("speichern")) {
        Fenster f;
        f.f->Offnen(arg[0]);
        bisRuhig();
        double t0 = jetztMs();
        f.f->HMSpeichernClick();
        ausgabe("speichern-unveraendert", jetztMs() - t0);
        // One key in the middle makes the page modified, so the second save is timed on a changed
        // text and can be compared with the first.
        RichEdit *e = f.f->Editor();
        e->setSelStart(e->textLength() / 2);
        taste(e->focusTarget(), Qt::Key_X, QStringLiteral("x"));
        bisRuhig();
        t0 = jetztMs();
        f.f->HMSpeichernClick();
        ausgabe("speichern-geaendert", jetztMs() - t0);
        // The message goes to stderr because stdout is the pipe that carries the measured values
        // to the parent.
        if (!f.dialoge->fehler.isEmpty() || !f.dialoge->gefragt.isEmpty())
            std::fprintf(stderr, "unerwartete Meldung beim Speichern\n");
        return 0;
    }
    if (fall == QLatin1String("speichern-als-rtf")) {
        // Save As an RTF name of a plain page: the RTF written, the page
        // then a formatted one.
        Fenster f;
        f.f->Offnen(arg[0]);
        bisRuhig();
        // The answer must be queued before the command runs, since the command asks for the file
        // name while it is being timed.
        f.dialoge->speichernAntworten.append(Dialoge::SpeicherWahl{arg[0] + QStringLiteral(".rtf"), 2});
        Waechter w;
        const double t0 = jetztMs();
        f.f->HMSpeichernalsClick();
        // Separates the command itself from the work it leaves to the event loop; "bis-ruhig"
        // covers both.
        const double t1 = jetztMs();
        bisRuhig();
        ausgabe("speichern-als-rtf", t1 - t0);
        ausgabe("bis-ruhig", jetztMs() - t0);
        ausgabe("blockade", w.ende());
        if (!f.dialoge->fehler.isEmpty() || !f.dialoge->gefragt.isEmpty() || !QFile::exists(arg[0] + QStringLiteral(".rtf")))
            std::fprintf(stderr, "Speichern unter RTF misslungen\n");
        return 0;
    }
    if (fall == QLatin1String("schliessen")) {
        Fenster f;
        f.f->Offnen(arg[0]);
        bisRuhig();
        Waechter w;
        const double t0 = jetztMs();
        f.f->HMSchliessenClick();
        // Waiting for rest counts clean-up that is put off into the event loop as part of closing.
        bisRuhig();
        ausgabe("schliessen", jetztMs() - t0);
        ausgabe("blockade", w.ende());
        return 0;
    }
    std::fprintf(stderr, "unbekannter Fall %s\n", qPrintable(fall));
    return 2;
}

// ---------------------------------------------------------------- parent side

struct Lauf {
    // The measured milliseconds by name, as the child printed them.
    QMap<QString, double> werte;
    double rssMb = 0;
    bool ok = false;
};

// Starts this program again for one case and collects its values, peak memory and success. Fork
// and exec give each run a fresh process, so neither memory nor caches inside the program carry
// over from the run before. If there is no pipe, an empty result with ok = false comes back.
Lauf starte(const QString &programm, const QString &fall, const QStringList &arg)
{
    int rohr[2];
    if (pipe(rohr) != 0)
        return {};
    // Taken before the fork and handed over as an argument, so the start cases can include the
    // creation of the process.
    const double start = jetztMs();
    const pid_t pid = fork();
    if (pid == 0) {
        // The child's stdout becomes the pipe. Both original descriptors are then closed;
        // descriptor 1 alone keeps the writing end open.
        dup2(rohr[1], 1);
        ::close(rohr[0]);
        ::close(rohr[1]);
        // The order has to match main(): "--fall", the case, the start time, then the arguments of
        // the case from index 4 on.
        QList<QByteArray> teile = {QFile::encodeName(programm), "--fall", fall.toUtf8(),
                                   QByteArray::number(start, 'f', 3)};
        for (const QString &a : arg)
            teile.append(QFile::encodeName(a));
        // The pointers refer to the bytes held in teile, so teile must stay alive and unchanged
        // until execv(). The list ends with a null pointer, as execv() requires.
        std::vector<char *> argv;
        for (QByteArray &t : teile)
            argv.push_back(t.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv() failed. _exit() leaves out the flushing of stdio buffers,
        // which the child copied from the parent and would print a second time.
        _exit(127);
    }
    ::close(rohr[1]);
    QByteArray aus;
    char puffer[4096];
    ssize_t n;
    // Reads to the end before waiting: a child facing a full pipe would block and never finish.
    // The end of the data comes only when no process holds the writing end, which is why the
    // parent has closed its own.
    while ((n = ::read(rohr[0], puffer, sizeof puffer)) > 0)
        aus.append(puffer, n);
    ::close(rohr[0]);
    int status = 0;
    rusage ru{};
    // wait4() reports the resource usage of this one child, while getrusage() for children would
    // give the largest peak of all runs so far.
    wait4(pid, &status, 0, &ru);
    Lauf l;
    // A child ended by a signal, such as the SIGALRM of the time limit, has not exited normally
    // and counts as failed as well.
    l.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Linux gives ru_maxrss in kilobytes: 204,800 becomes 200 MB.
    l.rssMb = ru.ru_maxrss / 1024.0;
    // A line such as "WERT bereit 812.500" has three parts and is stored; other output and the
    // empty piece after the last line end are skipped.
    for (const QByteArray &zeile : aus.split('\n')) {
        const QList<QByteArray> t = zeile.split(' ');
        if (t.size() == 3 && t[0] == "WERT")
            l.werte.insert(QString::fromUtf8(t[1]), t[2].toDouble());
    }
    return l;
}

struct Zusammenfassung {
    double med = 0, min = 0, max = 0;
};

// Median, minimum and maximum of the runs: 12, 10 and 15 give 12, 10 and 15. With two runs the
// larger value serves as the median, and without values all three are 0.
Zusammenfassung fasse(QList<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.isEmpty())
        return {};
    return {v[v.size() / 2], v.first(), v.last()};
}

// Median figures of a case, for the ratio column.
QMap<QString, double> g_mediane;

// Runs a case laeufe times, prints its figures and keeps the medians for later cases.
// bodenSchluessel names the median of an earlier case to divide by; left empty, no ratio is
// printed.
void fall(const QString &programm, int laeufe, const QString &titel, const QString &fall,
          const QStringList &arg, const QString &bodenSchluessel = {})
{
    QMap<QString, QList<double>> werte;
    QList<double> rss;
    int fehler = 0;
    for (int i = 0; i < laeufe; ++i) {
        const Lauf l = starte(programm, fall, arg);
        if (!l.ok)
            ++fehler;
        // Gathers the values by name over all runs. A failed run still adds what it printed before
        // it ended; the title then carries the error mark.
        for (auto it = l.werte.begin(); it != l.werte.end(); ++it)
            werte[it.key()].append(it.value());
        rss.append(l.rssMb);
    }
    const Zusammenfassung r = fasse(rss);
    std::printf("\n%s%s  (Spitze RSS %.0f MB, %.0f..%.0f)\n", qPrintable(titel),
                fehler ? " [FEHLER in einem Lauf]" : "", r.med, r.min, r.max);
    // QMap sorts by key, so the lines appear in the order of their names, not in the order of
    // measuring.
    for (auto it = werte.begin(); it != werte.end(); ++it) {
        const Zusammenfassung z = fasse(it.value());
        // The key is title, slash and value name, such as "Boden 20 MB: write()/write+fsync".
        // Changing a title or a value name means changing the floor keys in main() as well.
        g_mediane[titel + u'/' + it.key()] = z.med;
        QString verhaeltnis;
        // value() gives 0 for a floor that has not run, for example under --nur, and the ratio is
        // then left out. A median of 500 ms over a floor of 400 ms prints 1.25. Freezes get no
        // ratio because the floor is the duration of a whole step.
        if (!bodenSchluessel.isEmpty() && g_mediane.value(bodenSchluessel) > 0
            && !it.key().contains(QLatin1String("blockade")))
            verhaeltnis = QStringLiteral("  = %1 x Boden").arg(z.med / g_mediane.value(bodenSchluessel), 0, 'f', 2);
        std::printf("  %-26s Median %10.2f ms   Min %10.2f   Max %10.2f%s\n", qPrintable(it.key()), z.med, z.min,
                    z.max, qPrintable(verhaeltnis));
    }
    std::fflush(stdout);
}

bool schreibe(const QString &pfad, const QByteArray &bytes)
{
    QFile f(pfad);
    // True only when every byte was accepted. The file closes when f goes out of scope, before a
    // child process opens it.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString rtfQuelle()
{
    // The environment variable goes before the path set at build time. With neither there is an
    // empty path, for which main() finds no file and leaves out the RTF cases.
    const QString env = qEnvironmentVariable("PAGOLIN_RTF_BENCH");
    if (!env.isEmpty())
        return env;
#ifdef PAGOLIN_CORPUS_DEFAULT
    return QStringLiteral(PAGOLIN_CORPUS_DEFAULT "/rtf-bench/big-20mb.rtf.gz");
#else
    return {};
#endif
}

} // namespace

// Serves both sides: called with "--fall" it runs a single case as the child, otherwise it creates
// the inputs and starts the children.
int main(int argc, char *argv[])
{
    // At least four arguments are needed because the case name and the start time are read from
    // argv[2] and argv[3]; the arguments of the case may be missing.
    if (argc >= 4 && qstrcmp(argv[1], "--fall") == 0) {
        QStringList arg;
        for (int i = 4; i < argc; ++i)
            arg.append(QFile::decodeName(argv[i]));
        // A case that freezes for minutes counts as failed instead of stopping the run.
        alarm(qEnvironmentVariableIntValue("PAGOLIN_BENCH_GRENZE_S") > 0
                  ? qEnvironmentVariableIntValue("PAGOLIN_BENCH_GRENZE_S") : 180);
        return kind(QString::fromUtf8(argv[2]), arg, QByteArray(argv[3]).toDouble());
    }

    int laeufe = 3;
    QString nur;
    bool mit100 = true;
    // An option that needs a value but stands last is ignored, like an unknown one. For --laeufe,
    // 0 or a word that is not a number becomes 1, so each case runs at least once.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--laeufe") == 0 && i + 1 < argc)
            laeufe = std::max(1, atoi(argv[++i]));
        else if (qstrcmp(argv[i], "--nur") == 0 && i + 1 < argc)
            nur = QString::fromUtf8(argv[++i]);
        else if (qstrcmp(argv[i], "--ohne100") == 0)
            mit100 = false;
    }
    // execv() does not search PATH, so the program has to be called with a path, such as
    // ./bench_grossdateien.
    const QString programm = QFile::decodeName(argv[0]);
    // Without --nur every group runs; with it, only the group of exactly that name.
    const auto teil = [&](const char *name) { return nur.isEmpty() || nur == QLatin1String(name); };

    // The folder and all files in it, including those the cases add, are removed when main()
    // returns. The inputs are made once and shared by all runs.
    QTemporaryDir ordner;
    const QString d20 = ordner.filePath(QStringLiteral("deutsch-20mb.txt"));
    const QString d100 = ordner.filePath(QStringLiteral("deutsch-100mb.txt"));
    const QString w20 = ordner.filePath(QStringLiteral("cp1252-crlf-20mb.txt"));
    const QString zeile = ordner.filePath(QStringLiteral("eine-zeile-10mb.txt"));
    const QString rtf = ordner.filePath(QStringLiteral("big-20mb.rtf"));
    constexpr qsizetype MB = 1024 * 1024;
    if (!schreibe(d20, utf8Datei(20 * MB)) || !schreibe(w20, cp1252Datei(20 * MB))
        || !schreibe(zeile, eineZeile(10 * MB)) || (mit100 && !schreibe(d100, utf8Datei(100 * MB)))) {
        std::fprintf(stderr, "Eingaben konnten nicht geschrieben werden\n");
        return 1;
    }
    bool mitRtf = false;
    // The packed corpus file is optional. gzip writes straight into the target file, so the 20 MB
    // never pass through this process; if gzip cannot start, fails or needs more than 120 seconds,
    // the RTF cases are left out.
    if (QFile::exists(rtfQuelle())) {
        QProcess gz;
        gz.setStandardOutputFile(rtf);
        gz.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), rtfQuelle()});
        mitRtf = gz.waitForFinished(120000) && gz.exitCode() == 0;
    }
    std::printf("Große Dokumente: %d Läufe je Fall, Plattform %s\n", laeufe,
                qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("(Standard)"))));

    // The floors come first because later cases look up their medians. When --nur selects another
    // group, that group prints its times without ratios.
    if (teil("boden")) {
        fall(programm, laeufe, QStringLiteral("Boden 20 MB: lesen+dekodieren"), QStringLiteral("lesen"), {d20});
        fall(programm, laeufe, QStringLiteral("Boden 20 MB: nacktes QPlainTextEdit"), QStringLiteral("plainedit"), {d20});
        fall(programm, laeufe, QStringLiteral("Boden 20 MB: write()"), QStringLiteral("schreiben"), {d20});
        fall(programm, laeufe, QStringLiteral("Boden 20 MB Windows-1252 CR LF: write()"), QStringLiteral("schreiben"),
             {w20});
        if (mit100) {
            fall(programm, laeufe, QStringLiteral("Boden 100 MB: lesen+dekodieren"), QStringLiteral("lesen"), {d100});
            fall(programm, laeufe, QStringLiteral("Boden 100 MB: nacktes QPlainTextEdit"), QStringLiteral("plainedit"),
                 {d100});
        }
        fall(programm, laeufe, QStringLiteral("Boden: Start eines nackten Fensters"), QStringLiteral("start-boden"), {});
    }
    // Starting without a file is compared with a bare window, starting with 20 MB with a bare text
    // field that loads the same file.
    if (teil("start")) {
        fall(programm, laeufe, QStringLiteral("Start ohne Datei"), QStringLiteral("start"), {},
             QStringLiteral("Boden: Start eines nackten Fensters/start"));
        fall(programm, laeufe, QStringLiteral("Start mit 20 MB"), QStringLiteral("start"), {d20},
             QStringLiteral("Boden 20 MB: nacktes QPlainTextEdit/bereit"));
    }
    if (teil("oeffnen")) {
        fall(programm, laeufe, QStringLiteral("Öffnen 20 MB UTF-8"), QStringLiteral("oeffnen"), {d20},
             QStringLiteral("Boden 20 MB: nacktes QPlainTextEdit/bereit"));
        fall(programm, laeufe, QStringLiteral("Öffnen 20 MB Windows-1252 CR LF"), QStringLiteral("oeffnen"), {w20},
             QStringLiteral("Boden 20 MB: nacktes QPlainTextEdit/bereit"));
        if (mit100)
            fall(programm, laeufe, QStringLiteral("Öffnen 100 MB UTF-8 (Spitze RSS des Programms)"),
                 QStringLiteral("oeffnen"), {d100}, QStringLiteral("Boden 100 MB: nacktes QPlainTextEdit/bereit"));
        // The second argument only has to be present: the case checks the number of arguments and
        // then also scrolls and types.
        fall(programm, laeufe, QStringLiteral("Öffnen, Rollen, Tippen: 10 MB in einer Zeile"), QStringLiteral("oeffnen"),
             {zeile, QStringLiteral("rollen")});
    }
    // Three cases instead of one, since each jump has to meet a freshly opened page whose layout
    // is still under way.
    if (teil("rtf") && mitRtf) {
        fall(programm, laeufe, QStringLiteral("RTF 20 MB: öffnen, fertig setzen, Sprünge, Tippen"), QStringLiteral("rtf"),
             {rtf, QStringLiteral("setzen")});
        fall(programm, laeufe, QStringLiteral("RTF 20 MB: öffnen, sofort Bildlaufleiste auf 90 %"), QStringLiteral("rtf"),
             {rtf, QStringLiteral("balken")});
        fall(programm, laeufe, QStringLiteral("RTF 20 MB: öffnen, sofort Einfügemarke auf 90 %"), QStringLiteral("rtf"),
             {rtf, QStringLiteral("sprung")});
    }
    if (teil("tippen"))
        fall(programm, laeufe, QStringLiteral("Tippen am Ende von 20 MB, Umbruch aus und ein"), QStringLiteral("tippen"),
             {d20});
    if (teil("speichern")) {
        // The floor is the raw write with fsync() of the same input file, so that encoding and
        // size match on both sides.
        fall(programm, laeufe, QStringLiteral("Speichern 20 MB"), QStringLiteral("speichern"), {d20},
             QStringLiteral("Boden 20 MB: write()/write+fsync"));
        fall(programm, laeufe, QStringLiteral("Speichern 20 MB Windows-1252 CR LF"), QStringLiteral("speichern"), {w20},
             QStringLiteral("Boden 20 MB Windows-1252 CR LF: write()/write+fsync"));
    }
    if (teil("rtf-zeilen")) {
        // 10 MB of nothing but line ends, the worst shape for a writer that
        // pays per paragraph.
        const QString lf = ordner.filePath(QStringLiteral("zeilenenden-lf-10mb.txt"));
        const QString cr = ordner.filePath(QStringLiteral("zeilenenden-cr-10mb.txt"));
        const QString gemischt = ordner.filePath(QStringLiteral("zeilenenden-gemischt-10mb.txt"));
        // The mixed file repeats four bytes that hold three line ends: CR LF, LF and CR. 10 MB / 4
        // makes 2,621,440 repeats and so 7,864,320 line ends. A CR at the end of one repeat meets
        // another CR, so no extra CR LF pair forms at the seams.
        if (!schreibe(lf, QByteArray(10 * MB, '\n')) || !schreibe(cr, QByteArray(10 * MB, '\r'))
            || !schreibe(gemischt, QByteArray("\r\n\n\r").repeated(10 * MB / 4))) {
            std::fprintf(stderr, "Eingaben konnten nicht geschrieben werden\n");
            return 1;
        }
        // These cases have no floor key, so they print times without a ratio.
        fall(programm, laeufe, QStringLiteral("Speichern unter .rtf: 10 MB LF"), QStringLiteral("speichern-als-rtf"), {lf});
        fall(programm, laeufe, QStringLiteral("Speichern unter .rtf: 10 MB CR"), QStringLiteral("speichern-als-rtf"), {cr});
        fall(programm, laeufe, QStringLiteral("Speichern unter .rtf: 10 MB CR LF, LF, CR"),
             QStringLiteral("speichern-als-rtf"), {gemischt});
    }
    if (teil("schliessen"))
        fall(programm, laeufe, QStringLiteral("Schließen 20 MB"), QStringLiteral("schliessen"), {d20});
    // Failed runs show in the titles of their cases and do not change this exit code.
    return 0;
}

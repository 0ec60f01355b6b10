// The main window at start and its dispatcher, with real files and a real
// process killed in the middle of a save: the torn file is offered for
// recovery before anything is opened (Ja puts the old content back, Nein
// keeps the copy and the next start asks again), a damaged settings file brings one
// German warning however many pages are made, and failures from the
// libraries (out of memory and the like) reach the error box in German.

#include "RichEdit.h"
#include "ScriptedDialoge.h"
#include "THauptfenster.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Fenster
{
    explicit Fenster(QList<Knopf> antworten = {}, const QStringList &argumente = {})
    {
        auto d = std::make_unique<ScriptedDialoge>();
        dialoge = d.get();
        for (Knopf k : antworten)
            dialoge->antworte(k);
        fenster = std::make_unique<THauptfenster>(argumente, std::move(d));
    }
    THauptfenster *operator->() const { return fenster.get(); }
    ScriptedDialoge *dialoge;
    std::unique_ptr<THauptfenster> fenster;
};

QByteArray inhalt(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

} // namespace

class TestWiederherstellung : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void zerrisseneDateiWirdAngeboten_data();
    void zerrisseneDateiWirdAngeboten();
    void beschaedigteEinstellungenEinmalGemeldet();
    void bibliotheksfehlerAufDeutsch_data();
    void bibliotheksfehlerAufDeutsch();

private:
    QString sicherung() const { return m_zustand->path() + QStringLiteral("/Tarvek/Pagolin1/sicherung"); }

    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<QTemporaryDir> m_zustand;
};

void TestWiederherstellung::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    m_zustand = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid() && m_zustand->isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_zustand->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_tmp->path() + QStringLiteral("/konfig")));
}

void TestWiederherstellung::cleanup()
{
    m_tmp.reset();
    m_zustand.reset();
}

void TestWiederherstellung::zerrisseneDateiWirdAngeboten_data()
{
    QTest::addColumn<bool>("ja");
    QTest::addRow("Ja stellt die alte Fassung wieder her") << true;
    QTest::addRow("Nein behält die Kopie") << false;
}

void TestWiederherstellung::zerrisseneDateiWirdAngeboten()
{
    QFETCH(bool, ja);
    // A file with a second name is overwritten in place; the save is killed
    // halfway through.
    const QString pfad = m_tmp->path() + QStringLiteral("/brief.txt");
    const QByteArray alt(2 * 1024 * 1024, 'a');
    {
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(alt), alt.size());
    }
    QCOMPARE(::link(QFile::encodeName(pfad).constData(), QFile::encodeName(pfad + QStringLiteral(".link")).constData()), 0);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PAGOLIN_TEST_ABBRUCH"), QStringLiteral("anort-mitten"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(DATEIEN_HELFER), {QStringLiteral("speichern-stuecke"), pfad, QStringLiteral("1048576"), QStringLiteral("n")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    const QByteArray zerrissen = inhalt(pfad);
    QVERIFY(zerrissen != alt);

    // The file is named on the command line: the question comes before it is opened.
    Fenster f({ja ? Knopf::Ja : Knopf::Nein}, {pfad});
    QCOMPARE(f.dialoge->gefragt.size(), 1);
    const ScriptedDialoge::Gefragt frage = f.dialoge->gefragt.first();
    QCOMPARE(frage.art, MeldungsArt::Warnung);
    QCOMPARE(frage.knoepfe, Knopf::Ja | Knopf::Nein);
    const QStringList kopien = QDir(sicherung()).entryList({QStringLiteral("*.kopie")}, QDir::Files);
    QCOMPARE(kopien.size(), ja ? 0 : 1);
    QVERIFY2(frage.text.startsWith(u"Das Speichern von „"_qs + pfad + u"“ wurde unterbrochen; die Datei ist womöglich unvollständig.\n"_qs),
             qPrintable(frage.text));
    QVERIFY(frage.text.endsWith(u"“ gesichert.\nVorherige Fassung wiederherstellen?"_qs));
    QCOMPARE(f.dialoge->fehler, QStringList());
    if (ja) {
        QVERIFY(inhalt(pfad) == alt);
        QCOMPARE(f->Editor()->textLength(), alt.size());   // the page shows the restored file
    } else {
        QVERIFY(inhalt(pfad) == zerrissen);
        QVERIFY(inhalt(sicherung() + u'/' + kopien.first()) == alt);
        QVERIFY(frage.text.contains(sicherung() + u'/' + kopien.first()));
    }
    QCOMPARE(QDir(sicherung()).entryList({QStringLiteral("*.vermerk")}, QDir::Files).size(), ja ? 0 : 1);

    // After Ja the next start asks nothing; after Nein it asks again, and
    // the copy is still there to put back.
    Fenster wieder({Knopf::Ja});
    QCOMPARE(wieder.dialoge->gefragt.size(), ja ? 0 : 1);
    if (!ja) {
        QCOMPARE(wieder.dialoge->gefragt.first().text, frage.text);
        QVERIFY(inhalt(pfad) == alt);
        QCOMPARE(QDir(sicherung()).entryList({QStringLiteral("*.kopie"), QStringLiteral("*.vermerk")}, QDir::Files),
                 QStringList());
    }
}

// The settings file as a named pipe: the window starts, and says so once,
// after it is up; new pages by Ctrl+N read nothing and warn no more.
void TestWiederherstellung::beschaedigteEinstellungenEinmalGemeldet()
{
    const QString datei = m_tmp->path() + QStringLiteral("/konfig/Tarvek/Pagolin1.reg");
    QVERIFY(QDir().mkpath(QFileInfo(datei).absolutePath()));
    QCOMPARE(::mkfifo(QFile::encodeName(datei).constData(), 0600), 0);

    Fenster f;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f.fenster.get()));
    QTRY_COMPARE(f.dialoge->gefragt.size(), 1);
    QCOMPARE(f.dialoge->gefragt.first().art, MeldungsArt::Warnung);
    QCOMPARE(f.dialoge->gefragt.first().text,
             u"Die Einstellungsdatei „"_qs + datei
                 + u"“ ist keine gewöhnliche Datei.\nSie wird weder gelesen noch geändert; es gelten die "
                   "Standardeinstellungen, und eine gewählte Schrift wird nicht gespeichert."_qs);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(f->Editor()->focusTarget(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(f->kartei()->count(), 4);
    QTest::qWait(50);
    QCOMPARE(f.dialoge->gefragt.size(), 1);
    QCOMPARE(f->Editor()->editorFont().family(), QStringLiteral("MS Sans Serif"));
    struct stat info {};
    QCOMPARE(::lstat(QFile::encodeName(datei).constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
}

void TestWiederherstellung::bibliotheksfehlerAufDeutsch_data()
{
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("text");

    const QString speicher = QStringLiteral("Nicht genügend Arbeitsspeicher für diesen Befehl; er wurde abgebrochen.");
    QTest::addRow("bad_alloc") << 0 << speicher;
    QTest::addRow("length_error") << 1 << speicher;
    QTest::addRow("runtime_error") << 2 << QStringLiteral("Der Befehl wurde wegen eines internen Fehlers abgebrochen.");
    QTest::addRow("system_error") << 3 << QStringLiteral("Das System hat den Befehl abgelehnt (Fehlernummer 24). Der Befehl wurde abgebrochen.");
    QTest::addRow("keine Ausnahme") << 4 << QStringLiteral("Der Befehl wurde wegen eines unbekannten Fehlers abgebrochen.");
}

// The dispatcher every command runs through shows these in German: no
// English library text ("std::bad_alloc") reaches the error box.
void TestWiederherstellung::bibliotheksfehlerAufDeutsch()
{
    QFETCH(int, art);
    QFETCH(QString, text);
    Fenster f;
    f->befehl([art] {
        switch (art) {
        case 0: throw std::bad_alloc();
        case 1: throw std::length_error("basic_string::_M_create");
        case 2: throw std::runtime_error("boom");
        case 3: throw std::system_error(EMFILE, std::generic_category());
        default: throw 42;
        }
    });
    QCOMPARE(f.dialoge->fehler, QStringList{text});
}

QTEST_MAIN(TestWiederherstellung)
#include "tst_wiederherstellung.moc"

// Reading and saving real files: byte-exact round trips of the codec fixtures
// through the disk, atomic replacement that keeps permissions, owner, ACLs,
// extended attributes and symbolic links, writing in place for hard links,
// foreign owners and locked folders, long names, and every failure on real
// file systems (read-only and full tmpfs mounts, folders, missing folders, an
// unprivileged user) leaving the old file as it was, with the exact error
// text. Saves killed (SIGKILL) at each of their steps in a real process leave
// the old or the new file whole, or a copy to recover from, and the next
// start cleans up or recovers.

#include "Dateien.h"
#include "Fehler.h"
#include "TextCodec.h"
#include "Vermerk.h"
#include "Voraussetzung.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

Q_DECLARE_METATYPE(Kodierung)

namespace {

const QString codecFixtures = QStringLiteral(PAGOLIN_SOURCE_ROOT "/tests/textcodec/fixtures");
const QString nichtErstellt = QStringLiteral("Datei %1 kann nicht erstellt werden");
const QString nichtGelesen = QStringLiteral("Datei %1 kann nicht gelesen werden");
const QString streamFehler = QStringLiteral("Das Speichern des Streams ist mißlungen");

QByteArray inhalt(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

void schreibe(const QString &pfad, const QByteArray &bytes)
{
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

struct stat statVon(const QString &pfad)
{
    struct stat info {};
    ::lstat(QFile::encodeName(pfad).constData(), &info);
    return info;
}

// The text of the Fehler a call throws, or an empty string when it succeeds.
template<typename F>
QString fehlerVon(F &&aufruf)
{
    try {
        aufruf();
    } catch (const Fehler &f) {
        return f.text();
    }
    return {};
}

QStringList eintraege(const QString &ordner)
{
    return QDir(ordner).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

// A small tmpfs mounted for the time of one test.
class Tmpfs
{
public:
    Tmpfs(const QString &ort, const char *optionen) : m_ort(QFile::encodeName(ort))
    {
        m_ok = ::mount("tmpfs", m_ort.constData(), "tmpfs", MS_NOSUID | MS_NODEV, optionen) == 0;
    }
    ~Tmpfs()
    {
        if (m_ok)
            ::umount2(m_ort.constData(), MNT_DETACH);
    }
    bool ok() const { return m_ok; }
    bool schreibschuetzen() { return ::mount(nullptr, m_ort.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    QByteArray m_ort;
    bool m_ok = false;
};

#define BRAUCHT_ROOT()                                                                              \
    do {                                                                                            \
        PAGOLIN_BRAUCHT(::geteuid() == 0, "Braucht root (mount); als normaler Nutzer übersprungen"); \
    } while (false)

#define BRAUCHT_NOBODY()                                                                            \
    do {                                                                                            \
        PAGOLIN_BRAUCHT(m_nobodyMoeglich, "Braucht root und setpriv zum Nutzer nobody/nogroup");   \
    } while (false)

#define BRAUCHT_TMPFS(tmpfs)                                                                        \
    do {                                                                                            \
        PAGOLIN_BRAUCHT((tmpfs).ok(), "tmpfs lässt sich hier nicht einhängen (fehlt CAP_SYS_ADMIN?)"); \
    } while (false)

} // namespace

class TestDateien : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fixtureUeberDieFestplatteByteGleich_data();
    void fixtureUeberDieFestplatteByteGleich();
    void lesenScheitert_data();
    void lesenScheitert();
    void speichernErsetztUndBehaeltRechteUndBesitzer();
    void neueDateiFolgtDerUmask();
    void speichernSchreibtDurchVerweise_data();
    void speichernSchreibtDurchVerweise();
    void speichernScheitertOhneSchaden_data();
    void speichernScheitertOhneSchaden();
    void schreibgeschuetztesDateisystem();
    void vollesDateisystem_data();
    void vollesDateisystem();
    void ersetzteDateienBleibenNichtOffen();
    void nichtKodierbarMittendrinLaesstAlteDatei_data();
    void nichtKodierbarMittendrinLaesstAlteDatei();
    void alsNutzerOhneRechte_data();
    void alsNutzerOhneRechte();
    void anOrtBeiVollemDateisystem();
    void abbruchBeimSpeichern_data();
    void abbruchBeimSpeichern();
    void hardlinkBleibt();
    void aclUndAttributeBleiben_data();
    void aclUndAttributeBleiben();
    void fremderBesitzerBleibt();
    void langeNamen_data();
    void langeNamen();
    void anOrtOhneSicherungsOrdner();
    void laufendesSpeichernBleibtUnberuehrt();

private:
    struct Lauf
    {
        QString ausgabe;
        bool getoetet = false;   // ended by SIGKILL
    };
    // Runs the helper, as user nobody or as this user, optionally killed at
    // the named step of a save.
    Lauf helfer(bool nobody, const QStringList &argumente, const QString &abbruch = {});
    // Runs the helper as user nobody; returns its output ("OK..." / "FEHLER:...").
    QString alsNobody(const QStringList &argumente) { return helfer(true, argumente).ausgabe; }
    // The records and safety copies in the state folder.
    QStringList sicherungen() const;

    QTemporaryDir m_helferOrdner;
    QString m_helfer;
    bool m_nobodyMoeglich = false;
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<QTemporaryDir> m_zustand;
    QString m_ordner;
};

// The folders a test uses are made reachable for the unprivileged user of the
// permission tests.
static bool fuerAlleLesbar(const QString &ordner)
{
    return ::chmod(QFile::encodeName(ordner).constData(), 0755) == 0;
}

void TestDateien::initTestCase()
{
    // A copy of the helper where the unprivileged user can surely run it.
    QVERIFY(m_helferOrdner.isValid());
    QVERIFY(fuerAlleLesbar(m_helferOrdner.path()));
    m_helfer = m_helferOrdner.filePath(QStringLiteral("dateien_helfer"));
    QVERIFY(QFile::copy(QStringLiteral(DATEIEN_HELFER), m_helfer));
    m_nobodyMoeglich = ::geteuid() == 0
        && QProcess::execute(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                                         QStringLiteral("--clear-groups"), QStringLiteral("true")}) == 0;
}

void TestDateien::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_ordner = m_tmp->path();
    QVERIFY(fuerAlleLesbar(m_ordner));
    // A state folder of its own for each test, open to the unprivileged user.
    m_zustand = std::make_unique<QTemporaryDir>();
    QVERIFY(m_zustand->isValid());
    QCOMPARE(::chmod(QFile::encodeName(m_zustand->path()).constData(), 0777), 0);
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_zustand->path()));
}

void TestDateien::cleanup()
{
    m_tmp.reset();
    m_zustand.reset();
}

QStringList TestDateien::sicherungen() const
{
    return eintraege(m_zustand->path() + QStringLiteral("/Tarvek/Pagolin1/sicherung"));
}

void TestDateien::fixtureUeberDieFestplatteByteGleich_data()
{
    QTest::addColumn<QString>("datei");
    const QStringList dateien = QDir(codecFixtures).entryList({QStringLiteral("*.txt"), QStringLiteral("*.bin")},
                                                             QDir::Files, QDir::Name);
    QVERIFY(dateien.size() > 10);
    for (const QString &datei : dateien)
        QTest::addRow("%s", qPrintable(datei)) << datei;
}

// Open and save an unedited file, over itself and under a new name.
void TestDateien::fixtureUeberDieFestplatteByteGleich()
{
    QFETCH(QString, datei);
    const QString original = m_ordner + u'/' + datei;
    QVERIFY(QFile::copy(codecFixtures + u'/' + datei, original));
    const QByteArray bytes = inhalt(original);

    const DekodierterText d = dekodiere(leseDatei(original));
    speichereDatei(original, kodiere(d.text, d.zeilenenden, d.format));
    QCOMPARE(inhalt(original), bytes);

    const QString kopie = m_ordner + QStringLiteral("/Kopie ä.txt");
    speichereDatei(kopie, kodiere(d.text, d.zeilenenden, d.format));
    QCOMPARE(leseDatei(kopie), bytes);
}

void TestDateien::lesenScheitert_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("art");

    QTest::addRow("fehlt") << "fehlt.txt" << "";
    QTest::addRow("Ordner") << "ordner" << "ordner";
    QTest::addRow("benannte Pipe haengt nicht") << "pipe" << "fifo";
    QTest::addRow("leerer Pfad") << "" << "";
}

void TestDateien::lesenScheitert()
{
    QFETCH(QString, name);
    QFETCH(QString, art);

    const QString pfad = name.isEmpty() ? QString() : m_ordner + u'/' + name;
    if (art == u"ordner")
        QVERIFY(QDir().mkdir(pfad));
    if (art == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(pfad).constData(), 0644), 0);
    QCOMPARE(fehlerVon([&] { leseDatei(pfad); }), nichtGelesen.arg(pfad));
}

void TestDateien::speichernErsetztUndBehaeltRechteUndBesitzer()
{
    const QString pfad = m_ordner + QStringLiteral("/brief.txt");
    schreibe(pfad, "alter Inhalt, etwas laenger als der neue");
    QCOMPARE(::chmod(QFile::encodeName(pfad).constData(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root)
        QCOMPARE(::chown(QFile::encodeName(pfad).constData(), 65534, 65534), 0);
    const ino_t vorher = statVon(pfad).st_ino;

    speichereDatei(pfad, "neu");

    QCOMPARE(inhalt(pfad), QByteArray("neu"));
    const struct stat nachher = statVon(pfad);
    QCOMPARE(nachher.st_mode & 07777, mode_t(0640));
    QVERIFY2(nachher.st_ino != vorher, "not replaced by a new file, so not atomic");
    if (root) {
        QCOMPARE(nachher.st_uid, uid_t(65534));
        QCOMPARE(nachher.st_gid, gid_t(65534));
    }
    QCOMPARE(eintraege(m_ordner), QStringList{QStringLiteral("brief.txt")});   // no temporary file left
}

void TestDateien::neueDateiFolgtDerUmask()
{
    const mode_t alteMaske = ::umask(027);
    const QString pfad = m_ordner + QStringLiteral("/neu.txt");
    const QString fehler = fehlerVon([&] { speichereDatei(pfad, "x"); });
    ::umask(alteMaske);
    QCOMPARE(fehler, QString());
    QCOMPARE(statVon(pfad).st_mode & 07777, mode_t(0640));
}

void TestDateien::speichernSchreibtDurchVerweise_data()
{
    QTest::addColumn<QStringList>("verweise");   // name -> link target, in pairs
    QTest::addColumn<QString>("ziel");           // the file that must get the content

    QTest::addRow("absolut") << QStringList{"link.txt", "@/echt/datei.txt"} << "echt/datei.txt";
    QTest::addRow("relativ") << QStringList{"link.txt", "echt/datei.txt"} << "echt/datei.txt";
    QTest::addRow("Kette") << QStringList{"link.txt", "mitte.txt", "mitte.txt", "echt/datei.txt"}
                           << "echt/datei.txt";
    QTest::addRow("relativ im Unterordner") << QStringList{"echt/link.txt", "../anderswo.txt"} << "anderswo.txt";
    QTest::addRow("ins Leere zeigend") << QStringList{"link.txt", "echt/neu.txt"} << "echt/neu.txt";
}

void TestDateien::speichernSchreibtDurchVerweise()
{
    QFETCH(QStringList, verweise);
    QFETCH(QString, ziel);

    QVERIFY(QDir(m_ordner).mkdir(QStringLiteral("echt")));
    schreibe(m_ordner + QStringLiteral("/echt/datei.txt"), "alt");
    schreibe(m_ordner + QStringLiteral("/anderswo.txt"), "alt");
    for (qsizetype i = 0; i + 1 < verweise.size(); i += 2) {
        QString nach = verweise[i + 1];
        if (nach.startsWith(u'@'))
            nach = m_ordner + nach.mid(1);
        QCOMPARE(::symlink(QFile::encodeName(nach).constData(),
                           QFile::encodeName(m_ordner + u'/' + verweise[i]).constData()), 0);
    }
    const QString link = m_ordner + u'/' + verweise[0];

    speichereDatei(link, "neu");

    QVERIFY2(S_ISLNK(statVon(link).st_mode), "the link was replaced by a file");
    QCOMPARE(inhalt(m_ordner + u'/' + ziel), QByteArray("neu"));
    QCOMPARE(leseDatei(link), QByteArray("neu"));
}

void TestDateien::speichernScheitertOhneSchaden_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("aufbau");

    QTest::addRow("Ordner fehlt") << "gibt-es-nicht/datei.txt" << "";
    QTest::addRow("Ziel ist ein Ordner") << "ordner" << "ordner";
    QTest::addRow("Verweis auf einen Ordner") << "link" << "link-ordner";
    QTest::addRow("Verweis in fehlenden Ordner") << "link" << "link-leer";
    QTest::addRow("Kreis aus Verweisen") << "a" << "kreis";
    QTest::addRow("benannte Pipe") << "pipe" << "fifo";
    QTest::addRow("schreibgeschuetzte Datei") << "nurlesen.txt" << "nurlesen";
    QTest::addRow("leerer Pfad") << "" << "";
}

void TestDateien::speichernScheitertOhneSchaden()
{
    QFETCH(QString, name);
    QFETCH(QString, aufbau);

    const QString pfad = name.isEmpty() ? QString() : m_ordner + u'/' + name;
    const auto verweis = [&](const char *nach, const QString &von) {
        QCOMPARE(::symlink(nach, QFile::encodeName(von).constData()), 0);
    };
    if (aufbau == u"ordner") {
        QVERIFY(QDir().mkdir(pfad));
    } else if (aufbau == u"link-ordner") {
        QVERIFY(QDir(m_ordner).mkdir(QStringLiteral("ordner")));
        verweis("ordner", pfad);
    } else if (aufbau == u"link-leer") {
        verweis("fehlt/datei.txt", pfad);
    } else if (aufbau == u"kreis") {
        verweis("b", pfad);
        verweis("a", m_ordner + QStringLiteral("/b"));
    } else if (aufbau == u"fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(pfad).constData(), 0644), 0);
    } else if (aufbau == u"nurlesen") {
        schreibe(pfad, "geschuetzt");
        QCOMPARE(::chmod(QFile::encodeName(pfad).constData(), 0444), 0);
        if (::geteuid() == 0)
            QSKIP("root darf schreibgeschützte Dateien schreiben; der Fall läuft als nobody in alsNutzerOhneRechte");
    }
    const QStringList vorher = eintraege(m_ordner);

    QCOMPARE(fehlerVon([&] { speichereDatei(pfad, "neu"); }), nichtErstellt.arg(pfad));
    QCOMPARE(eintraege(m_ordner), vorher);
    if (aufbau == u"nurlesen")
        QCOMPARE(inhalt(pfad), QByteArray("geschuetzt"));
}

void TestDateien::schreibgeschuetztesDateisystem()
{
    BRAUCHT_ROOT();
    Tmpfs tmpfs(m_ordner, "size=256k,mode=0755");
    BRAUCHT_TMPFS(tmpfs);
    const QString pfad = m_ordner + QStringLiteral("/datei.txt");
    schreibe(pfad, "alter Inhalt");
    QVERIFY(tmpfs.schreibschuetzen());

    QCOMPARE(fehlerVon([&] { speichereDatei(pfad, "neu"); }), nichtErstellt.arg(pfad));
    QCOMPARE(inhalt(pfad), QByteArray("alter Inhalt"));
    const QString neu = m_ordner + QStringLiteral("/neu.txt");
    QCOMPARE(fehlerVon([&] { speichereDatei(neu, "neu"); }), nichtErstellt.arg(neu));
    QCOMPARE(eintraege(m_ordner), QStringList{QStringLiteral("datei.txt")});
}

void TestDateien::vollesDateisystem_data()
{
    QTest::addColumn<qsizetype>("stueck");   // 0: the whole content at once

    QTest::addRow("am Stück") << qsizetype(0);
    QTest::addRow("in Stücken von 4 KB") << qsizetype(4096);
}

void TestDateien::vollesDateisystem()
{
    QFETCH(qsizetype, stueck);
    BRAUCHT_ROOT();
    Tmpfs tmpfs(m_ordner, "size=256k,mode=0755");
    BRAUCHT_TMPFS(tmpfs);
    const QString pfad = m_ordner + QStringLiteral("/datei.txt");
    const QByteArray alt(3000, 'a');
    schreibe(pfad, alt);
    // Fill the rest of the file system.
    QFile fueller(m_ordner + QStringLiteral("/fueller"));
    QVERIFY(fueller.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (fueller.write(block) == block.size()) {
    }
    fueller.close();

    const QByteArray neu(64 * 1024, 'n');
    QCOMPARE(fehlerVon([&] {
                 if (stueck == 0) {
                     speichereDatei(pfad, neu);
                     return;
                 }
                 speichereDatei(pfad, [&](const Dateiziel &ziel) {
                     for (qsizetype i = 0; i < neu.size(); i += stueck)
                         ziel(neu.constData() + i, std::min(stueck, neu.size() - i));
                 });
             }),
             streamFehler);
    QCOMPARE(inhalt(pfad), alt);
    QCOMPARE(eintraege(m_ordner), (QStringList{QStringLiteral("datei.txt"), QStringLiteral("fueller")}));
}

// The file a save replaces is freed in the background: its handle must be
// closed soon after, or a long session runs out of handles and disk space.
void TestDateien::ersetzteDateienBleibenNichtOffen()
{
    const auto offene = [] { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size(); };
    const QString pfad = m_ordner + QStringLiteral("/oft.txt");
    schreibe(pfad, "anfang");
    const qsizetype vorher = offene();
    for (int i = 0; i < 50; ++i)
        speichereDatei(pfad, QByteArray::number(i));
    // Other parts of the process (Qt's threads, the journal) may close
    // descriptors of their own meanwhile; a leak shows as more, never fewer.
    QTRY_VERIFY_WITH_TIMEOUT(offene() <= vorher, 5000);
    QCOMPARE(inhalt(pfad), QByteArray("49"));
    QCOMPARE(eintraege(m_ordner), QStringList{QStringLiteral("oft.txt")});
}

// A save encodes the text while it writes the file. A character the file's
// encoding cannot hold, found after the first pieces went into the
// temporary file, still leaves the old file (or no file) as it was, and the
// error reaches the caller unchanged, so that it can ask and save again.
void TestDateien::nichtKodierbarMittendrinLaesstAlteDatei_data()
{
    QTest::addColumn<bool>("vorhanden");
    QTest::addColumn<Kodierung>("kodierung");
    QTest::addColumn<QString>("zeichen");

    QTest::addRow("Omega in 1252, Datei vorhanden") << true << Kodierung::Windows1252 << u"Ω"_qs;
    QTest::addRow("Omega in 1252, neue Datei") << false << Kodierung::Windows1252 << u"Ω"_qs;
    QTest::addRow("einzelne Surrogate in UTF-8") << true << Kodierung::Utf8 << QString(QChar(0xDC00));
}

void TestDateien::nichtKodierbarMittendrinLaesstAlteDatei()
{
    QFETCH(bool, vorhanden);
    QFETCH(Kodierung, kodierung);
    QFETCH(QString, zeichen);

    const QString pfad = m_ordner + QStringLiteral("/seite.txt");
    if (vorhanden)
        schreibe(pfad, "alter Inhalt\r\n");
    const QStringList vorher = eintraege(m_ordner);
    // Pieces of 1 KB: the character sits in the third, after two went into the file.
    const QString text = QString(3000, u'x') + u"\nGrüße "_qs + zeichen + u"\nmehr"_qs;
    const TextFormat format{kodierung, false, Zeilenende::CRLF, {}};
    qsizetype geschrieben = 0;
    try {
        speichereDatei(pfad, [&](const Dateiziel &ziel) {
            kodiere(text, {}, format, [&](const char *daten, qsizetype laenge) {
                geschrieben += laenge;
                ziel(daten, laenge);
            }, 1024);
        });
        QFAIL("gespeichert, obwohl ein Zeichen nicht kodierbar ist");
    } catch (const NichtKodierbar &e) {
        QCOMPARE(e.position, qsizetype(3007));
    }
    QVERIFY(geschrieben >= 2048);
    QCOMPARE(eintraege(m_ordner), vorher);
    if (vorhanden)
        QCOMPARE(inhalt(pfad), QByteArray("alter Inhalt\r\n"));

    // Saved again as UTF-8, as after the user's yes.
    const TextFormat alsUtf8{Kodierung::Utf8, false, Zeilenende::CRLF, {}};
    const QString ohneSurrogate = QString(text).remove(QChar(0xDC00));
    speichereDatei(pfad, [&](const Dateiziel &ziel) { kodiere(ohneSurrogate, {}, alsUtf8, ziel, 1024); });
    QCOMPARE(inhalt(pfad), kodiere(ohneSurrogate, {}, alsUtf8));
    QVERIFY(inhalt(pfad).endsWith("\r\nmehr"));
}

TestDateien::Lauf TestDateien::helfer(bool nobody, const QStringList &argumente, const QString &abbruch)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!abbruch.isEmpty())
        env.insert(QStringLiteral("PAGOLIN_TEST_ABBRUCH"), abbruch);
    p.setProcessEnvironment(env);
    if (nobody)
        p.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                                       QStringLiteral("--clear-groups"), m_helfer} + argumente);
    else
        p.start(m_helfer, argumente);
    if (!p.waitForFinished(60000))
        return {QStringLiteral("Helfer hängt"), false};
    const bool getoetet = p.exitStatus() == QProcess::CrashExit;
    return {QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()), getoetet};
}

void TestDateien::alsNutzerOhneRechte_data()
{
    QTest::addColumn<QString>("aktion");
    QTest::addColumn<bool>("ordnerBeschreibbar");
    QTest::addColumn<int>("dateiRechte");   // -1: the file does not exist
    QTest::addColumn<QString>("erwartet");  // "OK", "ERSTELLT", "GELESEN"

    QTest::addRow("unlesbare Datei") << "lesen" << false << 0600 << "GELESEN";
    QTest::addRow("lesbare Datei") << "lesen" << false << 0644 << "OK";
    QTest::addRow("gesperrter Ordner, beschreibbare Datei: an Ort und Stelle")
        << "speichern" << false << 0666 << "OK";
    QTest::addRow("gesperrter Ordner, nur beschreibbare Datei") << "speichern" << false << 0622 << "OK";
    QTest::addRow("gesperrter Ordner, schreibgeschuetzte Datei") << "speichern" << false << 0644 << "ERSTELLT";
    QTest::addRow("gesperrter Ordner, neue Datei") << "speichern" << false << -1 << "ERSTELLT";
    QTest::addRow("offener Ordner, schreibgeschuetzte Datei") << "speichern" << true << 0644 << "ERSTELLT";
    QTest::addRow("offener Ordner, neue Datei") << "speichern" << true << -1 << "OK";
}

// Root ignores permission bits, so these cases run the helper as nobody on
// files that root owns.
void TestDateien::alsNutzerOhneRechte()
{
    BRAUCHT_NOBODY();
    QFETCH(QString, aktion);
    QFETCH(bool, ordnerBeschreibbar);
    QFETCH(int, dateiRechte);
    QFETCH(QString, erwartet);

    const QString ordner = m_ordner + QStringLiteral("/ordner");
    QVERIFY(QDir().mkdir(ordner));
    QCOMPARE(::chmod(QFile::encodeName(ordner).constData(), ordnerBeschreibbar ? 0777 : 0755), 0);
    const QString pfad = ordner + QStringLiteral("/datei.txt");
    const QByteArray alt("alter, etwas laengerer Inhalt");
    if (dateiRechte >= 0) {
        schreibe(pfad, alt);
        QCOMPARE(::chmod(QFile::encodeName(pfad).constData(), mode_t(dateiRechte)), 0);
    }
    const ino_t inode = statVon(pfad).st_ino;

    const QString ausgabe = alsNobody({aktion, pfad, QStringLiteral("neu")});
    if (aktion == u"lesen") {
        QCOMPARE(ausgabe, erwartet == u"OK" ? u"OK:"_qs + QString::fromUtf8(alt)
                                             : u"FEHLER:"_qs + nichtGelesen.arg(pfad));
        return;
    }
    if (erwartet == u"OK") {
        QCOMPARE(ausgabe, u"OK"_qs);
        QCOMPARE(inhalt(pfad), QByteArray("neu"));
        if (dateiRechte >= 0 && !ordnerBeschreibbar)
            QCOMPARE(statVon(pfad).st_ino, inode);   // written in place, the only way here
        if (dateiRechte >= 0)
            QCOMPARE(statVon(pfad).st_mode & 07777, mode_t(dateiRechte));
    } else {
        QCOMPARE(ausgabe, u"FEHLER:"_qs + nichtErstellt.arg(pfad));
        QCOMPARE(inhalt(pfad), dateiRechte >= 0 ? alt : QByteArray("<fehlt>"));
        QCOMPARE(eintraege(ordner), dateiRechte >= 0 ? QStringList{QStringLiteral("datei.txt")} : QStringList{});
    }
}

// In place there is no temporary file to throw away: the space is reserved
// first, so a full disk is found before the old content is touched.
void TestDateien::anOrtBeiVollemDateisystem()
{
    BRAUCHT_NOBODY();
    Tmpfs tmpfs(m_ordner, "size=256k,mode=0755");
    BRAUCHT_TMPFS(tmpfs);
    const QString ordner = m_ordner + QStringLiteral("/ordner");
    QVERIFY(QDir().mkdir(ordner));
    const QString pfad = ordner + QStringLiteral("/datei.txt");
    const QByteArray alt(3000, 'a');
    schreibe(pfad, alt);
    // Writable but not readable for the user: the old content could not even
    // be put back, so only the reservation protects it.
    QCOMPARE(::chmod(QFile::encodeName(pfad).constData(), 0622), 0);
    QFile fueller(m_ordner + QStringLiteral("/fueller"));
    QVERIFY(fueller.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (fueller.write(block) == block.size()) {
    }
    fueller.close();

    QCOMPARE(alsNobody({QStringLiteral("speichern"), pfad, QString(64 * 1024, u'n')}),
             u"FEHLER:"_qs + streamFehler);
    QCOMPARE(inhalt(pfad), alt);
}

void TestDateien::abbruchBeimSpeichern_data()
{
    QTest::addColumn<QString>("weg");       // atomar, hardlink, fremd (nobody), gesperrt (nobody)
    QTest::addColumn<QString>("schritt");   // where the save is killed
    QTest::addColumn<QString>("danach");    // alt, neu, zerrissen: what the file holds then

    QTest::addRow("atomar vor dem Schreiben") << "atomar" << "atomar-vor-schreiben" << "alt";
    QTest::addRow("atomar mitten im Schreiben") << "atomar" << "atomar-mitten" << "alt";
    QTest::addRow("atomar vor dem Umbenennen") << "atomar" << "atomar-vor-umbenennen" << "alt";
    QTest::addRow("atomar nach dem Umbenennen") << "atomar" << "atomar-nach-umbenennen" << "neu";
    for (const char *weg : {"hardlink", "fremd", "gesperrt"}) {
        QTest::addRow("%s, an Ort vor dem Schreiben", weg) << weg << "anort-vor-schreiben" << "alt";
        QTest::addRow("%s, an Ort mitten im Schreiben", weg) << weg << "anort-mitten" << "zerrissen";
        QTest::addRow("%s, an Ort nach dem Schreiben", weg) << weg << "anort-nach-schreiben" << "neu";
    }
}

// A real process saving 2 MB over 3 MB is killed at one step of its save.
// Afterwards the file holds the old or the new content whole, or (killed
// while overwriting in place) the state folder holds a whole copy of the old
// content; beside the file at most the temporary file is left. The next
// start removes what is left and offers only the copy of a torn file, which
// puts the old content back.
void TestDateien::abbruchBeimSpeichern()
{
    QFETCH(QString, weg);
    QFETCH(QString, schritt);
    QFETCH(QString, danach);
    const bool nobody = weg == u"fremd" || weg == u"gesperrt";
    if (nobody)
        BRAUCHT_NOBODY();

    const QString ordner = m_ordner + QStringLiteral("/ordner");
    QVERIFY(QDir().mkdir(ordner));
    QCOMPARE(::chmod(QFile::encodeName(ordner).constData(), weg == u"gesperrt" ? 0755 : 0777), 0);
    const QString pfad = ordner + QStringLiteral("/datei.txt");
    const QByteArray alt(3 * 1024 * 1024, 'a');
    const QByteArray neu(2 * 1024 * 1024, 'n');
    schreibe(pfad, alt);
    QCOMPARE(::chmod(QFile::encodeName(pfad).constData(), 0666), 0);
    const QString zweiter = ordner + QStringLiteral("/zweiter Name.txt");
    if (weg == u"hardlink")
        QCOMPARE(::link(QFile::encodeName(pfad).constData(), QFile::encodeName(zweiter).constData()), 0);
    const QStringList vorher = eintraege(ordner);
    const ino_t inode = statVon(pfad).st_ino;

    const Lauf lauf = helfer(nobody, {QStringLiteral("speichern-stuecke"), pfad, QString::number(neu.size()),
                                      QStringLiteral("n")}, schritt);
    QVERIFY2(lauf.getoetet, qPrintable(lauf.ausgabe));

    const QByteArray jetzt = inhalt(pfad);
    QStringList kopien = sicherungen().filter(QStringLiteral(".kopie"));
    QVERIFY2(kopien.size() <= 1, qPrintable(kopien.join(u' ')));
    if (danach == u"alt") {
        QVERIFY(jetzt == alt);
    } else if (danach == u"neu") {
        QVERIFY(jetzt == neu);
    } else {
        QVERIFY(jetzt != alt && jetzt != neu);
        QCOMPARE(kopien.size(), 1);
        QVERIFY(inhalt(m_zustand->path() + QStringLiteral("/Tarvek/Pagolin1/sicherung/") + kopien.first()) == alt);
    }
    QVERIFY2(eintraege(ordner).size() <= vorher.size() + 1, qPrintable(eintraege(ordner).join(u' ')));

    // The next start.
    const Lauf start = helfer(nobody, {QStringLiteral("aufraeumen")});
    if (danach == u"zerrissen") {
        QCOMPARE(start.ausgabe, u"OFFEN:"_qs + pfad + u'\n');
        QCOMPARE(helfer(nobody, {QStringLiteral("wiederherstellen")}).ausgabe, u"OK"_qs);
        QVERIFY(inhalt(pfad) == alt);
    } else {
        QCOMPARE(start.ausgabe, QString());
        QVERIFY(inhalt(pfad) == jetzt);
    }
    QCOMPARE(eintraege(ordner), vorher);
    QCOMPARE(sicherungen(), QStringList());
    if (weg != u"atomar")
        QCOMPARE(statVon(pfad).st_ino, inode);
    if (weg == u"hardlink")
        QVERIFY(inhalt(zweiter) == inhalt(pfad));
}

// A file with a second name stays one file: both names show the new text.
void TestDateien::hardlinkBleibt()
{
    const QString pfad = m_ordner + QStringLiteral("/eins.txt");
    const QString zweiter = m_ordner + QStringLiteral("/zwei.txt");
    schreibe(pfad, "alter Inhalt");
    QCOMPARE(::link(QFile::encodeName(pfad).constData(), QFile::encodeName(zweiter).constData()), 0);

    speichereDatei(zweiter, "neu");

    QCOMPARE(inhalt(pfad), QByteArray("neu"));
    QCOMPARE(statVon(pfad).st_ino, statVon(zweiter).st_ino);
    QCOMPARE(statVon(pfad).st_nlink, nlink_t(2));
    QCOMPARE(eintraege(m_ordner), (QStringList{QStringLiteral("eins.txt"), QStringLiteral("zwei.txt")}));
    QCOMPARE(sicherungen(), QStringList());
}

namespace {

QString ausgabeVon(const QString &programm, const QStringList &argumente)
{
    QProcess p;
    p.start(programm, argumente);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<%1 gescheitert: %2>").arg(programm, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

void TestDateien::aclUndAttributeBleiben_data()
{
    QTest::addColumn<bool>("acl");
    QTest::addColumn<bool>("attribut");
    QTest::addColumn<bool>("ordnerAcl");   // the folder has a default ACL for new files

    QTest::addRow("ACL") << true << false << false;
    QTest::addRow("erweitertes Attribut") << false << true << false;
    QTest::addRow("beides, Ordner mit Standard-ACL") << true << true << true;
    QTest::addRow("ohne ACL in Ordner mit Standard-ACL") << false << false << true;
}

// The atomic replacement carries the old file's ACL and extended attributes
// over, and gives the new file no ACL the old one did not have.
void TestDateien::aclUndAttributeBleiben()
{
    QFETCH(bool, acl);
    QFETCH(bool, attribut);
    QFETCH(bool, ordnerAcl);
    PAGOLIN_BRAUCHT(!QStandardPaths::findExecutable(QStringLiteral("setfacl")).isEmpty(), "setfacl fehlt (Paket acl)");

    const QString ordner = m_ordner + QStringLiteral("/ordner");
    QVERIFY(QDir().mkdir(ordner));
    const QString pfad = ordner + QStringLiteral("/datei.txt");
    schreibe(pfad, "alter Inhalt");
    QCOMPARE(::chmod(QFile::encodeName(pfad).constData(), 0640), 0);
    if (acl)
        QCOMPARE(ausgabeVon(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:nobody:rw,g:nogroup:r"), pfad}),
                 QString());
    const QByteArray wert("Herkunft: Ablage \xc3\xa4 \x00 binär", 28);
    if (attribut)
        QCOMPARE(::setxattr(QFile::encodeName(pfad).constData(), "user.herkunft", wert.constData(), size_t(wert.size()), 0), 0);
    if (ordnerAcl)
        QCOMPARE(ausgabeVon(QStringLiteral("setfacl"), {QStringLiteral("-d"), QStringLiteral("-m"), QStringLiteral("u:nobody:rwx"), ordner}),
                 QString());
    const QString aclVorher = ausgabeVon(QStringLiteral("getfacl"), {QStringLiteral("-c"), pfad});
    const ino_t inode = statVon(pfad).st_ino;

    speichereDatei(pfad, "neu");

    QCOMPARE(inhalt(pfad), QByteArray("neu"));
    QVERIFY(statVon(pfad).st_ino != inode);   // replaced, not overwritten
    QCOMPARE(ausgabeVon(QStringLiteral("getfacl"), {QStringLiteral("-c"), pfad}), aclVorher);
    QCOMPARE(statVon(pfad).st_mode & 07777, mode_t(acl ? 0660 : 0640));   // the ACL mask shows as group bits
    QByteArray gelesen(256, '\0');
    const ssize_t n = ::getxattr(QFile::encodeName(pfad).constData(), "user.herkunft", gelesen.data(), size_t(gelesen.size()));
    if (attribut)
        QCOMPARE(gelesen.left(n), wert);
    else
        QCOMPARE(n, ssize_t(-1));
    QCOMPARE(eintraege(ordner), QStringList{QStringLiteral("datei.txt")});
}

// An unprivileged user saving a root-owned file that all may write, in a
// folder all may write: a new file would be the user's, so the file is
// overwritten in place and stays root's.
void TestDateien::fremderBesitzerBleibt()
{
    BRAUCHT_NOBODY();
    const QString ordner = m_ordner + QStringLiteral("/ordner");
    QVERIFY(QDir().mkdir(ordner));
    QCOMPARE(::chmod(QFile::encodeName(ordner).constData(), 0777), 0);
    const QString pfad = ordner + QStringLiteral("/gemeinsam.txt");
    schreibe(pfad, "alter, etwas laengerer Inhalt");
    QCOMPARE(::chmod(QFile::encodeName(pfad).constData(), 0666), 0);
    const ino_t inode = statVon(pfad).st_ino;

    QCOMPARE(alsNobody({QStringLiteral("speichern"), pfad, QStringLiteral("neu")}), u"OK"_qs);

    QCOMPARE(inhalt(pfad), QByteArray("neu"));
    const struct stat nachher = statVon(pfad);
    QCOMPARE(nachher.st_uid, uid_t(0));
    QCOMPARE(nachher.st_gid, gid_t(0));
    QCOMPARE(nachher.st_ino, inode);
    QCOMPARE(nachher.st_mode & 07777, mode_t(0666));
    QCOMPARE(eintraege(ordner), QStringList{QStringLiteral("gemeinsam.txt")});
    QCOMPARE(sicherungen(), QStringList());
}

void TestDateien::langeNamen_data()
{
    QTest::addColumn<QByteArray>("name");

    QTest::addRow("249 Bytes") << QByteArray(245, 'x') + ".txt";
    QTest::addRow("250 Bytes") << QByteArray(246, 'x') + ".txt";
    QTest::addRow("255 Bytes") << QByteArray(251, 'x') + ".txt";
    QByteArray umlaute;
    for (int i = 0; i < 125; ++i)
        umlaute += "\xc3\xa4";   // ä
    QTest::addRow("255 Bytes in Umlauten") << umlaute + "x.txt";
}

// Names up to the longest a folder entry may have save, new and replaced,
// and leave no temporary file behind.
void TestDateien::langeNamen()
{
    QFETCH(QByteArray, name);
    QVERIFY(name.size() <= 255);
    const QString pfad = m_ordner + u'/' + QFile::decodeName(name);

    speichereDatei(pfad, "erste Fassung");
    speichereDatei(pfad, "zweite Fassung");

    QCOMPARE(inhalt(pfad), QByteArray("zweite Fassung"));
    QCOMPARE(eintraege(m_ordner), QStringList{QFile::decodeName(name)});
}

// Without a state folder for the safety copy, a file that could only be
// overwritten in place is not saved at all: the old content stays whole.
void TestDateien::anOrtOhneSicherungsOrdner()
{
    BRAUCHT_NOBODY();
    const QString ordner = m_ordner + QStringLiteral("/ordner");
    QVERIFY(QDir().mkdir(ordner));
    const QString pfad = ordner + QStringLiteral("/datei.txt");
    schreibe(pfad, "alter Inhalt");
    QCOMPARE(::chmod(QFile::encodeName(pfad).constData(), 0666), 0);
    // A file where the state folder would have to be made.
    schreibe(m_ordner + QStringLiteral("/kein-ordner"), "x");
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_ordner + QStringLiteral("/kein-ordner/state")));

    QCOMPARE(alsNobody({QStringLiteral("speichern"), pfad, QStringLiteral("neu")}), u"FEHLER:"_qs + nichtErstellt.arg(pfad));
    QCOMPARE(inhalt(pfad), QByteArray("alter Inhalt"));
    QCOMPARE(eintraege(ordner), QStringList{QStringLiteral("datei.txt")});
}

// A save still running in another copy of the program holds its record
// locked: a starting copy leaves its temporary file alone. Once that process
// is gone (the lock with it), the next start removes the file.
void TestDateien::laufendesSpeichernBleibtUnberuehrt()
{
    const QString ziel = m_ordner + QStringLiteral("/brief.txt");
    const QString temp = m_ordner + QStringLiteral("/.brief.txt.~abcdef");
    schreibe(ziel, "alt");
    schreibe(temp, "halb geschrieben");
    {
        std::optional<Vermerk> laufend = Vermerk::neu();
        QVERIFY(laufend);
        QVERIFY(laufend->schreibe({{"art", "atomar"}, {"ziel", QFile::encodeName(ziel)}, {"temp", QFile::encodeName(temp)}}, false));
        QCOMPARE(helfer(false, {QStringLiteral("aufraeumen")}).ausgabe, QString());
        QVERIFY(QFile::exists(temp));
        QCOMPARE(sicherungen().size(), 1);
        laufend->behalte();   // as if the process died now
    }
    QCOMPARE(helfer(false, {QStringLiteral("aufraeumen")}).ausgabe, QString());
    QCOMPARE(eintraege(m_ordner), QStringList{QStringLiteral("brief.txt")});
    QCOMPARE(inhalt(ziel), QByteArray("alt"));
    QCOMPARE(sicherungen(), QStringList());
}

QTEST_GUILESS_MAIN(TestDateien)
#include "tst_dateien.moc"

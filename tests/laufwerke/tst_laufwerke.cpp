// Drive paths resolved to files of the drive's folder, names compared
// without regard to case; also when the folder changes between lookups.

#include "Laufwerke.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/time.h>

// The tests resolve DOS-style paths against a temporary folder that stands in for drive C:,
// published through the environment variable PAGOLIN_DRIVE_C. QTest calls init() and cleanup()
// around every data row, so a row may rename or delete files without affecting the next one.
// Expected values are built from m_dir, the folder that init() fills with the help of leg().
class TestLaufwerke : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        qputenv("PAGOLIN_DRIVE_C", QFile::encodeName(m_dir->path()));
        // Comes before the leg() calls, because opening a file for writing does not create its
        // parent folder.
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("WINDOWS/System")));
        leg(QStringLiteral("WINDOWS/Win.ini"));
        leg(QStringLiteral("Config.SYS"));
    }
    void cleanup() { qunsetenv("PAGOLIN_DRIVE_C"); }

    void aufloesen_data()
    {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<QString>("erwartet");   // relative to the drive; "-" = empty result
        QTest::addRow("genau") << "C:\\WINDOWS\\Win.ini" << "WINDOWS/Win.ini";
        QTest::addRow("andere Schreibung") << "c:\\windows\\WIN.INI" << "WINDOWS/Win.ini";
        QTest::addRow("Schraegstriche") << "C:/Windows/win.ini" << "WINDOWS/Win.ini";
        QTest::addRow("Ordner") << "C:\\windows\\system" << "WINDOWS/System";
        // The folder takes its spelling from the disk, while the missing file keeps the spelling
        // asked for: Windows becomes WINDOWS, Protocol.ini stays.
        QTest::addRow("fehlt") << "C:\\Windows\\Protocol.ini" << "WINDOWS/Protocol.ini";
        QTest::addRow("nicht aus dem Laufwerk") << "C:\\Windows\\..\\..\\etc" << "-";
        QTest::addRow("anderes Laufwerk") << "D:\\Config.sys" << "-";
    }
    void aufloesen()
    {
        QFETCH(QString, pfad);
        QFETCH(QString, erwartet);
        // A null QString compares equal to an empty one, so "-" accepts either.
        QCOMPARE(loeseLaufwerkspfad(pfad), erwartet == "-" ? QString() : m_dir->filePath(erwartet));
        QCOMPARE(loeseLaufwerkspfad(QStringLiteral("/ein/pfad")), QStringLiteral("/ein/pfad"));
    }

    // A folder that was listed once is listed again when it changes: a file
    // renamed to another case, one added, one removed.
    void ordnerAendertSichZwischenDurch_data()
    {
        QTest::addColumn<bool>("alterOrdner");   // unchanged for an hour before the first lookup
        QTest::addRow("eben angelegt") << false;
        QTest::addRow("lange unveraendert") << true;
    }
    void ordnerAendertSichZwischenDurch()
    {
        QFETCH(bool, alterOrdner);
        if (alterOrdner) {
            // utimes() takes access time, then modification time. This has to follow init(), since
            // creating Win.ini there set the folder's modification time to now.
            const timeval vorEinerStunde[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
            QCOMPARE(utimes(QFile::encodeName(m_dir->filePath(QStringLiteral("WINDOWS"))).constData(), vorEinerStunde), 0);
        }
        const QString winIni = QStringLiteral("C:\\Windows\\WIN.INI");
        QCOMPARE(loeseLaufwerkspfad(winIni), m_dir->filePath(QStringLiteral("WINDOWS/Win.ini")));
        QVERIFY(QFile::rename(m_dir->filePath(QStringLiteral("WINDOWS/Win.ini")),
                              m_dir->filePath(QStringLiteral("WINDOWS/win.INI"))));
        QCOMPARE(loeseLaufwerkspfad(winIni), m_dir->filePath(QStringLiteral("WINDOWS/win.INI")));
        leg(QStringLiteral("WINDOWS/MSMAIL.INI"));
        QCOMPARE(loeseLaufwerkspfad(QStringLiteral("C:\\Windows\\MSMail.ini")),
                 m_dir->filePath(QStringLiteral("WINDOWS/MSMAIL.INI")));
        QVERIFY(QFile::remove(m_dir->filePath(QStringLiteral("WINDOWS/MSMAIL.INI"))));
        // With the file gone the requested spelling comes back; MSMAIL.INI here would mean the old
        // listing was still in use.
        QCOMPARE(loeseLaufwerkspfad(QStringLiteral("C:\\Windows\\MSMail.ini")),
                 m_dir->filePath(QStringLiteral("WINDOWS/MSMail.ini")));
    }

private:
    // Creates an empty file. A failing QVERIFY returns only from this helper, so the calling
    // function runs on, though the test is marked as failed.
    void leg(const QString &relativ)
    {
        QFile f(m_dir->filePath(relativ));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestLaufwerke)
#include "tst_laufwerke.moc"

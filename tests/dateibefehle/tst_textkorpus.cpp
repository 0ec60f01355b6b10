// Every RTF file of the shared corpus, opened in the editor and saved
// through Speichern als under a text name (Ja to the question about the
// formatting), gives the same bytes as pagolin-convert writes for it: the
// editor and the converter follow one rule for a formatted page as text.

#include "CorpusFolder.h"
#include "Dateibefehle.h"
#include "RichEdit.h"
#include "Testfenster.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray lies(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

} // namespace

class TestTextKorpus : public QObject
{
    Q_OBJECT

private slots:
    void editorSpeichertWieKonverter();
};

void TestTextKorpus::editorSpeichertWieKonverter()
{
    const QString ordner = corpusFolder();
    PAGOLIN_REQUIRE_CORPUS(ordner);
    QTemporaryDir tmp;
    QStringList abweichend;
    int verglichen = 0;
    for (const QString &datei : corpusFiles(ordner)) {
        const QString vomKonverter = tmp.filePath(QStringLiteral("konverter.txt"));
        const QString vomEditor = tmp.filePath(QStringLiteral("editor.txt"));
        QFile::remove(vomKonverter);
        QFile::remove(vomEditor);
        QProcess konverter;
        konverter.start(QStringLiteral(PAGOLIN_CONVERT), {datei, vomKonverter});
        QVERIFY(konverter.waitForFinished(60000));
        if (konverter.exitCode() != 0)
            continue;   // what the converter cannot read is no case here

        Testfenster f({datei});
        f.dialoge->speichernAntworten.append(Dialoge::SpeicherWahl{vomEditor, 1});
        // Ja to the formatting question, and to a load warning before it.
        f.dialoge->antworte(Knopf::Ja);
        f.dialoge->antworte(Knopf::Ja);
        QAction *speichernAls = f->findChild<QAction *>(QStringLiteral("HMSpeichernals"));
        QVERIFY(speichernAls);
        speichernAls->trigger();
        ++verglichen;
        if (lies(vomEditor) != lies(vomKonverter))
            abweichend << QDir(ordner).relativeFilePath(datei);
    }
    qInfo("%d Korpusdateien verglichen", verglichen);
    QVERIFY(verglichen > 100);
    QVERIFY2(abweichend.isEmpty(), qPrintable(abweichend.join(u' ')));
}

QTEST_MAIN(TestTextKorpus)
#include "tst_textkorpus.moc"

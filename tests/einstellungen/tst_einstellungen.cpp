// The settings store over real files: value semantics of reading and writing,
// number parsing, types, files from elsewhere, damaged and unreadable files,
// two processes writing at once, and everything in the file kept that the
// store does not own.

#include "DateiSperre.h"
#include "Einstellungen.h"
#include "Fehler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <thread>

namespace {

// kKey is what the store is opened with, kSektion the header line it has in the file. The two must
// be changed together, and the path in datei() with them.
const QString kKey = QStringLiteral("Software\\Tarvek\\Pagolin1");
const QString kSektion = QStringLiteral("[HKEY_CURRENT_USER\\Software\\Tarvek\\Pagolin1]");

// Gives empty bytes for a file that cannot be opened as well as for an empty one, so a caller
// cannot tell the two apart.
QByteArray lies(const QString &pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Creates missing folders and replaces the whole file. A failed QVERIFY in here marks the test as
// failed but returns only from this function, so the calling test goes on.
void schreib(const QString &pfad, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray fixture(const QString &name)
{
    const QByteArray b = lies(QStringLiteral(PAGOLIN_TEST_DATA "/dateien/") + name);
    // Ends the whole program rather than returning nothing, because lesen() takes empty content to
    // mean that no file is to be written, and a row with a lost fixture could then pass by
    // mistake.
    if (b.isEmpty())
        qFatal("fixture %s missing", qPrintable(name));
    return b;
}

// Builds a whole file around some value lines. With no lines it gives exactly what the store
// writes at its first start: the signature, a blank line and the header of the key.
QByteArray mitSektion(const QByteArray &werte)
{
    return "REGEDIT4\n\n" + kSektion.toUtf8() + "\n" + werte;
}

// Runs one read and returns its result as text, or the error text prefixed "!".
QString leseAlsText(const Einstellungen &e, bool zahl, const QString &name, const QString &def)
{
    try {
        if (zahl)
            return QString::number(e.ReadInteger(QString(), name, def.toInt()));
        return e.ReadString(QString(), name, def);
    } catch (const Fehler &f) {
        return u'!' + f.text();
    }
}

// Child-process role for the two-writer test: writes its own values, one
// shared value, and exits.
int schreiberRolle(const QString &kennung)
{
    Einstellungen e(kKey);
    for (int i = 0; i < 40; ++i) {
        // Names such as A_0 to A_39 belong to one process alone, so the parent can tell a value
        // lost to the other writer from one that was overwritten.
        e.WriteString(QString(), QStringLiteral("%1_%2").arg(kennung).arg(i), QString::number(i));
        // Both processes keep replacing this same line, which makes them compete for one value as
        // well as for the file.
        e.WriteString(QString(), QStringLiteral("Gemeinsam"), kennung);
    }
    return 0;
}

} // namespace

// Each test works on real files in a folder of its own. init() points XDG_CONFIG_HOME there before
// the test opens a store, the test puts a file at datei() if it needs one, and then compares both
// what the store returns and the bytes left on disk. The slots run in the order declared, with
// init() and cleanup() around each test and each data row.
class TestEinstellungen : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir *m_dir = nullptr;
    // The place where the store is expected to keep its file. It uses m_dir, so it may be called
    // only between init() and cleanup().
    QString datei() const { return m_dir->path() + QStringLiteral("/Tarvek/Pagolin1.reg"); }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        // Set for the whole process and inherited by the child processes of zweiSchreiber(), which
        // is how they reach the same file.
        qputenv("XDG_CONFIG_HOME", m_dir->path().toUtf8());
    }
    void cleanup()
    {
        // Deleting the object removes the folder with all it holds, so no file is carried into the
        // next test.
        delete m_dir;
        m_dir = nullptr;
    }

    void ersterStartLegtSchluesselAnUndLiefertVorgaben()
    {
        Einstellungen e(kKey);
        QCOMPARE(e.filePath(), datei());
        // Looked at before the first read, which shows that opening the store already creates the
        // file and its key.
        QCOMPARE(lies(datei()), mitSektion(""));
        QCOMPARE(e.ReadString(QString(), QStringLiteral("Name"), QStringLiteral("MS Sans Serif")),
                 QStringLiteral("MS Sans Serif"));
        QCOMPARE(e.ReadInteger(QString(), QStringLiteral("Groesse"), 8), 8);
    }

    void xdgOhneAbsolutenPfadFaelltAufHomeZurueck()
    {
        // A relative path in this variable is to be ignored. HOME is redirected as well, so the
        // fallback does not land in the real home folder. init() puts XDG_CONFIG_HOME right again
        // for the next test.
        qputenv("XDG_CONFIG_HOME", "relativ/cfg");
        qputenv("HOME", m_dir->path().toUtf8());
        Einstellungen e(kKey);
        QCOMPARE(e.filePath(), m_dir->path() + QStringLiteral("/.config/Tarvek/Pagolin1.reg"));
    }

    // Reads of files as they may be found on disk.
    void lesen_data()
    {
        QTest::addColumn<QByteArray>("inhalt");   // file bytes; empty: no file
        QTest::addColumn<bool>("zahl");           // ReadInteger instead of ReadString
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("vorgabe");
        QTest::addColumn<QString>("erwartet");    // "!" + error text for an error

        QTest::addRow("keine Datei") << QByteArray() << false << "Name" << "MS Sans Serif" << "MS Sans Serif";
        QTest::addRow("Wert fehlt") << mitSektion("\"Anders\"=\"x\"\n") << false << "Name" << "Vorgabe" << "Vorgabe";
        QTest::addRow("Schlüssel fehlt")
            << QByteArray("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Anderes]\n\"Name\"=\"Arial\"\n")
            << false << "Name" << "Vorgabe" << "Vorgabe";
        QTest::addRow("Text") << mitSektion("\"Name\"=\"Arial\"\n") << false << "Name" << "x" << "Arial";
        // A value that is there but empty counts as found. Only a missing, deleted or unreadable
        // value gives the default.
        QTest::addRow("leerer Text ist nicht die Vorgabe") << mitSektion("\"Name\"=\"\"\n") << false << "Name"
                                                            << "MS Sans Serif" << "";
        QTest::addRow("Umlaute UTF-8") << mitSektion("\"Name\"=\"Gr\xc3\xb6\xc3\x9f\x65 \xc3\x84\"\n") << false
                                       << "Name" << "x" << "Größe Ä";
        // In the file the value reads a\\b \"c\", with a backslash before each backslash and
        // quotation mark, and comes back as a\b "c".
        QTest::addRow("Maskierung") << mitSektion("\"Name\"=\"a\\\\b \\\"c\\\"\"\n") << false << "Name" << "x"
                                    << "a\\b \"c\"";
        QTest::addRow("Name ohne Groß-/Kleinschreibung") << mitSektion("\"NAME\"=\"Arial\"\n") << false << "name"
                                                          << "x" << "Arial";
        QTest::addRow("letzter von zwei gilt") << mitSektion("\"Name\"=\"Eins\"\n\"Name\"=\"Zwei\"\n") << false
                                               << "Name" << "x" << "Zwei";
        // A minus sign in place of the data marks the value as deleted, so it reads like one that
        // is missing.
        QTest::addRow("gelöschter Wert") << mitSektion("\"Name\"=-\n") << false << "Name" << "Vorgabe" << "Vorgabe";
        // The bytes 25,48,4f,4d,45,25 spell %HOME%. The closing 00 is dropped and the variable is
        // not replaced by its content.
        QTest::addRow("REG_EXPAND_SZ unexpandiert bis NUL")
            << mitSektion("\"Name\"=hex(2):25,48,4f,4d,45,25,00\n") << false << "Name" << "x" << "%HOME%";
        // The bytes are A, NUL and B; what follows the NUL is not part of the text.
        QTest::addRow("REG_SZ als hex endet am ersten NUL") << mitSektion("\"Name\"=hex(1):41,00,42\n") << false
                                                             << "Name" << "x" << "A";
        QTest::addRow("REG_DWORD ist kein Text") << mitSektion("\"Groesse\"=dword:0000000c\n") << false
                                                 << "Groesse" << "8" << "!Ungültiger Datentyp für 'Groesse'";
        // The store keeps its numbers as text, so even ReadInteger refuses a real dword. The value
        // 12 is neither converted nor replaced by the default.
        QTest::addRow("REG_DWORD als Zahl gelesen") << mitSektion("\"Groesse\"=dword:0000000c\n") << true
                                                    << "Groesse" << "8" << "!Ungültiger Datentyp für 'Groesse'";
        QTest::addRow("REG_BINARY ist kein Text") << mitSektion("\"Name\"=hex:41,42\n") << false << "Name" << "x"
                                                  << "!Ungültiger Datentyp für 'Name'";
        // This value is binary like the one in the row above, but with no data the result is empty
        // text and not a type error. Swapping the two checks in the store would break this row.
        QTest::addRow("leere Daten vor der Typprüfung") << mitSektion("\"Name\"=hex:\n") << false << "Name"
                                                         << "x" << "";
        QTest::addRow("Zahl aus leeren Daten") << mitSektion("\"Groesse\"=\"\"\n") << true << "Groesse" << "8" << "8";
        // Data that cannot be parsed is treated as a missing value, so it gives the default where
        // a well-formed dword gives a type error.
        QTest::addRow("unlesbare Daten geben die Vorgabe") << mitSektion("\"Groesse\"=dword:zz\n") << true
                                                           << "Groesse" << "8" << "8";
        QTest::addRow("Datei voller Müll") << fixture("muell.bin") << false << "Name" << "MS Sans Serif"
                                           << "MS Sans Serif";
        QTest::addRow("Export aus Regedit 5, UTF-16") << fixture("regedit5-utf16.reg") << false << "Name" << "x"
                                                      << "Courier Neu";
        QTest::addRow("UTF-16-Hexdaten über zwei Zeilen") << fixture("regedit5-utf16.reg") << false << "Pfad"
                                                          << "x" << "%HOME%/Schriften";
        QTest::addRow("REGEDIT4 in Windows-1252") << fixture("regedit4-ansi.reg") << false << "Name" << "x"
                                                  << "Schriftgröße Ärger";
        QTest::addRow("REGEDIT4 in Windows-1252, Zahl") << fixture("regedit4-ansi.reg") << true << "Groesse"
                                                        << "8" << "10";
        QTest::addRow("handgepflegt: unlesbarer Wert") << fixture("handgepflegt.reg") << true << "Groesse" << "8"
                                                       << "8";
        QTest::addRow("handgepflegt: fremder Schlüssel zählt nicht") << fixture("handgepflegt.reg") << false
                                                                     << "Name" << "x" << "Alt";
    }
    void lesen()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(bool, zahl);
        QFETCH(QString, name);
        QFETCH(QString, vorgabe);
        QFETCH(QString, erwartet);
        if (!inhalt.isEmpty())
            schreib(datei(), inhalt);
        // Opened after the file is in place. The row with a missing key shows that opening leaves
        // an existing file alone and does not add the key to it.
        const Einstellungen e(kKey);
        QCOMPARE(leseAlsText(e, zahl, name, vorgabe), erwartet);
        // Left out when there was no file, since opening the store then creates one.
        if (!inhalt.isEmpty())
            QCOMPARE(lies(datei()), inhalt); // reading never changes the file
    }

    // ReadInteger's number rule, through text stored in the file.
    void zahlen_data()
    {
        QTest::addColumn<QString>("text");
        // None of the texts stands for the number 8, so an 8 in this column means that the text
        // was refused.
        QTest::addColumn<int>("erwartet");   // the default is 8
        QTest::addRow("dezimal") << "12" << 12;
        QTest::addRow("führende Blanks") << "   12" << 12;
        QTest::addRow("0x hex") << "0x0C" << 12;
        QTest::addRow("0X hex klein") << "0X0c" << 12;
        QTest::addRow("Dollar hex") << "$0C" << 12;
        QTest::addRow("Blanks vor Dollar") << "  $ff" << 255;
        // Eight hex digits fill all 32 bits, and with every bit set the int is -1. No range check
        // applies as it does to decimal numbers.
        QTest::addRow("acht hex Ziffern laufen über") << "$FFFFFFFF" << -1;
        // The value would be just 1, but the number of digits is limited to eight, leading zeros
        // included.
        QTest::addRow("neun hex Ziffern") << "$000000001" << 8;
        QTest::addRow("pt dahinter") << "12pt" << 8;
        QTest::addRow("Blank dahinter") << "12 " << 8;
        QTest::addRow("Tab ist kein Blank") << "\t12" << 8;
        // Blanks may stand before a decimal number or a dollar sign, but not before 0x.
        QTest::addRow("Blank vor 0x") << " 0x0C" << 8;
        QTest::addRow("nur 0x") << "0x" << 8;
        QTest::addRow("0x mit Vorzeichen") << "0x-5" << 8;
        QTest::addRow("Vorzeichen minus") << "-5" << -5;
        QTest::addRow("Vorzeichen plus") << "+7" << 7;
        QTest::addRow("nur Vorzeichen") << "-" << 8;
        QTest::addRow("Vorzeichen vor Dollar") << "-$5" << 8;
        QTest::addRow("größte Zahl") << "2147483647" << 2147483647;
        QTest::addRow("zu groß") << "2147483648" << 8;
        // The value would fit into an int, yet it is refused, while 2147483647 at the other end is
        // accepted.
        QTest::addRow("kleinste nicht erlaubt") << "-2147483648" << 8;
        QTest::addRow("viel zu groß") << "99999999999999999999" << 8;
        QTest::addRow("führende Nullen") << "007" << 7;
        // Unicode counts these characters as digits too, so a parser built on QChar::isDigit would
        // take them. The rule accepts 0 to 9 alone.
        QTest::addRow("arabisch-indische Ziffern") << "\u0661\u0662" << 8;
        QTest::addRow("Vollbreite Ziffern") << "\uff11\uff12" << 8;
        QTest::addRow("Dezimalpunkt") << "12.5" << 8;
    }
    void zahlen()
    {
        QFETCH(QString, text);
        QFETCH(int, erwartet);
        Einstellungen e(kKey);
        e.WriteString(QString(), QStringLiteral("Groesse"), text);
        // Reading the text back first separates a fault in storing it, such as a lost leading
        // blank or tab, from one in the number rule.
        QCOMPARE(e.ReadString(QString(), QStringLiteral("Groesse"), QStringLiteral("?")), text);
        QCOMPARE(e.ReadInteger(QString(), QStringLiteral("Groesse"), 8), erwartet);
    }

    void schreibenAlsTextOhneNul()
    {
        Einstellungen e(kKey);
        e.WriteString(QString(), QStringLiteral("Name"), QStringLiteral("Arial"));
        e.WriteInteger(QString(), QStringLiteral("Groesse"), 12);
        e.WriteInteger(QString(), QStringLiteral("Negativ"), -3);
        // Numbers are written as quoted text, no value ends in a NUL, and new values stand in the
        // order in which they were written.
        QCOMPARE(lies(datei()), mitSektion("\"Name\"=\"Arial\"\n\"Groesse\"=\"12\"\n\"Negativ\"=\"-3\"\n"));
        // A second copy of the store (another running program) sees the values.
        const Einstellungen andere(kKey);
        QCOMPARE(andere.ReadString(QString(), QStringLiteral("Name"), QString()), QStringLiteral("Arial"));
        QCOMPARE(andere.ReadInteger(QString(), QStringLiteral("Groesse"), 8), 12);
    }

    void textRundreise_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("Umlaute und ß") << "Schöne Schrift ÄÖÜ äöü ß";
        QTest::addRow("Anführungszeichen und Backslash") << "a\\\"b\"\\";
        // The file holds one value per line, so a raw line break would cut the value in two. LF
        // and CR LF have to come back as they were.
        QTest::addRow("Zeilenumbruch") << "eins\nzwei\r\ndrei";
        // The literal is split because \x01c would be read as a single hex escape.
        QTest::addRow("Steuerzeichen") << QStringLiteral("a\tb\x01" "c");
        // This character takes two UTF-16 units in a QString and four bytes in UTF-8, so code that
        // handles one unit at a time would damage it.
        QTest::addRow("außerhalb der BMP") << "Noten \U0001D11E";
        QTest::addRow("lang") << QString(300, u'x');
        QTest::addRow("leer") << "";
    }
    void textRundreise()
    {
        QFETCH(QString, text);
        Einstellungen e(kKey);
        e.WriteString(QString(), QStringLiteral("Name"), text);
        // Written behind the text under test, so a badly masked quotation mark or line break would
        // also spoil this value.
        e.WriteString(QString(), QStringLiteral("Danach"), QStringLiteral("bleibt"));
        // The default differs from every text in the table, so the empty row shows that an empty
        // value is stored and not taken as missing.
        QCOMPARE(e.ReadString(QString(), QStringLiteral("Name"), QStringLiteral("Vorgabe")), text);
        QCOMPARE(e.ReadString(QString(), QStringLiteral("Danach"), QString()), QStringLiteral("bleibt"));
    }

    void dwordWirdDurchTextErsetzt()
    {
        schreib(datei(), mitSektion("\"Groesse\"=dword:0000000c\n"));
        Einstellungen e(kKey);
        e.WriteInteger(QString(), QStringLiteral("Groesse"), 14);
        // The line is replaced where it stands and its type changes to text. ReadInteger, which
        // refuses a dword, can read the value afterwards.
        QCOMPARE(lies(datei()), mitSektion("\"Groesse\"=\"14\"\n"));
        QCOMPARE(e.ReadInteger(QString(), QStringLiteral("Groesse"), 8), 14);
    }

    void unterschluessel()
    {
        Einstellungen e(kKey);
        e.WriteString(QStringLiteral("Fenster"), QStringLiteral("Breite"), QStringLiteral("544"));
        QCOMPARE(e.ReadInteger(QStringLiteral("Fenster"), QStringLiteral("Breite"), 0), 544);
        // A value in a subkey is not visible from the key above it, so the default comes back.
        QCOMPARE(e.ReadInteger(QString(), QStringLiteral("Breite"), 0), 0);
        QVERIFY(lies(datei()).contains("[HKEY_CURRENT_USER\\Software\\Tarvek\\Pagolin1\\Fenster]\n"
                                       "\"Breite\"=\"544\"\n"));
    }

    // Everything the store does not own stays byte for byte; only the value
    // written changes, and a new value goes to the end of its key's block.
    void fremdeZeilenBleiben()
    {
        const QByteArray vorher = fixture("handgepflegt.reg");
        schreib(datei(), vorher);
        Einstellungen e(kKey);
        e.WriteString(QString(), QStringLiteral("Name"), QStringLiteral("Neu"));
        // The expected bytes start as a copy of the fixture and get each change by hand, so every
        // comparison covers the whole file, comments and foreign keys included.
        QByteArray erwartet = vorher;
        erwartet.replace("\"Name\"=\"Alt\"\n", "\"Name\"=\"Neu\"\n");
        QCOMPARE(lies(datei()), erwartet);

        e.WriteInteger(QString(), QStringLiteral("Groesse"), 9);   // replaces the unreadable line
        erwartet.replace("\"Groesse\"=dword:zz\n", "\"Groesse\"=\"9\"\n");
        QCOMPARE(lies(datei()), erwartet);

        e.WriteString(QString(), QStringLiteral("Neu"), QStringLiteral("1"));
        // The new value is expected directly behind the Name line, ahead of whatever follows the
        // key's block.
        erwartet.replace("\"Name\"=\"Neu\"\n", "\"Name\"=\"Neu\"\n\"Neu\"=\"1\"\n");
        QCOMPARE(lies(datei()), erwartet);

        e.WriteString(QStringLiteral("Fenster"), QStringLiteral("Hoehe"), QStringLiteral("375"));
        // The new value goes to the end of the file here, and the store has to put a line break
        // before it, leaving all earlier bytes as they were.
        erwartet += "\n\"Hoehe\"=\"375\"\n";
        QCOMPARE(lies(datei()), erwartet);
        QCOMPARE(e.ReadString(QStringLiteral("Fenster"), QStringLiteral("Breite"), QString()),
                 QStringLiteral("544"));
    }

    // Another program's key may end the file with hex data whose last line
    // ends in a continuation backslash, even a doubled one. The key and value
    // written behind it must not be swallowed as more of that data: the font
    // written now must be read at the next start.
    void offeneHexDatenAmDateiende_data()
    {
        QTest::addColumn<QByteArray>("schluss");
        // Each row is the last line of another key's hex data. The rows vary the backslash and the
        // line end, since both decide whether a following line is taken as more data.
        QTest::addRow("einfacher Backslash, Zeilenende") << QByteArray("  03,\\\n");
        QTest::addRow("doppelter Backslash, kein Zeilenende") << QByteArray("  03\\\\");
        QTest::addRow("doppelter Backslash, Zeilenende") << QByteArray("  03\\\\\n");
        QTest::addRow("Backslash, einzelnes CR am Ende") << QByteArray("  03,\\\r");
    }
    void offeneHexDatenAmDateiende()
    {
        QFETCH(QByteArray, schluss);
        const QByteArray vorher = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Andere]\n"
                                  "\"Y\"=hex(2):41,42,\\\n" + schluss;
        schreib(datei(), vorher);
        {
            // The block ends this store before the file is checked, so the second one below has to
            // find the value in the file, as a new start of the program would.
            Einstellungen e(kKey);
            e.WriteString(QString(), QStringLiteral("Name"), QStringLiteral("Neu"));
        }
        // The open data is not repaired: the old bytes stay as the beginning of the file and the
        // new key comes after them.
        QVERIFY(lies(datei()).startsWith(vorher));
        Einstellungen wieder(kKey);
        QCOMPARE(wieder.ReadString(QString(), QStringLiteral("Name"), QStringLiteral("Vorgabe")),
                 QStringLiteral("Neu"));
    }

    void crlfDateiBleibtCrlf()
    {
        const QByteArray vorher = "REGEDIT4\r\n\r\n" + kSektion.toUtf8() + "\r\n\"Name\"=\"Alt\"\r\n";
        schreib(datei(), vorher);
        Einstellungen e(kKey);
        e.WriteString(QString(), QStringLiteral("Name"), QStringLiteral("Neu"));
        e.WriteInteger(QString(), QStringLiteral("Groesse"), 10);
        // Both the replaced line and the added one take the line end found in the file, so no mix
        // of LF and CR LF arises.
        QCOMPARE(lies(datei()), "REGEDIT4\r\n\r\n" + kSektion.toUtf8()
                                    + "\r\n\"Name\"=\"Neu\"\r\n\"Groesse\"=\"10\"\r\n");
    }

    // A file that cannot be written back byte for byte is kept as a backup;
    // what could be read from it is carried over.
    void fremdeKodierungWirdGesichert_data()
    {
        QTest::addColumn<QString>("fixtureName");
        QTest::addColumn<QString>("alterName");   // "Name" as read before; empty: none
        QTest::addRow("UTF-16") << "regedit5-utf16.reg" << "Courier Neu";
        QTest::addRow("Windows-1252") << "regedit4-ansi.reg" << "Schriftgröße Ärger";
        QTest::addRow("Müll") << "muell.bin" << "";
    }
    void fremdeKodierungWirdGesichert()
    {
        QFETCH(QString, fixtureName);
        QFETCH(QString, alterName);
        const QByteArray original = fixture(fixtureName);
        schreib(datei(), original);
        Einstellungen e(kKey);
        e.WriteInteger(QString(), QStringLiteral("Groesse"), 11);
        // The copy holds the original bytes, not the converted text, so nothing is lost even where
        // the conversion could not read everything.
        QCOMPARE(lies(datei() + QStringLiteral(".bak")), original);
        QCOMPARE(e.ReadInteger(QString(), QStringLiteral("Groesse"), 8), 11);
        if (!alterName.isEmpty())
            QCOMPARE(e.ReadString(QString(), QStringLiteral("Name"), QString()), alterName);

        // A second write keeps the one backup and adds no other.
        e.WriteInteger(QString(), QStringLiteral("Groesse"), 12);
        QCOMPARE(lies(datei() + QStringLiteral(".bak")), original);
        QVERIFY(!QFile::exists(datei() + QStringLiteral(".bak2")));
        QCOMPARE(e.ReadInteger(QString(), QStringLiteral("Groesse"), 8), 12);
    }

    // A file of foreign bytes under 1 MB that would pass 1 MB as UTF-8 is
    // not rewritten: the write fails with a clear message, the file stays as
    // it was and is still read at the next start.
    void umschreibenUeberDieGrenzeLaesstDieDatei()
    {
        QByteArray original = mitSektion("\"Name\"=\"Arial\"\n");
        // These are 716800 bytes, which with the rest stay under the limit of 1048576. As UTF-8
        // each takes two bytes, 1433600 in all, which is over it.
        QByteArray fremd(700 * 1024, char(0xE4));   // "ä" in Windows-1252, two bytes in UTF-8
        original += "\"Notiz\"=\"" + fremd + "\"\n";
        // A file already over the limit would be treated as damaged when read, and the test would
        // then show something else.
        QVERIFY(original.size() < 1024 * 1024);
        schreib(datei(), original);
        Einstellungen e(kKey);
        QString fehler;
        try {
            e.WriteInteger(QString(), QStringLiteral("Groesse"), 11);
        } catch (const Fehler &f) {
            fehler = f.text();
        }
        QVERIFY2(fehler.contains(QStringLiteral("größer als 1 MB")), qPrintable(fehler));
        QCOMPARE(lies(datei()), original);
        // The size has to be known before anything is written, so a refused write leaves no backup
        // behind either.
        QVERIFY(!QFile::exists(datei() + QStringLiteral(".bak")));
        Einstellungen spaeter(kKey);
        QCOMPARE(spaeter.ReadString(QString(), QStringLiteral("Name"), QString()), QStringLiteral("Arial"));
    }

    void vorhandeneSicherungWirdNichtUeberschrieben()
    {
        // The first backup name is taken, so the store has to move on to .bak2 and leave the older
        // copy alone.
        schreib(datei() + QStringLiteral(".bak"), "ältere Sicherung");
        schreib(datei(), fixture("muell.bin"));
        Einstellungen e(kKey);
        e.WriteString(QString(), QStringLiteral("Name"), QStringLiteral("Arial"));
        QCOMPARE(lies(datei() + QStringLiteral(".bak")), QByteArray("ältere Sicherung"));
        QCOMPARE(lies(datei() + QStringLiteral(".bak2")), fixture("muell.bin"));
    }

    void dateiRechteBleiben()
    {
        Einstellungen e(kKey);
        // For a file owned by the current user Qt reports the User flags along with the Owner
        // flags, so the comparison needs both.
        const auto nurBesitzer = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
            | QFileDevice::WriteUser;
        QVERIFY(QFile::setPermissions(datei(), nurBesitzer));
        e.WriteString(QString(), QStringLiteral("Name"), QStringLiteral("Arial"));
        // A file written anew and moved into place would get default rights, which could open
        // private settings to other users.
        QCOMPARE(QFile::permissions(datei()), nurBesitzer);
    }

    void verknuepfteDateiBleibtVerknuepfung()
    {
        const QString ziel = m_dir->path() + QStringLiteral("/dotfiles/pagolin.reg");
        schreib(ziel, mitSektion("\"Name\"=\"Alt\"\n"));
        // The link needs its folder to exist, and the store, which would create it, is opened only
        // afterwards.
        QDir().mkpath(QFileInfo(datei()).absolutePath());
        QVERIFY(QFile::link(ziel, datei()));
        Einstellungen e(kKey);
        e.WriteString(QString(), QStringLiteral("Name"), QStringLiteral("Neu"));
        // Renaming a new file onto the path would replace the link and leave the linked file with
        // its old content. The write has to go to the target.
        QVERIFY(QFileInfo(datei()).isSymLink());
        QCOMPARE(lies(ziel), mitSektion("\"Name\"=\"Neu\"\n"));
    }

    // A path that cannot be read as a file: reads give defaults, writes fail
    // with the store's text and leave it alone.
    void unlesbareDatei()
    {
        QVERIFY(QDir().mkpath(datei()));   // a folder where the file belongs
        // Gives the folder some content, so the last check can show that the failed write did not
        // clear it away.
        QVERIFY(QDir().mkpath(datei() + QStringLiteral("/inhalt")));
        Einstellungen e(kKey);
        QCOMPARE(e.ReadString(QString(), QStringLiteral("Name"), QStringLiteral("MS Sans Serif")),
                 QStringLiteral("MS Sans Serif"));
        QCOMPARE(e.ReadInteger(QString(), QStringLiteral("Groesse"), 8), 8);
        try {
            e.WriteString(QString(), QStringLiteral("Name"), QStringLiteral("Arial"));
            QFAIL("write did not fail");
        } catch (const Fehler &f) {
            QCOMPARE(f.text(), QStringLiteral("Konnte Daten für 'Name' nicht setzen"));
        }
        QVERIFY(QFileInfo(datei() + QStringLiteral("/inhalt")).isDir());
    }

    // Anything but a regular file of at most 1 MB is a damaged store: reads
    // give the defaults at once (a pipe without writer never blocks, a link to
    // /dev/zero never fills the memory), the file is left as it is, writes
    // fail with the store's text, and the user is told once.
    void beschaedigteDatei_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("grund");   // part of the notice; empty: no notice, a normal file

        QTest::addRow("benannte Pipe") << "fifo" << "keine gewöhnliche Datei";
        QTest::addRow("Verweis auf /dev/zero") << "null" << "keine gewöhnliche Datei";
        QTest::addRow("Ordner") << "ordner" << "keine gewöhnliche Datei";
        // This row and the next stand far above the limit and one byte above it; the last row
        // stands exactly on it and is still read.
        QTest::addRow("100 MB") << "gross" << "größer als 1 MB";
        QTest::addRow("1 MB und ein Byte") << "knapp" << "größer als 1 MB";
        QTest::addRow("genau 1 MB wird gelesen") << "genau" << "";
    }
    void beschaedigteDatei()
    {
        QFETCH(QString, art);
        QFETCH(QString, grund);
        const QByteArray pfad = QFile::encodeName(datei());
        QVERIFY(QDir().mkpath(QFileInfo(datei()).absolutePath()));
        // A file of the given size that begins with a valid store.
        const auto gefuellt = [&](qint64 groesse) {
            schreib(datei(), mitSektion("\"Name\"=\"Gefunden\"\n"));
            QVERIFY(QFile::resize(datei(), groesse));
        };
        // Opening a pipe for reading normally blocks until a writer comes, so the store has to
        // check the kind of file without waiting.
        if (art == u"fifo")
            QCOMPARE(::mkfifo(pfad.constData(), 0600), 0);
        else if (art == u"null")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), datei()));
        else if (art == u"ordner")
            QVERIFY(QDir().mkpath(datei()));
        else if (art == u"gross")
            gefuellt(100 * 1024 * 1024);
        else if (art == u"knapp")
            gefuellt(1024 * 1024 + 1);
        else
            gefuellt(1024 * 1024);
        // lstat describes the link itself, where stat would follow it to /dev/zero and miss a
        // replaced link.
        struct stat vorher {};
        QCOMPARE(::lstat(pfad.constData(), &vorher), 0);

        QStringList hinweise;
        // The store reports a damaged file through this function. It keeps a reference to
        // hinweise, which is declared first and so outlives the store.
        Einstellungen e(kKey, [&hinweise](const QString &text) { hinweise.append(text); });
        const QString name = grund.isEmpty() ? QStringLiteral("Gefunden") : QStringLiteral("MS Sans Serif");
        // Three rounds with two reads each make six reads of the same damaged file, which may lead
        // to one notice in all.
        for (int neueSeite = 0; neueSeite < 3; ++neueSeite) {
            QCOMPARE(e.ReadString(QString(), QStringLiteral("Name"), QStringLiteral("MS Sans Serif")), name);
            QCOMPARE(e.ReadInteger(QString(), QStringLiteral("Groesse"), 8), 8);
        }
        // The file of exactly 1 MB is a normal store, so the checks for a refused write do not
        // apply to it.
        if (grund.isEmpty()) {
            QCOMPARE(hinweise, QStringList());
            return;
        }
        QCOMPARE(hinweise.size(), 1);
        QVERIFY2(hinweise.first().contains(grund) && hinweise.first().contains(datei()), qPrintable(hinweise.first()));

        try {
            e.WriteString(QString(), QStringLiteral("Name"), QStringLiteral("Arial"));
            QFAIL("write did not fail");
        } catch (const Fehler &f) {
            QCOMPARE(f.text(), QStringLiteral("Konnte Daten für 'Name' nicht setzen"));
        }
        struct stat nachher {};
        QCOMPARE(::lstat(pfad.constData(), &nachher), 0);
        // A replaced file would have another inode, and one written in place would normally have a
        // new modification time, so together these values cover both ways of touching it.
        QCOMPARE(nachher.st_ino, vorher.st_ino);
        QCOMPARE(nachher.st_mode, vorher.st_mode);
        QCOMPARE(nachher.st_size, vorher.st_size);
        QCOMPARE(nachher.st_mtim.tv_nsec, vorher.st_mtim.tv_nsec);
        // The failed write is reported by its exception and must not add a second notice.
        QCOMPARE(hinweise.size(), 1);
    }

    void ordnerNichtAnlegbar()
    {
        // A plain file stands where a folder would be needed, so creating the path fails whatever
        // rights the test runs with, even as root.
        schreib(m_dir->path() + QStringLiteral("/datei"), "keine Ordner");
        qputenv("XDG_CONFIG_HOME", (m_dir->path() + QStringLiteral("/datei/cfg")).toUtf8());
        Einstellungen e(kKey);   // never throws
        QCOMPARE(e.ReadInteger(QString(), QStringLiteral("Groesse"), 8), 8);
        try {
            e.WriteInteger(QString(), QStringLiteral("Groesse"), 12);
            QFAIL("write did not fail");
        } catch (const Fehler &f) {
            // Here the key itself cannot be created, which gives a different message from a value
            // that cannot be set.
            QCOMPARE(f.text(), QStringLiteral("Erzeugung von Schlüssel  misslungen"));
        }
    }

    // A write waits while another copy holds the lock, then goes through.
    void schreibenWartetAufSperre()
    {
        // Opened before the lock is taken, because opening creates the file and is not what this
        // test measures.
        Einstellungen e(kKey);
        auto sperre = std::make_unique<DateiSperre>(datei() + QStringLiteral(".lock"), 0);
        QVERIFY(sperre->gehalten());
        // The lock has to be released from another thread, since this one is held up inside
        // WriteString until that happens.
        std::thread freigeben([&sperre] {
            QThread::msleep(300);
            sperre.reset();
        });
        QElapsedTimer t;
        t.start();
        e.WriteString(QString(), QStringLiteral("Name"), QStringLiteral("Arial"));
        const qint64 gewartet = t.elapsed();
        // Joined before the checks: a failing check returns from the function, and destroying a
        // thread that was not joined ends the whole program.
        freigeben.join();
        // The clock starts a little after the thread does, so part of the 300 ms may have passed
        // by then. The 50 ms of slack allow for that.
        QVERIFY2(gewartet >= 250, qPrintable(QString::number(gewartet)));
        QCOMPARE(e.ReadString(QString(), QStringLiteral("Name"), QString()), QStringLiteral("Arial"));
    }

    // Two processes write at once while this one reads: no value is lost and
    // no read ever sees a torn file.
    void zweiSchreiber()
    {
        Einstellungen e(kKey);
        // Written before the children start and not touched by them, so each read during their
        // work has to return exactly this text.
        e.WriteString(QString(), QStringLiteral("Name"), QStringLiteral("Arial"));
        QList<QProcess *> prozesse;
        for (const char *kennung : {"A", "B"}) {
            auto *p = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // With this variable set, main() runs schreiberRolle() in place of the tests, so the
            // program can start itself as a writer.
            env.insert(QStringLiteral("EINSTELLUNGEN_SCHREIBER"), QString::fromLatin1(kennung));
            p->setProcessEnvironment(env);
            // Lets the warning of a child that fails appear in the output of the test.
            p->setProcessChannelMode(QProcess::ForwardedChannels);
            p->start(QCoreApplication::applicationFilePath(), {});
            prozesse.append(p);
        }
        for (QProcess *p : prozesse)
            QVERIFY(p->waitForStarted());
        int lesungen = 0;
        const auto laufen = [&prozesse] {
            bool eines = false;
            for (QProcess *p : prozesse) {
                p->waitForFinished(0);   // lets QProcess notice that the child ended
                // Joined with |= and without leaving the loop early, so each process is polled in
                // every round.
                eines |= p->state() != QProcess::NotRunning;
            }
            return eines;
        };
        while (laufen()) {
            // The default differs from the stored text, so a file that is missing or half written
            // for a moment shows up as "zerrissen".
            const QString gelesen = e.ReadString(QString(), QStringLiteral("Name"), QStringLiteral("zerrissen"));
            QCOMPARE(gelesen, QStringLiteral("Arial"));
            ++lesungen;
        }
        for (QProcess *p : prozesse) {
            QCOMPARE(p->state(), QProcess::NotRunning);
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            // A write that fails in a child, for instance while waiting for the lock, ends it with
            // 1.
            QCOMPARE(p->exitCode(), 0);
        }
        // Guards against children that finish before the first read, in which case nothing would
        // have been tested at the same time.
        QVERIFY(lesungen > 0);
        // Checks all 80 values of the two writers. The default of -1 equals none of the numbers 0
        // to 39, so a lost value cannot pass.
        for (const char *kennung : {"A", "B"})
            for (int i = 0; i < 40; ++i)
                QCOMPARE(e.ReadInteger(QString(), QStringLiteral("%1_%2").arg(QLatin1String(kennung)).arg(i), -1), i);
        const QString gemeinsam = e.ReadString(QString(), QStringLiteral("Gemeinsam"), QString());
        // Which process writes last is open, so either name is right, but a mixture or an empty
        // text is not.
        QVERIFY(gemeinsam == u"A" || gemeinsam == u"B");
        // Neither writer may add a second block for the key, which would split the values between
        // two places.
        QCOMPARE(lies(datei()).count(kSektion.toUtf8()), 1);
    }
};

int main(int argc, char **argv)
{
    // Asked before anything else, because a child that went on to the tests would reach
    // zweiSchreiber() and start children of its own.
    const QString kennung = qEnvironmentVariable("EINSTELLUNGEN_SCHREIBER");
    if (!kennung.isEmpty()) {
        try {
            return schreiberRolle(kennung);
        } catch (const Fehler &f) {
            qWarning("%s", f.what());
            // The exit code is how zweiSchreiber() learns that a write failed, since an exception
            // cannot cross to the parent process.
            return 1;
        }
    }
    QCoreApplication app(argc, argv);
    TestEinstellungen t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_einstellungen.moc"

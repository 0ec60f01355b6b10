// The program's pictures: every picture is a valid drawing that renders at
// the sizes the toolbar and the desktop use, the icon theme takes precedence
// where it has a fitting icon, and the program symbol is exported as a
// hicolor icon folder.

#include "Artwork.h"
#include "Fehler.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Number of pixels that are not fully transparent.
int sichtbarePixel(const QImage &bild)
{
    // One known format, so that the alpha value is read alike for each picture, whatever format it
    // came in.
    const QImage argb = bild.convertToFormat(QImage::Format_ARGB32);
    int anzahl = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            anzahl += qAlpha(argb.pixel(x, y)) > 0;
    return anzahl;
}

// The pixel ratio is fixed at 1.0, so a request for 16 gives 16 x 16 pixels even on a scaled
// screen.
QImage gerendert(const QIcon &symbol, int groesse)
{
    return symbol.pixmap(QSize(groesse, groesse), 1.0).toImage();
}

// Writes a minimal icon theme with one 16 x 16 PNG per given icon name.
void schreibeThema(const QString &wurzel, const QStringList &namen)
{
    // The folder, the Directories entry and the section name in the index must agree, or the theme
    // lookup does not find the icons.
    QDir(wurzel).mkpath(QStringLiteral("testthema/16x16/actions"));
    QFile index(wurzel + QStringLiteral("/testthema/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=testthema\nDirectories=16x16/actions\n\n"
                "[16x16/actions]\nSize=16\nType=Fixed\n");
    index.close();
    for (const QString &name : namen) {
        QImage bild(16, 16, QImage::Format_ARGB32);
        // Plain red is the mark by which themaVorEigenemBild() recognises a picture from this
        // theme.
        bild.fill(Qt::red);
        QVERIFY(bild.save(wurzel + QStringLiteral("/testthema/16x16/actions/") + name + QStringLiteral(".png")));
    }
}

} // namespace

// The drawings are tested apart from the icon theme through eigenesKnopfSymbol(), while
// knopfSymbol() is tested with a theme made for the purpose. The export is checked by reading back
// the files it wrote.
class TestArtwork : public QObject
{
    Q_OBJECT

private slots:
    void eigeneBilder_data();
    void eigeneBilder();
    void eigeneBilderSindVerschieden();
    void unbekannterKnopf();
    void themaVorEigenemBild_data();
    void themaVorEigenemBild();
    void herstellerLogo_data();
    void herstellerLogo();
    void programmSymbolExport();
    void programmSymbolExportFehler();
};

void TestArtwork::eigeneBilder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("groesse");
    // The program symbol is put in front of the button names. With the twelve buttons counted
    // further down, that gives 13 names at 5 sizes, 65 rows.
    const QStringList namen = QStringList{QStringLiteral("programmSymbol")} + knopfNamen();
    for (const QString &name : namen)
        for (int groesse : {16, 22, 27, 32, 48})
            QTest::addRow("%s@%d", qPrintable(name), groesse) << name << groesse;
}

void TestArtwork::eigeneBilder()
{
    QFETCH(QString, name);
    QFETCH(int, groesse);
    const QIcon symbol = name == QLatin1String("programmSymbol") ? programmSymbol() : eigenesKnopfSymbol(name);
    QVERIFY(!symbol.isNull());
    // At size 16 the limits below mean more than 16 * 16 / 10 = 25 visible pixels and fewer than
    // 256, so at least one pixel is fully transparent.
    const QImage bild = gerendert(symbol, groesse);
    QCOMPARE(bild.size(), QSize(groesse, groesse));
    // A drawing that fails to parse renders as an empty picture.
    QVERIFY2(sichtbarePixel(bild) > groesse * groesse / 10, "the picture is (nearly) empty");
    // Transparent surroundings, so the pictures sit on any toolbar colour.
    QVERIFY(sichtbarePixel(bild) < groesse * groesse);
}

void TestArtwork::eigeneBilderSindVerschieden()
{
    // Catches two buttons pointing at the same drawing.
    QHash<QByteArray, QString> gesehen;
    for (const QString &name : knopfNamen()) {
        const QImage bild = gerendert(eigenesKnopfSymbol(name), 32).convertToFormat(QImage::Format_ARGB32);
        // The key is a copy of the raw pixels, needed because bild is gone after each pass. At 32
        // x 32 with 4 bytes per pixel it is 4096 bytes without padding, so equal pictures give
        // equal keys.
        const QByteArray schluessel(reinterpret_cast<const char *>(bild.constBits()), bild.sizeInBytes());
        QVERIFY2(!gesehen.contains(schluessel), qPrintable(name + QStringLiteral(" = ") + gesehen.value(schluessel)));
        gesehen.insert(schluessel, name);
    }
    // Also notices a button name that was added to or dropped from the list.
    QCOMPARE(gesehen.size(), 12);
}

void TestArtwork::unbekannterKnopf()
{
    QVERIFY(knopfSymbol(QStringLiteral("Trenner1")).isNull());
    // Differs from the valid name NeuKnopf only in case, so the lookup has to be case-sensitive.
    QVERIFY(eigenesKnopfSymbol(QStringLiteral("neuknopf")).isNull());
    QVERIFY(knopfSymbol(QString()).isNull());
}

void TestArtwork::themaVorEigenemBild_data()
{
    QTest::addColumn<QStringList>("themaHat");
    QTest::addColumn<QString>("knopf");
    QTest::addColumn<QString>("erwartet"); // theme icon name, or empty for our own drawing

    QTest::addRow("theme icon") << QStringList{"document-new"} << "NeuKnopf" << "document-new";
    QTest::addRow("own drawing when the theme lacks it") << QStringList{"document-new"} << "ErsetzenKnopf" << "";
    // The theme has both names, so the order of preference decides; the next row takes the
    // preferred one away.
    QTest::addRow("first fitting name wins")
        << QStringList{"document-close", "window-close"} << "SchliessenKnopf" << "document-close";
    QTest::addRow("second name as fallback") << QStringList{"window-close"} << "SchliessenKnopf" << "window-close";
}

void TestArtwork::themaVorEigenemBild()
{
    QFETCH(QStringList, themaHat);
    QFETCH(QString, knopf);
    QFETCH(QString, erwartet);

    QTemporaryDir wurzel;
    QVERIFY(wurzel.isValid());
    schreibeThema(wurzel.path(), themaHat);
    // Search paths and theme name apply to the whole program. They are put back before the first
    // check on the icon, because a failing check leaves the function at once and later tests would
    // then run with the test theme.
    const QStringList altePfade = QIcon::themeSearchPaths();
    const QString altesThema = QIcon::themeName();
    QIcon::setThemeSearchPaths({wurzel.path()});
    QIcon::setThemeName(QStringLiteral("testthema"));

    // Theme icons are looked up against the current theme, so everything is
    // checked before the theme is restored.
    const QIcon symbol = knopfSymbol(knopf);
    const bool leer = symbol.isNull();
    // Only an icon from a theme carries a name, so the program's own drawing gives an empty one.
    const QString name = symbol.name();
    const QImage bild = gerendert(symbol, 16).convertToFormat(QImage::Format_ARGB32);
    QIcon::setThemeSearchPaths(altePfade);
    QIcon::setThemeName(altesThema);

    QVERIFY(!leer);
    QCOMPARE(name, erwartet);
    // A pixel in the middle tells the sources apart, independently of the reported name: the
    // theme's PNG is red all over.
    const bool ausThema = bild.pixel(8, 8) == QColor(Qt::red).rgba();
    QCOMPARE(ausThema, !erwartet.isEmpty());
}

void TestArtwork::herstellerLogo_data()
{
    QTest::addColumn<qreal>("verhaeltnis");
    QTest::addRow("1x") << 1.0;
    QTest::addRow("2x") << 2.0;
}

void TestArtwork::herstellerLogo()
{
    QFETCH(qreal, verhaeltnis);
    // The leading :: is needed, because the test method of the same name hides the function.
    const QPixmap logo = ::herstellerLogo(verhaeltnis);
    QCOMPARE(logo.deviceIndependentSize().toSize(), QSize(111, 33));
    // At ratio 2 the pixmap has 222 x 66 pixels but still counts as 111 x 33 in the layout.
    QCOMPARE(logo.size(), (QSizeF(111, 33) * verhaeltnis).toSize());
    QVERIFY(sichtbarePixel(logo.toImage()) > logo.width() * logo.height() / 10);
}

void TestArtwork::programmSymbolExport()
{
    QTemporaryDir ziel;
    QVERIFY(ziel.isValid());
    schreibeProgrammSymbol(ziel.path(), QStringLiteral("tarvek-pagolin1"));

    for (int groesse : programmSymbolGroessen()) {
        // Both places of %1 are filled by the one argument, giving for example 16x16/apps.
        const QString pfad = ziel.filePath(QStringLiteral("%1x%1/apps/tarvek-pagolin1.png").arg(groesse));
        QImageReader leser(pfad);
        QCOMPARE(leser.format(), QByteArray("png"));
        const QImage bild = leser.read();
        QCOMPARE(bild.size(), QSize(groesse, groesse));
        QVERIFY(bild.hasAlphaChannel());
        QVERIFY(sichtbarePixel(bild) > groesse * groesse / 4);
    }
    // The extra parentheses keep the macro from splitting the list at its commas. The fixed list
    // also ensures that the loop above had files to check.
    QCOMPARE(programmSymbolGroessen(), (QList<int>{16, 22, 32, 48, 64, 128, 256}));

    QFile svg(ziel.filePath(QStringLiteral("scalable/apps/tarvek-pagolin1.svg")));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    // Parsing the exported file shows that it is a usable drawing and not just present.
    QSvgRenderer renderer(svg.readAll());
    QVERIFY(renderer.isValid());
}

void TestArtwork::programmSymbolExportFehler()
{
    // A file where a size folder belongs: the folder cannot be made.
    QTemporaryDir ziel;
    QVERIFY(ziel.isValid());
    QFile sperre(ziel.filePath(QStringLiteral("16x16")));
    QVERIFY(sperre.open(QIODevice::WriteOnly));
    // Only the file's existence matters: its name occupies the place where the folder 16x16 has to
    // be created.
    sperre.close();
    try {
        schreibeProgrammSymbol(ziel.path(), QStringLiteral("tarvek-pagolin1"));
        QFAIL("no error for a folder that cannot be made");
    } catch (const Fehler &fehler) {
        // The message must name the folder concerned, so that the user can tell what stood in the
        // way.
        QVERIFY2(fehler.text().contains(QStringLiteral("16x16")), qPrintable(fehler.text()));
    }
}

QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"

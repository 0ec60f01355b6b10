/*
 * Looks up pictures in the compiled-in resources and renders SVG data to pixels at the size asked
 * for. One table links each toolbar button's objectName to theme icon names and a drawing of the
 * program's own; the button functions all read it. The resource paths work only once ladeArtwork()
 * has run, so the functions that hand out or open such a path call it first. The export reads the
 * program symbol once, renders it to PNG at each size and writes the same SVG bytes unchanged.
 */
#include "Artwork.h"

#include "Fehler.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <array>

// The resources live in this static library; registering them here makes
// sure the linker keeps them in every program that uses the artwork.
static void ladeArtwork()
{
    // A local static is initialised once, on the first call, so callers may call this as often as
    // they like. The function stays outside the unnamed namespace because Q_INIT_RESOURCE must not
    // be used inside a namespace.
    static const bool geladen = [] {
        Q_INIT_RESOURCE(artwork);
        return true;
    }();
    Q_UNUSED(geladen);
}

namespace {

// The strings are literals, so a row stays valid for the whole run and pointers to it may be
// handed out.
struct KnopfBild
{
    const char *knopf;        // objectName of the toolbar button
    const char *datei;        // our own drawing under :/artwork/
    const char *themaNamen;   // icon theme names to try, blank-separated, best first
};

// Toolbar order. The theme names are the freedesktop.org standard icon
// names; "document-close" is not among them but common in themes.
constexpr std::array<KnopfBild, 12> knopfBilder{{
    {"NeuKnopf", "neu.svg", "document-new"},
    {"OffnenKnopf", "offnen.svg", "document-open"},
    {"SPeichernKnopf", "speichern.svg", "document-save"},
    {"SchliessenKnopf", "schliessen.svg", "document-close window-close"},
    {"Druckenknopf", "drucken.svg", "document-print"},
    {"SuchenKnopf", "suchen.svg", "edit-find"},
    {"ErsetzenKnopf", "ersetzen.svg", "edit-find-replace"},
    {"UndoKnopf", "undo.svg", "edit-undo"},
    {"AusschneidenKnopf", "ausschneiden.svg", "edit-cut"},
    {"KopierenKnopf", "kopieren.svg", "edit-copy"},
    {"PasteKnopf", "einfuegen.svg", "edit-paste"},
    {"InfoKnopf", "info.svg", "help-about"},
}};

// The comparison is case-sensitive: "SPeichernKnopf" has to match with its odd capitals. Returns
// nullptr for an unknown name, which callers turn into a null icon.
const KnopfBild *findeKnopf(const QString &knopfName)
{
    for (const KnopfBild &bild : knopfBilder) {
        if (knopfName == QLatin1String(bild.knopf))
            return &bild;
    }
    return nullptr;
}

QString artworkPfad(const char *datei)
{
    return QStringLiteral(":/artwork/") + QLatin1String(datei);
}

QImage rendereSvg(QSvgRenderer &renderer, QSize groesse)
{
    QImage bild(groesse, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without the fill, the parts the SVG leaves
    // unpainted would show garbage.
    bild.fill(Qt::transparent);
    QPainter maler(&bild);
    maler.setRenderHint(QPainter::Antialiasing);
    renderer.render(&maler, QRectF(QPointF(0, 0), QSizeF(groesse)));
    return bild;
}

// QSaveFile writes to a temporary file and renames it in commit(). If a step fails, the throw
// destroys it uncommitted and a file already at pfad keeps its old content.
void schreibeDatei(const QString &pfad, const QByteArray &inhalt)
{
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly) || datei.write(inhalt) != inhalt.size() || !datei.commit())
        throw Fehler(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                         .arg(QDir::toNativeSeparators(pfad), datei.errorString()));
}

} // namespace

QString programmSymbolPfad()
{
    ladeArtwork();
    return QStringLiteral(":/artwork/programmsymbol.svg");
}

QIcon programmSymbol()
{
    return QIcon(programmSymbolPfad());
}

QIcon eigenesKnopfSymbol(const QString &knopfName)
{
    ladeArtwork();
    const KnopfBild *bild = findeKnopf(knopfName);
    return bild ? QIcon(artworkPfad(bild->datei)) : QIcon();
}

QIcon knopfSymbol(const QString &knopfName)
{
    const KnopfBild *bild = findeKnopf(knopfName);
    if (!bild)
        return QIcon();
    // For "SchliessenKnopf" this gives "document-close" and then "window-close"; the first one the
    // theme has wins, and schliessen.svg is used when it has neither.
    const QStringList namen = QString::fromLatin1(bild->themaNamen).split(QLatin1Char(' '));
    for (const QString &name : namen) {
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return eigenesKnopfSymbol(knopfName);
}

QStringList knopfNamen()
{
    QStringList namen;
    for (const KnopfBild &bild : knopfBilder)
        namen << QLatin1String(bild.knopf);
    return namen;
}

QPixmap herstellerLogo(qreal pixelVerhaeltnis)
{
    ladeArtwork();
    QSvgRenderer renderer(QStringLiteral(":/artwork/tarvek-logo.svg"));
    const QSize logisch(111, 33);
    // Rendered in device pixels and then tagged with the ratio: at 2.0 the image is 222 x 66
    // pixels but is still laid out as 111 x 33.
    QImage bild = rendereSvg(renderer, (QSizeF(logisch) * pixelVerhaeltnis).toSize());
    bild.setDevicePixelRatio(pixelVerhaeltnis);
    return QPixmap::fromImage(bild);
}

QList<int> programmSymbolGroessen()
{
    return {16, 22, 32, 48, 64, 128, 256};
}

void schreibeProgrammSymbol(const QString &ordner, const QString &name)
{
    QFile quelle(programmSymbolPfad());
    if (!quelle.open(QIODevice::ReadOnly))
        throw Fehler(QStringLiteral("Das Programmsymbol kann nicht gelesen werden."));
    const QByteArray svg = quelle.readAll();
    QSvgRenderer renderer(svg);

    const QDir ziel(ordner);
    // mkpath also succeeds when the folder already exists, so the export can be repeated over an
    // earlier one.
    auto unterordner = [&](const QString &teil) {
        const QString pfad = ziel.filePath(teil + QStringLiteral("/apps"));
        if (!QDir().mkpath(pfad))
            throw Fehler(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.")
                             .arg(QDir::toNativeSeparators(pfad)));
        return QDir(pfad);
    };

    for (int groesse : programmSymbolGroessen()) {
        // arg() replaces both %1 markers at once, so 16 gives "16x16". A throw in this loop leaves
        // the sizes already written in place.
        const QDir apps = unterordner(QStringLiteral("%1x%1").arg(groesse));
        const QString pfad = apps.filePath(name + QStringLiteral(".png"));
        QSaveFile datei(pfad);
        if (!datei.open(QIODevice::WriteOnly)
            || !rendereSvg(renderer, QSize(groesse, groesse)).save(&datei, "PNG")
            || !datei.commit())
            throw Fehler(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                             .arg(QDir::toNativeSeparators(pfad), datei.errorString()));
    }
    schreibeDatei(unterordner(QStringLiteral("scalable")).filePath(name + QStringLiteral(".svg")), svg);
}

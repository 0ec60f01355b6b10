#pragma once
// The program's own pictures: the program symbol (a rolled parchment scroll
// with lines of text), the toolbar pictures and the maker's logo. All are SVG
// files compiled into the program, so they are sharp at every size.

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The parchment scroll, for the windows and the desktop entry.
QIcon programmSymbol();

// The picture of a toolbar button, looked up by the button's objectName
// ("NeuKnopf", "OffnenKnopf", ...). The desktop's icon theme supplies it when
// the theme has a fitting icon, the program's own drawing otherwise.
// An unknown name gives a null icon.
QIcon knopfSymbol(const QString &knopfName);

// The program's own drawing for a toolbar button, ignoring the icon theme.
// An unknown name gives a null icon.
QIcon eigenesKnopfSymbol(const QString &knopfName);

// The objectNames of all toolbar buttons that have a picture, in toolbar order.
QStringList knopfNamen();

// The maker's logo, drawn for a 111 x 33 frame, at the given device pixel
// ratio (its logical size is always 111 x 33).
QPixmap herstellerLogo(qreal pixelVerhaeltnis = 1.0);

// Resource path of the program symbol's SVG file.
QString programmSymbolPfad();

// The sizes in which the desktop wants the program symbol as PNG.
QList<int> programmSymbolGroessen();

// Writes the program symbol as <ordner>/<n>x<n>/apps/<name>.png for every
// size of programmSymbolGroessen() and as <ordner>/scalable/apps/<name>.svg,
// the layout of a hicolor icon theme folder. Throws Fehler when a file
// cannot be written.
void schreibeProgrammSymbol(const QString &ordner, const QString &name);

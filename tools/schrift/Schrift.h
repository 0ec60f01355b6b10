#pragma once
// Font sizes as the settings store keeps them: whole points. A font given in
// pixels converts as pixel height x 72 / dots per inch, rounded.

#include <QFont>

int punktgroesse(const QFont &schrift, int dpi);

#pragma once
// Application-wide set-up shared by the program and its tests: names, the
// program icon and German texts for Qt's own dialogs and shortcut names.

class QApplication;

void richteAnwendungEin(QApplication &app);

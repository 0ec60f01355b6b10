#pragma once
// Drive paths of the form "X:\folder\file" as other systems write them,
// resolved to files here. Drive C: is the folder named by PAGOLIN_DRIVE_C when
// that is set, else the Wine prefix's drive_c ($WINEPREFIX, default ~/.wine)
// when it exists. Names compare without regard to case, as on the file system
// such paths come from. Every other path is returned as it is.

#include <QString>

bool istLaufwerkspfad(const QString &pfad);

// The local path for pfad; a drive path that cannot be resolved gives an
// empty string.
QString loeseLaufwerkspfad(const QString &pfad);

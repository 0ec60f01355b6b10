#pragma once
// File-name rules of the program. The file-name part of a path is what follows
// the last "/"; in a drive path ("C:\Windows\Win.ini") "\" and ":" separate too.
// The extension is the part from the last "." on, provided that "." stands in
// the file-name part; otherwise the path has none.

#include <QString>

QString dateinamenTeil(const QString &pfad);
QString erweiterung(const QString &pfad);
// ".rtf" in any case: the page is rich text and saved as RTF.
bool istRtfName(const QString &pfad);

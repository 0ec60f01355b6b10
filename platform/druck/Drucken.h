#pragma once
// Printing a text document as one print job.
//
// druckeDokument() lays a copy of the document out on the printer's whole
// printable area (no margin of its own), breaks lines at that width whatever
// the editor's word wrap, prints as many pages as the text needs (one empty
// page for an empty text) and names the job after the first 31 characters of
// the title. The caller's document and any view on it stay untouched. The
// printer's copy count is honoured also where the device cannot make copies
// itself (PDF files).

#include <functional>

class QPrinter;
class QString;
class QTextDocument;

// Called after each page with the pages done and the page count; returning
// false cancels the job (the pages already given to the printer are dropped).
using DruckFortschritt = std::function<bool(int fertig, int gesamt)>;

// Throws Fehler with a German text when the printer cannot be used or the
// job fails. Returns false only when the progress callback cancelled.
bool druckeDokument(QPrinter &printer, const QTextDocument &doc, const QString &titel,
                    const DruckFortschritt &fortschritt = {});

// The job's title: "Dokument: " + file name (or "Unbenannt") + " " + date
// + " " + time.
QString druckTitel(const QString &dateiname, const QString &datum, const QString &zeit);

// The name the job is started under: the first 31 characters of the title,
// never splitting a character made of two UTF-16 units.
QString auftragsName(const QString &titel);

// The text shown when no printer is set up and none was chosen.
QString keinStandardDruckerText();

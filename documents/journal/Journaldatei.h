#pragma once
// One page's journal file: what is needed to bring an unsaved page back as it
// was (its binding, kind, format, the file's identity when it was last loaded
// or saved, and its content), written so that a crash while it is written
// leaves the previous journal whole.
//
// Layout: a first line "PAGOLIN-JOURNAL 1", a second line of JSON with the
// page's state and the sizes of the parts that follow, then the content: a
// plain page's (or an unformatted rich page's) text as UTF-16 in this
// machine's byte order (exactly the page's characters, whatever they are)
// followed by its line-end marks, or a formatted rich page's RTF bytes.

#include "Dateiidentitaet.h"
#include "RtfLoss.h"
#include "TextCodec.h"
#include "TextPuffer.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct JournalKopf
{
    std::optional<QString> pfad;   // the page's file; none: untitled
    QString titel;                 // the page's caption when it was journaled
    bool rtf = false;              // a rich page (else a plain one)
    // A rich page that carries formatting: its content is RTF. A rich page
    // without any is kept as its text, so that it comes back without
    // formatting (and saves as text without a question about losing any).
    bool formatiert = true;
    int auswahlAnfang = 0;         // the caret, or where the selection starts
    int auswahlLaenge = 0;
    TextFormat format;
    bool gemischteEnden = false;
    std::optional<Dateiidentitaet> identitaet;
    rtf::Losses rtfVerluste;       // what reading the page's RTF file had dropped
};

struct JournalEintrag
{
    QString datei;                      // the journal file it was read from
    JournalKopf kopf;
    QString text;                       // plain page
    std::vector<std::int8_t> marken;    // plain page, may be empty
    QByteArray rtf;                     // rich page
};

// Whether the journal's content is RTF (else text and line marks).
inline bool inhaltIstRtf(const JournalKopf &k) { return k.rtf && k.formatiert; }

// Writes a journal into datei the way the program saves files: into a
// temporary file beside it, flushed to disk, then renamed over it. A plain
// page's text and line marks come from a snapshot of its buffer (read piece
// by piece, on the writing thread); a rich page gives an empty snapshot and
// its RTF bytes. Throws Fehler when writing fails.
void schreibeJournal(const QString &datei, const JournalKopf &kopf, const TextPuffer::Schnappschuss &text,
                     const QByteArray &rtf);

// Reads a journal; none when the file is no complete journal.
std::optional<JournalEintrag> liesJournal(const QString &datei);

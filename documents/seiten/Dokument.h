#pragma once
// Dokument: one page's document, owning everything about the page's file:
// its path (or none: untitled), the format the text is written in (encoding,
// byte order mark, usual line end), whether the line-end map of the editor
// must be written back line by line, what reading its RTF had to drop, and
// the file's identity on disk at the last load or save. The editor on the
// page shows and edits the text; the Dokument decides what goes to the file.
//
// Loading fills the editor and the file state together; saving writes the
// editor's content in the document's format and notes the new identity. A
// page is untitled exactly when it has no file.

#include "Dateiidentitaet.h"
#include "RtfLoss.h"
#include "TextCodec.h"
#include "TextPuffer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QTextDocument;
class RichEdit;
struct Seitentext;

class Dokument
{
public:
    static inline const QString Unbenannt = QStringLiteral("Unbenannt");

    explicit Dokument(RichEdit *editor) : m_editor(editor) {}

    RichEdit &editor() const { return *m_editor; }

    // --- The file ---------------------------------------------------------
    bool hatDatei() const { return m_pfad.has_value(); }
    // The path exactly as it was given (not made absolute); empty when untitled.
    QString pfad() const { return m_pfad.value_or(QString()); }
    // The entry of Dateinamen: the path, or "Unbenannt".
    QString dateiname() const { return m_pfad.value_or(Unbenannt); }
    // The tab caption: the path's file-name part, or "Unbenannt".
    QString titel() const;
    // The local file (drive paths resolved); empty when untitled.
    QString lokalerPfad() const;

    const TextFormat &format() const { return m_format; }
    bool gemischteEnden() const { return m_gemischteEnden; }
    rtf::Losses rtfVerluste() const { return m_rtfVerluste; }

    // --- Identity on disk (changes from outside) ------------------------
    // The identity noted at the last load or save; none when the file did
    // not exist then (or the page is untitled).
    const std::optional<Dateiidentitaet> &identitaet() const { return m_identitaet; }
    // The identity the file has now (one stat call).
    std::optional<Dateiidentitaet> identitaetJetzt() const;
    // Whether the file changed since the last load or save: another identity,
    // or a file that appeared or vanished.
    bool vonAussenGeaendert() const { return identitaetJetzt() != m_identitaet; }

    // --- Loading and saving (the page's file state changes with them) ----
    // Binds the document to pfad (or to no file) with a fresh file state,
    // noting the file's identity before it is read.
    void binde(const std::optional<QString> &pfad);
    // The content read from the file: plain text with its format and
    // line-end map, or an RTF document with what reading it dropped.
    void ladeText(Seitentext &&text, const std::function<void(qint64, qint64)> &fortschritt = {});
    void ladeRtf(QTextDocument *doc, rtf::Losses verluste);

    // Writes the editor's text as plain text into the local file ziel in
    // format f, every line with its own end where the file mixed them.
    // Throws NichtKodierbar (nothing written) or Fehler.
    void schreibeText(const QString &ziel, const TextFormat &f);
    // The editor's content as an RTF file's bytes, and what an RTF file
    // cannot keep of it (losses of the file read included).
    rtf::Losses rtfVerlusteBeimSchreiben() const;
    QByteArray alsRtf() const;
    // After a successful save to pfad in format f: bound to pfad, the
    // editor's mode follows the name, not modified, the new identity noted.
    void gespeichert(const QString &pfad, const TextFormat &f);
    // Notes the file's identity as it is now (after a reload, or after the
    // user chose to keep the page's text over the file's).
    void merkeIdentitaet() { m_identitaet = identitaetJetzt(); }

    // Whether the file's present state (an identity, or none when it
    // vanished) was already reported to the user; reporting notes it, so a
    // change is reported once.
    bool schonGemeldet(const std::optional<Dateiidentitaet> &jetzt) const
    {
        return m_gemeldet.has_value() && *m_gemeldet == jetzt;
    }
    void merkeGemeldet(const std::optional<Dateiidentitaet> &jetzt) { m_gemeldet = jetzt; }

    // --- Loading --------------------------------------------------------------
    // Whether the page's file is being loaded: the page is half filled, must
    // not be saved, journaled or removed until the load has ended.
    bool laedt() const { return m_laedt; }
    void setzeLaedt(bool laedt) { m_laedt = laedt; }

    // --- Journal ------------------------------------------------------------
    // The content as it is now, cheap to take on the window's thread: a
    // plain page's text is shared with its buffer, a rich page is written
    // as RTF (as text when it carries no formatting).
    struct Inhalt
    {
        bool rtf = false;
        TextPuffer::Schnappschuss text;
        QByteArray rtfBytes;
    };
    Inhalt schnappschuss() const;
    // A page brought back from a journal: the file's identity as it was when
    // the page was last loaded or saved.
    void setzeIdentitaet(const std::optional<Dateiidentitaet> &id) { m_identitaet = id; }

    // Restores format and line-end handling taken from a journal.
    void setzeFormat(const TextFormat &f, bool gemischteEnden);

private:
    RichEdit *m_editor;
    std::optional<QString> m_pfad;
    TextFormat m_format;                 // UTF-8 with LF until a plain file was read
    bool m_gemischteEnden = false;       // the editor's line-end map is written back
    rtf::Losses m_rtfVerluste;           // what reading the RTF file had to drop
    std::optional<Dateiidentitaet> m_identitaet;
    std::optional<std::optional<Dateiidentitaet>> m_gemeldet;   // last state reported
    bool m_laedt = false;
};

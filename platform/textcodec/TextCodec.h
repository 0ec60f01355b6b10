#pragma once
// Plain-text codec: turns the bytes of a text file into the editor's text plus
// everything needed to write the very same bytes back (encoding, byte order
// mark, the line end of every line), and turns edited text back into bytes.
//
// Reading: a byte order mark picks UTF-8, UTF-16 LE or UTF-16 BE; without one
// a file that is valid UTF-8 is UTF-8, anything else is Windows-1252 (which
// maps every byte to a character, so no file fails to load). Line ends may be
// LF, CR LF or CR, mixed within one file.
//
// Writing an unedited text gives exactly the bytes that were read. A character
// the encoding cannot hold is never replaced: kodiere() throws NichtKodierbar.

#include "Fehler.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

enum class Kodierung { Utf8, Utf16LE, Utf16BE, Windows1252 };

enum class Zeilenende : quint8 { Keins, LF, CRLF, CR };

struct TextFormat
{
    Kodierung kodierung = Kodierung::Utf8;
    bool bom = false;
    Zeilenende standardEnde = Zeilenende::LF;   // the end given to lines the user adds
    // The last byte of a UTF-16 file of odd length, which forms no character.
    // It is kept so that such a file is written back unchanged; kodiere()
    // appends it only while the encoding is UTF-16.
    QByteArray restbyte;
    // Only for one save the user agreed to: in UTF-8, a lone surrogate (which
    // no encoding holds) is written as U+FFFD instead of stopping the save.
    // Never kept as the page's format.
    bool einzelneSurrogateErsetzen = false;

    bool operator==(const TextFormat &) const = default;
};

struct DekodierterText
{
    QString text;                    // lines joined by '\n' (no CR left in it)
    QList<Zeilenende> zeilenenden;   // one per line; the last line's is Keins when
                                     // the file has no final line break
    TextFormat format;               // standardEnde = first line end found (LF if none)
};

// A character that the chosen encoding cannot hold. Derives from Fehler, so
// that it reads sensibly even where nobody asks the user about it.
class NichtKodierbar : public Fehler
{
public:
    NichtKodierbar(char32_t zeichen, qsizetype position, Kodierung kodierung);

    char32_t zeichen;       // the code point (a lone surrogate stands for itself)
    qsizetype position;     // index into the text given to kodiere()
};

// Reads a whole file's bytes. Never fails: bytes that are no valid UTF-8 and
// carry no byte order mark are read as Windows-1252.
DekodierterText dekodiere(const QByteArray &bytes);
// The same for bytes the caller gives up: a big file's bytes are given back to
// the system piece by piece as they are decoded, so that the bytes and the
// text never take their full memory together (the peak of opening a file).
DekodierterText dekodiere(QByteArray &&bytes);

// Joins the lines of text (split at '\n') with their ends and encodes them.
// Line i gets enden[i]; lines beyond the list get f.standardEnde, except the
// last line, which gets Keins unless the list holds an end for it. A line
// that is followed by another line always gets a break: a Keins there counts
// as f.standardEnde. Writes the byte order mark when f.bom is set.
// Throws NichtKodierbar for the first character the encoding cannot hold.
QByteArray kodiere(QStringView text, const QList<Zeilenende> &enden, const TextFormat &f);

// Receives encoded bytes piece by piece; the bytes stay valid only during
// the call.
using Bytesziel = std::function<void(const char *daten, qsizetype laenge)>;

// The size of the pieces kodiere() hands on by default: small enough to stay
// in the processor's cache, large enough that few writes are needed.
constexpr qsizetype standardStueckGroesse = 256 * 1024;

// The same bytes as kodiere() above, handed to ziel in pieces of about
// stueckGroesse bytes (never empty), so that no buffer of the whole result
// is needed: a file can be written while the text is encoded. The first
// character the encoding cannot hold throws NichtKodierbar when the encoder
// reaches it; the pieces before it have been handed over by then, and the
// caller drops them.
void kodiere(QStringView text, const QList<Zeilenende> &enden, const TextFormat &f, const Bytesziel &ziel,
             qsizetype stueckGroesse = standardStueckGroesse);

// The first character of text that k cannot hold, if any. UTF-16 holds every
// code unit (lone surrogates included, so files that had them stay as they
// were); UTF-8 holds every character but lone surrogates; Windows-1252 holds
// its 256 characters (the five bytes it leaves undefined as U+0081, U+008D,
// U+008F, U+0090, U+009D).
std::optional<char32_t> ersteNichtKodierbare(QStringView text, Kodierung k);

// The encoding's usual name, for messages: "UTF-8", "UTF-16 LE", "UTF-16 BE",
// "Windows-1252".
QString kodierungsName(Kodierung k);

struct KodierZustand;

// The streaming encoder behind kodiere(), for a text that comes in
// consecutive pieces (for example the parts of an editor's buffer, or line
// after line): the pieces joined are the text. A surrogate pair may be split
// between two pieces. beende() writes the last line's end and hands on what
// is left; the destructor does not, so a save stopped by an exception writes
// nothing more. NichtKodierbar::position counts from the start of the first
// piece.
class Kodierer
{
public:
    Kodierer(const QList<Zeilenende> &enden, const TextFormat &f, Bytesziel ziel,
             qsizetype stueckGroesse = standardStueckGroesse);
    ~Kodierer();
    Kodierer(const Kodierer &) = delete;
    Kodierer &operator=(const Kodierer &) = delete;

    void schreibe(QStringView teil);
    void beende();

private:
    std::unique_ptr<KodierZustand> d;
};

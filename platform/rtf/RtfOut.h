#pragma once
// RTF output as the writers build it: control words, groups and text with
// its characters escaped, in lines of at most about 200 characters
// separated by CR LF.

#include "Sonderzeichen.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include <charconv>
#include <optional>

namespace rtf {

constexpr int lineLimit = 200;

// The Windows-1252 byte of a character, or -1 when it has none.
int cp1252Byte(char16_t ch);

// RTF output with line lengths kept short: a line break goes in only
// between tokens, where readers ignore it.
class Out
{
public:
    void raw(const QByteArray &bytes)
    {
        m_data += bytes;
        const qsizetype nl = bytes.lastIndexOf('\n');
        m_line = nl >= 0 ? bytes.size() - nl - 1 : m_line + bytes.size();
        // Raw RTF ending in a control word still needs its delimiter.
        m_needSpace = !bytes.isEmpty() && isAlnum(char16_t(bytes.back()));
    }
    // A control word (with its parameter); a space follows when text could
    // otherwise run into it.
    void word(const char *name, std::optional<int> param = {})
    {
        breakIfLong(16);
        m_data += '\\';
        m_data += name;
        m_line += qsizetype(qstrlen(name)) + 1;
        if (param) {
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, *param).ptr;
            m_data.append(digits, end - digits);
            m_line += end - digits;
        }
        m_needSpace = true;
    }
    void open()
    {
        breakIfLong(1);
        m_data += '{';
        ++m_line;
        m_needSpace = false;
    }
    void close()
    {
        breakIfLong(1);
        m_data += '}';
        ++m_line;
        m_needSpace = false;
    }
    // How characters are written: \'hh stands for a byte of code page 1252,
    // which is right only for fonts read in that code page. Text in fonts of
    // other code pages goes out as \uN? beyond ASCII. Text in symbol fonts,
    // whose every byte a reader maps to a symbol, goes out as \uN with the
    // byte of the font's own encoding as the fallback where the font has the
    // character (\u8721\'e5: a reader that knows Unicode takes the character,
    // any other the font's glyph), and as \uN? where it has not. A byte that
    // stands for the same ASCII character (a digit, a space) or for nothing
    // but the private-use character of that byte is written alone.
    enum class Encoding { Cp1252, UnicodeBeyondAscii, FontBytes };
    void setEncoding(Encoding e, const QHash<char16_t, unsigned char> *fontBytes = nullptr)
    {
        m_encoding = e;
        m_fontBytes = fontBytes;
    }
    void text(QStringView s)
    {
        for (const QChar qc : s)
            character(qc.unicode());
    }
    void character(char16_t ch)
    {
        switch (ch) {
        case u'\\': symbol("\\\\"); return;
        case u'{': symbol("\\{"); return;
        case u'}': symbol("\\}"); return;
        case u'\t': word("tab"); return;
        case sonderzeichen::Zeilenumbruch: word("line"); return;
        case sonderzeichen::Absatzende: word("par"); return;
        case 0x00A0: symbol("\\~"); return;
        case 0x00AD: symbol("\\-"); return;
        case 0x2011: symbol("\\_"); return;
        default: break;
        }
        if (ch == 0 || ch == QChar::ObjectReplacementCharacter)
            return;
        if (ch < 0x20) {
            // A control character has no word of its own; its byte keeps it.
            static const char hex[] = "0123456789abcdef";
            const char buf[4] = {'\\', '\'', hex[ch >> 4], hex[ch & 15]};
            symbol(QByteArray(buf, 4));
            return;
        }
        if (m_encoding == Encoding::FontBytes) {
            const auto it = m_fontBytes ? m_fontBytes->constFind(ch) : QHash<char16_t, unsigned char>::const_iterator();
            if (m_fontBytes && it != m_fontBytes->cend())
                fontCharacter(ch, *it);
            else
                unicode(ch);
            return;
        }
        if (m_encoding == Encoding::UnicodeBeyondAscii && ch >= 0x80) {
            word("u", int(qint16(ch)));
            m_data += '?';
            ++m_line;
            m_needSpace = false;
            return;
        }
        if (ch < 0x80) {
            plain(char(ch));
            return;
        }
        const int b = cp1252Byte(ch);
        if (b >= 0) {
            hexByte(b);
            return;
        }
        unicode(ch);
    }
    // A paragraph's end and the next paragraph's start with its formatting
    // reset: "\\par", a new line, "\\pard". The same bytes as those three
    // steps, in one append, for text of many short paragraphs.
    void paragraphEndAndStart()
    {
        breakIfLong(16);
        static constexpr char mark[] = "\\par \r\n\\pard";
        m_data.append(mark, sizeof mark - 1);
        m_line = 5;
        m_needSpace = true;
    }
    void newline()
    {
        if (m_needSpace)
            m_data += ' ';
        m_data += "\r\n";
        m_line = 0;
        m_needSpace = false;
    }
    void hexData(const QByteArray &bytes)
    {
        static const char hex[] = "0123456789abcdef";
        newline();
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const unsigned char b = static_cast<unsigned char>(bytes[i]);
            m_data += hex[b >> 4];
            m_data += hex[b & 15];
            if ((i + 1) % 64 == 0)
                m_data += "\r\n";
        }
        newline();
    }
    // A byte as \'hh, outside text (list level texts).
    void hexByte(int b)
    {
        static const char hex[] = "0123456789abcdef";
        const char buf[4] = {'\\', '\'', hex[(b >> 4) & 15], hex[b & 15]};
        symbol(QByteArray(buf, 4));
    }
    QByteArray &data() { return m_data; }

private:
    void plain(char ch)
    {
        breakIfLong(1);
        if (m_needSpace && (ch == ' ' || isAlnum(char16_t(ch)) || ch == '-'))
            m_data += ' ', ++m_line;
        m_needSpace = false;
        m_data += ch;
        ++m_line;
    }
    void unicode(char16_t ch)
    {
        word("u", int(qint16(ch)));
        m_data += '?';
        ++m_line;
        m_needSpace = false;
    }
    // A byte of a symbol font: printable ASCII as itself, the rest as \'hh.
    void fontByte(unsigned char b)
    {
        if (b >= 0x20 && b < 0x80 && b != '\\' && b != '{' && b != '}')
            plain(char(b));
        else
            hexByte(b);
    }
    // A character of a symbol font and its byte there.
    void fontCharacter(char16_t ch, unsigned char b)
    {
        // A byte that stands for itself, or for the private-use character
        // that readers give a symbol font's byte, needs no \uN.
        if ((ch == b && b >= 0x20 && b < 0x80) || ch == 0xF000 + b) {
            fontByte(b);
            return;
        }
        // The fallback byte follows on the same line: a line break between
        // would count as the character to skip with some readers.
        breakIfLong(24);
        word("u", int(qint16(ch)));
        hexByte(b);
    }
    static bool isAlnum(char16_t ch)
    {
        return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
    }
    void symbol(const QByteArray &s)
    {
        breakIfLong(s.size());
        m_data += s;
        m_line += s.size();
        m_needSpace = false;
    }
    void breakIfLong(qsizetype coming)
    {
        if (m_line + coming > lineLimit - 8)
            newline(); // a pending space ends the control word before it
    }

    QByteArray m_data;
    qsizetype m_line = 0;
    bool m_needSpace = false;
    Encoding m_encoding = Encoding::Cp1252;
    const QHash<char16_t, unsigned char> *m_fontBytes = nullptr;
};


} // namespace rtf

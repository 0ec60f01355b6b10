/*
 * Cuts the input into tokens, one per call to next(), moving m_pos only forward. The first byte
 * after skipped line breaks picks the token's kind, and a backslash leads on to hex bytes,
 * symbols, words or binary data. Token text is a view, so the input must outlive the tokens. At
 * the end of the input, further calls keep returning End.
 */
#include "RtfTokenizer.h"

#include <climits>

namespace {

bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Bytes that end a text run.
struct StopTable {
    bool stop[256] = {};
    constexpr StopTable()
    {
        stop[static_cast<unsigned char>('\\')] = true;
        stop[static_cast<unsigned char>('{')] = true;
        stop[static_cast<unsigned char>('}')] = true;
        stop[static_cast<unsigned char>('\r')] = true;
        stop[static_cast<unsigned char>('\n')] = true;
    }
};
constexpr StopTable stopTable;

} // namespace

RtfTokenizer::Token RtfTokenizer::next()
{
    Token t;
    const std::size_t n = m_in.size();
    const unsigned char *s = reinterpret_cast<const unsigned char *>(m_in.data());

    // Skipped before the offset is taken, so a token's offset is that of its first real byte.
    while (m_pos < n && (s[m_pos] == '\r' || s[m_pos] == '\n'))
        ++m_pos;
    t.offset = m_pos;
    if (m_pos >= n) {
        t.kind = Kind::End;
        return t;
    }

    const unsigned char c = s[m_pos];
    if (c == '{') {
        ++m_pos;
        t.kind = Kind::GroupOpen;
        return t;
    }
    if (c == '}') {
        ++m_pos;
        t.kind = Kind::GroupClose;
        return t;
    }
    if (c != '\\') {
        // The first byte is already known not to be a stop byte, so a run holds at least one byte
        // and the position always advances.
        std::size_t end = m_pos + 1;
        while (end < n && !stopTable.stop[s[end]])
            ++end;
        t.kind = Kind::Text;
        t.text = m_in.substr(m_pos, end - m_pos);
        m_pos = end;
        return t;
    }

    // Backslash.
    ++m_pos;
    if (m_pos >= n) {
        // A lone backslash at the very end: nothing left to read.
        t.kind = Kind::End;
        t.truncated = true;
        return t;
    }
    const unsigned char d = s[m_pos];
    // A CR or LF right after the backslash lands here too and comes out as a Symbol.
    if (!isLetter(d)) {
        ++m_pos;
        if (d == '\'') {
            t.kind = Kind::Hex;
            if (m_pos + 2 > n) {
                t.truncated = true;
                m_pos = n;
                t.kind = Kind::End;
                return t;
            }
            const int hi = hexValue(s[m_pos]);
            const int lo = hexValue(s[m_pos + 1]);
            m_pos += 2;
            if (hi < 0 || lo < 0) {
                // Not a hex pair: both characters are consumed and dropped.
                t.kind = Kind::Symbol;
                t.byte = 0;
                return t;
            }
            // For example \'e9 gives 14 * 16 + 9 = 233.
            t.byte = static_cast<unsigned char>(hi * 16 + lo);
            return t;
        }
        t.kind = Kind::Symbol;
        t.byte = d;
        return t;
    }

    const std::size_t nameStart = m_pos;
    while (m_pos < n && isLetter(s[m_pos]))
        ++m_pos;
    std::size_t nameLen = m_pos - nameStart;
    t.kind = Kind::Word;
    t.text = m_in.substr(nameStart, nameLen > maxWordLength ? maxWordLength : nameLen);

    bool negative = false;
    // A minus counts as a sign only before a digit; otherwise it stays in the input as text.
    if (m_pos + 1 < n && s[m_pos] == '-' && isDigit(s[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    if (m_pos < n && isDigit(s[m_pos])) {
        long long value = 0;
        while (m_pos < n && isDigit(s[m_pos])) {
            // Past this limit digits are consumed but no longer added. The value stays below
            // 10^12, which cannot overflow, yet is large enough to be clamped to the int range
            // below.
            if (value < 100000000000LL)
                value = value * 10 + (s[m_pos] - '0');
            ++m_pos;
        }
        if (negative)
            value = -value;
        if (value > INT_MAX)
            value = INT_MAX;
        if (value < INT_MIN)
            value = INT_MIN;
        t.hasParam = true;
        t.param = static_cast<int>(value);
    }
    // One space ends the word and is dropped; a second one is text. For \bin this must come first,
    // since the data starts right after that space.
    if (m_pos < n && s[m_pos] == ' ')
        ++m_pos;

    if (t.text == "bin") {
        // Raw data follows; a missing or non-positive length means none.
        if (t.hasParam && t.param > 0) {
            const std::size_t want = static_cast<std::size_t>(t.param);
            const std::size_t have = n - m_pos;
            // With \bin10 and 4 bytes left, 4 are taken and the token is marked truncated.
            const std::size_t take = want < have ? want : have;
            t.truncated = take < want;
            t.kind = Kind::Binary;
            t.text = m_in.substr(m_pos, take);
            m_pos += take;
        }
    }
    return t;
}

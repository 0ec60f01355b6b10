#include "RtfTextWriter.h"

#include "RtfOut.h"

#include <cmath>

using namespace rtf;

namespace {

bool endsParagraph(char16_t ch)
{
    // As QTextCursor::insertText splits text into blocks.
    return ch == u'\n' || ch == u'\r' || ch == QChar::ParagraphSeparator || ch == 0xFDD0 || ch == 0xFDD1;
}

} // namespace

QByteArray writeRtfFromText(const RtfTextPieces &pieces, const QFont &font)
{
    Out head;
    head.raw("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n");
    head.open();
    head.word("fonttbl");
    head.open();
    head.word("f", 0);
    head.word("fnil");
    // Names are read in the font's own code page: only \uN is safe.
    head.setEncoding(Out::Encoding::UnicodeBeyondAscii);
    head.text(QString(font.family() + u';'));
    head.setEncoding(Out::Encoding::Cp1252);
    head.close();
    head.close();
    head.newline();
    head.open();
    head.word("colortbl");
    head.raw(";");
    head.close();
    head.newline();

    Out out;
    out.data() = head.data();
    const double pt = font.pointSizeF();
    const int size = pt > 0 ? int(std::lround(pt * 2)) : 24;
    // The first paragraph states the one run format every paragraph has.
    out.newline();
    out.word("pard");
    out.word("plain");
    out.word("f", 0);
    out.word("fs", size);
    bool afterCr = false;   // the piece before ended in CR: an LF next ends nothing more
    pieces([&](QStringView piece) {
        out.data().reserve(out.data().size() + piece.size() + piece.size() / 2 + 64);
        qsizetype start = 0;
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const char16_t ch = piece[i].unicode();
            if (!endsParagraph(ch)) {
                afterCr = false;
                continue;
            }
            out.text(piece.mid(start, i - start));
            start = i + 1;
            if (ch == u'\n' && afterCr) {
                afterCr = false;
                continue;
            }
            afterCr = ch == u'\r';
            out.paragraphEndAndStart();
        }
        out.text(piece.mid(start));
    });
    out.raw("}\r\n");
    return std::move(out.data());
}

QByteArray writeRtfFromText(QStringView text, const QFont &font)
{
    return writeRtfFromText([text](const std::function<void(QStringView)> &take) { take(text); }, font);
}

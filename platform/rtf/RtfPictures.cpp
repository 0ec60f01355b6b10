/*
 * Gathers one picture's kind, sizes and data as the reader walks its group, then decodes them on
 * demand. word() sets the kind and measures, while hex() turns digits into bytes of the same
 * buffer that byte() and binary() append to. image() picks a decoder by the kind, so the words and
 * data must be in before it. shownSize() takes the decoded image, whose pixels stand in for a
 * missing goal size.
 */
#include "RtfPictures.h"

#include "RtfFormatState.h"

namespace rtf {

void Picture::word(Cw id, int param)
{
    switch (id) {
    case Cw::PngBlip: m_kind = Png; break;
    case Cw::JpegBlip: m_kind = Jpeg; break;
    case Cw::DiBitmap: m_kind = Dib; break;
    case Cw::WBitmap:
    case Cw::OtherPictKind: m_kind = Other; break;
    case Cw::PicW: m_picw = param; break;
    case Cw::PicH: m_pich = param; break;
    case Cw::PicWGoal: m_goalw = param; break;
    case Cw::PicHGoal: m_goalh = param; break;
    case Cw::PicScaleX: m_scalex = param; break;
    case Cw::PicScaleY: m_scaley = param; break;
    default: break;
    }
}

void Picture::hex(std::string_view bytes)
{
    // Grow geometrically: pictures arrive in many short lines.
    const qsizetype needed = m_data.size() + qsizetype(bytes.size() / 2 + 1);
    if (m_data.capacity() < needed)
        m_data.reserve(qMax(needed, 2 * m_data.capacity()));
    for (char ch : bytes) {
        int v;
        if (ch >= '0' && ch <= '9')
            v = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            v = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            v = ch - 'A' + 10;
        else
            continue;
        // The first digit of a pair waits in m_nibble, which outlives the call because a pair may
        // be split between two calls: '4' then 'D' gives 4 * 16 + 13 = 77.
        if (m_nibble < 0) {
            m_nibble = v;
        } else {
            m_data += char(m_nibble * 16 + v);
            m_nibble = -1;
        }
    }
}

QImage Picture::image() const
{
    QImage image;
    switch (m_kind) {
    case Png:
        image.loadFromData(m_data, "PNG");
        break;
    case Jpeg:
        image.loadFromData(m_data, "JPEG");
        break;
    case Dib: {
        // A device-independent bitmap without its file header: add one.
        const QByteArray &d = m_data;
        if (d.size() >= 40) {
            auto le32 = [&d](int at) {
                return quint32(quint8(d[at])) | quint32(quint8(d[at + 1])) << 8
                    | quint32(quint8(d[at + 2])) << 16 | quint32(quint8(d[at + 3])) << 24;
            };
            const quint32 headerSize = le32(0);
            const int bitCount = quint8(d[14]) | quint8(d[15]) << 8;
            quint32 colours = le32(32);
            // A count of 0 means a full palette: 8 bits give 256 colours, so after a 40-byte
            // header the pixels start at 14 + 40 + 1024 = 1078.
            if (colours == 0 && bitCount <= 8)
                colours = 1u << bitCount;
            const quint64 offset = 14ull + headerSize + 4ull * colours;
            // offset counts the 14 bytes that d lacks, hence the + 14: the pixels must start
            // inside d.
            if (headerSize >= 40 && headerSize <= 124 && offset < quint64(d.size()) + 14) {
                QByteArray file("BM");
                auto put32 = [&file](quint32 v) {
                    for (int i = 0; i < 4; ++i)
                        file += char((v >> (8 * i)) & 0xFF);
                };
                put32(quint32(14 + d.size()));
                put32(0);
                put32(quint32(offset));
                file += d;
                image.loadFromData(file, "BMP");
            }
        }
        break;
    }
    default:
        break;
    }
    return image;
}

QSizeF Picture::shownSize(const QImage &image) const
{
    double w = m_goalw > 0 ? m_goalw / twipsPerPixel : image.width();
    double h = m_goalh > 0 ? m_goalh / twipsPerPixel : image.height();
    // Scales are percentages, so 50 halves the width; 0 or less is ignored.
    if (m_scalex > 0 && m_scalex != 100)
        w = w * m_scalex / 100.0;
    if (m_scaley > 0 && m_scaley != 100)
        h = h * m_scaley / 100.0;
    return {qBound(1.0, w, 20000.0), qBound(1.0, h, 20000.0)};
}

} // namespace rtf

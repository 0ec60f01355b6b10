#pragma once
// Pictures of an RTF file ({\pict ...}): their kind, size words and data,
// decoded into an image where the kind is one we can show (PNG, JPEG,
// device-independent bitmaps). Other kinds (metafiles, ...) and embedded
// objects are kept as raw RTF by the reader.

#include "RtfControlWords.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include <string_view>

namespace rtf {

class Picture
{
public:
    void begin() { *this = Picture{}; }
    void word(Cw id, int param);
    void hex(std::string_view bytes);   // hexadecimal text of the data
    void byte(char b) { m_data += b; }
    void binary(std::string_view data) { m_data.append(data.data(), qsizetype(data.size())); }

    // The picture as an image; null when its kind cannot be shown or its
    // data is damaged.
    QImage image() const;
    // The size to show the image at, in pixels.
    QSizeF shownSize(const QImage &image) const;

private:
    enum Kind { None, Png, Jpeg, Dib, Other } m_kind = None;
    int m_picw = 0, m_pich = 0, m_goalw = 0, m_goalh = 0, m_scalex = 100, m_scaley = 100;
    QByteArray m_data;
    int m_nibble = -1;
};

} // namespace rtf

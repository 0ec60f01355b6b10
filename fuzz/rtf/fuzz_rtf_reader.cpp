// libFuzzer target for the RTF reader: any bytes are read without crash,
// hang or runaway memory, and whatever was read can be written and read
// again.

#include "RtfReader.h"
#include "RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Fonts in the documents need a GUI application; nothing is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Most inputs start with the RTF header, so the reader gets past it.
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!bytes.startsWith("{\\rtf") && size > 0 && data[0] != '{')
        bytes.prepend("{\\rtf1 ");
    QTextDocument doc;
    const RtfReadResult first = readRtf(bytes, doc);
    if (first.status == RtfReadResult::Status::NotRtf)
        return 0;
    const QByteArray written = writeRtf(doc);
    QTextDocument again;
    if (readRtf(written, again).status != RtfReadResult::Status::Ok)
        std::abort(); // what the writer writes is always whole RTF
    rtfLosses(again);
    return 0;
}

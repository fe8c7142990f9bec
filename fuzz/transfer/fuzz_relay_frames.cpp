// libFuzzer harness: bytes from a phone or the relay. The first byte says
// where the rest is cut into reads; the frame buffer must stay within its
// limit, and every payload is read as a message. A message that reads as
// valid must read back as valid from the frame this program writes of it.

#include "net/transfer/IMMessage.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int step = 1 + data[0] * 7;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    CIMFrameBuffer buffer;
    const auto read = [](const QString &payload) {
        CIMMessage m;
        if (!m.parse(payload))
            return;
        const QString frame = m.toFrame();
        const int start = int(qstrlen(CIMMessage::kStartMarker));
        const int end = int(qstrlen(CIMMessage::kEndMarker));
        CIMMessage back;
        if (!back.parse(frame.mid(start, frame.size() - start - end)))
            std::abort();
        if (!m.isReply)
            m.makeReply(200, true).toFrame();
    };
    for (int at = 0; at < bytes.size(); at += step) {
        for (const QString &payload : buffer.append(bytes.mid(at, step)))
            read(payload);
        if (buffer.pendingBytes() > CIMFrameBuffer::kMaxFrameBytes + step + 64)
            std::abort();
    }
    // The whole input as one payload too.
    read(QString::fromUtf8(bytes));
    return 0;
}

// libFuzzer harness: the EPS header check (plain and MS-DOS forms) and the
// bounding-box search over the same bytes. Short, truncated and lying
// headers must be refused or accepted with the PostScript at their offset,
// never read past the input.

#include "formats/EpsReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <cstdlib>

// The reader says why it refuses a header; a million refusals would only fill the log.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return 0;
    quint32 offset = 0;
    quint32 length = 0;
    if (CEpsReader::checkEpsHeader(&buffer, &offset, &length)) {
        // Accepted: the PostScript starts with "%!" where the header says.
        if (qint64(offset) + 2 > bytes.size() || bytes.mid(int(offset), 2) != "%!")
            std::abort();
    }
    buffer.seek(0);
    float box[4];
    if (CEpsReader::readBoundingBox(&buffer, &box[0], &box[1], &box[2], &box[3])) {
        for (float v : box) {
            if (!std::isfinite(v))
                std::abort();
        }
    }
    return 0;
}

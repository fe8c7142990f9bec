// libFuzzer harness for the folder scanners' index and crash-guard readers:
// one input is the content of a ".list" file and also that of a ".black" file.
// Nothing may crash, and no allocation may follow a length the input announces.

#include "util/ListIndexFile.h"

#include <QByteArray>
#include <QJsonObject>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QJsonArray rows = ListIndexFile::listOf(bytes);
    for (const QJsonValue &row : rows)
        (void)row.toObject().value(QStringLiteral("imgfile")).toString();
    (void)ListIndexFile::blackListOf(bytes);
    return 0;
}

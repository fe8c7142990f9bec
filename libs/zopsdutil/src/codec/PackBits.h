#pragma once

#include "zopsdutil/ZoPsdUtilGlobal.h"

#include <QByteArray>

#include <cstddef>

namespace zopsd {

// The run-length coding of PSD rows. Decoding fills exactly one row: a run that
// would pass the row's end, or input that ends before the row is full, is
// damage. Trailing input after a full row is tolerated (some writers pad).
class ZOPSDUTIL_EXPORT PackBits
{
public:
    static bool decode(const uchar *src, size_t srcLen, uchar *dst, size_t dstLen);
    static QByteArray encode(const uchar *src, size_t len);
    // Worst-case encoded size of len bytes.
    static size_t maxEncodedSize(size_t len) { return len + (len + 127) / 128; }
};

} // namespace zopsd

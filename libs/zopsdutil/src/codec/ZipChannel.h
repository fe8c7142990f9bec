#pragma once

#include "zopsdutil/ZoPsdUtilGlobal.h"

#include <cstddef>

namespace zopsd {

// zlib-compressed channel data, with or without prediction.
class ZOPSDUTIL_EXPORT ZipChannel
{
public:
    enum Result { Ok = 0, Short = 1, Corrupt = 2, TooLong = 3 };

    // Inflates into exactly expected bytes and stops there, so a stream that
    // would expand further (a zlib bomb) costs no more than the buffer. Several
    // streams one after the other (one per channel) are read in turn.
    static Result inflateExact(const uchar *src, size_t srcLen, uchar *dst, size_t expected);

    // Undoes the prediction of rows of width samples of depth 8, 16 (delta of
    // big-endian words) or 32 (byte planes, each delta-coded). False for
    // another depth or a size that does not hold the rows.
    static bool unpredict(uchar *data, size_t len, int width, int rows, int depth);
};

} // namespace zopsd

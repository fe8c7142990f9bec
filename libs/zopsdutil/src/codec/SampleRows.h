#pragma once

#include "zopsdutil/ZoPsdUtilGlobal.h"

#include <QtGlobal>

namespace zopsd {

// Stored rows of any depth to 8-bit samples.
class ZOPSDUTIL_EXPORT SampleRows
{
public:
    // One row of width samples at depth 1, 8, 16 or 32. Bitmap rows store set
    // bits as black; 32-bit colour is linear light and gets the sRGB curve when
    // linearColour is set.
    static void to8(const uchar *src, uchar *dst, int width, int depth, bool linearColour);
    // Bytes of one stored row.
    static quint64 rowBytes(int width, int depth)
    {
        return depth == 1 ? (quint64(width) + 7) / 8 : quint64(width) * quint64(depth / 8);
    }
};

} // namespace zopsd

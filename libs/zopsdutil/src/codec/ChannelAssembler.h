#pragma once

#include "zopsdutil/ZoPsdUtilGlobal.h"

#include <QRgb>

namespace zopsd {

// Joins rows of 8-bit channel samples into ARGB32 pixels, sixteen at a time
// with SSE2 where the host has it.
class ZOPSDUTIL_EXPORT ChannelAssembler
{
public:
    static void joinRgba(const uchar *r, const uchar *g, const uchar *b, const uchar *a, QRgb *dst, int width);
    static void joinGrey(const uchar *v, const uchar *a, QRgb *dst, int width)
    {
        joinRgba(v, v, v, a, dst, width);
    }
};

} // namespace zopsd

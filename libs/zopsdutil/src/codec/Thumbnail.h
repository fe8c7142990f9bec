#pragma once

#include "zopsdutil/ZoPsdUtilGlobal.h"

#include <QByteArray>
#include <QImage>

namespace zopsd {

class BoundedReader;

// The thumbnail resources: a 28-byte header, then JPEG data. Resource 1033
// (the older form) stores the channels in BGR order.
class ZOPSDUTIL_EXPORT Thumbnail
{
public:
    // Reads the header and the JPEG bytes from the resource's own block; a
    // ZoPsdError code. The JPEG's size is checked against maxSide before
    // anything is decoded.
    static int decode(BoundedReader &block, bool bgr, int maxSide, QImage &out, QString *why,
                      quint64 *largestBuffer);
};

} // namespace zopsd

#pragma once

#include "io/BoundedReader.h"
#include "read/ParserState.h"

namespace zopsd {

// Walks the image-resource section. A block that claims more bytes than the
// section holds is damage (the whole file fails); a block whose own content is
// malformed is skipped, so one bad resource never hides the picture.
class ResourceReader
{
public:
    // Returns a ZoPsdError code.
    static int read(BoundedReader &section, ParserState &state);

    static bool readResolution(BoundedReader r, QPointF &out);
    static bool readGuides(BoundedReader r, int maxGuides, QList<ZO_GuideInfo> &out);
    // Version 6 into slices (and the descriptor some writers append);
    // versions 7 and 8 into descriptor, and slices from it.
    static bool readSlices(BoundedReader r, int maxSlices, int maxDepth, ZO_SliceData &out);
};

} // namespace zopsd

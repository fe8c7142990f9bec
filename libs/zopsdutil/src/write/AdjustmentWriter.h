#pragma once

#include "zopsdutil/PSDLayerRecord.h"

#include <QByteArray>
#include <QList>

namespace zopsd {

// The blocks of an adjustment or fill layer of the given type, in the order
// they are written: key, bytes (unpadded) and the padding the key takes.
// Types kept raw when read (photo filter, channel mixer, colour lookup,
// gradient map) and unknown types give none.
class AdjustmentWriter
{
public:
    struct Block
    {
        QByteArray key;
        QByteArray data;
        int pad = 2;
    };
    static QList<Block> blocks(int type, const ZO_AdjustmentData &a);
};

} // namespace zopsd

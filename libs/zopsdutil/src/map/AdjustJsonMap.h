#pragma once

#include "zopsdutil/PsdAdjustment.h"

#include <QString>

namespace zopsd {

// An adjustment or fill layer's settings as the program's effect-layer JSON
// ("effectlayer_params") of the given kind (1000-1016), the inverse of what
// the program's export writes. Empty for kinds it has no settings map for
// (gradient and pattern fills keep only their kind).
class AdjustJsonMap
{
public:
    static QString json(int adjustKind, const ZO_AdjustmentData &a);
};

} // namespace zopsd

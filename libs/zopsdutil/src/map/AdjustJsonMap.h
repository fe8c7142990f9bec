#pragma once

#include "zopsdutil/PsdAdjustment.h"

#include <QHash>
#include <QString>

namespace zopsd {

// An adjustment or fill layer's settings as the program's effect-layer JSON
// ("effectlayer_params") of the given kind (1000-1016), the inverse of what
// the program's export writes; empty for other kinds. A pattern fill names
// the PNG of its pattern when patternFiles (identifier to file) has one.
class AdjustJsonMap
{
public:
    static QString json(int adjustKind, const ZO_AdjustmentData &a, const QHash<QString, QString> &patternFiles = {});
};

} // namespace zopsd

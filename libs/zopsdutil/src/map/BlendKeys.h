#pragma once

#include "zopsdutil/ZoPsdUtilGlobal.h"

#include <QByteArray>
#include <QString>

namespace zopsd {

// The program's blend-mode names and the PSD layer and effect keys, one table.
// Keys are four characters, trailing blanks included; comparisons are exact.
class ZOPSDUTIL_EXPORT BlendKeys
{
public:
    // "pass" gives "PassThrough"; an unknown key gives "SourceOver".
    static QString nameOfLayerKey(const QByteArray &key);
    // "Nrml" gives "SourceOver"; an unknown key gives "SourceOver".
    static QString nameOfEffectKey(const QByteArray &key);
    // The layer key of a name; unknown names give "norm".
    static QByteArray layerKeyOfName(const QString &name);
    static int count();
};

} // namespace zopsd

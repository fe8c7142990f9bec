#pragma once

#include "zopsdutil/ZoPsdUtilGlobal.h"

#include <QVariant>

namespace zopsd {

// Writes an engine-data tree as EngineDataParser reads it: maps as
// dictionaries, lists as arrays, QStrings as UTF-16BE strings after FE FF with
// "(", ")" and "\" escaped, QByteArrays as names, doubles as short decimals
// (".5", "-.25", "1.0"), ints and bools as they are.
class ZOPSDUTIL_EXPORT EngineDataWriter
{
public:
    static QByteArray write(const QVariantMap &root);
    static QByteArray number(double value);
};

} // namespace zopsd

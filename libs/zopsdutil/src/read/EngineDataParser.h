#pragma once

#include "zopsdutil/ZoPsdUtilGlobal.h"

#include <QVariant>

namespace zopsd {

// Reads the engine data of a text layer: dictionaries "<< /Key value >>" into
// QVariantMaps (keys without their "/"), arrays "[ ]" into QVariantLists,
// strings "( )" into QStrings (UTF-16BE after FE FF, else Latin-1; "\" escapes
// the byte after it), name values "/Name" into QByteArrays (so the writer
// tells them from strings), numbers with a point into doubles and others into
// ints, true and false into bools. Iterative, bounded by its size and nesting
// limits: input past them, an unterminated string, dictionary or array, or a
// stray token is an error.
class ZOPSDUTIL_EXPORT EngineDataParser
{
public:
    struct Limits
    {
        qint64 maxBytes = 16 * 1024 * 1024;
        int maxDepth = 64;
    };

    static bool parse(const QByteArray &data, QVariantMap *out, QString *why);
    static bool parse(const QByteArray &data, const Limits &limits, QVariantMap *out, QString *why);
};

} // namespace zopsd

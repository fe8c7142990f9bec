#include "ResourceKey.h"

bool isResourceKey(const QString &key)
{
    if (key.size() != 40)
        return false;
    for (const QChar c : key) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f')))
            return false;
    }
    return true;
}

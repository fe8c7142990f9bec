#pragma once

#include "util/KVTranslator.h"

#include <QString>

// The translation of key, or defaultText when the language has none.
inline QString objectText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

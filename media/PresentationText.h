#pragma once

#include "util/KVTranslator.h"

#include <QString>

// A text of the page show in the user's language.
inline QString presentationText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

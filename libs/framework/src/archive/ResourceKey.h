#pragma once

#include "framework/FrameworkGlobal.h"

#include <QString>

// Resource keys are the image store's names: 40 lower-case hexadecimal digits
// (IJsonUtil::getImageKey). A key read from a document names an archive entry
// or a file only in this form; any other text counts as a missing resource.
FRAMEWORK_EXPORT bool isResourceKey(const QString &key);

#pragma once

#include "framework/FrameworkGlobal.h"

#include <QByteArray>
#include <QSet>
#include <QString>

// Resource keys are the image store's names: 40 lower-case hexadecimal digits
// (IJsonUtil::getImageKey). A key read from a document names an archive entry
// or a file only in this form; any other text counts as a missing resource.
FRAMEWORK_EXPORT bool isResourceKey(const QString &key);

// The keys among `candidates` that `bytes` (a document stream) names: as a run
// of exactly 40 such digits in one byte per character or in UTF-16 of either
// byte order (how QDataStream writes a QString), bounded by other characters.
// One pass per character form, whatever the number of candidates.
FRAMEWORK_EXPORT QSet<QString> namedResourceKeys(const QByteArray &bytes, const QSet<QString> &candidates);

#pragma once

// The filters of the in-process G'MIC interpreter that the picture accepts:
// a fixed list of command names, each with its count of plain numbers. A
// line off the list, with anything but numbers, or with a command the
// installed interpreter lacks is refused.

#include <kvobjects/KvObjectsGlobal.h>

#include <QImage>
#include <QString>
#include <QStringList>

#include <atomic>

namespace GmicFilter {

// The allow-listed command names.
KVOBJECTS_EXPORT QStringList allowedCommands();
// Whether the installed interpreter defines the command (looked up once).
KVOBJECTS_EXPORT bool isCommandAvailable(const QString &name);
// Checks line against the allow list and writes the line the interpreter runs.
KVOBJECTS_EXPORT bool prepareLine(const QString &line, QString &runLine);
// Runs a line on image (a grid filter may round the size down to whole
// cells, nothing grows). False when refused, when
// the interpreter fails, or when stop turns true.
KVOBJECTS_EXPORT bool apply(QImage &image, const QString &line, const std::atomic<bool> *stop = nullptr);

} // namespace GmicFilter

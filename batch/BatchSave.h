#pragma once

#include <QImage>
#include <QString>

// Writes `image` to `path` in the format its suffix names, under a temporary
// name that takes the path's name only once the file is complete: a failed
// write leaves an older file there as it was and no partial one. False when
// the picture is empty, the format has no writer or the write failed. A
// JPEG of a picture with transparency shows white where it was transparent.
bool batchSaveImage(const QImage &image, const QString &path, int quality = -1);

// Copies a file the same way: complete under its new name, or not at all.
bool batchCopyFile(const QString &source, const QString &target);

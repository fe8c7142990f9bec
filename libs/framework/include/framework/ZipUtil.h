#pragma once

#include "framework/FrameworkGlobal.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Zip archives of documents, materials and downloads. Every function opens its
// own handle and writes only into the caller's folder, so concurrent callers
// are safe as long as they use different destination folders.

// True when the file is a readable zip; `entries` (cleared first) receives the
// entry names in central-directory order.
FRAMEWORK_EXPORT bool zipGetFileList(QStringList &entries, const QString &archivePath);
FRAMEWORK_EXPORT bool zipGetFileList(const QString &archivePath, QStringList &entries);

// The cleaned relative path an entry name stands for, or "" when a file of that
// name could land anywhere but inside the destination folder: empty, absolute,
// with a drive letter, a backslash, a ".." component or a NUL.
FRAMEWORK_EXPORT QString zipSafeRelativePath(const QString &name);

// Extracts into `destDir` (created with its parents when missing).
// A non-empty map extracts each entry whose flag is true under its base name,
// replacing an existing file; an empty map extracts the whole archive keeping
// relative paths. Entries that are absolute, carry a drive letter, a backslash,
// a ".." component or a NUL, resolve outside `destDir`, or are symbolic links
// are skipped and make the result false; so does a requested entry the archive
// lacks. Files are written under a temporary name and renamed into place.
// `extracted` receives the written paths relative to `destDir`.
FRAMEWORK_EXPORT bool zipExtractFile(const QString &destDir, const QString &archivePath,
                                     const QMap<QString, bool> &entries, QStringList *extracted = nullptr);

// Any flag type: a non-zero (non-default) value means "wanted". A braced list
// picks the bool form above.
template <typename T>
bool zipExtractFile(const QString &destDir, const QString &archivePath, const QMap<QString, T> &entries,
                    QStringList *extracted = nullptr)
{
    QMap<QString, bool> wanted;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        wanted.insert(it.key(), it.value() != T());
    return zipExtractFile(destDir, archivePath, wanted, extracted);
}

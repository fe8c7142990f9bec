#pragma once

#include "NativeArchiveContent.h"

// Writes a native archive: everything goes to a part file beside `path` with
// the permissions of the document it replaces, unnamed while it is written
// where the file system allows (a killed save leaves nothing) and otherwise
// named "<path>.<random>.part", created exclusively and never through a link.
// The part file is checked (closed without error, reopened, every entry
// listed back) and only then renamed over `path`. On any failure the part file
// is removed and a file already at `path` stays as it was.
class FRAMEWORK_EXPORT CNativeArchiveWriter
{
public:
    static constexpr int kPreviewSide = 1024;
    static constexpr int kThumbnailSide = 256;
    static constexpr int kJpegQuality = 85;

    static ArchiveError write(const QString &path, const CNativeArchiveContent &content,
                              const ArchiveProgress &progress = {});

    // For tests of interrupted saves: every archive written afterwards fails
    // once `bytes` bytes have gone to disk. Negative (the default) = never.
    static void setWriteFailureAfterBytes(qint64 bytes);
};

#pragma once

#include "NativeArchiveContent.h"

// Reads a native archive (".qwd", ".qwt"), its unpacked folder form (the folder
// or its "kestrova.main"), or an old native file (".qvd", ".qvt", ".zqd",
// ".zqt", ".qvg"). "format.json" is checked before anything else is touched;
// a file that is not this format is refused whole, and so is one whose entries
// overlap, or carry unsafe names or links. Only the entries the format names
// are read: the description, stream, profile and original thumbnail into
// memory, the resources the stream names streamed into a folder of this load's
// own (sizes checked against their limits and one budget before and while
// writing); resources nothing names are dropped (logged). The first failure
// ends the load and the folder goes with it; on success the returned resource
// store and kept entries hold on to it.
class FRAMEWORK_EXPORT CNativeArchiveReader
{
public:
    // Load detail codes (IDocument::load).
    enum Detail { DetailClean = 0, DetailPictureOnly = 4 };

    // Limits of the entries read into memory.
    static constexpr qint64 kMaxFormatBytes = qint64(1) << 20;
    static constexpr qint64 kMaxMainBytes = qint64(1) << 30;
    static constexpr qint64 kMaxPictureBytes = qint64(64) << 20;
    // One resource entry, and all of them together, unpacked to disk.
    static constexpr qint64 kMaxResourceBytes = (qint64(1) << 31) + (qint64(64) << 20);
    static constexpr qint64 kMaxUnpackedBytes = qint64(1) << 32;
    // Entries listed in one archive.
    static constexpr int kMaxEntries = 1 << 17;

    static ArchiveError read(const QString &path, CNativeArchiveContent &content, int &detail,
                             const ArchiveProgress &progress = {});

    static bool isOldNativeType(const QString &path);
    // The unpacked form: a folder holding "kestrova.main", or that file itself.
    static bool isUnpackedForm(const QString &path);
};

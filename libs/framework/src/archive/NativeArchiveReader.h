#pragma once

#include "NativeArchiveContent.h"

// Reads a native archive (".qwd", ".qwt"), its unpacked folder form (the folder
// or its "kestrova.main"), or an old native file (".qvd", ".qvt", ".zqd",
// ".zqt", ".qvg"). "format.json" is checked before anything else is touched;
// a file that is not this format is refused whole. The archive is unpacked
// into a folder of its own for this load, which the returned resource store
// and kept entries hold on to.
class FRAMEWORK_EXPORT CNativeArchiveReader
{
public:
    // Load detail codes (IDocument::load).
    enum Detail { DetailClean = 0, DetailPictureOnly = 4 };

    // Limits of the entries read into memory.
    static constexpr qint64 kMaxFormatBytes = qint64(1) << 20;
    static constexpr qint64 kMaxMainBytes = qint64(1) << 30;
    static constexpr qint64 kMaxPictureBytes = qint64(64) << 20;

    static ArchiveError read(const QString &path, CNativeArchiveContent &content, int &detail,
                             const ArchiveProgress &progress = {});

    static bool isOldNativeType(const QString &path);
    // The unpacked form: a folder holding "kestrova.main", or that file itself.
    static bool isUnpackedForm(const QString &path);
};

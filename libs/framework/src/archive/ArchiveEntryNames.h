#pragma once

#include <QLatin1String>
#include <QString>

// Entry names of the native archive.
namespace ArchiveEntry {
inline const QLatin1String kFormat("format.json");
inline const QLatin1String kMain("kestrova.main");
inline const QLatin1String kPreview("preview_01.jpg");
inline const QLatin1String kThumbnailFolder("thumbs/");
inline const QLatin1String kOriginalThumbnail("original_thumbnail.png");
inline const QLatin1String kResourceFolder("res/");
inline const QLatin1String kIccProfile("icc/profile.icc");

inline QString thumbnail(int page) { return QStringLiteral("thumbs/page_%1.jpg").arg(page); }
inline QString resource(const QString &key) { return kResourceFolder + key + QLatin1String(".png"); }

// Entries every save writes anew from the document; anything else a loaded
// archive holds came from a newer writer and is carried through.
inline bool isOwn(const QString &name)
{
    return name == kFormat || name == kMain || name == kPreview || name == kOriginalThumbnail
        || name == kIccProfile || name.startsWith(kThumbnailFolder) || name.startsWith(kResourceFolder);
}
} // namespace ArchiveEntry

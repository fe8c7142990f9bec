#pragma once

#include "ArchiveDocumentData.h"
#include "ArchiveFormatInfo.h"
#include "ArchiveResourceStore.h"

#include <QSharedPointer>
#include <QStringList>

#include <functional>

class QTemporaryDir;

// Entries of a newer writer found in a loaded archive. Their compressed bytes
// are kept in a side archive inside the load's own folder, so every later save
// copies them unchanged even when the original file has been replaced since.
struct CArchivePassThrough
{
    QString archivePath;
    QStringList entries;
    QSharedPointer<QTemporaryDir> holder;
};

// Everything one native archive holds. The writer takes all of it; the reader
// fills all but the preview and the page thumbnails, which it only keeps as
// their files' bytes (previewFile, thumbnailFiles) without decoding them.
struct CNativeArchiveContent
{
    CArchiveFormatInfo info;
    CArchiveDocumentData data;
    QImage preview;          // page 1 at any size; written fitted into 1024 × 1024
    QList<QImage> thumbnails; // one per page; written fitted into 256 × 256
    // The file's own JPEG entries: read back on load (never decoded there), and
    // written as they are in place of `preview` / `thumbnails[i]` when not empty.
    QByteArray previewFile;
    QList<QByteArray> thumbnailFiles;
    QImage originalThumbnail;
    QByteArray iccProfile;
    QSharedPointer<CArchiveResourceStore> resources;
    CArchivePassThrough passThrough;
};

// Progress of a long read or write in percent; answering false stops it.
using ArchiveProgress = std::function<bool(int percent)>;

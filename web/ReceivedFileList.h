#pragma once

#include <QString>
#include <QtGlobal>
#include <QStringList>
#include <QVariantList>

// The files received from phones, for the phone-transfer page: each
// sub-folder of the receive folder is one sender's entry; its files are listed
// newest first with a thumbnail kept in the entry's "thumb" folder.
class CReceivedFileList
{
public:
    // The largest picture (in pixels) that is its own thumbnail; larger ones
    // are scaled to fit 100 x 100.
    static constexpr int kOwnThumbnailPixels = 10000;
    static constexpr int kThumbnailSide = 100;
    // Pictures of more pixels get the generic icon unless they are JPEGs.
    static constexpr qint64 kLargestDecodedPixels = 64 * 1024 * 1024;

    // The entries' names, sorted; empty when the folder is not known.
    static QStringList entries(const QString &receiveFolder);
    // One row per regular file of the entry: "sortId", "name", "thumb_url",
    // "image_url", "image_storage_size" and "image_pixel_size" (both 0).
    // With strFilePath given no thumbnail is made: each file is its own. A
    // file that reads as no picture shows the generic file icon. An entry name
    // that is not one plain folder name ("/", "..") gives no rows.
    static QVariantList files(const QString &receiveFolder, const QString &path, const QString &strFilePath);
    // The picture shown for files that are no pictures.
    static QString genericFileIcon();
};

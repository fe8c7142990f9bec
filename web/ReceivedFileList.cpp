#include "web/ReceivedFileList.h"

#include "util/KVLog.h"
#include "util/UtilFunction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QUrl>
#include <QVariantMap>

namespace {

bool isPlainEntry(const QString &path)
{
    return !path.contains(QLatin1Char('/')) && !path.contains(QLatin1Char('\\')) && path != QLatin1String(".")
           && path != QLatin1String("..");
}

// The picture's size as shown (its orientation applied); invalid when the
// file reads as no picture.
QSize shownSize(QImageReader &reader)
{
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    return size;
}

// Makes the thumbnail of file at thumb; false when the file is no picture.
bool makeThumbnail(const QString &file, const QString &thumb)
{
    // A received PNG whose chunks claim more than the file holds would make
    // the reader allocate what they claim.
    if (!UtilFunction::pngChunksFit(file))
        return false;
    QImageReader reader(file);
    const QSize size = shownSize(reader);
    if (!size.isValid() || size.isEmpty())
        return false;
    if (qint64(size.width()) * size.height() <= CReceivedFileList::kOwnThumbnailPixels)
        return QFile::copy(file, thumb);
    // Only a JPEG decodes straight to a smaller size; any other format would
    // first lie whole in memory, which a huge one must not.
    if (qint64(size.width()) * size.height() > CReceivedFileList::kLargestDecodedPixels
        && reader.format() != "jpeg")
        return false;
    const QSize fitted = size.scaled(CReceivedFileList::kThumbnailSide, CReceivedFileList::kThumbnailSide,
                                     Qt::KeepAspectRatio);
    // Decoded at the thumbnail's size: a huge picture never lies whole in memory.
    QImageReader scaled(file);
    scaled.setAutoTransform(true);
    const bool turned = scaled.transformation() & QImageIOHandler::TransformationRotate90;
    scaled.setScaledSize(turned ? fitted.transposed() : fitted);
    const QImage image = scaled.read();
    if (!image.isNull() && image.save(thumb, "PNG"))
        return true;
    writeLog(QStringLiteral("received files: no thumbnail for %1 (%2), copied instead").arg(file, scaled.errorString()));
    return QFile::copy(file, thumb);
}

} // namespace

QString CReceivedFileList::genericFileIcon()
{
    return QStringLiteral("qrc:/images/file_generic.svg");
}

QStringList CReceivedFileList::entries(const QString &receiveFolder)
{
    if (receiveFolder.isEmpty())
        return {};
    return QDir(receiveFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QVariantList CReceivedFileList::files(const QString &receiveFolder, const QString &path, const QString &strFilePath)
{
    QVariantList rows;
    if (receiveFolder.isEmpty() || !isPlainEntry(path))
        return rows;
    const QDir entry(QDir(receiveFolder).filePath(path));
    if (!entry.exists())
        return rows;
    const QString thumbFolder = entry.filePath(QStringLiteral("thumb"));
    if (!path.isEmpty())
        entry.mkdir(QStringLiteral("thumb"));
    const QFileInfoList files = entry.entryInfoList(QDir::Files, QDir::Time);
    int i = 0;
    for (const QFileInfo &file : files) {
        QString thumbUrl;
        if (!strFilePath.isEmpty()) {
            // The list shows the file itself: only one the picture reader may open.
            thumbUrl = UtilFunction::pngChunksFit(file.absoluteFilePath())
                           ? QUrl::fromLocalFile(file.absoluteFilePath()).toString()
                           : genericFileIcon();
        } else {
            const QString thumb = thumbFolder + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".png");
            if (QFileInfo::exists(thumb) || makeThumbnail(file.absoluteFilePath(), thumb))
                thumbUrl = QUrl::fromLocalFile(thumb).toString();
            else
                thumbUrl = genericFileIcon();
        }
        rows.append(QVariantMap{{QStringLiteral("sortId"), i++},
                                {QStringLiteral("name"), file.fileName()},
                                {QStringLiteral("thumb_url"), thumbUrl},
                                {QStringLiteral("image_url"), file.absoluteFilePath()},
                                {QStringLiteral("image_storage_size"), 0},
                                {QStringLiteral("image_pixel_size"), 0}});
    }
    return rows;
}

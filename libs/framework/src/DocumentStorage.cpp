// CDocument storage: the image store behind the objects' image exchange, loading and
// saving. The native archive lives in archive/, picture and PDF export in
// DocumentExport.cpp; this file routes to them by path.

#include "Document.h"
#include "DocumentExport.h"
#include "archive/ArchiveResourceStore.h"
#include "archive/DocumentArchive.h"

#include <QFileInfo>

bool CDocument::exchangeImages(QJsonObject &json, QList<QImage> &images, const QString &key,
                               bool save)
{
    return CDocumentArchive::resources(this).exchangeImages(json, images, key, save);
}

bool CDocument::exchangeImage(QJsonObject &json, QImage &image, const QString &key, bool save)
{
    return CDocumentArchive::resources(this).exchangeImage(json, image, key, save);
}

bool CDocument::exchangeImage(QDataStream &stream, QImage &image, bool save)
{
    return CDocumentArchive::resources(this).exchangeImage(stream, image, save);
}

bool CDocument::load(const QString &path, bool useIdentity, bool b1, int &detail, bool b2,
                     QImageEx &picture)
{
    if (CDocumentArchive::isNativeLoadPath(path))
        return CDocumentArchive::load(this, path, useIdentity, detail, picture);
    // The failure detail callers pass to their file-error message.
    detail = QFileInfo::exists(path) ? 1 : 0;
    return false;
}

int CDocument::save(const QString &path, int flags, int quality, bool baselineOptimized,
                    bool progressive)
{
    if (CDocumentArchive::isNativeSavePath(path))
        return CDocumentArchive::save(this, path);
    CDocumentExport::JpegOptions jpeg;
    jpeg.quality = quality;
    jpeg.optimized = baselineOptimized;
    jpeg.progressive = progressive;
    return CDocumentExport::save(this, path, jpeg);
}

// CDocument operations of later stages: the image store and the native archive
// (stage 3, implemented in archive/DocumentArchive.cpp), picture and PDF export
// (DocumentExport.cpp), block programs (stage
// 7), presentation (stage 8). Those not yet real answer the empty values
// callers already cope with.

#include "Document.h"
#include "DocumentExport.h"
#include "archive/ArchiveResourceStore.h"
#include "archive/DocumentArchive.h"

#include <QFileInfo>

// Forwards a document's image exchange, loading and saving to the classes that do the work, and
// gives program and presentation calls bodies without effect. The three exchange calls each ask
// CDocumentArchive for the resources of this document. Loading and saving branch on the path: a
// native one goes to the archive, while another fails on load and is exported on save.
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
    // Reached with detail 1 for an existing file whose path is not native and 0 for a missing one;
    // picture stays as the caller passed it.
    return false;
}

int CDocument::save(const QString &path, int flags, int quality, bool baselineOptimized,
                    bool progressive)
{
    // The JPEG settings play no part in this branch.
    if (CDocumentArchive::isNativeSavePath(path))
        return CDocumentArchive::save(this, path);
    CDocumentExport::JpegOptions jpeg;
    jpeg.quality = quality;
    jpeg.optimized = baselineOptimized;
    jpeg.progressive = progressive;
    // The result is a code, not a truth value: 1 means written, while the failures -1 and 2 would
    // also pass a non-zero test.
    return CDocumentExport::save(this, path, jpeg);
}

// text, flag and value come back as the caller set them, so initialise them before reading them
// afterwards.
void CDocument::runProgram(int code, const QString &pageGuid, const QString &objGuid,
                           const QString &trackGuid, QString &text, bool &flag, QVariant &value)
{
}

QString CDocument::getVarOrListId(const QString &ownerGuid, const QString &name, bool isList)
{
    // Callers test this with isEmpty(): programKey() then falls back to the name, so a page
    // variable "score" gets the key "page:name:score".
    return QString();
}

void CDocument::doCommand(const QVariantMap &command) {}

void CDocument::variableCommand(const QVariantMap &command) {}

void CDocument::listCommand(const QVariantMap &command) {}

void CDocument::stopAllSounds() {}

void CDocument::variableAdded(const QString &name, int icon, const QString &def,
                              const QString &value, bool isPage, const QString &ownerGuid)
{
}

void CDocument::variableChanged(const QString &oldName, const QString &newName, int icon,
                                const QString &def, const QString &value, bool isPage,
                                const QString &guid)
{
}

void CDocument::variableRemoved(const QString &name, bool isPage, const QString &guid) {}

void CDocument::listAdded(const QString &name, const QString &colour, const QStringList &items,
                          bool isPage, const QString &guid)
{
}

void CDocument::listChanged(const QString &oldName, const QString &newName, const QString &colour,
                            const QStringList &items, bool isPage, const QString &guid)
{
}

void CDocument::listRemoved(const QString &name, bool isPage, const QString &guid) {}

void CDocument::timerBlockAdded() {}

// The show steps keep no state here, so their order does not matter.
void CDocument::showBegin() {}

void CDocument::showPrepare() {}

void CDocument::pageLeave(int index) {}

void CDocument::showEnd() {}

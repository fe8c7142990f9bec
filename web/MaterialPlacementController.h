#pragma once

#include <QObject>
#include <QString>

class IMaterialPlacementHost;

// Places a finished material download by its class and operation: a new
// object, a replaced picture, a page, bucket or shape fill, a mask, a frame,
// an art-pen stamp or picture, a layer-style texture, or a new document (the
// drag-open flag, templates). Failed downloads place nothing. Every result is
// told to the pages, whose flag is the inverse: true when the download failed.
class CMaterialPlacementController : public QObject
{
    Q_OBJECT

public:
    explicit CMaterialPlacementController(IMaterialPlacementHost *host, QObject *parent = nullptr);

    void onNotifyMaterialDownloadFinished(const QString &classType, const QString &strId, const QString &strFileName,
                                          const QString &strOpType, const QString &strBaseName, bool bRet);

    // A finished download of the window's: the material item learns of its
    // file; list thumbnails are announced; a downloaded installer is never
    // run (the system's package manager updates the program, as the update
    // check tells); masks, frames, mattings and replaced pictures go onto
    // their objects.
    void onDownloadResult(const QString &file, const QString &objectIds, const QString &type, const QString &strId);

signals:
    void smallImageDownloaded(const QString &strId, const QString &strType);
    void notifyMaterialDownload(const QString &classType, const QString &strId, bool bRet);
    void meMaterialDownloadFinished(const QString &classType, const QString &strId, const QString &strFileName,
                                    const QString &strOpType, bool bRet, const QString &strBaseName);

private:
    void place(const QString &classType, const QString &file, const QString &opType, const QString &baseName);
    // A new document from file while the drag-open flag is set, else a new object of objectType.
    void openOrLoad(const QString &file, const QString &objectType, const QString &baseName);
    void openAsDocument(const QString &file, const QString &baseName);
    // The picture fills of "background" (fill 4) and "texture" (fill 3).
    void placeFill(const QString &file, const QString &opType, int fillType, int subFillIndex, int notifyType,
                   const QString &styleOp);
    void signFill(const QString &file, int fillIndex, int subFillIndex, int notifyType);
    void placeArtPen(const QString &file, const QString &opType, const QString &baseName);
    void placeObjectFrame(const QString &file);

    IMaterialPlacementHost *m_host;
};

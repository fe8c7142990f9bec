/*
 * Turns a finished download into calls on the placement host and signals to the pages. A class and
 * operation pair goes through place(), which picks a helper, while onDownloadResult() sorts by
 * type; an object frame starts in the first path and ends in the second. The controller holds no
 * state besides the host pointer. The drag-open flag lives in the host, where it is read before a
 * file is placed and cleared once a document has been made for it.
 */
#include "web/MaterialPlacementController.h"

#include "web/MaterialPlacementHost.h"

#include "util/KVLog.h"

#include <QFileInfo>
#include <QJsonDocument>

namespace {

// The page fill types of the picture materials.
constexpr int kTextureFill = 3;
constexpr int kImageFill = 4;

QVariantMap imageParams(const QString &file)
{
    return QVariantMap{{QStringLiteral("image"), file}};
}

// Downloads the list pages show as thumbnails: nothing goes onto the canvas.
bool isThumbnail(const QString &type)
{
    // Built once on first use; the match is exact and case-sensitive.
    static const QStringList kinds = {QStringLiteral("online_photo"), QStringLiteral("online_image_json"),
                                      QStringLiteral("online_texture_json"), QStringLiteral("puzzle_smart"),
                                      QStringLiteral("puzzle_creative")};
    return kinds.contains(type);
}

} // namespace

// The host is neither owned nor tested for null, so it must be valid and outlive the controller.
CMaterialPlacementController::CMaterialPlacementController(IMaterialPlacementHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

void CMaterialPlacementController::onNotifyMaterialDownloadFinished(const QString &classType, const QString &strId,
                                                                    const QString &strFileName,
                                                                    const QString &strOpType,
                                                                    const QString &strBaseName, bool bRet)
{
    // Placement comes before the signals, so a directly connected slot runs after the host has
    // been handed the file.
    if (bRet)
        place(classType, strFileName, strOpType, strBaseName);
    emit notifyMaterialDownload(classType, strId, !bRet);
    emit meMaterialDownloadFinished(classType, strId, strFileName, strOpType, !bRet, strBaseName);
    // Other classes report a failure through the two signals alone.
    if (!bRet && classType == QLatin1String("Recommend"))
        m_host->showDownloadFailed();
}

void CMaterialPlacementController::place(const QString &classType, const QString &file, const QString &opType,
                                         const QString &baseName)
{
    if (classType == QLatin1String("Recommend")) {
        m_host->closeNewImageDialog();
        // Goes straight to the host, not through the helper of the same name, so the drag-open
        // flag is neither read nor cleared.
        m_host->openAsDocument(file, QString());
    } else if (classType == QLatin1String("sticker")) {
        openOrLoad(file, QStringLiteral("sticker"), baseName);
    } else if (classType == QLatin1String("background")) {
        // Just "add" makes an object. With "canvasfill", for example, placeFill() ends in
        // setFillProperty(true, 4, {image: file}).
        if (opType == QLatin1String("add"))
            openOrLoad(file, QStringLiteral("image"), baseName);
        else
            placeFill(file, opType, kImageFill, 1, 37, QStringLiteral("pattern"));
    } else if (classType == QLatin1String("magic")) {
        placeArtPen(file, opType, baseName);
    } else if (classType == QLatin1String("frame")) {
        if (opType == QLatin1String("objectframe"))
            placeObjectFrame(file);
        else
            openOrLoad(file, QStringLiteral("frame"), baseName);
    } else if (classType == QLatin1String("texture")) {
        // The base name stands where the object type goes; the flag is not asked.
        if (opType == QLatin1String("add"))
            m_host->loadImage(file, baseName, QString());
        else
            placeFill(file, opType, kTextureFill, 0, 36, QStringLiteral("texture"));
    } else if (classType == QLatin1String("mask")) {
        // The operation and base name play no part for a mask.
        m_host->applyMaskToObject(file);
    } else if (classType == QLatin1String("animation")) {
        openOrLoad(file, QStringLiteral("animation"), baseName);
    } else if (classType == QLatin1String("Sprites")) {
        // Unlike a sticker or an animation, this loads into the current document even while the
        // drag-open flag is set.
        m_host->loadImage(file, QStringLiteral("Sprites"), baseName);
    }
    // "Sound effect" and other classes place nothing.
}

void CMaterialPlacementController::openOrLoad(const QString &file, const QString &objectType, const QString &baseName)
{
    // In the document case objectType is dropped, since the file becomes a document and not an
    // object.
    if (m_host->isDragOpen())
        openAsDocument(file, baseName);
    else
        m_host->loadImage(file, objectType, baseName);
}

void CMaterialPlacementController::openAsDocument(const QString &file, const QString &baseName)
{
    m_host->openAsDocument(file, baseName);
    // Without this reset the next sticker or frame would open yet another document instead of
    // joining this one.
    m_host->setDragOpen(false);
}

// styleOp names the layer-style operations of the class: "pattern" gives
// "patternOverlay" and "patternAdjustlayer", "texture" "textureOverlay" and
// "textureAdjustlayer"; "strokeColor" belongs to both.
void CMaterialPlacementController::placeFill(const QString &file, const QString &opType, int fillType,
                                             int subFillIndex, int notifyType, const QString &styleOp)
{
    // The tests run in order and the last branch catches what is left. A "background" with
    // "patternOverlay" reaches the layer style, but with "textureOverlay" it matches nothing here
    // and fills the selection.
    if (opType == QLatin1String("replace")) {
        m_host->replaceObjectImage(file);
    } else if (opType == QLatin1String("canvasfill")) {
        m_host->setFillProperty(true, fillType, imageParams(file));
    } else if (opType == QLatin1String("puzzleFill")) {
        m_host->notifyCanvasSetting(QStringLiteral("bgFillTexture"), file);
    } else if (opType == QLatin1String("strokeColor") || opType == styleOp + QLatin1String("Overlay")
               || opType == styleOp + QLatin1String("Adjustlayer")) {
        // The operation is passed on unchanged, so the receiver can tell an overlay from an adjust
        // layer or a stroke.
        m_host->notifyPsdStyleTextureChanged(opType, file);
    } else if (opType == QLatin1String("signfill")) {
        signFill(file, fillType, subFillIndex, notifyType);
    } else {
        // "bucketfill" and any other operation fill the selection.
        m_host->setFillProperty(false, fillType, imageParams(file));
    }
}

void CMaterialPlacementController::signFill(const QString &file, int fillIndex, int subFillIndex, int notifyType)
{
    // A background gives mFillIndex 4 and subFillIndex 1 with notice 37; a texture gives 3 and 0
    // with notice 36.
    const QVariantMap fill{{QStringLiteral("image"), file},
                           {QStringLiteral("mFillIndex"), fillIndex},
                           {QStringLiteral("subFillIndex"), subFillIndex}};
    // The settings are written before the notice goes out, so a listener that reads them back
    // finds the new fill.
    m_host->storeShapeFill(QString::fromUtf8(QJsonDocument::fromVariant(fill).toJson(QJsonDocument::Compact)), 1);
    m_host->notifyVectorShapeFill(notifyType, fill);
}

void CMaterialPlacementController::placeArtPen(const QString &file, const QString &opType, const QString &baseName)
{
    if (opType == QLatin1String("stamp")) {
        const QVariantMap stamp = m_host->stampRecord();
        // The ratio is a percentage: 50 becomes 0.5. Dividing by 100.0 keeps the fraction, which
        // an integer division would cut to 0. A missing entry reads as 0.
        m_host->selectArtPenImage(file, stamp.value(QStringLiteral("stamp_ratio")).toInt() / 100.0,
                                  stamp.value(QStringLiteral("stamp_opacity")).toInt());
        return;
    }
    if (!m_host->isDragOpen()) {
        m_host->createArtPenImages(file, baseName);
        return;
    }
    // The dragged picture needs a document first, so a white 1280 x 720 one is made before the
    // pictures are created, and the flag is cleared last.
    m_host->newDocument(QVariantMap{{QStringLiteral("docWidth"), 1280},
                                    {QStringLiteral("docHeight"), 720},
                                    {QStringLiteral("docRatio"), 300},
                                    {QStringLiteral("docBgColor"), QStringLiteral("white")}});
    m_host->createArtPenImages(file, baseName);
    m_host->setDragOpen(false);
}

void CMaterialPlacementController::placeObjectFrame(const QString &file)
{
    // A frame goes onto an existing object, so with nothing selected the download is left unused.
    const QString key = m_host->selectedObjectKey();
    if (key.isEmpty())
        return;
    // The frame list's first entry takes the frame off again.
    if (QFileInfo(file).fileName() == QLatin1String("original-image.jpg"))
        m_host->saveOriginalImageData(QStringLiteral("frame"));
    else
        onDownloadResult(file, key, QStringLiteral("frame"), QString());
}

void CMaterialPlacementController::onDownloadResult(const QString &file, const QString &objectIds,
                                                   const QString &type, const QString &strId)
{
    // Runs before the type is looked at, so thumbnails and installers update their item too. The
    // frame path passes an empty id and skips this.
    if (!strId.isEmpty())
        m_host->updateMaterialItem(strId);
    if (isThumbnail(type)) {
        emit smallImageDownloaded(strId, type);
        return;
    }
    if (type == QLatin1String("upgrade")) {
        writeLog(QStringLiteral("download result: an update installer is never run here; the system's package "
                                "manager updates the program: ")
                 + file);
        return;
    }
    // Types not caught above arrive here unchanged; the host tells them apart.
    m_host->applyDownload(file, objectIds, type);
}

/*
 * Replaces, masks and frames the pictures of image objects, and writes the selected picture out as
 * files. Requests from the dialog, from downloads and from the mask and frame panels mostly meet
 * in replaceImageContent, which picks the route by its code. Apart from masks added through the
 * page, a change reaches the object as a byte record: code, action and text, then a payload that
 * depends on the code. applyRecord delivers that record through a single special property. The
 * online process values kept by the host steer part of the routing, so they must be set before the
 * call that reads them.
 */
#include "objects/PictureReplaceController.h"

#include "objects/ObjectTexts.h"
#include "objects/PictureReplaceHost.h"
#include "util/KVLog.h"
#include "util/UtilFunction.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/JsonUtil.h>
#include <framework/ObjectTypes.h>
#include <framework/ZipUtil.h>

#include <qimageex/QImageEx.h>
#include <zopsdutil/ZoPsdParser.h>

#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTransform>

#include <cmath>

namespace {

// The one property through which applyRecord hands over every record.
constexpr int kImageEffectProperty = 202;
// Objects of this type go to the host's replaceAnimatedCostume and get no record.
constexpr int kAnimatedImageType = 11300;
// Not a file to load: when passed as the file name, it asks for an "original_" record in place of
// a mask or frame.
const char kOriginalEntry[] = "original-image.jpg";
// The single entry taken out of a qvd or qvt archive.
const char kNativePreview[] = "preview_01.jpg";

// Common head of every record. The reader has to take the fields in this order, so a new field
// belongs in the payload behind them.
QByteArray record(int code, const QString &action, const QString &text)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(code) << action << text;
    return bytes;
}

// Adds one payload field. Append is essential: with WriteOnly alone the buffer would be written
// from position 0, over the head. The C++ type of value fixes the stored format, so a QString path
// and a QImage are not interchangeable to the reader.
template <typename T>
void append(QByteArray &bytes, const T &value)
{
    QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    out << value;
}

} // namespace

CPictureReplaceController::CPictureReplaceController(IPictureReplaceHost *host)
    : m_host(host)
{
}

// QDataStream needs a modifiable array here, hence the local copy; it lives until
// SetSpecialProperty returns. final is true for every caller but doApplyMaskToObject, which passes
// it for "confirm" alone.
void CPictureReplaceController::applyRecord(CKVRootObject *obj, const QByteArray &bytes, bool final)
{
    QByteArray payload = bytes;
    QDataStream stream(&payload, QIODevice::ReadOnly);
    obj->SetSpecialProperty(kImageEffectProperty, stream, final);
}

// Returns file paths, not pixels. The map is empty without a selected image, a page, a rendered
// picture or a temporary folder. Each path is entered after its file was written, so test "image"
// and "mask" separately: a failed picture does not stop the mask.
QVariantMap CPictureReplaceController::getSelectedImageObjectPath(bool bMask, bool invert)
{
    QVariantMap result;
    CKVRootObject *obj = m_host->selectedObject();
    IKvPage *page = obj && obj->GetType() == OT_IMAGE ? m_host->currentPage() : nullptr;
    if (!page)
        return result;
    IFramework *framework = m_host->framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    // Without a document 300 dpi is assumed.
    const int dpi = document ? document->getResolution() : 300;
    QList<CKVRootObject *> objects;
    QList<QGraphicsItem *> items;
    page->getSelection(objects, items);
    QImage picture = page->renderSelection(QColor(255, 255, 255), true, objects, items);
    const QString folder = m_host->temporaryFolder();
    if (picture.isNull() || folder.isEmpty())
        return result;
    // Qt stores dots per metre: 300 dpi gives 300 * 100 / 2.54 = 11811.02, cut to 11811.
    const int dotsPerMetre = int(dpi * 100 / 2.54);
    picture.setDotsPerMeterX(dotsPerMetre);
    picture.setDotsPerMeterY(dotsPerMetre);
    // Both files share this stem, K_o.jpg for the picture and K_m.jpg for the mask, which keeps
    // the pair recognisable.
    const QString name = GetJsonUtil()->getImageKey(picture);
    // A picture that could not be written is not named: no stale file of that name is sent.
    const QString path = folder + name + QStringLiteral("_o.jpg");
    if (picture.save(path, "JPG")) {
        result.insert(QStringLiteral("image"), path);
        result.insert(QStringLiteral("iWidth"), picture.width());
        result.insert(QStringLiteral("iHeight"), picture.height());
    } else {
        writeLog(QStringLiteral("save file error!"));
    }
    QImage mask;
    QRect rect;
    if (bMask && page->maskImage(obj, invert, mask, rect)) {
        const QSize size = obj->getSize().toSize();
        // The mask is stretched to the object's size, rounded to whole pixels, without keeping its
        // proportions.
        mask = mask.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QString maskPath = folder + name + QStringLiteral("_m.jpg");
        if (mask.save(maskPath, "JPG"))
            result.insert(QStringLiteral("mask"), maskPath);
        else
            writeLog(QStringLiteral("save file error!"));
    }
    return result;
}

// Builds a Qt filter string whose entries are separated by ";;". The raw patterns appear twice:
// within the general image entry and as an entry of their own.
QString CPictureReplaceController::replaceFileFilter()
{
    const QString raw = QStringLiteral(
        "*.TIF *.CRW *.NEF *.RAF *.ORF *.MRW *.DCR *.MOS *.RAW *.PEF *.SRF *.DNG *.X3F *.CR2 *.ERF *.SR2 *.KDC "
        "*.MFW *.MEF *.ARW *.NRW *.RW2 *.RWL *.IIQ *.3FR *.FFF *.SRW *.DXO *.ARQ *.CR3");
    QString filter = QStringLiteral("%1 (*.jpg *.jpeg *.jfif *.bmp *.dib *.dds *.svg *.tga *.pcx *.tif *.tiff *.gif "
                                    "*.png *.webp *.eps *.epsi *.epsf %2)")
                         .arg(objectText("IDS_IMAGE_FILE", "Image Files"), raw);
    // Called before the RAW entry is joined on, so that entry stays last.
    m_host->addImageFileFilters(filter);
    filter += QStringLiteral(";;%1(%2)").arg(objectText("IDS_RAW_FILE", "RAW File"), raw);
    return filter;
}

void CPictureReplaceController::replaceObjectImage(const QString &fileName)
{
    const QString ids = m_host->selectedObjectIds();
    if (ids.isEmpty())
        return;
    if (m_host->onlineProcessValue(QStringLiteral("bMask")).toBool()) {
        // An online result sent with a mask comes back as a PNG beside the file.
        const QFileInfo info(fileName);
        // For "/t/pic.v2.jpg" the path becomes "/t/pic.v2.png": completeBaseName drops just the
        // last suffix.
        onDownloadResult(info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".png"), ids,
                         QStringLiteral("replaceImg"));
        m_host->setOnlineProcessValue(QStringLiteral("MaskFile"), QString());
        // Cleared after use; otherwise the next ordinary replacement would also look for a PNG
        // beside its file.
        m_host->setOnlineProcessValue(QStringLiteral("bMask"), false);
        return;
    }
    onDownloadResult(fileName, ids, QStringLiteral("replaceImg"));
}

void CPictureReplaceController::onReplaceImage()
{
    CKVRootObject *obj = m_host->selectedObject();
    if (!obj)
        return;
    const QString path = m_host->chooseOpenFile(objectText("IDS_FILE_OPEN", "Open"), replaceFileFilter());
    if (path.isEmpty())
        return;
    // An image takes the replace record; an animated object has its costume changed by the host.
    if (obj->GetType() == OT_IMAGE)
        replaceImageContent(obj, path, DialogReplace, QStringLiteral("replaceImg"));
    else if (obj->GetType() == kAnimatedImageType)
        m_host->replaceAnimatedCostume(obj, path);
}

// Routes by type. "replaceImg" accepts a comma-separated list of ids, whereas "mask", "frame" and
// "matting" treat objectIds as a single id. An unknown type or id changes nothing.
void CPictureReplaceController::onDownloadResult(const QString &filePath, const QString &objectIds,
                                                 const QString &type)
{
    if (type == QLatin1String("replaceImg")) {
        const QStringList ids = objectIds.split(QLatin1Char(','), Qt::SkipEmptyParts);
        // An undo group is opened for several objects alone: "7,9" is bracketed, while "7" or "7,"
        // leaves a single id and none. The same pointer decides whether the group is closed.
        IFramework *framework = ids.size() > 1 ? m_host->framework() : nullptr;
        if (framework)
            framework->beginUndoGroup(QStringLiteral("IDS_OBJECT_PHOTO_ADJUST_REPLACE_IMAGE"));
        for (const QString &id : ids) {
            // Trimming lets "7, 9" work; an id that finds no object is skipped and the others are
            // still replaced.
            if (CKVRootObject *obj = m_host->findObjectById(id.trimmed()))
                replaceImageContent(obj, filePath, DownloadReplace, type);
        }
        if (framework)
            framework->endUndoGroup();
        return;
    }
    int code = 0;
    if (type == QLatin1String("mask"))
        code = MaskPicture;
    else if (type == QLatin1String("frame"))
        code = FramePicture;
    else if (type == QLatin1String("matting"))
        code = Matting;
    // 0 marks a type that matched none of the names above.
    if (!code)
        return;
    if (CKVRootObject *obj = m_host->findObjectById(objectIds.trimmed()))
        replaceImageContent(obj, filePath, code, type);
}

// Turns a file into a path the record can carry. Vector, archive and layered formats yield a
// picture written to the temporary folder, other files their own path. An empty string means that
// no picture could be had, and the caller then leaves the object alone.
QString CPictureReplaceController::replacementSource(const QString &filePath)
{
    const QFileInfo info(filePath);
    const QString suffix = info.suffix();
    const QString folder = m_host->temporaryFolder();
    if (suffix == QLatin1String("eps")) {
        QImage picture;
        const QString path = folder + info.completeBaseName() + QStringLiteral(".png");
        // The folder is tested first, so nothing is rendered without a place to save it:
        // "logo.eps" ends up as logo.png there.
        if (!folder.isEmpty() && m_host->renderEps(filePath, picture) && picture.save(path, "PNG"))
            return path;
        return QString();
    }
    const QString lower = suffix.toLower();
    if (lower == QLatin1String("qvd") || lower == QLatin1String("qvt")) {
        // A folder of this call's own: a preview left by another file is never taken.
        QStringList entries;
        // The archive's listing is checked before a folder is made, so a file without a preview
        // leaves nothing behind.
        if (folder.isEmpty() || !zipGetFileList(entries, filePath) || !entries.contains(QLatin1String(kNativePreview)))
            return QString();
        QTemporaryDir unique(folder + QStringLiteral("replace-XXXXXX"));
        if (!unique.isValid())
            return QString();
        // The returned path must outlive this function; with auto-removal on, the folder would
        // vanish when unique goes out of scope.
        unique.setAutoRemove(false);
        QStringList extracted;
        if (!zipExtractFile(unique.path(), filePath, QMap<QString, bool>{{QLatin1String(kNativePreview), true}},
                            &extracted)
            || extracted.isEmpty())
            return QString();
        return unique.path() + QLatin1Char('/') + extracted.first();
    }
    if (suffix == QLatin1String("psd")) {
        CZoPsdParser parser;
        QImageEx composite;
        // The order matters: the composite can be read after openPsd has succeeded, and || stops
        // at the first failure.
        if (folder.isEmpty() || !parser.openPsd(filePath) || !parser.readCompositImage(composite) || composite.isNull())
            return QString();
        const QString path = folder + info.completeBaseName() + QStringLiteral(".png");
        return QImage(composite).save(path, "PNG") ? path : QString();
    }
    return filePath;
}

void CPictureReplaceController::replaceImageContent(CKVRootObject *obj, const QString &filePath, int code,
                                                    const QString &action)
{
    if (!obj)
        return;
    // Matting counts as a cut-out just while the online process kind is "online_cut_out"; under
    // any other kind its file is added as a mask, like MaskPicture. This route goes through the
    // page and sends neither record nor position notice.
    if (code == MaskPicture || (code == Matting && m_host->onlineProcessKind() != QLatin1String("online_cut_out"))) {
        if (IKvPage *page = m_host->currentPage())
            page->addMaskImage(obj, filePath);
        return;
    }
    if (code == Matting) {
        QByteArray bytes = record(code, action, QStringLiteral("confirm"));
        // A cut-out carries the decoded pixels, whereas the replace and frame records below carry
        // a path.
        append(bytes, QImage(filePath));
        applyRecord(obj, bytes, true);
        m_host->notifyObjectPosition(obj);
        return;
    }
    const QString source = replacementSource(filePath);
    if (source.isEmpty()) {
        // Nothing to show instead: the object keeps its picture.
        writeLog(QStringLiteral("replaceImageContent: no picture from ") + filePath);
        return;
    }
    QByteArray bytes = record(code, action, QString());
    // source, not filePath: for converted formats the object is given the PNG or the preview.
    append(bytes, source);
    applyRecord(obj, bytes, true);
    m_host->notifyObjectPosition(obj);
}

// For key "mask" the record holds the action "original_mask", an empty text and then "mask" as
// payload.
void CPictureReplaceController::saveOriginalImageData(const QString &key, CKVRootObject *obj)
{
    if (!obj)
        return;
    QByteArray bytes = record(KeepOriginal, QStringLiteral("original_") + key, QString());
    append(bytes, key);
    applyRecord(obj, bytes, true);
}

void CPictureReplaceController::applyMaskToObject(const QString &fileName, bool bApplyMask)
{
    CKVRootObject *obj = m_host->selectedObject();
    if (!obj)
        return;
    // The bare name must match exactly; a path that ends in it is loaded as an ordinary file.
    if (fileName == QLatin1String(kOriginalEntry)) {
        saveOriginalImageData(QStringLiteral("mask"), obj);
        return;
    }
    const QString id = obj->getObjectKey();
    if (bApplyMask) {
        // Must precede onDownloadResult: replaceImageContent reads this kind, and without it the
        // cut-out would be added as a mask.
        m_host->setOnlineProcessKind(QStringLiteral("online_cut_out"));
        onDownloadResult(fileName, id, QStringLiteral("matting"));
    } else {
        onDownloadResult(fileName, id, QStringLiteral("mask"));
    }
}

void CPictureReplaceController::applyFrameToObject(const QString &fileName)
{
    CKVRootObject *obj = m_host->selectedObject();
    if (!obj)
        return;
    if (fileName == QLatin1String(kOriginalEntry)) {
        saveOriginalImageData(QStringLiteral("frame"), obj);
        return;
    }
    onDownloadResult(fileName, obj->getObjectKey(), QStringLiteral("frame"));
}

void CPictureReplaceController::doMaskSetup()
{
    CKVRootObject *obj = m_host->selectedObject();
    if (!obj) {
        m_host->showMsgBox(objectText("IDS_MSGBOX_INFO_TITLE", "info"),
                           objectText("IDS_BUTTON_MASKSETUP_WARNING", "Select a picture first."), 1, 4);
        return;
    }
    const QSizeF size = obj->getSize();
    // The size travels as whole numbers with the fraction cut off, so 640.7 is passed as 640.
    m_host->showFullWindowDialog(QStringLiteral("KvMaskSetupDlg.qml"),
                                 QStringLiteral("imgWidth=%1&imgHeight=%2").arg(int(size.width())).arg(int(size.height())));
}

// Places the mask shape over the object: scale, mirror, rotate, turn to grey, then shift and
// feather. The order counts, since mirroring after the rotation would reverse the angle, and the
// offsets need the rotated size. A missing shape or object, a size of zero or a null mask ends in
// the same message, with the object unchanged.
void CPictureReplaceController::doApplyMaskToObject(int iSrcWidth, int iSrcHeight, int iStartX, int iStartY,
                                                    double dAngle, bool imgMirror, int iExpandValue, bool imgNegative,
                                                    const QString &strAction)
{
    const QImage shape = m_host->maskSetupImage();
    CKVRootObject *obj = m_host->selectedObject();
    auto exception = [this]() {
        m_host->showMsgBox(objectText("IDS_MSGBOX_INFO_TITLE", "info"), objectText("IDS_COMMEN_EXCEPTION", "exception"),
                           1, 4);
    };
    if (shape.isNull() || !obj) {
        exception();
        return;
    }
    const QSizeF objectSize = obj->getSize();
    const int w = int(objectSize.width());
    const int h = int(objectSize.height());
    const int mw = shape.width();
    const int mh = shape.height();
    // Work is done with the object's longer side at 1000 at most and is never enlarged: 2000 x
    // 1500 gives s = 0.5, 800 x 600 gives 1.
    const float s = (w > 1000 || h > 1000) ? 1000.0f / float(qMax(w, h)) : 1.0f;
    const int sw = int(iSrcWidth * s);
    const int sh = int(iSrcHeight * s);
    // Centre of the shape in scaled units: with s = 0.5, iStartX = 100 and iSrcWidth = 800 it is
    // 50 + 400 / 2 = 250.
    const int cx = int(iStartX * s) + sw / 2;
    const int cy = int(iStartY * s) + sh / 2;
    // Truncation can reach zero: a width of 1 at s = 0.5 becomes 0.
    if (sw <= 0 || sh <= 0) {
        exception();
        return;
    }
    QImage m = shape.scaled(sw, sh, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (imgMirror)
        m = m.mirrored(true, false);
    if (!imgMirror || dAngle != 0.0 || std::isnan(dAngle)) {
        // NaN compares unequal to 0.0, so it needs its own test; such an angle means no rotation.
        // ARGB32 gives the corners uncovered by the turn an alpha channel.
        if (dAngle != 0.0 && !std::isnan(dAngle))
            m = m.convertToFormat(QImage::Format_ARGB32).transformed(QTransform().rotate(dAngle), Qt::FastTransformation);
    }
    m = UtilFunction::imageToGrayMask(m);
    // Rotation enlarges the picture around its centre, so the offset is taken from the new size:
    // width 400 and cx = 250 give 200 - 250 = -50.
    const int dx = m.width() / 2 - cx;
    const int dy = m.height() / 2 - cy;
    const QImage r = UtilFunction::shiftFeatherMask(m, dx, dy, mw, mh, iExpandValue);
    if (r.isNull()) {
        exception();
        return;
    }
    QByteArray bytes = record(MaskPicture, QStringLiteral("mask"), strAction);
    append(bytes, r);
    // Written after the image; the reader has to take the two in this order.
    append(bytes, imgNegative);
    applyRecord(obj, bytes, strAction == QLatin1String("confirm"));
}

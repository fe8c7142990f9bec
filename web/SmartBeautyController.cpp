/*
 * Prepares the selected picture for face retouching, hands copies of it to the face services and
 * takes their results back. Opening the dialog writes a JPEG at the object's displayed size and
 * records its path and size as document properties. A request starts from the original or the
 * newest effect named there, so the working picture has to be made first. A good reply gets its
 * transparency back in a PNG beside it, is scaled to the recorded size and becomes the newest
 * effect.
 */
#include "web/SmartBeautyController.h"

#include "web/OnlineImageController.h"
#include "web/OnlineImageHost.h"

#include "util/KVLog.h"
#include "util/UtilFunction.h"

#include <qimageex/QImageEx.h>

#include <framework/KVRootObject.h>
#include <zozada/ImageMask.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

const QString kOriginal = QStringLiteral("BeautyOriginal");
const QString kEffect = QStringLiteral("BeautyEffectFile");
const QString kWidth = QStringLiteral("BeautyOriginalFileW");
const QString kHeight = QStringLiteral("BeautyOriginalFileH");

// A picture within the limits of online results; a larger one is refused unread.
QImage readPicture(const QString &path)
{
    return COnlineImageController::resultSize(path).isValid() ? QImageReader(path).read() : QImage();
}

} // namespace

CSmartBeautyController::CSmartBeautyController(IOnlineImageHost *host)
    : m_host(host)
{
}

void CSmartBeautyController::doCreateSmartBeautyInitImage(qint64 &imageSize, int &imageW, int &imageH)
{
    CKVRootObject *obj = m_host->selectedObject();
    QImage image = obj ? m_host->objectImageAsDrawn(obj) : QImage();
    if (!obj || image.isNull())
        return;
    // The displayed size decides: a 4000 x 3000 image shown at 400 x 300 is reduced to 400 x 300.
    // Fractions are cut off, so a side below 1 becomes 0, scaling gives a null image and no JPEG
    // is written.
    const QSizeF shown = obj->getSize();
    imageW = int(shown.width());
    imageH = int(shown.height());
    image = image.scaled(imageW, imageH, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Cleared first because saveMaskFile runs only for a transparent image; an opaque one must not
    // inherit the mask of the picture before it.
    m_host->setUserValue(QStringLiteral("bMask"), false);
    if (UtilFunction::hasTransparency(QImageEx(image)))
        m_host->saveMaskFile(image);

    const QString folder = m_host->dataPath() + QStringLiteral("tmp/");
    QDir().mkpath(folder);
    const QString stem = folder + m_host->imageStem(image);
    const QString jpeg = stem + QStringLiteral("_o.jpg");
    if (!image.isNull()) {
        if (m_host->userValue(QStringLiteral("bMask")).toBool())
            image.save(stem + QStringLiteral("_o.png"));
        if (!image.save(jpeg))
            writeLog(QStringLiteral("save file error!"));
    }
    imageSize = QFileInfo(jpeg).exists() ? QFileInfo(jpeg).size() : 0;
    if (m_host->hasDocument()) {
        m_host->setDocumentProperty(kWidth, imageW);
        m_host->setDocumentProperty(kHeight, imageH);
        // Both paths start at the same file, so the first request reads the same picture whichever
        // of the two it asks for.
        m_host->setDocumentProperty(kOriginal, jpeg);
        m_host->setDocumentProperty(kEffect, jpeg);
    }
}

void CSmartBeautyController::doOpenSmartBeautyWindow(int appID)
{
    qint64 size = 0;
    int width = 0;
    int height = 0;
    doCreateSmartBeautyInitImage(size, width, height);
    // A selected object that yields no image still opens the dialog, with width, height and size
    // at 0.
    if (!m_host->selectedObject())
        return;
    m_host->showDialog(QStringLiteral("KvOpenSmartBeautyDialog.qml"),
                       QStringLiteral("strAppID=%1&image_width=%2&image_heigth=%3&image_size=%4")
                           .arg(appID)
                           .arg(width)
                           .arg(height)
                           .arg(size));
}

void CSmartBeautyController::doUpSmartBeautyInitImage(const QString &urlImage)
{
    if (m_host->hasDocument())
        m_host->setDocumentProperty(kEffect, urlImage);
}

QString CSmartBeautyController::doSmartBeautyScale(const QString &path, const QSize &scaleSize, bool upFilePath,
                                                   bool ratioSize)
{
    const QSize size = QImageReader(path).size();
    const QFileInfo info(path);
    const QString out = upFilePath ? info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_s.")
                                         + info.suffix()
                                   : path;
    // ratioSize decides about pictures that are small enough already: true keeps their size, false
    // enlarges them. Under a limit of 5000, 6000 x 4000 becomes 5000 x 3333 and 3000 x 2000 is
    // only copied. An unreadable file reports -1 x -1, which counts as fitting.
    const bool fits = size.width() <= scaleSize.width() && size.height() <= scaleSize.height();
    if (ratioSize && fits) {
        if (!QFile::copy(path, out))
            writeLog(QStringLiteral("copy file error!"));
        return out;
    }
    if (!ratioSize && size == scaleSize)
        return out;
    if (!info.exists())
        return out;
    // The picture is wholly in memory before save opens the output, so out may be the source path
    // itself. Failures are only logged; the returned name does not tell whether the file was
    // written.
    const QImage image = readPicture(path);
    if (image.isNull()
        || !image.scaled(scaleSize, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(out))
        writeLog(QStringLiteral("save file error!"));
    return out;
}

void CSmartBeautyController::send(const char *operation, bool originImage, int limit, const QVariantList &args)
{
    if (!m_host->hasDocument())
        return;
    const QString source = m_host->documentProperty(originImage ? kOriginal : kEffect).toString();
    const QString copy = doSmartBeautyScale(source, QSize(limit, limit), true, true);
    m_host->sendFaceRequest(QLatin1String(operation), copy, args);
}

void CSmartBeautyController::doRetouchSkin(bool originImage, int retouchDegree, int whiteningDegree)
{
    // With both degrees at 0 no request goes out, so no reply follows either.
    if (retouchDegree != 0 || whiteningDegree != 0)
        send("doRetouchSkin", originImage, 5000, {retouchDegree, whiteningDegree});
}

void CSmartBeautyController::doLiquifyFace(bool originImage, int slimDegree)
{
    if (slimDegree != 0)
        send("doLiquifyFace", originImage, 5000, {slimDegree});
}

void CSmartBeautyController::doFaceBeauty(bool originImage, int sharp, int smooth, int white)
{
    if (sharp != 0 || smooth != 0 || white != 0)
        send("doFaceBeauty", originImage, 2000, {sharp, smooth, white});
}

void CSmartBeautyController::doFaceMakeup(bool originImage, int resourceType, int strength, int makeupType)
{
    send("doFaceMakeup", originImage, 2000, {resourceType, strength, makeupType});
}

void CSmartBeautyController::doFaceTidyup(bool originImage, const QVariantList &param)
{
    // Wrapped in one QVariant, the whole list travels as a single argument, however many elements
    // it has.
    send("doFaceTidyup", originImage, 2000, {QVariant(param)});
}

QString CSmartBeautyController::maskedTwin(const QString &resultFile)
{
    const QFileInfo info(resultFile);
    // Only the last suffix is replaced: "a/face.1.jpg" gives "a/face.1.png". For a result that is
    // a PNG already, the twin is the same path.
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".png");
}

void CSmartBeautyController::onReplyRetouchSkin(int code, const QString &message, const QString &resultFile)
{
    if (code != 0) {
        m_host->showReplyMessage(message);
        m_host->beautyReplied(code, message, resultFile);
        return;
    }
    // A result that is no picture, or whose working files have gone, is
    // refused: the chain stays where it was.
    const QImage result = readPicture(resultFile);
    if (result.isNull() || !m_host->hasDocument()
        || !QFileInfo::exists(m_host->documentProperty(kOriginal).toString())) {
        writeLog(QStringLiteral("smart beauty result refused: ") + resultFile);
        m_host->showMessage(QStringLiteral("IDS_SMART_BEAUTY_RESULT_ERR"),
                            QStringLiteral("The retouched picture could not be used; the picture was left as it was."),
                            QStringLiteral("ERROR"));
        // The service's code is 0 here and would read as success, so 1 is reported with an empty
        // result path.
        m_host->beautyReplied(1, message, QString());
        return;
    }
    const bool masked = m_host->userValue(QStringLiteral("bMask")).toBool();
    const QString twin = maskedTwin(resultFile);
    if (masked) {
        const QImage mask = readPicture(m_host->userValue(QStringLiteral("MaskFile")).toString());
        QImage output;
        if (!mask.isNull() && applyImageMask(output, result, mask))
            output.save(twin);
    }
    // A 3000 x 2000 picture goes out as 2000 x 1333 under a limit of 2000; an answer of that size
    // is enlarged to 3000 x 2000 again. Sizes that were not recorded read as 0 and leave the
    // result as it came.
    const QSize wanted(m_host->documentProperty(kWidth).toInt(), m_host->documentProperty(kHeight).toInt());
    if (result.size() != wanted && !wanted.isEmpty()) {
        doSmartBeautyScale(resultFile, wanted, false, false);
        if (masked && QFileInfo::exists(twin))
            doSmartBeautyScale(twin, wanted, false, false);
    }
    // The result file is recorded, not its masked twin, and only after it was scaled in place, so
    // the next request starts from the picture at its final size.
    m_host->setDocumentProperty(kEffect, resultFile);
    m_host->beautyReplied(code, message, resultFile);
}

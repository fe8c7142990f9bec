// The window's custom masks: one-line forwards to objects/CustomMaskController.
#include "mainwindow/KVMainWindow.h"

#include "mainwindow/KVMainWindowPictureHost.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "app/KVAppInstance.h"
#include "canvas/PageImageProvider.h"
#include "materials/MaterialController.h"
#include "objects/CustomMaskController.h"
#include "objects/PictureReplaceController.h"

#include <QImage>
#include <qimageex/QImageEx.h>
#include "util/UtilFunction.h"

QString CKVMainWindow::getCustomMaskObjectPath()
{
    // Asks the picture host instead of the settings, so the window and users of the custom mask
    // interface get the same folder.
    return d->pictureHost->customMaskFolder();
}

void CKVMainWindow::imageToMaskType(QImage &image_Old, QImage &image_new, int maskType, int factor)
{
    // The result is held in a local first, because a null image means the conversion gave nothing
    // and image_new must then keep the caller's content. A caller that wants to notice this can
    // pass in a null image and test it afterwards.
    const QImage mask = UtilFunction::imageToMaskType(image_Old, maskType, factor);
    if (!mask.isNull())
        image_new = mask;
}

void CKVMainWindow::setCustomMaskObject(int maskType, int factor)
{
    d->customMasks->setCustomMaskObject(maskType, factor);
}

void CKVMainWindow::emptyMaskObject()
{
    d->customMasks->emptyMaskObject();
}

void CKVMainWindow::rebuildMaskObject()
{
    d->customMasks->rebuildMaskObject();
}

void CKVMainWindow::doDeleteCustomMaskFile(QString fileName, int itemIndex)
{
    d->customMasks->doDeleteCustomMaskFile(fileName, itemIndex);
}

void CKVMainWindow::setlistMaskTypeIndex(int typeIndex)
{
    d->customMasks->setListMaskTypeIndex(typeIndex);
    // Sent after the controller has the index, so a listener that calls getlistMaskTypeIndex reads
    // the new one. It is sent even when the index is unchanged; a directly connected listener that
    // always sets the index again would loop.
    emit notifyUpMaskListIndex(typeIndex);
}

int CKVMainWindow::getlistMaskTypeIndex()
{
    return d->customMasks->listMaskTypeIndex();
}

void CKVMainWindow::createCustomMaskByShapeOrBezierpen()
{
    d->customMasks->createCustomMaskByShapeOrBezierpen();
}

bool CKVMainWindow::isShapeOrBezierpenSelected()
{
    return d->customMasks->hasShapeForMask();
}

bool CKVMainWindow::getObjectMaskData()
{
    return d->customMasks->getObjectMaskData();
}

void CKVMainWindow::saveMaskFile(QImageEx image)
{
    d->customMasks->saveMaskFile(image);
}

void CKVMainWindow::showCustomMaskDialog()
{
    d->customMasks->showCustomMaskDialog();
}

// ---- replacing pictures, mask and frame pictures -------------------------------------

void CKVMainWindow::replaceObjectImage(QString strFileName)
{
    d->pictureReplace->replaceObjectImage(strFileName);
}

QVariantMap CKVMainWindow::getSelectedImageObjectPath(bool bMask, bool invert)
{
    return d->pictureReplace->getSelectedImageObjectPath(bMask, invert);
}

void CKVMainWindow::onReplaceImage()
{
    d->pictureReplace->onReplaceImage();
}

void CKVMainWindow::onReplaceImageQML()
{
    // Adds nothing of its own, so a change in behaviour belongs in onReplaceImage.
    onReplaceImage();
}

void CKVMainWindow::replaceImageContent(CKVRootObject *obj, const QString &filePath, int code, const QString &action)
{
    d->pictureReplace->replaceImageContent(obj, filePath, code, action);
}

void CKVMainWindow::saveOriginalImageData(const QString &key, CKVRootObject *obj)
{
    // The partner host arrives here as well, with its image type as the key and a selected object
    // it has already tested for null.
    d->pictureReplace->saveOriginalImageData(key, obj);
}

// For "heart.png" with bApplyMask false, the picture is read and stored for the mask setup, then
// applied. With bApplyMask true, or for original-image.jpg, the file is only applied and the
// stored picture stays the earlier one.
void CKVMainWindow::applyMaskToObject(QString strFileName, bool bApplyMask)
{
    // The mask setup places the shape last chosen in the mask list.
    if (!bApplyMask && strFileName != QLatin1String("original-image.jpg"))
        d->pageImages->setMaskSetupImage(readImageFile(strFileName));
    // Comes after the picture is stored, so if the controller asks the host for maskSetupImage
    // during this call, it gets the new shape.
    d->pictureReplace->applyMaskToObject(strFileName, bApplyMask);
}

void CKVMainWindow::applyMaskToObject(QString strFileName)
{
    // The false matters: calls through this form are the ones that replace the stored mask setup
    // picture.
    applyMaskToObject(strFileName, false);
}

void CKVMainWindow::applyFrameToObject(QString strFileName)
{
    // Frames leave the stored mask setup picture as it is.
    d->pictureReplace->applyFrameToObject(strFileName);
}

void CKVMainWindow::doMaskSetup()
{
    d->pictureReplace->doMaskSetup();
}

void CKVMainWindow::doApplyMaskToObject(int iSrcWidth, int iSrcHeight, int iStartX, int iStartY, double dAngle,
                                        bool imgMirror, int iExpandValue, bool imgNegative, QString strAction)
{
    // The first four arguments are plain ints, so a swapped pair would compile without complaint.
    // Keep the order width, height, start x, start y.
    d->pictureReplace->doApplyMaskToObject(iSrcWidth, iSrcHeight, iStartX, iStartY, dAngle, imgMirror, iExpandValue,
                                           imgNegative, strAction);
}

QVariantList CKVMainWindow::getCustomMaskList()
{
    // Both the instance and its material controller may be null. An empty list therefore means
    // either that there are no custom masks or that there was no library to ask.
    CKVAppInstance *instance = CKVAppInstance::existingInstance();
    CMaterialController *materials = instance ? instance->getMaterialController() : nullptr;
    return materials ? materials->customMasks() : QVariantList();
}

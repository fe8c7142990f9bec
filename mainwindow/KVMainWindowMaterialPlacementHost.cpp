/*
 * Lets the code that places downloaded materials act on the main window without knowing it.
 * Requests come in through the IMaterialPlacementHost interface and leave as window calls, window
 * signals, app settings or calls to the picture replace and material controllers. The object holds
 * no state besides the window pointer, so selection and records are read at the moment of each
 * call. Methods that need a selected object cope with there being none.
 */
#include "mainwindow/KVMainWindowMaterialPlacementHost.h"

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "materials/MaterialController.h"
#include "objects/PictureReplaceController.h"

#include "ui/KVMsgBox.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <framework/KVRootObject.h>

bool CKVMainWindowMaterialPlacementHost::isDragOpen()
{
    return m_window->isDragOpen();
}

void CKVMainWindowMaterialPlacementHost::setDragOpen(bool open)
{
    m_window->setbDragOpen(open);
}

void CKVMainWindowMaterialPlacementHost::openAsDocument(const QString &file, const QString &baseName)
{
    // The base name is the last argument, after an empty string for the one before it; the flags
    // are fixed, so each material opened as a document is opened in the same way.
    m_window->openDocument(file, true, false, false, 1, QString(), baseName);
}

void CKVMainWindowMaterialPlacementHost::closeNewImageDialog()
{
    m_window->closeDialog(QStringLiteral("KvNewImage.qml"), QVariantMap());
}

void CKVMainWindowMaterialPlacementHost::loadImage(const QString &file, const QString &objectType,
                                                   const QString &baseName)
{
    m_window->doLoadImage(file, objectType, baseName);
}

void CKVMainWindowMaterialPlacementHost::replaceObjectImage(const QString &file)
{
    m_window->replaceObjectImage(file);
}

void CKVMainWindowMaterialPlacementHost::setFillProperty(bool isPage, int fillType, const QVariantMap &params)
{
    m_window->setFillProperty(isPage, fillType, params);
}

void CKVMainWindowMaterialPlacementHost::applyMaskToObject(const QString &file)
{
    m_window->applyMaskToObject(file, false);
}

void CKVMainWindowMaterialPlacementHost::storeShapeFill(const QString &fillJson, int alpha)
{
    // Written to the shared app settings, not to an object on the page. Fill and alpha are set
    // together so that they belong to the same choice.
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    setting->setShapeBgFill(fillJson);
    setting->setShapeFillAlpha(alpha);
}

void CKVMainWindowMaterialPlacementHost::notifyVectorShapeFill(int type, const QVariantMap &params)
{
    m_window->doNotifyVectorShapeFill(type, params);
}

QVariantMap CKVMainWindowMaterialPlacementHost::stampRecord()
{
    // If there is no such record, value() gives an invalid QVariant and toMap() turns it into an
    // empty map, so callers need no separate check.
    return m_window->userOperRecord().value(QStringLiteral("graffitistamp")).toMap();
}

void CKVMainWindowMaterialPlacementHost::selectArtPenImage(const QString &file, double scale, int opacity)
{
    m_window->selectArtPenImage(file, scale, opacity);
}

void CKVMainWindowMaterialPlacementHost::createArtPenImages(const QString &file, const QString &baseName)
{
    m_window->createArtPenImages(file, baseName);
}

void CKVMainWindowMaterialPlacementHost::newDocument(const QVariantMap &docInfo)
{
    // The order matters: the document info is set first, so both the listeners of updateDocInfo
    // and newDocument find the new values and not those of the previous document.
    m_window->setDocInfo(docInfo);
    emit m_window->updateDocInfo();
    m_window->newDocument();
}

QString CKVMainWindowMaterialPlacementHost::selectedObjectKey()
{
    CKVRootObject *object = m_window->getSelectedObject();
    // An empty key means that nothing is selected.
    return object ? object->getObjectKey() : QString();
}

void CKVMainWindowMaterialPlacementHost::saveOriginalImageData(const QString &kind)
{
    // With no selection there is nothing to save and the call has no effect.
    if (CKVRootObject *object = m_window->getSelectedObject())
        m_window->saveOriginalImageData(kind, object);
}

void CKVMainWindowMaterialPlacementHost::applyDownload(const QString &file, const QString &objectIds,
                                                       const QString &type)
{
    // Reaches into the window's private data, which is why this file includes
    // KVMainWindowPrivate.h. The ids are those passed in, so the result does not depend on what is
    // selected when the download ends.
    m_window->d->pictureReplace->onDownloadResult(file, objectIds, type);
}

void CKVMainWindowMaterialPlacementHost::updateMaterialItem(const QString &strId)
{
    // Skipped when the app has no material controller.
    if (CMaterialController *materials = CKVAppInstance::GetInstance()->getMaterialController())
        materials->updateMaterialItem(strId);
}

void CKVMainWindowMaterialPlacementHost::notifyCanvasSetting(const QString &opType, const QString &opValue)
{
    // Emitted on the window's behalf, so listeners connect to the window and need not know this
    // class.
    emit m_window->notifyCanvasSetting(opType, opValue);
}

void CKVMainWindowMaterialPlacementHost::notifyPsdStyleTextureChanged(const QString &opType, const QString &file)
{
    emit m_window->notifyPsdStyleTextureChanged(opType, file);
}

void CKVMainWindowMaterialPlacementHost::showDownloadFailed()
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    // Title and text are looked up on each call, so the box uses the translator's state at that
    // time.
    m_window->showMsgBox(translator->getString(QStringLiteral("IDS_SETUP_MSG_TITLE"), QStringLiteral("Message")),
                         translator->getString(QStringLiteral("IDS_TEXT_DOWNLOAD_FAILED"), QStringLiteral("download error.")),
                         CKVMsgBox::ButtonConfirm, CKVMsgBox::IconAlert);
}

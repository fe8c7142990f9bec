/*
 * Serves the custom mask and picture replacement interfaces by passing requests to the main
 * window, its private controllers, the application settings or the material library. The library
 * is looked up afresh for each request; when it is missing, reading the mask list gives an empty
 * string, saving gives false, and rebuilding or deleting does nothing. The online process kind and
 * values live in the window's mask and insert controllers, so the host has no state beyond the
 * window pointer.
 */
#include "mainwindow/KVMainWindowPictureHost.h"

#include "app/FrameworkNotifyController.h"
#include "app/KVAppInstance.h"
#include "canvas/PageImageProvider.h"
#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "vpfront/KVAnimatedController.h"
#include "materials/MaterialController.h"
#include "formats/EpsReader.h"
#include "objects/InsertController.h"
#include "objects/MaskController.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <framework/IFramework.h>

#include <QDir>
#include <QFileDialog>
#include <QImage>

namespace {

// Passes on null both when there is no application instance and when the instance has no material
// controller, so callers have to test the result.
CMaterialController *materials()
{
    CKVAppInstance *instance = CKVAppInstance::existingInstance();
    return instance ? instance->getMaterialController() : nullptr;
}

} // namespace

CKVMainWindowPictureHost::CKVMainWindowPictureHost(CKVMainWindow *window)
    : m_window(window)
{
}

IKvPage *CKVMainWindowPictureHost::currentPage()
{
    return m_window->getCurrentPage();
}

CKVRootObject *CKVMainWindowPictureHost::selectedObject()
{
    return m_window->getSelectedObject();
}

QString CKVMainWindowPictureHost::customMaskFolder()
{
    return CKVAppSetting::GetInstance()->getCustomMaskObjectPath(true);
}

QString CKVMainWindowPictureHost::readCustomMaskList(const QString &folder)
{
    CMaterialController *list = materials();
    // An empty string can therefore mean that no library was there to ask, not only that the list
    // has no content.
    return list ? list->readCustomMaskObject(folder) : QString();
}

bool CKVMainWindowPictureHost::saveCustomMaskList(const QString &folder, const QJsonObject &list)
{
    CMaterialController *library = materials();
    // The test for the library comes first and stops the expression, so a missing library gives
    // false just as a failed save does; the caller cannot tell the two apart.
    return library && library->saveCustomMaskObject(folder, list);
}

void CKVMainWindowPictureHost::rebuildMaskList()
{
    if (CMaterialController *library = materials())
        library->rebuildMaskObject(QStringLiteral("mask"));
}

void CKVMainWindowPictureHost::deleteCustomMaskFile(const QString &fileName, int itemIndex)
{
    if (CMaterialController *library = materials())
        library->deleteCustomMaskFile(fileName, itemIndex);
}

QImage CKVMainWindowPictureHost::customMaskSource()
{
    return m_window->d->pageImages->customMaskSource();
}

void CKVMainWindowPictureHost::setCustomMaskSource(const QImage &image)
{
    m_window->d->pageImages->setCustomMaskSource(image);
}

void CKVMainWindowPictureHost::showFullWindowDialog(const QString &qmlName, const QString &pageData)
{
    // The size is read from the window at the time of the call: a window of 1280 by 800 asks for a
    // dialog of 1280 by 800, placed at 0, 0.
    m_window->showDialog(qmlName, pageData, true, 0, 0, m_window->width(), m_window->height(), true);
}

bool CKVMainWindowPictureHost::isUserLoggedOn()
{
    return CKVAppSetting::GetInstance()->getUserLogon();
}

void CKVMainWindowPictureHost::runLoginDialog()
{
    // One constant names the page both for opening the dialog and for waiting on its result. If
    // the two names differed, the wait would be for a dialog that was not opened here.
    const QString page = QStringLiteral("KvLoginDlg.qml");
    showFullWindowDialog(page, QString());
    // What the wait returns is not passed on, so a caller that needs to know whether the login
    // worked has to ask isUserLoggedOn afterwards.
    m_window->waitDialogResult(page);
}

void CKVMainWindowPictureHost::customMaskAdded()
{
    emit m_window->setCustomMaskUpdates();
}

void CKVMainWindowPictureHost::createSelectionFromShape()
{
    m_window->createSelectionByShapeOrBezierpen(true);
}

void CKVMainWindowPictureHost::setParamForImageSelect(const QVariantMap &params)
{
    m_window->setParamForImageSelect(params);
}

// ---- replacing pictures ------------------------------------------------------------

IFramework *CKVMainWindowPictureHost::framework()
{
    return m_window->d->notifier->framework();
}

QString CKVMainWindowPictureHost::selectedObjectIds()
{
    return m_window->getSelectedObjectIds();
}

CKVRootObject *CKVMainWindowPictureHost::findObjectById(const QString &id)
{
    return m_window->findObjectById(id);
}

QString CKVMainWindowPictureHost::chooseOpenFile(const QString &caption, const QString &filter)
{
    // The dialog starts in the application's save folder and gives an empty string when the user
    // cancels.
    return QFileDialog::getOpenFileName(m_window, caption, m_window->getAppSaveDir(), filter);
}

void CKVMainWindowPictureHost::addImageFileFilters(QString &filter)
{
    CKVMainWindow::getImageFileFilter(filter);
}

QString CKVMainWindowPictureHost::temporaryFolder()
{
    // The folder name is joined without a separator, so the data path has to end in a slash:
    // "data/" becomes "data/tmp/", while "data" would become "datatmp/".
    const QString folder = CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("tmp/");
    // mkpath also succeeds when the folder already exists, so repeated calls are fine. An empty
    // result means the folder could not be made and must not be used as a path prefix.
    return QDir().mkpath(folder) ? folder : QString();
}

bool CKVMainWindowPictureHost::renderEps(const QString &path, QImage &picture)
{
    // The reader belongs to this call and is freed on both ways out.
    std::unique_ptr<CEpsReader> reader = CEpsReader::create();
    QImageEx rendered;
    // The tests run from left to right and stop at the first failure, so a file is opened only by
    // an available reader and read only once it is open. A read that reports success but leaves a
    // null image counts as a failure too.
    if (!reader->isAvailable() || !reader->open(path, 300, 1, 1) || !reader->read(&rendered) || rendered.isNull())
        return false;
    picture = rendered;
    return true;
}

// The file's picture becomes the animated image's only costume; the object's
// costume notice reloads the costume list.
void CKVMainWindowPictureHost::replaceAnimatedCostume(CKVRootObject *obj, const QString &path)
{
    // Without an animated controller the object keeps its costumes and the caller gets no sign of
    // it.
    if (CKVAnimatedController *costumes = CKVAppInstance::GetInstance()->getAnimatedController())
        costumes->replaceAnimatedPortraitFromFile(obj, path);
}

QString CKVMainWindowPictureHost::onlineProcessKind()
{
    return m_window->d->masks->onlineProcessKind();
}

void CKVMainWindowPictureHost::setOnlineProcessKind(const QString &kind)
{
    m_window->d->masks->setOnlineProcessKind(kind);
}

void CKVMainWindowPictureHost::notifyObjectPosition(CKVRootObject *obj)
{
    m_window->notifyObjectPosition(obj);
}

int CKVMainWindowPictureHost::showMsgBox(const QString &title, const QString &text, int style, int icon)
{
    return m_window->showMsgBox(title, text, style, icon);
}

QVariant CKVMainWindowPictureHost::onlineProcessValue(const QString &key)
{
    // The values are held by the insert controller, while the kind above is held by the mask
    // controller, so changing both takes two calls.
    return m_window->d->insert->onlineProcessValue(key);
}

void CKVMainWindowPictureHost::setOnlineProcessValue(const QString &key, const QVariant &value)
{
    m_window->d->insert->setOnlineProcessValue(key, value);
}

QImage CKVMainWindowPictureHost::maskSetupImage()
{
    // The window's applyMaskToObject supplies this picture through setMaskSetupImage.
    return m_window->d->pageImages->maskSetupImage();
}

// The window's answers to the insert and media insert controllers.

#include "mainwindow/KVMainWindowInsertHost.h"

#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "ai/AIGCController.h"
#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/commands/OtherParamCommand.h"
#include "document/LayerListController.h"
#include "canvas/ZoToolController.h"
#include "imaging/KvWarpUIControl.h"
#include "materials/MaterialController.h"
#include "media/MediaInsertController.h"
#include "objects/InsertController.h"
#include "ui/DialogHost.h"
#include "util/PlatformAPI.h"
#include "app/FrameworkNotifyController.h"
#include "canvas/WorkAreaController.h"

#include <framework/IFramework.h>
#include <framework/KVRootObject.h>
#include <framework/UndoRedo.h>

#include <QFileDialog>

// Fills three fields of d in a fixed order: both controllers take the host by reference in their
// constructors, so it must exist first. They share that one host, and the window is parent to all
// three objects.
void createInsertControllers(CKVMainWindow *window, CKVMainWindowPrivate &d)
{
    d.insertHost = new CKVMainWindowInsertHost(window);
    d.insert = new CInsertController(*d.insertHost, window);
    d.media = new CMediaInsertController(*d.insertHost, window);
}

CKVMainWindowInsertHost::CKVMainWindowInsertHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

CKVMainWindowInsertHost::~CKVMainWindowInsertHost() = default;

IFramework *CKVMainWindowInsertHost::framework()
{
    return m_window->d->notifier->framework();
}

// Fetches the global framework and stores it in the notifier, so that framework() here and in the
// window's other hosts returns it from then on. The result is stored without a test, so a null
// would replace what was there.
IFramework *CKVMainWindowInsertHost::adoptFramework()
{
    IFramework *framework = GetFramework();
    m_window->d->notifier->setFramework(framework);
    return framework;
}

IKvPage *CKVMainWindowInsertHost::currentPage()
{
    return m_window->getCurrentPage();
}

// Handed out as the base class QGraphicsView. That conversion needs the full definition of the
// view class, which is why KVGraphicsView.h is included.
QGraphicsView *CKVMainWindowInsertHost::currentView()
{
    return m_window->d->workArea->currentView();
}

void CKVMainWindowInsertHost::showQmlMessage(const QString &title, const QString &text, const QString &type,
                                             bool silentAnswer)
{
    m_window->showQmlMessage(title, text, type, silentAnswer);
}

void CKVMainWindowInsertHost::afterToolChanged(int operation)
{
    m_window->doAfterToolChanged(operation);
}

CKVRootObject *CKVMainWindowInsertHost::findObjectByKey(const QString &key)
{
    return m_window->findObjectByKey(key);
}

CKVRootObject *CKVMainWindowInsertHost::selectedObject()
{
    return m_window->getSelectedObject();
}

void CKVMainWindowInsertHost::cutCanvasForObject()
{
    m_window->doCutCanvasForObject();
}

// The second argument is fixed to true for masks that come through the host.
void CKVMainWindowInsertHost::applyMaskToObject(const QString &path)
{
    m_window->applyMaskToObject(path, true);
}

// A turn is told twice: the position notice carries the object, while the signal has no argument
// and leaves listeners to look up the state themselves.
void CKVMainWindowInsertHost::objectTurned(CKVRootObject *obj)
{
    m_window->notifyObjectPosition(obj);
    emit m_window->supportFillCanvasChanged();
}

CKVRootObject *CKVMainWindowInsertHost::rootObject()
{
    return m_window->getRootObject();
}

bool CKVMainWindowInsertHost::isSvgSelected()
{
    return m_window->isSvgType();
}

CKVRootObject *CKVMainWindowInsertHost::firstSelectedLayer()
{
    // value(0) gives null for an empty selection, where at(0) or first() would require an element.
    return m_window->d->layerList->getSelectedLayers().value(0);
}

// Passes name and size on to the layer list, unlike CKVMainWindow::createBlankImage(), which drops
// them.
void CKVMainWindowInsertHost::createBlankLayer(const QString &name, int width, int height, const QColor &color,
                                               bool addToUndo, bool selectObject)
{
    // The notice of the new picture must not start a stroke merge or a rename.
    m_window->d->notice.creatingImage = true;
    m_window->d->layerList->createBlankImage(name, width, height, color, addToUndo, selectObject);
    // Cleared straight after the call, so notices of later pictures are treated normally. Any
    // return added between the two assignments would leave the flag set.
    m_window->d->notice.creatingImage = false;
}

// Returned by value: changing the map does not change the record. Use setDocInfoValue() to write a
// key back.
QVariantMap CKVMainWindowInsertHost::docInfo()
{
    return m_window->d->records->docInfo();
}

void CKVMainWindowInsertHost::setDocInfoValue(const QString &key, const QVariant &value)
{
    m_window->d->records->setDocInfoValue(key, value);
}

QVariantMap CKVMainWindowInsertHost::userOperRecord()
{
    return m_window->userOperRecord();
}

QVariantMap CKVMainWindowInsertHost::textAttributeRecord()
{
    return m_window->d->records->textAttribute();
}

// textAttributeRecord() hands out a copy, so an edited record has to be passed in here to take
// effect.
void CKVMainWindowInsertHost::setTextAttributeRecord(const QVariantMap &record)
{
    m_window->d->records->replaceTextAttribute(record);
}

void CKVMainWindowInsertHost::setShadowAttribute(const QVariantMap &values)
{
    m_window->setShadowAttribute(values);
}

int CKVMainWindowInsertHost::mainPageIndex()
{
    return m_window->d->workArea->mainPageIndex();
}

void CKVMainWindowInsertHost::updateDocSize(int width, int height, bool keepZoom)
{
    m_window->updateDocSize(width, height, keepZoom);
}

// Both sizes are references, so the limits are applied to the caller's own variables. The call is
// static and needs no page.
void CKVMainWindowInsertHost::clampPageSize(int &width, int &height)
{
    CKVMainWindow::clampPageSize(width, height);
}

void CKVMainWindowInsertHost::setCurrentPage(const QString &pageName)
{
    m_window->setCurrentPage(pageName);
}

int CKVMainWindowInsertHost::currentTool()
{
    // The :: is needed: without it the method would call itself instead of the free function.
    return ::currentTool();
}

void CKVMainWindowInsertHost::selectTool()
{
    // A box placed from the header goes in under the select tool: a brush or
    // the eraser armed before gives way, panel and toolbar with it.
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CZoToolController *tools = instance ? instance->getToolController() : nullptr;
    // Skipped when the select tool is already set, so the tool is not set a second time. No
    // instance or no tool controller also skips it.
    if (tools && tools->getToolType() != CZoToolController::SELECT)
        tools->setToolType(CZoToolController::SELECT, QVariantMap(), true);
    // Runs in every case, even when the tool was not changed above.
    m_window->doSelectObject();
}

void CKVMainWindowInsertHost::currentToolChanged(const QString &toolName)
{
    m_window->notifyCurrentToolChanged(toolName);
}

void CKVMainWindowInsertHost::setToolCursor(const QString &name, int angle)
{
    m_window->setToolCursor(name, angle);
}

void CKVMainWindowInsertHost::refreshTextParams()
{
    m_window->getTextParam();
}

void CKVMainWindowInsertHost::setCursor(const QCursor &cursor)
{
    m_window->setCursor(cursor);
}

// Ends at the picture provider in d->pageImages, by way of the window.
QImage CKVMainWindowInsertHost::imageByUrl(const QString &url)
{
    return m_window->getImageByUrl(url);
}

// Changes the object and records the change for undo. The caller must collect before ahead of the
// call, because nothing here reads the old values, and obj must not be null.
void CKVMainWindowInsertHost::applyOtherParamsUndoable(CKVRootObject *obj, const QVariantMap &params,
                                                       const QVariantMap &before)
{
    // The command gets both maps. If a value was 80 and is to be 50, before carries the 80 and
    // params the 50.
    auto *command = new COtherParamCommand(obj, params, before, nullptr, 0);
    obj->setOtherParams(params, false);
    // Pushed only after the object has its new values, onto the undo stack shared through the
    // CUndoRedo singleton.
    CUndoRedo::GetInstance()->push(command);
}

void CKVMainWindowInsertHost::loadSvg(const QString &path, const QString &fromType, const QString &objectType,
                                      const QString &name)
{
    m_window->doLoadSvg(path, fromType, objectType, name);
}

bool CKVMainWindowInsertHost::loadImage(const QString &path, const QString &objectType, const QString &name)
{
    return m_window->doLoadImage(path, objectType, name);
}

void CKVMainWindowInsertHost::openDocument(const QString &path)
{
    // Only the path is the caller's choice; the flags, the 0 and the two strings are fixed for
    // documents opened this way.
    m_window->openDocument(path, false, true, true, 0, QString(), QString());
}

void CKVMainWindowInsertHost::chooseImageFile(const std::function<void(bool, const QString &)> &answer)
{
    CPlatformAPI *platform = CKVAppInstance::GetInstance()->getPlatformAPI();
    // Without a platform API answer is never called, so a caller must not wait for a reply.
    if (!platform)
        return;
    // The function is captured by value, because the parameter is only a reference. The copy stays
    // usable even if the reply comes after this method has returned. A cancelled choice can arrive
    // as chosen being false, so the path should be used only when it is true.
    platform->GetImageByDialog(0, [answer](bool chosen, const QString &path) { answer(chosen, path); });
}

void CKVMainWindowInsertHost::downloadMaterial(const QString &classType, const QString &id, const QString &localPath,
                                               const QString &operation, const QString &name)
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    // With no app instance or no material controller the request is dropped, and the caller is not
    // told.
    if (CMaterialController *materials = instance ? instance->getMaterialController() : nullptr)
        materials->downloadMaterial(classType, id, localPath, operation, name);
}

bool CKVMainWindowInsertHost::isProgressShown()
{
    return m_window->d->dialogHost->isProgressShown();
}

bool CKVMainWindowInsertHost::isWarpMode()
{
    return m_window->isWarpMode();
}

bool CKVMainWindowInsertHost::isSpaceMoving()
{
    CKvWarpUIControl *warp = m_window->d->uiControls.warpControl;
    // No warp control means no space move, so the answer is false and callers need no test of
    // their own.
    return warp && warp->isSpaceMoving();
}

void CKVMainWindowInsertHost::closeWarp()
{
    // The control is optional, so closing is harmless when there is none. The two flags are fixed
    // for this route.
    if (CKvWarpUIControl *warp = m_window->d->uiControls.warpControl)
        warp->closeWarp(false, true);
}

// First half of a pair: call it before a command changes the selection and
// rememberSelectionAfterCommand() once it has. Both do nothing without a layer list.
void CKVMainWindowInsertHost::rememberSelectionBeforeCommand()
{
    if (CLayerListController *layers = m_window->d->layerList)
        layers->setBeforeCmdList(false);
}

void CKVMainWindowInsertHost::rememberSelectionAfterCommand()
{
    if (CLayerListController *layers = m_window->d->layerList)
        layers->setAfterCmdList();
}

bool CKVMainWindowInsertHost::isEraserPenActive()
{
    CZoToolController *tools = toolController();
    // The eraser question is put only when the tool type is ADJUSTPEN, so with another tool the
    // answer is false whatever isEraserPen() would say.
    return tools && tools->getToolType() == CZoToolController::ADJUSTPEN && tools->isEraserPen();
}

void CKVMainWindowInsertHost::resumeImageEditing()
{
    // Editing is switched on first. The selection parameters are read and sent back in a separate
    // statement after it, so they are the ones in force once editing is active.
    m_window->doActivateImageEditing(true);
    m_window->setParamForImageSelect(m_window->imageSelectParams());
}

// This signal and those raised by the methods further down belong to the window; the host only
// emits them, so connections are made to the window.
void CKVMainWindowInsertHost::cacheObjectListIndexes()
{
    emit m_window->notifyCacheObjectListIndexs();
}

bool CKVMainWindowInsertHost::takeAiFillingReplied()
{
    CAIGCController *ai = CKVAppInstance::GetInstance()->getAIGCController();
    // False when there is no AI controller; otherwise the controller's own answer is passed on.
    return ai && ai->checkAiFillingReplied();
}

void CKVMainWindowInsertHost::objectSelectionChanged(const QString &kind)
{
    emit m_window->objectSelectionChanged(kind);
}

void CKVMainWindowInsertHost::tabBarSwitch(const QString &tab)
{
    emit m_window->notifyTabBarSwitch(tab);
}

void CKVMainWindowInsertHost::shadowAttributeChanged()
{
    emit m_window->updateShadowAttribute();
}

void CKVMainWindowInsertHost::dragThumbFinished()
{
    emit m_window->notifyDragThumbFinish();
}

// Leads back to the insert controller. The media controller holds the same host, so it can take
// its insert point from here without knowing the insert controller. d->insert is set by
// createInsertControllers() and must be in place first.
QPointF CKVMainWindowInsertHost::nextInsertPoint()
{
    return m_window->d->insert->nextInsertPoint();
}

QString CKVMainWindowInsertHost::appSaveDir()
{
    return m_window->getAppSaveDir();
}

void CKVMainWindowInsertHost::setAppSaveDir(const QString &filePath)
{
    m_window->setAppSaveDir(filePath);
}

QString CKVMainWindowInsertHost::askOpenFileName(const QString &title, const QString &folder, const QString &filter)
{
    // The window as parent keeps the dialog on top of it and blocks it while open. The call
    // returns only when the dialog closes, with an empty string if the user cancels, so callers
    // must test for that.
    return QFileDialog::getOpenFileName(m_window, title, folder, filter);
}

/*
 * Connects the key controller to the main window: it answers the controller's questions about the
 * current state and carries out the commands that keys trigger. attach() builds the host and the
 * controller and passes the controller's signals on to the window. After that, most calls go
 * straight to the window, while others reach through its private data to the work area, layer
 * list, painter or image controls, or through the application instance to the sound, slicing and
 * web controllers. Little state is kept here, so answers are fetched anew at each call. Where a
 * part is optional, its absence is turned into a harmless answer or a skipped command.
 */
#include "mainwindow/KVMainWindowKeyHost.h"

#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "slicing/SlicingController.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/KeyCommandController.h"
#include "canvas/WorkAreaController.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "imaging/ImageWarpController.h"
#include "objects/FontReplaceController.h"
#include "web/FrontendController.h"
#include "imaging/KvToningUIControl.h"
#include "imaging/KvWarpUIControl.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowToolHost.h"
#include "media/KVSoundController.h"
#include "objects/TextFontHelper.h"
#include "ui/PopupTool.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "vpfront/KVVPController.h"
#include "app/FrameworkNotifyController.h"
#include "canvas/CanvasViewController.h"
#include "canvas/PainterController.h"

#include <kvpainter/IKvControllerApi.h>

#include <QColor>

// The window becomes the QObject parent and so deletes this host with itself. It must not be null,
// since most methods use m_window without testing it.
CKVMainWindowKeyHost::CKVMainWindowKeyHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

CKVMainWindowKeyHost::~CKVMainWindowKeyHost() = default;

// Meant to run once per window: a second call would build another host and controller and connect
// the window to both sets of signals. The returned controller is what the window's keyboard
// methods forward to.
CKeyCommandController *CKVMainWindowKeyHost::attach(CKVMainWindow *window)
{
    auto *host = new CKVMainWindowKeyHost(window);
    // The same host is passed twice because one object implements both interfaces, the one for
    // questions and the one for actions.
    auto *keys = new CKeyCommandController(host, host, window);
    using K = CKeyCommandController;
    using W = CKVMainWindow;
    // From here on, listeners can connect to the window and need not know the controller. The
    // member pointer form lets the compiler check that the arguments fit, and Qt drops the
    // connections when either object is destroyed.
    QObject::connect(keys, &K::notifyAltPressed, window, &W::notifyAltPressed);
    QObject::connect(keys, &K::notifyChooseLeftFunc, window, &W::notifyChooseLeftFunc);
    QObject::connect(keys, &K::notifyMoveBtnIsUsed, window, &W::notifyMoveBtnIsUsed);
    QObject::connect(keys, &K::notifyDoStrawTool, window, &W::notifyDoStrawTool);
    QObject::connect(keys, &K::notifyCutCanvas, window, &W::notifyCutCanvas);
    QObject::connect(keys, &K::notifyCloseCurProject, window, &W::notifyCloseCurProject);
    QObject::connect(keys, &K::notifyBrowseOrPuzzleClose, window, &W::notifyBrowseOrPuzzleClose);
    QObject::connect(keys, &K::notifyShareImage, window, &W::notifyShareImage);
    QObject::connect(keys, &K::notifyUploadToAlbum, window, &W::notifyUploadToAlbum);
    QObject::connect(keys, &K::notifyPuzzlePrint, window, &W::notifyPuzzlePrint);
    QObject::connect(keys, &K::notifyPuzzleSave, window, &W::notifyPuzzleSave);
    QObject::connect(keys, &K::notifyZoom, window, &W::notifyZoom);
    QObject::connect(keys, &K::notifyAttributeChanged, window, &W::notifyAttributeChanged);
    QObject::connect(keys, &K::notifyUpToolLabl, window, &W::notifyUpToolLabl);
    QObject::connect(keys, &K::notifyUpdateTransparent, window, &W::notifyUpdateTransparent);
    QObject::connect(keys, &K::resetForegroundandBackgroundColors, window, &W::resetForegroundandBackgroundColors);
    QObject::connect(keys, &K::swapForegroundandBackgroundColors, window, &W::swapForegroundandBackgroundColors);
    QObject::connect(keys, &K::menuFileOpenDocumet, window, &W::menuFileOpenDocumet);
    return keys;
}

bool CKVMainWindowKeyHost::notAvailable(const QString &command, const char *textId, const char *text)
{
    writeLog(command + QStringLiteral(": not available yet"));
    m_window->showNotAvailableMessage(trText(textId, text));
    return false;
}

// ---- IKeyCommandHost ----

IFramework *CKVMainWindowKeyHost::framework() const
{
    return m_window->d->notifier->framework();
}

IKvPage *CKVMainWindowKeyHost::currentPage()
{
    return m_window->getCurrentPage();
}

CZoToolController *CKVMainWindowKeyHost::toolController() const
{
    // The leading :: is essential. Without it the name would resolve to this method itself and the
    // call would recurse without end.
    return ::toolController();
}

CKVGraphicsView *CKVMainWindowKeyHost::currentView() const
{
    return m_window->d->workArea->currentView();
}

int CKVMainWindowKeyHost::mainPageIndex() const
{
    return m_window->d->workArea->mainPageIndex();
}

bool CKVMainWindowKeyHost::isBrushBusy() const
{
    // The brush engine can be absent; that counts as not busy, so keys are not held back by a
    // brush that does not exist.
    IKvControllerApi *brush = m_window->d->painter->brushEngine();
    return brush && brush->isBusy();
}

bool CKVMainWindowKeyHost::isFontReplaceOverlayShown() const
{
    // No font controller means no overlay, so the answer is false and not an error.
    CFontReplaceController *fonts = m_window->d->fonts.get();
    return fonts && fonts->hasFontReplaceOverlay();
}

bool CKVMainWindowKeyHost::isLayerMaskEditing() const
{
    // -1 stands for no mask being edited. Any other value, 0 included, counts as editing.
    return m_window->d->records->layerMaskType() != -1;
}

// Leaves mask editing in three steps: the layer list first, then the window's edit state, then the
// mask type. The last step passes the same -1 that isLayerMaskEditing() compares against.
void CKVMainWindowKeyHost::endLayerMaskEditing()
{
    // Only the layer list step is optional. Without a list the two window values below are still
    // reset, so the window does not stay in mask mode.
    if (CLayerListController *layers = m_window->d->layerList)
        layers->exitMaskEditMode(-1);
    m_window->setLayerMaskEditState(-1);
    m_window->setLayerMaskType(-1);
}

bool CKVMainWindowKeyHost::isPerspectiveWarp() const
{
    return m_window->isPerspectiveWarp();
}

void CKVMainWindowKeyHost::doPerspectiveWarp(int step)
{
    m_window->doPerspectiveWarp(step);
}

int CKVMainWindowKeyHost::perspectiveStep() const
{
    return m_window->imageWarp()->perspectiveStep();
}

// Perspective work uses the window's current object, whereas getSelectedObject() asks a separate
// window query. Do not swap one for the other without checking that they agree.
CKVRootObject *CKVMainWindowKeyHost::perspectiveObject()
{
    return m_window->currentObject();
}

bool CKVMainWindowKeyHost::warpKeyPressEvent(QKeyEvent *event)
{
    // The && keeps the warp control out of it unless warp mode is on. Outside warp mode the result
    // is false, and within it the control decides whether the key was used.
    return m_window->isWarpMode() && m_window->warpUIControl()->keyPressEvent(event);
}

bool CKVMainWindowKeyHost::warpKeyReleaseEvent(QKeyEvent *event)
{
    // Follows the same rule as the press. If warp mode ends between press and release, the control
    // does not see the release.
    return m_window->isWarpMode() && m_window->warpUIControl()->keyReleaseEvent(event);
}

bool CKVMainWindowKeyHost::isProgramRunning() const
{
    return m_window->isProgramRunning();
}

void CKVMainWindowKeyHost::copyProgramBlocks()
{
    // Both the application instance and its program controller may be missing. The conditional
    // expression turns either case into a null pointer, and the copy is then skipped.
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    if (CKVVPController *program = instance ? instance->getVPController() : nullptr)
        program->copyBlocks();
}

bool CKVMainWindowKeyHost::isDialogOpen(const QString &qmlName) const
{
    // Open means only that a container exists for this page. A dialog that is hidden but still has
    // its container is open here and not visible in isDialogVisible().
    return m_window->dialogContainer(qmlName) != nullptr;
}

bool CKVMainWindowKeyHost::isDialogVisible(const QString &qmlName) const
{
    QWidget *container = m_window->dialogContainer(qmlName);
    // Asks for existence first, so an unknown page name gives false. QWidget::isVisible() is also
    // false while a parent widget is hidden.
    return container && container->isVisible();
}

bool CKVMainWindowKeyHost::isSvgType()
{
    return m_window->isSvgType();
}

CKVRootObject *CKVMainWindowKeyHost::getSelectedObject()
{
    return m_window->getSelectedObject();
}

bool CKVMainWindowKeyHost::isTypingText()
{
    CKVRootObject *current = m_window->currentObject();
    // With no current object nobody can be typing, so the text helper is asked only about a real
    // object.
    return current && CTextFontHelper::instance()->queryTextState(0, current);
}

bool CKVMainWindowKeyHost::isCutterShown()
{
    return m_window->isCutterShown();
}

bool CKVMainWindowKeyHost::getFilterState() const
{
    return m_window->getFilterState();
}

bool CKVMainWindowKeyHost::isOnlineMode() const
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    // If the settings object is missing, the program counts as offline.
    return setting && setting->isOnlineMode();
}

CKVRootObject *CKVMainWindowKeyHost::firstSelectedLayer()
{
    CLayerListController *layers = m_window->d->layerList;
    CLayerListModel *model = layers ? layers->getLayerListModel() : nullptr;
    // value(0) gives a null pointer for an empty list, where indexing would read past its end.
    // Callers therefore get null in three cases: no layer list, no model, or nothing selected.
    return model ? model->getSelectedObjects(true).value(0) : nullptr;
}

bool CKVMainWindowKeyHost::checkWarpSelection(bool warn)
{
    return m_window->checkWarpSelection(warn);
}

bool CKVMainWindowKeyHost::checkImageObject(CKVRootObject *object)
{
    // The check is a static function of the toning control, so it works even when the window has
    // no toning control.
    return CKvToningUIControl::checkImageObject(object);
}

bool CKVMainWindowKeyHost::checkWarpImageObject(bool warn)
{
    return m_window->checkWarpImageObject(warn);
}

bool CKVMainWindowKeyHost::isLeftButtonPressed() const
{
    return m_window->d->workArea->isLeftButtonPressed();
}

bool CKVMainWindowKeyHost::isSpacePressed() const
{
    return m_window->d->workArea->getSpacePressed();
}

void CKVMainWindowKeyHost::setSpacePressed(bool pressed)
{
    // The space key and the move state are stored separately in the work area. Clearing the
    // pressed flag here does not itself touch the state written by setSpaceMoveState().
    m_window->d->workArea->setSpacePressed(pressed);
}

void CKVMainWindowKeyHost::setSpaceMoveState(bool moved)
{
    m_window->d->workArea->setSpaceMoveState(moved);
}

QPointF CKVMainWindowKeyHost::lastMouseScenePos() const
{
    return m_window->lastMouseScenePos();
}

void CKVMainWindowKeyHost::setSelectionCursor(const QString &name)
{
    m_window->setSelectionCursor(name);
}

void CKVMainWindowKeyHost::setToolCursor(const QString &name, int angle)
{
    m_window->setToolCursor(name, angle);
}

void CKVMainWindowKeyHost::updatePainterRadius()
{
    m_window->updatePainterRadius();
}

bool CKVMainWindowKeyHost::getShortcutEnabled()
{
    return m_window->getShortcutEnabled();
}

void CKVMainWindowKeyHost::setShortcutEnabled(bool state)
{
    m_window->setShortcutEnabled(state);
}

void CKVMainWindowKeyHost::showInformationBox(const QString &text)
{
    m_window->showInformationBox(text);
}

void CKVMainWindowKeyHost::passKeyPress(QKeyEvent *event)
{
    // The QWidget:: prefix calls the base class directly and skips virtual dispatch. The window's
    // own keyPressEvent() hands events to the key controller, so an unqualified call would bring
    // the same event back to the controller that has just passed it on.
    m_window->QWidget::keyPressEvent(event);
}

void CKVMainWindowKeyHost::passKeyRelease(QKeyEvent *event)
{
    // Needs the base class prefix for the same reason as the press: the window's override would
    // return the release to the controller.
    m_window->QWidget::keyReleaseEvent(event);
}

// ---- IKeyActionHost ----

void CKVMainWindowKeyHost::undo()
{
    m_window->undo();
}

void CKVMainWindowKeyHost::redo()
{
    m_window->redo();
}

void CKVMainWindowKeyHost::refreshSoundUndoRedoStatus()
{
    // Two sources feed the undo and redo state, so both are refreshed. Dropping either call could
    // leave the buttons showing an outdated state.
    m_window->refreshSoundUndoRedoStatus();
    // The undo buttons follow the perspective warp's own steps as well.
    m_window->refreshWarpUndoRedoStatus();
}

void CKVMainWindowKeyHost::copy()
{
    m_window->copy();
}

void CKVMainWindowKeyHost::paste()
{
    m_window->paste();
}

void CKVMainWindowKeyHost::deleteObj()
{
    m_window->deleteObj();
}

void CKVMainWindowKeyHost::doDeleteObj()
{
    m_window->doDeleteObj();
}

void CKVMainWindowKeyHost::doMergeRotationAttribute()
{
    m_window->doMergeRotationAttribute();
}

void CKVMainWindowKeyHost::changeViewZoom(int index, bool fromToolbar)
{
    m_window->changeViewZoom(index, fromToolbar);
}

int CKVMainWindowKeyHost::zoomNormalIndex() const
{
    return m_window->d->canvasView->normalZoomIndex();
}

void CKVMainWindowKeyHost::zoomByStep(bool zoomIn)
{
    m_window->zoomByStep(zoomIn);
}

void CKVMainWindowKeyHost::toggleRuler()
{
    // Reads the present state and writes its opposite: a shown ruler (true) is set to false, and a
    // hidden one to true.
    m_window->d->workArea->setRulerShown(!m_window->d->workArea->isRulerShown());
    // Runs whether the ruler was switched on or off, so hiding the ruler also sets this page as
    // the current one.
    m_window->setCurrentPage(QStringLiteral("KvImageCombine"));
}

void CKVMainWindowKeyHost::clearGuides()
{
    m_window->clearGuides();
}

void CKVMainWindowKeyHost::toggleGuidesHidden()
{
    m_window->toggleGuidesHidden();
}

void CKVMainWindowKeyHost::toggleGuidesLocked()
{
    m_window->toggleGuidesLocked();
}

void CKVMainWindowKeyHost::createGuideByDialog()
{
    m_window->createGuideByDialog();
}

bool CKVMainWindowKeyHost::setParamForImageSelect(const QVariantMap &params)
{
    return m_window->setParamForImageSelect(params);
}

void CKVMainWindowKeyHost::invertCanvasSelection()
{
    m_window->invertCanvasSelection();
}

void CKVMainWindowKeyHost::setAction(int action)
{
    m_window->setAction(action);
}

void CKVMainWindowKeyHost::doSelect()
{
    m_window->doSelect();
}

void CKVMainWindowKeyHost::notifyCurrentToolChanged(const QString &toolName)
{
    m_window->notifyCurrentToolChanged(toolName);
}

void CKVMainWindowKeyHost::doActivateImageEditing(bool activate)
{
    // The tool host is optional; without it the request is dropped silently and the caller is not
    // told.
    if (CKVMainWindowToolHost *host = m_window->d->canvas.toolHost)
        host->doActivateImageEditing(activate);
}

void CKVMainWindowKeyHost::switchNextShape(const QString &kind)
{
    // The popup tool may be missing, and then the shape stays as it is.
    if (CPopupTool *popup = m_window->d->qml->popupTool())
        popup->switchNextShape(kind);
}

void CKVMainWindowKeyHost::doSetCutterVisable(bool visible)
{
    m_window->doSetCutterVisable(visible);
}

void CKVMainWindowKeyHost::setTabAddObject(bool add)
{
    m_window->setTabAddObject(add);
}

void CKVMainWindowKeyHost::applyToolParams(CKVRootObject *object, const QVariantMap &params)
{
    m_window->applyToolParams(object, params);
}

void CKVMainWindowKeyHost::setParamForPainter(const QString &key, const QVariant &value)
{
    m_window->setParamForPainter(key, value);
}

void CKVMainWindowKeyHost::updateCacheParam(const QString &cacheKey, const QString &cacheSubKey,
                                            const QVariant &value)
{
    m_window->updateCacheParam(cacheKey, cacheSubKey, value);
}

void CKVMainWindowKeyHost::hideLayerByShortCut()
{
    if (CLayerListController *layers = m_window->d->layerList)
        layers->doHideLayerByShortCut();
}

void CKVMainWindowKeyHost::mergeSelectedObjects()
{
    // Without a layer list there is nothing to merge, and the command ends quietly.
    if (CLayerListController *layers = m_window->d->layerList)
        layers->mergerSelectedObjects();
}

void CKVMainWindowKeyHost::createGroupObject(int selectedCount)
{
    // The count comes from the caller and is passed on unchecked, so it must match the selection
    // at the time of the call.
    if (CLayerListController *layers = m_window->d->layerList)
        layers->doCreateGroupObject(selectedCount, true);
}

// True means the document change may go ahead, false that it has to wait.
bool CKVMainWindowKeyHost::finishWarpBeforeDocumentChange()
{
    CKvWarpUIControl *warp = m_window->d->uiControls.warpControl;
    // With no warp control there is no warp to finish, so the answer is true at once. Otherwise
    // the control's own result is returned, and it alone can stop the change.
    return !warp || warp->finishWarpBeforeDocumentChange(false);
}

void CKVMainWindowKeyHost::arrangeObject(CKVRootObject *object, int kind)
{
    m_window->arrangeObject(0, object, kind);
}

void CKVMainWindowKeyHost::updateGroupRightAdjust()
{
    m_window->updateGroupRightAdjust();
}

// Adds a transparent image as large as the document. With docWidth 1920 and docHeight 1080 in the
// document info, the image is asked for at 1920 by 1080.
void CKVMainWindowKeyHost::createBlankImage()
{
    const QVariantMap info = m_window->docInfo();
    // A key missing from the map yields an invalid QVariant, whose toInt() is 0, so both size
    // entries have to be present for a usable image.
    m_window->createBlankImage(trText("IDS_USER_NULL_IMAGENAME", "Blank image"),
                               info.value(QStringLiteral("docWidth")).toInt(),
                               info.value(QStringLiteral("docHeight")).toInt(), QColor(Qt::transparent), true, false);
}

void CKVMainWindowKeyHost::showColorLevelDialog()
{
    m_window->showColorLevelDialog();
}

void CKVMainWindowKeyHost::openObjectPhotoFunc(const QString &function)
{
    m_window->openObjectPhotoFunc(function);
}

void CKVMainWindowKeyHost::invertImage()
{
    // The toning control is optional; without it the image is left unchanged.
    if (CKvToningUIControl *toning = m_window->d->uiControls.toningControl)
        toning->invertImage();
}

void CKVMainWindowKeyHost::decoloration()
{
    if (CKvToningUIControl *toning = m_window->d->uiControls.toningControl)
        toning->decoloration();
}

void CKVMainWindowKeyHost::openEditDialog(const QString &qmlName, const QString &pageData)
{
    // A page this build does not ship says so and leaves no empty dialog layer.
    if (!m_window->offerDialogPage(qmlName))
        return;
    // Places the dialog at 0, 0 with the window's size at this moment, so a window of 1280 by 800
    // gets a dialog of 1280 by 800.
    m_window->showDialog(qmlName, pageData, true, 0, 0, m_window->width(), m_window->height(), true);
}

void CKVMainWindowKeyHost::openCustomMaskDialog()
{
    m_window->showCustomMaskDialog();
}

bool CKVMainWindowKeyHost::confirmPendingPerspective()
{
    // The || asks the user only if a perspective warp is pending. Nothing pending gives true
    // without a question; otherwise the user's answer becomes the result.
    return !m_window->hasPendingPerspectiveWarp() || m_window->askApplyPerspective();
}

void CKVMainWindowKeyHost::doSaveDocument()
{
    m_window->doSaveDocument();
}

void CKVMainWindowKeyHost::saveDocumentAs()
{
    m_window->saveDocumentImpl(nullptr);
}

void CKVMainWindowKeyHost::doMenuSaveAsImageFile()
{
    m_window->doMenuSaveAsImageFile();
}

void CKVMainWindowKeyHost::closeWindow()
{
    // QWidget::close() sends a close event that the window may refuse, so the window can still be
    // open after this call.
    m_window->close();
}

void CKVMainWindowKeyHost::connectToHostCorvathWebUrl()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    // The web controller is looked up at each call and not cached; if the instance or the
    // controller is missing, no connection is attempted.
    if (CFrontendController *frontend = instance ? instance->getFrontendController() : nullptr)
        frontend->connectToHostCorvathWebUrl();
}

// The picture browser's keys.
bool CKVMainWindowKeyHost::browse()
{
    m_window->browse();
    // The fixed true tells the caller that the command was passed on. It does not report whether
    // the window had anything to browse; the zoom and step commands below work the same way.
    return true;
}

bool CKVMainWindowKeyHost::browseShortcutKeyZoom(const QString &zoomType)
{
    m_window->browseShortcutKeyZoom(zoomType);
    return true;
}

bool CKVMainWindowKeyHost::forwardImage(int steps)
{
    m_window->forwardImage(steps);
    return true;
}

bool CKVMainWindowKeyHost::backImage(int steps)
{
    m_window->backImage(steps);
    return true;
}

// The cutting dialog's keys go to the sound editor.
bool CKVMainWindowKeyHost::soundUndo()
{
    CKVAppInstance::GetInstance()->getSoundController()->undo();
    // True says that the request reached the sound editor, not that there was a step to undo. Redo
    // and delete answer in the same manner.
    return true;
}

bool CKVMainWindowKeyHost::soundRedo()
{
    CKVAppInstance::GetInstance()->getSoundController()->redo();
    return true;
}

bool CKVMainWindowKeyHost::soundDeleteSelected()
{
    CKVAppInstance::GetInstance()->getSoundController()->deleteSelected();
    return true;
}

// The slice object of the current page opens the export dialog.
bool CKVMainWindowKeyHost::exportSlices()
{
    CSlicingController *slicing = CKVAppInstance::GetInstance()->getSlicingController();
    // A missing slicing controller is reported as false, so the caller can tell that no export was
    // started.
    if (!slicing)
        return false;
    // The request is a map with a single entry, type set to export, and success is reported as
    // soon as it has been handed over.
    slicing->setSliceFuncion({{QStringLiteral("type"), QStringLiteral("export")}});
    return true;
}

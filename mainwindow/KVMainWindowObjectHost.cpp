// The window's side of the page-object controllers.
#include "mainwindow/KVMainWindowObjectHost.h"
#include "canvas/PainterController.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowToolHost.h"

#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "canvas/commands/AttributeCommand.h"
#include "document/LayerListController.h"
#include "imaging/KvWarpUIControl.h"
#include "app/FrameworkNotifyController.h"
#include "canvas/KeyCommandController.h"
#include "canvas/WorkAreaController.h"

#include <framework/KVRootObject.h>
#include <framework/UndoRedo.h>
#include <kvpainter/IKvControllerApi.h>

#include <QGraphicsView>
#include <QMetaObject>

// Stores the pointer and reads nothing through it, so the window's private part need not be filled
// in yet. The controllers are looked up at the time of each call.
CKVMainWindowObjectHost::CKVMainWindowObjectHost(CKVMainWindow *window)
    : m_window(window)
{
}

// Asked of the notification controller on each call and not cached here, because adoptFramework
// hands a new framework to that same controller.
IFramework *CKVMainWindowObjectHost::framework()
{
    return m_window->d->notifier->framework();
}

IKvPage *CKVMainWindowObjectHost::currentPage()
{
    return m_window->getCurrentPage();
}

CKVRootObject *CKVMainWindowObjectHost::selectedObject()
{
    return m_window->getSelectedObject();
}

QVariantMap CKVMainWindowObjectHost::userOperRecord()
{
    return m_window->userOperRecord();
}

// Changes the object and records the change as one undo step. The caller has to collect the old
// values beforehand, since the object is changed in here. Returns false, with nothing added to the
// undo history, when the object refuses the attributes; obj must not be null.
bool CKVMainWindowObjectHost::setAttributesUndoable(CKVRootObject *obj, const QVariantMap &attributes,
                                                    const QVariantMap &old)
{
    // Created before the outcome is known, so the failure path below has to delete it or it would
    // leak.
    auto *command = new CAttributeCommand(obj, attributes, old, nullptr);
    if (!obj->setAllAttributes(attributes, true)) {
        delete command;
        return false;
    }
    // Pushed after the attributes were accepted, so the history gets no step for a change that
    // never happened. From here on the command is left to the undo history and must not be deleted
    // here.
    CUndoRedo::GetInstance()->push(command);
    return true;
}

bool CKVMainWindowObjectHost::selectionIsSvg()
{
    return m_window->isSvgType();
}

void CKVMainWindowObjectHost::enterSelectOperation()
{
    m_window->doSelectObject();
}

// Sets the tool directly on the tool controller, whereas enterSelectOperation goes through the
// window's doSelectObject. Does nothing while there is no tool controller.
void CKVMainWindowObjectHost::showSelectTool()
{
    if (CZoToolController *tools = toolController())
        tools->setToolType(CZoToolController::SELECT, QVariantMap(), true);
}

void CKVMainWindowObjectHost::afterToolChanged(int operation)
{
    m_window->doAfterToolChanged(operation);
}

void CKVMainWindowObjectHost::adoptFramework(IFramework *framework)
{
    m_window->d->notifier->setFramework(framework);
}

QPointF CKVMainWindowObjectHost::nextInsertPoint()
{
    return m_window->nextInsertPoint();
}

void CKVMainWindowObjectHost::publishShadowRecord(const QVariantMap &record)
{
    // Stored before the signal goes out: the signal carries no data, so a directly connected slot
    // that reads the record back must already find the new one.
    m_window->setShadowAttribute(record);
    emit m_window->updateShadowAttribute();
}

void CKVMainWindowObjectHost::publishArtTextRecord(const QVariantMap &record)
{
    m_window->setArttextAttribute(record);
    emit m_window->updateArtTextAttribute();
}

// Called for its effect on the window; whatever the window's getter returns is dropped, so the
// caller gets nothing back.
void CKVMainWindowObjectHost::refreshArtTextRecord()
{
    m_window->getArttextParam();
}

void CKVMainWindowObjectHost::refreshTextRecord()
{
    m_window->getTextParam();
}

void CKVMainWindowObjectHost::updateTextLayerName(CKVRootObject *obj, bool editing)
{
    m_window->updateTextLayerName(obj, editing);
}

// One-way message with a fixed "info" icon name. Use showMsgBox, showMessage or askYesNo when the
// user's answer is needed.
void CKVMainWindowObjectHost::showNotice(const QString &title, const QString &text)
{
    m_window->showQmlMessage(title, text, QStringLiteral("info"), true);
}

int CKVMainWindowObjectHost::showMsgBox(const QString &title, const QString &text, int buttons, int icon)
{
    return m_window->showMsgBox(title, text, buttons, icon);
}

// Returns the records controller's own map, not a copy, so the caller edits the shape panel's
// record in place. Editing it tells nobody: call shapeRecordChanged afterwards, once all the edits
// are made, or listeners keep showing the old values.
QVariantMap &CKVMainWindowObjectHost::shapeRecord()
{
    return m_window->d->records->attributes(CWindowRecordsController::Attributes::Shape);
}

void CKVMainWindowObjectHost::shapeRecordChanged()
{
    emit m_window->updateShapeAttribute();
}

// Emits no signal itself; userRecordChanged is the separate call that announces the record.
void CKVMainWindowObjectHost::rememberUserRecord(const QVariantMap &changes)
{
    m_window->setUserOperRecord(changes);
}

QVariantMap CKVMainWindowObjectHost::colorInfo()
{
    return m_window->d->records->colorInfo();
}

bool CKVMainWindowObjectHost::bezierPenActive()
{
    return currentTool() == CZoToolController::BEZIER_PEN;
}

// The result is a constant true, whatever doSelectSmartPen did, so it tells the caller nothing
// about whether the pen was really selected.
bool CKVMainWindowObjectHost::selectSmartPen()
{
    m_window->doSelectSmartPen();
    return true;
}

void CKVMainWindowObjectHost::startPolygonSelection()
{
    m_window->doInsertSelection(QStringLiteral("polygon"), true, QString(), false);
}

void CKVMainWindowObjectHost::setObjectFill(int fillType, const QVariantMap &params)
{
    m_window->setFillProperty(false, fillType, params);
}

void CKVMainWindowObjectHost::followShapePen(const QVariantMap &pen)
{
    m_window->setPenColorParams(pen, false);
    m_window->applyPenStyle(5, false);
}

// Live map for in-place edits, to be followed by textRecordChanged. publishTextRecord is the other
// route: it takes a finished map and signals by itself.
QVariantMap &CKVMainWindowObjectHost::textRecord()
{
    return m_window->d->records->attributes(CWindowRecordsController::Attributes::Text);
}

QVariantMap &CKVMainWindowObjectHost::artTextRecord()
{
    return m_window->d->records->attributes(CWindowRecordsController::Attributes::ArtText);
}

QVariantMap &CKVMainWindowObjectHost::shadowRecord()
{
    return m_window->d->records->attributes(CWindowRecordsController::Attributes::Shadow);
}

void CKVMainWindowObjectHost::textRecordChanged()
{
    emit m_window->updateTextAttribute();
}

// Sends the same signal as publishArtTextRecord, so calling it after a publish would notify
// listeners twice.
void CKVMainWindowObjectHost::artTextRecordChanged()
{
    emit m_window->updateArtTextAttribute();
}

void CKVMainWindowObjectHost::shadowRecordChanged()
{
    emit m_window->updateShadowAttribute();
}

void CKVMainWindowObjectHost::objectSwitched(bool shadowOn)
{
    emit m_window->objectSwitched(shadowOn);
}

CKVRootObject *CKVMainWindowObjectHost::svgRootObject()
{
    return m_window->getRootObject();
}

// OtherFocusReason marks a focus change made by the program and not by the mouse or the Tab key.
// Without a current view the focus stays where it is.
void CKVMainWindowObjectHost::focusCanvas()
{
    if (QGraphicsView *view = m_window->currentView())
        view->setFocus(Qt::OtherFocusReason);
}

// Reference into the insert controller's snapshots, so what the caller writes stays there for
// later calls. Copy the map if its present content must survive the next edit.
QVariantMap &CKVMainWindowObjectHost::textEditSnapshot()
{
    return m_window->d->insert->editSnapshots().editSnapshot;
}

void CKVMainWindowObjectHost::publishTextRecord(const QVariantMap &record)
{
    m_window->setTextAttribute(record);
    emit m_window->updateTextAttribute();
}

// Falls back to the select tool only from the text tool. With BEZIER_PEN active, for example, the
// call changes nothing, so it is harmless to make when text editing ends for another tool.
void CKVMainWindowObjectHost::leaveTextTool()
{
    CZoToolController *tools = toolController();
    if (tools && tools->getToolType() == CZoToolController::TEXT)
        tools->setToolType(CZoToolController::SELECT, QVariantMap(), true);
}

CKVRootObject *CKVMainWindowObjectHost::findObjectById(const QString &id)
{
    return m_window->findObjectById(id);
}

// The mask code has no results to hand over, so the window gets an empty map.
void CKVMainWindowObjectHost::closeDialog(const QString &qmlName)
{
    m_window->closeDialog(qmlName, QVariantMap());
}

// Same rule as leaveWarpBeforeGrouping: both go through finishWarpBeforeDocumentChange, so a
// change there affects masks and grouping alike.
bool CKVMainWindowObjectHost::leaveWarpForMask()
{
    return finishWarpBeforeDocumentChange();
}

// True means the document may be changed. With no warp control there is nothing to finish and the
// answer is true; otherwise the control decides, and on false the caller should drop its change.
bool CKVMainWindowObjectHost::finishWarpBeforeDocumentChange()
{
    CKvWarpUIControl *warp = m_window->d->uiControls.warpControl;
    return !warp || warp->finishWarpBeforeDocumentChange(false);
}

// Unlike finishWarpBeforeDocumentChange this reports nothing back, so it does not suit a caller
// that has to stop when the warp stays open.
void CKVMainWindowObjectHost::closeWarpIfOn()
{
    if (CKvWarpUIControl *warp = m_window->d->uiControls.warpControl)
        warp->checkAndCloseWarp(false, true);
}

// Passes on the window's answer code unchanged. It is an int and not a yes/no flag, so compare it
// with the code for the wanted button and do not test it for non-zero.
int CKVMainWindowObjectHost::askYesNo(const QString &title, const QString &text)
{
    return m_window->showMessage(title, text, QStringLiteral("YESNO"), QStringLiteral("INFO"));
}

void CKVMainWindowObjectHost::refreshLayerList()
{
    m_window->refreshLayerList();
}

// Width and height are read once, at the call, so a later resize of the window is not passed on
// from here.
void CKVMainWindowObjectHost::showOnlineAnimation()
{
    m_window->showDialog(QStringLiteral("KvOnlineCutoutAnimation.qml"), QString(), true, 0, 0, m_window->width(),
                         m_window->height(), true);
}

void CKVMainWindowObjectHost::startOnlineCutout()
{
    m_window->doOnlineCutout();
}

void CKVMainWindowObjectHost::startSkySplit()
{
    m_window->doSplitTheSky();
}

void CKVMainWindowObjectHost::maskEditDisplayModeChanged(int index)
{
    emit m_window->notifyUpLayerMaskEditDisplayMode(index);
}

// qobject_cast gives null both for a null view and for a view that is not a CKVGraphicsView, so
// either is ignored. Otherwise on becomes document mode 1 and off becomes mode 0.
void CKVMainWindowObjectHost::setCanvasMaskEditMode(QGraphicsView *view, bool on)
{
    if (auto *canvas = qobject_cast<CKVGraphicsView *>(view))
        canvas->resetDocumentMode(on ? 1 : 0);
}

CKVRootObject *CKVMainWindowObjectHost::findObjectByKey(const QString &key)
{
    return m_window->findObjectByKey(key);
}

void CKVMainWindowObjectHost::publishSelectionInfo(const QVariantMap &info)
{
    m_window->d->records->publishSelectionInfo(info);
}

void CKVMainWindowObjectHost::userRecordChanged()
{
    emit m_window->updateUserOperRecord();
}

void CKVMainWindowObjectHost::turnOffMagneticPreview()
{
    emit m_window->notifyTurnOffMagneticPreview();
}

void CKVMainWindowObjectHost::notifyObjectPosition(CKVRootObject *obj)
{
    m_window->notifyObjectPosition(obj);
}

// Drops the success flag; mergeSelectedLayers makes the same call and returns it.
void CKVMainWindowObjectHost::mergeSelectedObjects()
{
    m_window->d->layerList->mergerSelectedObjects();
}

// Does the same as lockSelectedLayers. The two names serve different controller interfaces, so
// keep them in step.
void CKVMainWindowObjectHost::lockSelectedObjects()
{
    m_window->d->layerList->lockSelectLayers();
}

void CKVMainWindowObjectHost::objectAdded(CKVRootObject *obj)
{
    m_window->objectAdded(obj, 0, nullptr);
}

void CKVMainWindowObjectHost::objectListChanged(CKVRootObject *obj)
{
    m_window->objectListChanged(obj);
}

void CKVMainWindowObjectHost::updateLayerOrChannelItem(CKVRootObject *obj, int maskFlag)
{
    m_window->updateLayerOrChannelItem(obj, maskFlag);
}

void CKVMainWindowObjectHost::showFontNotFound(const QStringList &families)
{
    m_window->showFontNotFoundDlg(families, QVariantMap());
}

void CKVMainWindowObjectHost::setShortcutsEnabled(bool on)
{
    m_window->d->shell.keys->setShortcutsEnabled(on);
}

// Two-way choice: Tool::Text gives TEXT, and any other value gives SELECT. A value added to Tool
// would therefore select the select tool until it gets a case here.
void CKVMainWindowObjectHost::chooseTool(Tool tool)
{
    if (CZoToolController *tools = toolController())
        tools->setToolType(tool == Tool::Text ? CZoToolController::TEXT : CZoToolController::SELECT, QVariantMap(),
                           true);
}

// The tool is read once, so both comparisons judge the same value.
bool CKVMainWindowObjectHost::selectOrStrawToolActive()
{
    const int tool = currentTool();
    return tool == CZoToolController::SELECT || tool == CZoToolController::STRAWTOOL;
}

// The interface has no angle, so the cursor is requested with 0.
void CKVMainWindowObjectHost::setToolCursor(const QString &name)
{
    m_window->setToolCursor(name, 0);
}

void CKVMainWindowObjectHost::activateImageEditing(bool on)
{
    if (CKVMainWindowToolHost *host = m_window->d->canvas.toolHost)
        host->doActivateImageEditing(on);
}

void CKVMainWindowObjectHost::cutCanvas(int xOffset, int yOffset, double widthScale, double heightScale, int width,
                                        int height)
{
    m_window->doCutCanvasImpl(xOffset, yOffset, widthScale, heightScale, width, height);
}

void CKVMainWindowObjectHost::hideCutter()
{
    m_window->doSetCutterVisable(false);
}

// Needs a current view with no active painter: no view gives false, a view with a painter gives
// false, a free view gives true. Ask this before setActivePainter, which makes no such check
// itself.
bool CKVMainWindowObjectHost::canActivatePainter()
{
    CKVGraphicsView *view = m_window->d->workArea->currentView();
    return view && !view->getActivePainter();
}

bool CKVMainWindowObjectHost::eraseMode()
{
    return m_window->eraseMode();
}

void CKVMainWindowObjectHost::setActivePainter(CKVRootObject *obj)
{
    if (CKVGraphicsView *view = m_window->d->workArea->currentView())
        view->setActivePainter(obj);
}

// Sets the mode before signalling, so a slot that asks the painter controller already meets mode
// 1. It does not choose the painter object; setActivePainter does that.
void CKVMainWindowObjectHost::painterActivated()
{
    m_window->d->painter->setPainterMode(1);
    emit m_window->painterSelectedChanged(1);
}

void CKVMainWindowObjectHost::exitPainter()
{
    m_window->deactivatePainter(true);
}

void CKVMainWindowObjectHost::showCloneBrushWarning()
{
    m_window->showCloneBrushWarning();
}

// Converts the selection first, then prepares the tool in use for the result. The conversion runs
// even without a tool controller; just the preparation is skipped then.
void CKVMainWindowObjectHost::convertSelectionToImage()
{
    m_window->doMenuproConvertToImage(true);
    CZoToolController *tools = toolController();
    if (!tools)
        return;
    // The adjust pen needs image editing switched on only while it acts as an eraser; with its
    // other uses nothing follows the conversion.
    if (tools->getToolType() == CZoToolController::ADJUSTPEN && tools->isEraserPen()) {
        activateImageEditing(true);
        m_window->setParamForImageSelect(QVariantMap());
    } else if (tools->getToolType() == CZoToolController::DEFORM) {
        // The deform tool's parameters tell which set of points to lay out anew: "warp" takes the
        // Bezier points and "control_warp" the control points. A missing or different value
        // matches neither, and nothing is set up.
        const QString deform = tools->getToolParams().value(QStringLiteral("deformtype")).toString();
        CKvWarpUIControl *warp = m_window->warpUIControl();
        if (warp && deform == QLatin1String("warp"))
            warp->initDefaultBezierPoint();
        else if (warp && deform == QLatin1String("control_warp"))
            warp->initDefaultControlWarpPoint();
    }
}

// ---- page object services ----

CKVRootObject *CKVMainWindowObjectHost::currentObject()
{
    return m_window->currentObject();
}

// First half of a pair: call it before the layers change and recordLayersAfterCommand once they
// have, so the two lists bracket the command.
void CKVMainWindowObjectHost::recordLayersBeforeCommand()
{
    m_window->d->layerList->setBeforeCmdList(false);
}

void CKVMainWindowObjectHost::recordLayersAfterCommand()
{
    m_window->d->layerList->setAfterCmdList();
}

void CKVMainWindowObjectHost::groupSelectedLayers(int selectedCount, bool shortcut)
{
    m_window->d->layerList->doCreateGroupObject(selectedCount, shortcut);
}

// Does nothing when there is no layer list, and the caller is not told.
void CKVMainWindowObjectHost::groupAIGCLayers(int selectedCount, bool shortcut)
{
    if (m_window->d->layerList)
        m_window->d->layerList->doCreateAIGCGroup(selectedCount, shortcut);
}

bool CKVMainWindowObjectHost::leaveWarpBeforeGrouping()
{
    return finishWarpBeforeDocumentChange();
}

bool CKVMainWindowObjectHost::mergeSelectedLayers()
{
    return m_window->d->layerList->mergerSelectedObjects();
}

void CKVMainWindowObjectHost::lockSelectedLayers()
{
    m_window->d->layerList->lockSelectLayers();
}

void CKVMainWindowObjectHost::cacheObjectListIndexes()
{
    emit m_window->notifyCacheObjectListIndexs();
}

// Null means either no current view or a view without an active painter. Use canActivatePainter
// where the difference matters.
CKVRootObject *CKVMainWindowObjectHost::activePainter()
{
    CKVGraphicsView *view = m_window->d->workArea->currentView();
    return view ? view->getActivePainter() : nullptr;
}

void CKVMainWindowObjectHost::applyToolParams(CKVRootObject *obj, const QVariantMap &params)
{
    m_window->applyToolParams(obj, params);
}

// Ends painting on the current view so that objects can be deleted. Nothing is reported back, so
// the caller cannot tell a finished painter from an early return.
void CKVMainWindowObjectHost::settlePainterBeforeDelete()
{
    CKVMainWindowPrivate &p = *m_window->d;
    CKVGraphicsView *view = p.workArea->currentView();
    // A busy brush engine stops both steps below, leaving the painter and viewport as they are. A
    // missing engine does not count as busy.
    if (!view || (p.painter->brushEngine() && p.painter->brushEngine()->isBusy()))
        return;
    if (view->getActivePainter())
        view->finishActivePainter();
    // Tested again because a null engine passes the check above: the active painter is then still
    // finished, but there is no engine viewport to release.
    if (p.painter->brushEngine())
        view->releasePainterViewport();
}

void CKVMainWindowObjectHost::programObjectsDeleted(const QList<CKVRootObject *> &objects)
{
    m_window->programObjectsDeleted(objects);
}

void CKVMainWindowObjectHost::setCreatingImage(bool creating)
{
    m_window->setCreatingImage(creating);
}

bool CKVMainWindowObjectHost::hasVisibleDialog()
{
    return m_window->hasVisibleDialog();
}

int CKVMainWindowObjectHost::showMessage(const QString &title, const QString &text, const QString &buttons,
                                         const QString &icon)
{
    return m_window->showMessage(title, text, buttons, icon);
}

/*
 * Runs free warp and control warp of the single selected picture as temporary modes with an undo
 * stack of their own. A start passes startChecks(), marks the mode in the framework's global
 * parameters and ends in enterWarpMode(), which sets the flag and tells QML and the host. Control
 * points live in the framework's tool parameter block; changes to them are recorded as before and
 * after texts, and applyControlWarp() sends the current text to the picture. Leaving resets the
 * global parameters and then drops the stack.
 */
#include "imaging/KvWarpUIControl.h"

#include "imaging/KvWarpHost.h"
#include "imaging/commands/WarpCommand.h"
#include "util/KVLog.h"

#include <framework/EffectLayerParams.h>
#include <framework/IFramework.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/ToolParamBlock.h>
#include <qimageex/QImageEx.h>

#include <QApplication>
#include <QDataStream>
#include <QKeyEvent>
#include <QQmlContext>
#include <QUndoStack>

namespace {

constexpr int kDeformTool = 13;
constexpr int kWarpEffectProperty = 202;
constexpr int kFunctionEffect = 20;
constexpr int kHintConfirm = 2;
constexpr int kHintTransform = 3;
constexpr int kButtonConfirm = 1;
constexpr int kButtonYesNoCancel = 8;
constexpr int kIconQuestion = 2;
constexpr int kIconAlert = 4;

// Shortcut functions that act while a warp is on.
constexpr int kFuncQuit = 12;
constexpr int kFuncRedo = 18;
constexpr int kFuncUndo = 19;
constexpr int kFuncRedoZ = 20;
constexpr int kFuncOpen = 24;
constexpr int kFuncPrint = 25;
constexpr int kFuncSave = 28;
constexpr int kFuncSaveAs = 29;

// Each mode has its own state parameter, but eventTransparent is shared: either mode enables it on
// entry and disables it on exit.
const QString kWarpState = QStringLiteral("warp_state");
const QString kControlWarpState = QStringLiteral("control_warp_state");
const QString kEventTransparent = QStringLiteral("eventTransparent");
const QString kShow = QStringLiteral("show");
const QString kClose = QStringLiteral("close");
const QString kCancel = QStringLiteral("cancel");


} // namespace

// ---- the controller -------------------------------------------------------------------

CKvWarpUIControl::CKvWarpUIControl(QWidget *window, IFramework *framework, QQmlContext *context)
    : m_window(window)
    , m_framework(framework)
{
    if (context)
        context->setContextProperty(QStringLiteral("warpUIControl"), this);
}

CKvWarpUIControl::~CKvWarpUIControl()
{
    delete m_undoStack;
}

QString CKvWarpUIControl::globalParam(const QString &key) const
{
    // Without a framework the answer is empty and so differs from kShow; code that has found kShow
    // may therefore use m_framework unchecked.
    return m_framework ? m_framework->getGlobalParam(key) : QString();
}

bool CKvWarpUIControl::canUndo() const
{
    return m_undoStack && m_undoStack->canUndo();
}

bool CKvWarpUIControl::canRedo() const
{
    return m_undoStack && m_undoStack->canRedo();
}

void CKvWarpUIControl::emitUndoRedo()
{
    emit undoRedoStatusChanged(canUndo(), canRedo());
    if (m_host)
        m_host->reportUndoRedoStatus(canUndo(), canRedo());
}

bool CKvWarpUIControl::canUseWarp()
{
    if (!m_host || !m_host->checkAdjustPen())
        return false;
    CKVRootObject *picture = m_host->selectedObject();
    if (picture && !picture->isShowContent()) {
        m_host->showMsgBox(m_host->translate(QStringLiteral("IDS_SETUP_MSG_TITLE"), QStringLiteral("Message")),
                           m_host->translate(QStringLiteral("IDS_MSGINFO_HIDEDSELECTEDIMGOBJECT_WARNING"),
                                                    QStringLiteral("can't warp")),
                           kButtonConfirm, kIconAlert);
        return false;
    }
    m_host->setParamForImageSelect({{QStringLiteral("type"), QStringLiteral("select")},
                                    {QStringLiteral("action"), QStringLiteral("cancel")}});
    return true;
}

// Shared gate of both starts. `picture` may already be set when this returns false, so callers use
// it only after true. Free warp also demands the deform tool; control warp does not.
bool CKvWarpUIControl::startChecks(bool needDeformTool, CKVRootObject *&picture)
{
    if (!m_host || !m_framework)
        return false;
    if ((needDeformTool && m_host->currentToolType() != kDeformTool) || m_host->isToolRecorded()
        || m_host->selectedCount() != 1)
        return false;
    picture = m_host->selectedObject();
    if (!picture || picture->isEmpty() || (picture->getObjectData() && picture->getObjectData()->noWarp)
        || globalParam(kWarpState) == kShow || picture->GetType() != OT_IMAGE)
        return false;
    m_host->setCustomCursor(QStringLiteral("select"));
    QImageEx selected;
    QRect rect;
    // Only a bounding rectangle that was obtained and is empty is refused; when the call returns
    // false the start goes on.
    if (picture->getObjectSelectionBouding(selected, rect) && rect.isEmpty()) {
        m_host->showMsgBox(m_host->translate(QStringLiteral("IDS_SETUP_MSG_TITLE"), QStringLiteral("Message")), m_host->translate(QStringLiteral("IDS_WARP_TOOLTIP"),
                                                             QStringLiteral("can't warp")),
                           kButtonConfirm, kIconAlert);
        return false;
    }
    // Comes after the last refusal, so a failed start leaves the rotation alone, and before
    // initDefaultBezierPoint() reads the position.
    if (picture->getRotate() != 0)
        m_host->mergeRotation(picture);
    return true;
}

bool CKvWarpUIControl::initDefaultBezierPoint()
{
    CKVRootObject *picture = nullptr;
    if (!startChecks(true, picture))
        return false;
    m_framework->setGlobalParam(kWarpState, kShow);
    m_framework->setGlobalParam(kEventTransparent, QStringLiteral("enable"));
    const QPointF at = picture->getPos();
    m_framework->getToolParamBlock().warp.objPosX = at.x();
    m_framework->getToolParamBlock().warp.objPosY = at.y();
    enterWarpMode(QStringLiteral("freeWarp"));
    return true;
}

bool CKvWarpUIControl::initDefaultControlWarpPoint()
{
    CKVRootObject *picture = nullptr;
    if (!startChecks(false, picture))
        return false;
    m_framework->setGlobalParam(kControlWarpState, kShow);
    m_framework->setGlobalParam(kEventTransparent, QStringLiteral("enable"));
    ToolParamBlock::Warp &warp = m_framework->getToolParamBlock().warp;
    // Leaving the mode does not clear the points, so those of an earlier warp would otherwise
    // carry over into this one.
    warp.controlPoints.clear();
    warp.snapshotPoints.clear();
    warp.transformMode = false;
    // The first step pushed takes this empty state as its "before" text.
    m_lastControlWarpState = CELControlTransformParams().toJson();
    emit notifyControlWarpModeChanged(false);
    m_host->showHint(true, kHintTransform);
    enterWarpMode(QStringLiteral("controlWarp"));
    return true;
}

// Expects m_host to be set, as startChecks() has ensured. The flag is set before the signals go
// out, so a slot that reads the mode already sees the new one.
void CKvWarpUIControl::enterWarpMode(const QString &mode)
{
    if (mode == QLatin1String("freeWarp")) {
        m_freeWarp = true;
        m_host->showHint(true, kHintConfirm);
    } else {
        m_controlWarp = true;
    }
    if (!m_undoStack)
        m_undoStack = new QUndoStack;
    emit notifyWarpChanged();
    emit notifyWarpStateChanged(mode, true);
    emitUndoRedo();
    m_host->updateLayerEnableStates();
    m_host->repaintView(); // the picture shows or drops its grid and points
}

// Does nothing while a temporary tool is recorded; closeWarp() and cancelWarp() test the same
// condition before they call it.
void CKvWarpUIControl::exitFreeWarpMode()
{
    if (!m_framework || !m_host || m_host->isToolRecorded())
        return;
    m_framework->setGlobalParam(kWarpState, kClose);
    m_framework->setGlobalParam(kEventTransparent, QStringLiteral("disable"));
    m_freeWarp = false;
    emit notifyWarpChanged();
    emit notifyWarpStateChanged(QStringLiteral("freeWarp"), false);
    m_host->showHint(false, kHintConfirm);
    m_host->updateLayerEnableStates();
    m_host->repaintView(); // the picture shows or drops its grid and points
}

void CKvWarpUIControl::exitControlWarpMode()
{
    if (!m_framework || !m_host || m_host->isToolRecorded())
        return;
    m_framework->setGlobalParam(kControlWarpState, kClose);
    m_framework->setGlobalParam(kEventTransparent, QStringLiteral("disable"));
    m_controlWarp = false;
    emit notifyWarpChanged();
    emit notifyWarpStateChanged(QStringLiteral("controlWarp"), false);
    m_host->showHint(false, kHintConfirm);
    m_host->updateLayerEnableStates();
    m_host->repaintView(); // the picture shows or drops its grid and points
}

// The null pointer is what makes undo(), redo() and pushControlWarpStep() do nothing after a warp.
// The host is told afterwards, so its buttons turn to the framework's stack.
void CKvWarpUIControl::dropUndoStack()
{
    delete m_undoStack;
    m_undoStack = nullptr;
    if (m_host)
        m_host->updateUndoRedoStatus();
}

// True lets the caller go on with its command; false means a temporary tool is recorded or the
// user chose to stay in the warp. Free warp closes without a question, whatever showDialog says.
bool CKvWarpUIControl::closeWarp(bool showDialog, bool setSelectTool)
{
    if (m_host && m_host->isToolRecorded())
        return false;
    if (m_freeWarp) {
        if (globalParam(kWarpState) == kShow) {
            onFrameworkNotify(QStringLiteral("cancel"));
            exitFreeWarpMode();
            dropUndoStack();
        }
        return true;
    }
    if (m_controlWarp)
        return closeControlWarp(showDialog, setSelectTool);
    return true;
}

bool CKvWarpUIControl::checkAndCloseWarp(bool showDialog, bool setSelectTool)
{
    if (m_freeWarp)
        return closeWarp(showDialog, setSelectTool);
    if (m_controlWarp)
        return closeControlWarp(showDialog, setSelectTool);
    return true;
}

// Tells whether the document change may proceed; moving the canvas with Space blocks it. With
// `ask` a changed control warp brings up the question, without it the change is confirmed
// silently.
bool CKvWarpUIControl::finishWarpBeforeDocumentChange(bool ask)
{
    if (!isWarpMode())
        return true;
    if (isSpaceMoving())
        return false;
    return ask ? checkAndCloseWarp(true, true) : closeWarp(false, true);
}

bool CKvWarpUIControl::closeControlWarp(bool showDialog, bool setSelectTool)
{
    Q_UNUSED(setSelectTool)
    if (!m_framework || globalParam(kControlWarpState) != kShow)
        return true;
    const ToolParamBlock::Warp &warp = m_framework->getToolParamBlock().warp;
    // There is an effect once the points differ from their snapshot. If Enter has just copied
    // three points into the snapshot, both lists are equal and closing cancels; after one point
    // moves they differ, and closing asks or confirms.
    const bool effect = !warp.snapshotPoints.isEmpty() && warp.snapshotPoints != warp.controlPoints;
    if (effect && showDialog && m_host) {
        const int answer = m_host->showMsgBox(
            m_host->translate(QStringLiteral("IDS_SETUP_MSG_TITLE"), QStringLiteral("Message")), m_host->translate(QStringLiteral("IDS_WARP_TOOLTIP2"),
                                              QStringLiteral("Use current warp effect?")),
            kButtonYesNoCancel, kIconQuestion);
        // Answers 2 and 3 keep the warp open with nothing applied; 0 confirms the effect and 1
        // cancels it.
        if (answer == 2 || answer == 3)
            return false;
        if (answer == 0)
            applyControlWarp(QStringLiteral("confirm"));
        else if (answer == 1)
            applyControlWarp(QStringLiteral("cancel"));
    } else {
        applyControlWarp(effect ? QStringLiteral("confirm") : QStringLiteral("cancel"));
    }
    exitControlWarpMode();
    dropUndoStack();
    return true;
}

// Does not ask the user. The answer is true in every case, so it does not tell whether a warp was
// ended.
bool CKvWarpUIControl::cancelWarp()
{
    // While a temporary tool is recorded the warp stays as it is, steps and all.
    if (m_host && m_host->isToolRecorded())
        return true;
    if (globalParam(kWarpState) == kShow) {
        onFrameworkNotify(QStringLiteral("cancel"));
        // The pictures drop the grid's bend; closing would keep it.
        m_framework->setGlobalParam(kWarpState, kCancel);
        // Writes "close" over the "cancel" set above, so the order matters: the other way round
        // warp_state would stay at "cancel".
        exitFreeWarpMode();
    } else if (globalParam(kControlWarpState) == kShow) {
        applyControlWarp(QStringLiteral("cancel"));
        exitControlWarpMode();
    } else {
        return true;
    }
    dropUndoStack();
    return true;
}

void CKvWarpUIControl::onFrameworkNotify(const QString &action)
{
    Q_UNUSED(action)
    if (m_framework && m_host)
        m_host->currentPage();
}

void CKvWarpUIControl::controlWarpChangeMode(bool isTransform)
{
    if (!m_framework)
        return;
    ToolParamBlock::Warp &warp = m_framework->getToolParamBlock().warp;
    // Both directions take the present points as the new reference, so closeControlWarp() finds no
    // effect until a point moves again.
    warp.snapshotPoints = warp.controlPoints;
    warp.transformMode = isTransform;
    pushControlWarpStep();
    if (m_host)
        m_host->showHint(true, isTransform ? kHintConfirm : kHintTransform);
}

bool CKvWarpUIControl::isControlWarpTransMode() const
{
    return m_framework ? m_framework->getToolParamBlock().warp.transformMode : true;
}

// Empties the points but stays in the warp. The empty state is pushed as a step like any other
// change, so the earlier points remain in the undo history.
void CKvWarpUIControl::clearAllPoints()
{
    if (!m_framework)
        return;
    ToolParamBlock::Warp &warp = m_framework->getToolParamBlock().warp;
    warp.controlPoints.clear();
    warp.snapshotPoints.clear();
    warp.transformMode = false;
    pushControlWarpStep();
}

QString CKvWarpUIControl::controlWarpText() const
{
    if (!m_framework)
        return CELControlTransformParams().toJson();
    const ToolParamBlock::Warp &warp = m_framework->getToolParamBlock().warp;
    return CELControlTransformParams(warp.controlPoints, warp.snapshotPoints, warp.transformMode).toJson();
}

// Records the change from the last recorded text to the present one. Call it after altering the
// parameters, or both texts would be the same.
void CKvWarpUIControl::pushControlWarpStep()
{
    if (!m_undoStack || !m_framework || !m_host || !m_host->selectedObject())
        return;
    const QString text = controlWarpText();
    auto *step = new warpCommand(this, m_lastControlWarpState, text, 1);
    // Updated before the push because QUndoStack runs a step's redo() at once; the stack also owns
    // the step from then on.
    m_lastControlWarpState = text;
    m_undoStack->push(step);
    emitUndoRedo();
}

void CKvWarpUIControl::restoreControlWarp(const QString &text)
{
    if (!m_framework)
        return;
    CELControlTransformParams params;
    if (!params.fromJson(text)) {
        writeLog(QStringLiteral("restoreControlWarp: the recorded state does not read; nothing restored"));
        return;
    }
    ToolParamBlock::Warp &warp = m_framework->getToolParamBlock().warp;
    warp.controlPoints = params.points;
    warp.snapshotPoints = params.snapshot;
    warp.transformMode = params.mode;
    // The next step must start from the restored state: after steps A to B and B to C, restoring B
    // makes a new change D be recorded as B to D.
    m_lastControlWarpState = text;
    if (m_host) {
        m_host->showHint(true, params.mode ? kHintConfirm : kHintTransform);
        m_host->repaintView();
    }
    emit notifyControlWarpModeChanged(params.mode);
    // Runs last because applyControlWarp() rebuilds its text from the parameter block filled
    // above.
    applyControlWarp(QStringLiteral("preview"));
}

bool CKvWarpUIControl::applyControlWarp(const QString &action)
{
    if (!m_framework || !m_host || !m_host->currentPage())
        return false;
    CKVRootObject *picture = m_host->selectedObject();
    if (!picture)
        return false;
    const QString text = controlWarpText();
    const QString name = m_host->translate(QStringLiteral("IDS_CONTROL_WARP"), QStringLiteral("control warp"));
    QByteArray command;
    {
        QDataStream out(&command, QIODevice::WriteOnly);
        // The fields carry no keys, so their order is the format: code, command name, action,
        // parameters, display name. The cast fixes the code at four bytes, 00 00 00 14 for 20 in
        // QDataStream's default byte order.
        out << qint32(kFunctionEffect) << QStringLiteral("function_json") << action << text << name;
    }
    return m_host->applySpecialProperty(picture, kWarpEffectProperty, command, true,
                                        action == QLatin1String("confirm"));
}

void CKvWarpUIControl::setRowColumnNum(int row, int column)
{
    CKVRootObject *picture = m_host ? m_host->selectedObject() : nullptr;
    CObjectData *data = picture ? picture->getObjectData() : nullptr;
    if (!data)
        return;
    // Both counts are held within 1 to 50: 0 rows become 1 and 80 become 50.
    data->warpRows = qBound(1, row, 50);
    data->warpCols = qBound(1, column, 50);
    data->warpGridChanged = 1;
    onFrameworkNotify(QStringLiteral("preview"));
    if (m_host)
        m_host->repaintView();
    if (m_undoStack && m_framework)
        emitUndoRedo();
}

void CKvWarpUIControl::updateUndoRedoStatus()
{
    // Silent without a stack, so that outside a warp the host is not told that nothing can be
    // undone.
    if (m_undoStack && m_framework)
        emitUndoRedo();
}

void CKvWarpUIControl::undo()
{
    if (!m_undoStack)
        return;
    m_undoStack->undo();
    emitUndoRedo();
}

void CKvWarpUIControl::redo()
{
    if (!m_undoStack)
        return;
    m_undoStack->redo();
    emitUndoRedo();
}

bool CKvWarpUIControl::isSpaceMoving() const
{
    return isWarpMode() && (m_spacePressed || (m_host && m_host->spaceMoveState()));
}

// Returns false for Space, Ctrl+G and a null event; any other key answers true even if nothing
// acted on it. A key is first compared with the fixed keys and then with the host's shortcut
// function, so both may act on one press.
bool CKvWarpUIControl::keyPressEvent(QKeyEvent *event)
{
    if (!event)
        return false;
    writeLog(QStringLiteral("CKvWarpUIControl keyPressEvent: %1").arg(event->key()));
    Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
    if (modifiers == Qt::NoModifier)
        modifiers = event->modifiers();
    const int function = m_host ? m_host->shortcutFunction(event) : -1;
    // True implies that m_host is set, which is why the branches below use it unchecked.
    const bool onEditor = m_host && m_host->pageIndex() == 1;
    const int key = event->key();
    if (key == Qt::Key_Space) {
        m_spacePressed = true;
        return false;
    }
    // Grouping is the window's key: it ends the warp itself (not while the
    // canvas is moved with Space) and then groups.
    if (key == Qt::Key_G && modifiers == Qt::ControlModifier)
        return false;
    if (key == Qt::Key_W && modifiers == Qt::ControlModifier && onEditor) {
        if (closeWarp(true, true))
            m_host->notifyCloseCurProject();
    } else if (key == Qt::Key_Escape && modifiers == Qt::NoModifier && onEditor) {
        cancelWarp();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter works in two stages in control warp. The first press fixes the points as the
        // snapshot and turns on transformMode; the next one closes, confirming if a point has
        // moved since and cancelling if not.
        if (m_controlWarp && m_framework && !m_framework->getToolParamBlock().warp.transformMode) {
            ToolParamBlock::Warp &warp = m_framework->getToolParamBlock().warp;
            warp.snapshotPoints = warp.controlPoints;
            warp.transformMode = true;
            pushControlWarpStep();
            if (m_host)
                m_host->showHint(true, kHintConfirm);
        } else {
            closeWarp(false, true);
        }
    }
    // Undo and redo act on any page, while the commands that leave the warp need the editor page
    // and run only if closeWarp() agrees. Without a host the function is -1, which matches no
    // case.
    switch (function) {
    case kFuncQuit:
        if (onEditor && closeWarp(true, true)) {
            m_host->closeWindow();
            return true;
        }
        break;
    case kFuncRedo:
    case kFuncRedoZ:
        redo();
        break;
    case kFuncUndo:
        undo();
        break;
    case kFuncOpen:
        if (onEditor && closeWarp(true, true))
            m_host->openDocument();
        break;
    case kFuncPrint:
        if (onEditor && closeWarp(true, true))
            m_host->printFile();
        break;
    case kFuncSave:
        if (onEditor && closeWarp(true, true))
            m_host->saveDocument();
        break;
    case kFuncSaveAs:
        if (onEditor && closeWarp(true, true))
            m_host->saveAsDocument();
        break;
    default:
        break;
    }
    return true;
}

bool CKvWarpUIControl::keyReleaseEvent(QKeyEvent *event)
{
    if (!event || event->key() != Qt::Key_Space)
        return true;
    // A held key also sends auto-repeat releases; counting those would clear the flag while Space
    // is still down.
    if (!event->isAutoRepeat())
        m_spacePressed = false;
    return false;
}

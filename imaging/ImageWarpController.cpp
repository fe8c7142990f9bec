/*
 * Switches the handles a picture offers for a stretch tool, drives a perspective warp step by
 * step, and decides whether a warp-like tool may work on the selection. The picture does the warp
 * itself: each step reaches it through SetSpecialProperty as a byte stream, and the window is told
 * of the new state afterwards. The chosen stretch tool also lives in the framework's
 * "transform_tool" parameter, from which doPerspectiveWarp sets the handles again when a warp
 * ends. The tool checks run in pairs, selection first and object type second.
 */
#include "imaging/ImageWarpController.h"

#include "imaging/ImageWarpHost.h"
#include "ui/KVMsgBox.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QBuffer>
#include <QDataStream>

#include <algorithm>

namespace {

// The brush's and the eraser's operation codes (they keep the view in pixel mode).
constexpr int kWarpOpGraffiti = 304;
constexpr int kWarpOpErase = 305;

QString warpText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

// The image-effect command that ends a perspective warp ("confirm" or "cancel").
QByteArray perspectiveEndCommand(const QString &action)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed version keeps the bytes the same whichever Qt the program runs with.
    out.setVersion(QDataStream::Qt_5_15);
    out << qint32(111) << QString() << action << QString();
    return bytes;
}

bool carriesNoWarp(CKVRootObject *obj)
{
    CObjectData *data = obj ? obj->getObjectData() : nullptr;
    return data && data->noWarp != 0;
}

// Appends the non-group objects below group to out, in child order. The group passed in has depth
// 0 and groups down to depth 64 are read; the limit ends a chain that would otherwise exhaust the
// stack.
void flattenWarpChildren(CKVRootObject *group, QList<CKVRootObject *> &out, int depth = 0)
{
    if (!group || depth > 64)
        return;
    for (CKVRootObject *child : group->getChildObjects(2)) {
        if (!child)
            continue;
        if (child->GetType() == OT_GROUP)
            flattenWarpChildren(child, out, depth + 1);
        else
            out.append(child);
    }
}

} // namespace

CImageWarpController::CImageWarpController(IImageWarpHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CImageWarpController::~CImageWarpController() = default;

// Reads the flag on the object data, not the handles, so it stays true after
// resetImageEditHandles.
bool CImageWarpController::getStretchMode()
{
    CKVRootObject *obj = m_host->selectedObject();
    return obj && obj->GetType() == OT_IMAGE && obj->getObjectData()->stretchMode;
}

// Switching on only sets the flag; the handles change when applyStretchMode runs.
void CImageWarpController::setStretchMode(bool transform)
{
    CKVRootObject *obj = m_host->selectedObject();
    if (!obj || obj->GetType() != OT_IMAGE)
        return;
    obj->getObjectData()->stretchMode = transform;
    if (!transform)
        restoreImageHandles(obj);
}

void CImageWarpController::setStretchMode(bool stretch, const QString &transformTool)
{
    CKVRootObject *obj = m_host->selectedObject();
    if (!obj || obj->GetType() != OT_IMAGE)
        return;
    // Stored for both values of stretch: when a perspective warp ends, doPerspectiveWarp reads it
    // to choose which handles to set.
    if (IFramework *framework = m_host->framework())
        framework->setGlobalParam(QStringLiteral("transform_tool"), transformTool);
    if (stretch)
        applyStretchMode(obj, transformTool);
    else
        restoreImageHandles(obj);
    CObjectData *data = obj->getObjectData();
    data->stretchMode = true;
    data->transformTool = transformTool;
    if (data->stretchModeName.isEmpty())
        data->stretchModeName = QStringLiteral("FREE");
}

void CImageWarpController::restoreImageHandles(CKVRootObject *obj)
{
    if (!obj)
        return;
    // 21 to 27, 20 and 2 are the handles applyStretchMode touches, so whichever mode was applied
    // is undone in full.
    for (int action = 21; action <= 27; ++action)
        obj->setHandlesDisable(action, false);
    obj->setHandlesDisable(20, false);
    obj->setHandlesDisable(2, false);
    IFramework *framework = m_host->framework();
    // Without a framework the code is 0, which is neither brush nor eraser, so the view goes to
    // mode 1.
    const int code = framework ? framework->getOperationCode() : 0;
    m_host->setViewDocumentMode(code == kWarpOpGraffiti || code == kWarpOpErase ? 0 : 1);
}

void CImageWarpController::resetImageEditHandles()
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    for (CKVRootObject *obj : page->getAllObjects()) {
        if (obj && obj->GetType() == OT_IMAGE && obj->getObjectData()->stretchMode)
            restoreImageHandles(obj);
    }
}

// An unknown mode matches no row: handle 2 is disabled and the view goes to pixel mode, but
// handles 20 to 27 keep the state they had.
void CImageWarpController::applyStretchMode(CKVRootObject *obj, const QString &mode)
{
    if (!obj)
        return;
    m_host->setViewDocumentMode(0);
    obj->setHandlesDisable(2, true);
    // Enabled handles of 21..27 and 20, in that order.
    static const struct {
        const char *mode;
        // Entries 0 to 6 are handles 21 to 27 and entry 7 is handle 20. The "deform" row therefore
        // leaves 21, 23, 26 and 20 enabled and disables 22, 24, 25 and 27.
        bool enabled[8];
    } kModes[] = {
        {"deform", {true, false, true, false, false, true, false, true}},
        {"free_stretch", {true, true, true, true, true, true, true, true}},
        {"horizontal_stretch", {false, true, false, false, false, false, true, false}},
        {"vertical_stretch", {false, false, false, true, true, false, false, false}},
    };
    for (const auto &entry : kModes) {
        if (mode != QLatin1String(entry.mode))
            continue;
        for (int i = 0; i < 7; ++i)
            obj->setHandlesDisable(21 + i, !entry.enabled[i]);
        obj->setHandlesDisable(20, !entry.enabled[7]);
        break;
    }
    obj->update();
}

void CImageWarpController::saveBeforePerspectiveWarp()
{
    m_autoSelectBeforePerspective = CKVAppSetting::GetInstance()->getAutoSelect();
    m_autoSelectKept = true;
}

// The order is fixed: update the state, hand the step to the picture, tell the window, then set
// undo, handles and view for the new state. Steps 1, 2 and 3 in turn send stage 1, stage 2 and
// "confirm"; isPerspectiveWarp is true after the first two and false after the third.
void CImageWarpController::doPerspectiveWarp(int step)
{
    IFramework *framework = m_host->framework();
    if (!framework)
        return;
    CKVRootObject *target = m_host->currentObject();
    if (!target || target->GetType() != OT_IMAGE) {
        m_host->resetPerspectiveBtn();
        return;
    }
    // Read before the step changes it: only going from idle to running saves the auto-select
    // setting, and a value saved earlier by a direct call is not overwritten.
    const bool wasRunning = m_perspectiveInProgress;
    m_perspectiveStep = step;
    QString action = QStringLiteral("preview");
    if (step == 0) {
        action = QStringLiteral("cancel");
        m_perspectiveInProgress = false;
    } else if (step == 1 || step == 2) {
        m_perspectiveInProgress = true;
    } else if (step == 3) {
        action = QStringLiteral("confirm");
        m_perspectiveInProgress = false;
    }
    if (m_perspectiveInProgress && !wasRunning && !m_autoSelectKept)
        saveBeforePerspectiveWarp();

    if (step != 0 && step != 3) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << qint32(step == 1 ? 1 : 2);
        }
        QDataStream in(bytes);
        target->SetSpecialProperty(SP_IMAGE_PERSPECTIVE_STEP, in, false);
    } else {
        QByteArray command = perspectiveEndCommand(action);
        QBuffer buffer(&command);
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        // A refusal is only logged; the steps below still reset the button, the handles and the
        // settings.
        if (!target->SetSpecialProperty(SP_IMAGE_EFFECT, in, false))
            writeLog(QStringLiteral("perspective warp: the picture refused \"%1\"").arg(action));
        m_host->resetPerspectiveBtn();
    }

    m_host->showPerspectiveHint(step == 1 || step == 2, step);
    m_host->isPerspectiveWarpChanged();

    // While the warp runs, undo and redo mean the picture's own warp steps, so the picture is
    // asked and not the framework.
    if (m_perspectiveInProgress) {
        QByteArray state;
        bool canUndo = false;
        bool canRedo = false;
        {
            QDataStream out(&state, QIODevice::WriteOnly);
            target->GetSpecialProperty(SP_IMAGE_PERSPECTIVE_UNDO_REDO, out);
        }
        QDataStream in(state);
        in >> canUndo >> canRedo;
        // If the picture writes fewer than two flags, the stream ends early and both count as
        // false, so no half-read pair reaches the window.
        if (in.status() != QDataStream::Ok)
            canUndo = canRedo = false;
        m_host->undoredoStatusChanged(canUndo, canRedo);
    } else {
        // Clearing the mark makes this happen once per warp: a second cancel cannot write the old
        // value over a setting changed since.
        if (m_autoSelectKept) {
            CKVAppSetting::GetInstance()->setAutoSelect(m_autoSelectBeforePerspective);
            m_autoSelectKept = false;
        }
        const QString mode = framework->getGlobalParam(QStringLiteral("transform_tool"));
        if (!mode.isEmpty())
            applyStretchMode(target, mode);
        m_host->undoredoStatusChanged(framework->canUndo(), framework->canRedo());
        if (action == QLatin1String("confirm")) {
            // The zoom moves away and back so that the view redraws the confirmed picture, for
            // example 1.0, 1.1, 1.0.
            const float zoom = framework->getZoom();
            m_host->customViewZoom(zoom + 0.1f);
            m_host->customViewZoom(zoom);
        }
    }
    framework->setGlobalParam(QStringLiteral("perspective_warp_state"),
                              m_perspectiveInProgress ? QStringLiteral("show") : QStringLiteral("close"));
    m_host->setViewAcceptDrops(!m_perspectiveInProgress);
}

bool CImageWarpController::checkWarpSelection(bool warn)
{
    if (!m_host->framework())
        return true;
    IKvPage *page = m_host->currentPage();
    if (!page)
        return false;
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    const QString info = warpText("IDS_MSGBOX_INFO_TITLE", "info");
    if (selected.isEmpty()) {
        if (warn)
            m_host->showMsgBox(info, warpText("IDS_MSGINFO_SELECTOBJECT_WARNING", "Please select an object first."),
                               CKVMsgBox::ButtonConfirm, CKVMsgBox::IconAlert);
        return false;
    }
    if (selected.size() >= 2) {
        if (warn)
            m_host->showMsgBox(info,
                               warpText("IDS_MSGINFO_SELECTMULTIOBJECT_WARNING", "Please select only one object."),
                               CKVMsgBox::ButtonConfirm, CKVMsgBox::IconAlert);
        return false;
    }
    CKVRootObject *obj = selected.first();
    // The no-warp mark counts only with warn set. With warn false, as from checkPaintBucket, such
    // a picture passes here, and checkWarpImageObject accepts a picture without looking at the
    // mark.
    if (warn && obj && obj->GetType() == OT_IMAGE && carriesNoWarp(obj)) {
        m_host->showMsgBox(warpText("IDS_SETUP_MSG_TITLE", "Message"), warpText("IDS_WARP_TOOLTIP3", "can't warp"),
                           CKVMsgBox::ButtonConfirm, CKVMsgBox::IconAlert);
        return false;
    }
    return true;
}

// warn silences only the empty-selection message; the mask and group messages and the conversion
// question appear in any case. The check can change the document: a yes converts the selected
// object, and the answer is then whether that worked.
bool CImageWarpController::checkWarpImageObject(bool warn)
{
    CKVRootObject *obj = m_host->selectedObject();
    const QString info = warpText("IDS_MSGBOX_INFO_TITLE", "info");
    if (!obj) {
        if (warn)
            m_host->showMsgBox(info, warpText("IDS_MSGINFO_SELECTOBJECT_WARNING", "Please select an object first."),
                               CKVMsgBox::ButtonConfirm, CKVMsgBox::IconAlert);
        return false;
    }
    if (obj->isMaskObject()) {
        m_host->showMsgBox(info, warpText("IDS_MSGINFO_MASKOBJECT_WARNING", "A mask cannot be warped."),
                           CKVMsgBox::ButtonConfirm, CKVMsgBox::IconAlert);
        return false;
    }
    if (obj->GetType() == OT_IMAGE)
        return true;
    if (obj->GetType() == OT_GROUP) {
        QList<CKVRootObject *> children;
        flattenWarpChildren(obj, children);
        // all_of is true for an empty list, so without the first test an empty group would be
        // refused as unwarpable. One child without the mark is enough to reach the conversion
        // question.
        if (!children.isEmpty() && std::all_of(children.cbegin(), children.cend(), carriesNoWarp)) {
            m_host->showMsgBox(warpText("IDS_SETUP_MSG_TITLE", "Message"),
                               warpText("IDS_WARP_TOOLTIP3", "can't warp"), CKVMsgBox::ButtonConfirm,
                               CKVMsgBox::IconAlert);
            return false;
        }
    }
    const int answer = m_host->showMsgBox(info,
                                          warpText("IDS_MSGINFO_SELECTIMAGEOBJECT_WARNING",
                                                   "This is not a picture. Convert it to a picture?"),
                                          CKVMsgBox::ButtonYesNo, CKVMsgBox::IconQuestion);
    if (answer != CKVMsgBox::ResultYes)
        return false;
    return m_host->convertSelectedToImage();
}

// && stops at the first failure, so nobody is asked to convert an object while none or several are
// selected.
bool CImageWarpController::checkAdjustPen()
{
    return checkWarpSelection(true) && checkWarpImageObject(true);
}

bool CImageWarpController::checkPaintBucket()
{
    return checkWarpSelection(false) && checkWarpImageObject(false);
}

void CImageWarpController::doActivateImageEditing(bool active)
{
    CKVRootObject *obj = m_host->selectedObject();
    if (!obj || obj->GetType() != OT_IMAGE)
        return;
    if (active) {
        QByteArray none;
        QDataStream in(&none, QIODevice::ReadOnly);
        obj->SetSpecialProperty(101, in, false);
        return;
    }
    if (m_host->isBrushPainting())
        return;
    if (IKvPage *page = m_host->currentPage())
        page->setEditingObject(nullptr, true);
}

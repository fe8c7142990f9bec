// Stretch modes and the step-by-step perspective warp of a picture: the
// window selects the mode and drives the steps; the picture does the warp.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "canvas/KVGraphicsView.h"
#include "util/KVAppSetting.h"
#include "ui/KVMsgBox.h"
#include "util/KVLog.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QBuffer>
#include <QDataStream>

#include <algorithm>

namespace {

// The image-effect command that ends a perspective warp ("confirm" or "cancel").
QByteArray perspectiveEndCommand(const QString &action)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << qint32(111) << QString() << action << QString();
    return bytes;
}

} // namespace

bool CKVMainWindow::isPerspectiveWarp() const
{
    return d->canvas.perspectiveInProgress;
}

int CKVMainWindow::perspectiveStep() const
{
    return d->canvas.perspectiveStep;
}

void CKVMainWindow::applyStretchMode(CKVRootObject *obj, const QString &mode)
{
    if (!obj)
        return;
    if (CKVGraphicsView *view = getCurrentDrawView())
        view->resetDocumentMode(0);
    obj->setHandlesDisable(2, true);
    // Enabled handles of 21..27 and 20, in that order.
    static const struct {
        const char *mode;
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

void CKVMainWindow::saveBeforePerspectiveWarp()
{
    d->canvas.autoSelectBeforePerspective = CKVAppSetting::GetInstance()->getAutoSelect();
    d->canvas.autoSelectKept = true;
}

void CKVMainWindow::doPerspectiveWarp(int nStep)
{
    IFramework *framework = d->services.framework;
    if (!framework)
        return;
    CKVRootObject *target = currentObject();
    if (!target || target->GetType() != OT_IMAGE) {
        emit resetPerspectiveBtn();
        return;
    }
    MainWindowCanvasState &c = d->canvas;
    const bool wasRunning = c.perspectiveInProgress;
    c.perspectiveStep = nStep;
    QString action = QStringLiteral("preview");
    if (nStep == 0) {
        action = QStringLiteral("cancel");
        c.perspectiveInProgress = false;
    } else if (nStep == 1 || nStep == 2) {
        c.perspectiveInProgress = true;
    } else if (nStep == 3) {
        action = QStringLiteral("confirm");
        c.perspectiveInProgress = false;
    }
    if (c.perspectiveInProgress && !wasRunning && !c.autoSelectKept)
        saveBeforePerspectiveWarp();

    if (nStep != 0 && nStep != 3) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << qint32(nStep == 1 ? 1 : 2);
        }
        QDataStream in(bytes);
        target->SetSpecialProperty(SP_IMAGE_PERSPECTIVE_STEP, in, false);
    } else {
        QByteArray command = perspectiveEndCommand(action);
        QBuffer buffer(&command);
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        if (!target->SetSpecialProperty(SP_IMAGE_EFFECT, in, false))
            writeLog(QStringLiteral("perspective warp: the picture refused \"%1\"").arg(action));
        emit resetPerspectiveBtn();
    }

    CKVGraphicsView *view = getCurrentDrawView();
    if (view)
        view->showPerspectiveHint(nStep == 1 || nStep == 2, nStep);
    emit isPerspectiveWarpChanged();

    if (c.perspectiveInProgress) {
        QByteArray state;
        bool canUndo = false;
        bool canRedo = false;
        {
            QDataStream out(&state, QIODevice::WriteOnly);
            target->GetSpecialProperty(SP_IMAGE_PERSPECTIVE_UNDO_REDO, out);
        }
        QDataStream in(state);
        in >> canUndo >> canRedo;
        if (in.status() != QDataStream::Ok)
            canUndo = canRedo = false;
        emit undoredoStatusChanged(canUndo, canRedo);
    } else {
        if (c.autoSelectKept) {
            CKVAppSetting::GetInstance()->setAutoSelect(c.autoSelectBeforePerspective);
            c.autoSelectKept = false;
        }
        const QString mode = framework->getGlobalParam(QStringLiteral("transform_tool"));
        if (!mode.isEmpty())
            applyStretchMode(target, mode);
        emit undoredoStatusChanged(framework->canUndo(), framework->canRedo());
        if (action == QLatin1String("confirm")) {
            const float zoom = framework->getZoom();
            customViewZoom(zoom + 0.1f, true, false, QPointF(0, 0));
            customViewZoom(zoom, true, false, QPointF(0, 0));
        }
    }
    framework->setGlobalParam(QStringLiteral("perspective_warp_state"),
                              c.perspectiveInProgress ? QStringLiteral("show") : QStringLiteral("close"));
    if (view)
        view->setAcceptDrops(!c.perspectiveInProgress);
}

namespace {

bool carriesNoWarp(CKVRootObject *obj)
{
    CObjectData *data = obj ? obj->getObjectData() : nullptr;
    return data && data->noWarp != 0;
}

void flattenChildren(CKVRootObject *group, QList<CKVRootObject *> &out, int depth = 0)
{
    if (!group || depth > 64)
        return;
    for (CKVRootObject *child : group->getChildObjects(2)) {
        if (!child)
            continue;
        if (child->GetType() == OT_GROUP)
            flattenChildren(child, out, depth + 1);
        else
            out.append(child);
    }
}

} // namespace

bool CKVMainWindow::checkWarpSelection(bool warn)
{
    IFramework *framework = d->services.framework;
    if (!framework)
        return true;
    IKvPage *page = getCurrentPage();
    if (!page)
        return false;
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    const QString info = trText("IDS_MSGBOX_INFO_TITLE", "info");
    if (selected.isEmpty()) {
        if (warn)
            showMsgBox(info, trText("IDS_MSGINFO_SELECTOBJECT_WARNING", "Please select an object first."), CKVMsgBox::ButtonConfirm, CKVMsgBox::IconAlert);
        return false;
    }
    if (selected.size() >= 2) {
        if (warn)
            showMsgBox(info, trText("IDS_MSGINFO_SELECTMULTIOBJECT_WARNING", "Please select only one object."), CKVMsgBox::ButtonConfirm,
                       CKVMsgBox::IconAlert);
        return false;
    }
    CKVRootObject *obj = selected.first();
    if (warn && obj && obj->GetType() == OT_IMAGE && carriesNoWarp(obj)) {
        showMsgBox(trText("IDS_SETUP_MSG_TITLE", "Message"), trText("IDS_WARP_TOOLTIP3", "can't warp"),
                   CKVMsgBox::ButtonConfirm, CKVMsgBox::IconAlert);
        return false;
    }
    return true;
}

bool CKVMainWindow::checkWarpImageObject(bool warn)
{
    CKVRootObject *obj = getSelectedObject();
    const QString info = trText("IDS_MSGBOX_INFO_TITLE", "info");
    if (!obj) {
        if (warn)
            showMsgBox(info, trText("IDS_MSGINFO_SELECTOBJECT_WARNING", "Please select an object first."), CKVMsgBox::ButtonConfirm, CKVMsgBox::IconAlert);
        return false;
    }
    if (obj->isMaskObject()) {
        showMsgBox(info, trText("IDS_MSGINFO_MASKOBJECT_WARNING", "A mask cannot be warped."), CKVMsgBox::ButtonConfirm, CKVMsgBox::IconAlert);
        return false;
    }
    if (obj->GetType() == OT_IMAGE)
        return true;
    if (obj->GetType() == OT_GROUP) {
        QList<CKVRootObject *> children;
        flattenChildren(obj, children);
        if (!children.isEmpty() && std::all_of(children.cbegin(), children.cend(), carriesNoWarp)) {
            showMsgBox(trText("IDS_SETUP_MSG_TITLE", "Message"), trText("IDS_WARP_TOOLTIP3", "can't warp"),
                       CKVMsgBox::ButtonConfirm, CKVMsgBox::IconAlert);
            return false;
        }
    }
    const int answer = showMsgBox(info, trText("IDS_MSGINFO_SELECTIMAGEOBJECT_WARNING", "This is not a picture. Convert it to a picture?"), CKVMsgBox::ButtonYesNo,
                                  CKVMsgBox::IconQuestion);
    if (answer != CKVMsgBox::ResultYes)
        return false;
    // Rasterising comes with the object operations; until then nothing is converted.
    if (metaObject()->indexOfMethod("doMenuproConvertToImage(bool)") < 0) {
        writeLog(QStringLiteral("checkWarpImageObject: converting to a picture is not available yet"));
        return false;
    }
    bool converted = false;
    QMetaObject::invokeMethod(this, "doMenuproConvertToImage", Qt::DirectConnection, Q_ARG(bool, true));
    converted = getSelectedObject() && getSelectedObject()->GetType() == OT_IMAGE;
    return converted;
}

bool CKVMainWindow::checkAdjustPen()
{
    return checkWarpSelection(true) && checkWarpImageObject(true);
}

bool CKVMainWindow::checkPaintBucket()
{
    return checkWarpSelection(false) && checkWarpImageObject(false);
}

void CKVMainWindow::syncHasGuide()
{
    const bool now = hasGuide();
    if (now == d->canvas.hasGuideKnown)
        return;
    d->canvas.hasGuideKnown = now;
    emit hasGuideChanged();
}

void CKVMainWindow::doActivateImageEditing(bool bActive)
{
    CKVRootObject *obj = getSelectedObject();
    if (!obj || obj->GetType() != OT_IMAGE)
        return;
    if (bActive) {
        QByteArray none;
        QDataStream in(&none, QIODevice::ReadOnly);
        obj->SetSpecialProperty(101, in, false);
        return;
    }
    CKVGraphicsView *view = getCurrentDrawView();
    if (view && view->getActivePainter())
        return;
    if (IKvPage *page = getCurrentPage())
        page->setEditingObject(nullptr, true);
}

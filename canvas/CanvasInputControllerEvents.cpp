// Canvas input beyond the cursor: keeping the mouse on the canvas, the
// framework's drag feedback, leaving the eyedropper, a release on the canvas
// and the canvas menu's commands.

#include "canvas/CanvasInputController.h"

#include "canvas/CanvasInputHost.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "ui/DrawPanel.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QCursor>
#include <QMetaObject>
#include <QMouseEvent>

namespace {

// The framework's operation code of the pixel selection tools.
constexpr int kReleaseOpSelection = 302;

bool isCanvasMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
           || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

// Raises one of the page's drag-feedback flags (0 resizing, 1 rotating, 2 moving)
// for obj, or with none lowers them all.
void setPageFeedback(IKvPage *page, int which, CKVRootObject *obj)
{
    if (!page)
        return;
    bool resizing = false;
    bool rotating = false;
    bool moving = false;
    CKVRootObject *current = nullptr;
    if (which >= 0)
        page->getFeedbackState(resizing, rotating, moving, current);
    if (which == 0)
        resizing = true;
    else if (which == 1)
        rotating = true;
    else if (which == 2)
        moving = true;
    page->setFeedbackState(resizing, rotating, moving, which >= 0 ? obj : nullptr);
}

} // namespace

CanvasInputLimits CCanvasInputController::canvasLimits() const
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const float w = setting->getObjectWidthRatio();
    const float h = setting->getObjectHeightRatio();
    const QRect g = m_host->windowGeometry();
    const bool warp = m_host->isPerspectiveWarp();
    CanvasInputLimits limits;
    limits.left = g.x() + int(282 * w);
    limits.right = g.x() + g.width() - int(375 * w);
    limits.bottom = g.y() + g.height() - int(20 * h);
    // The perspective warp's tool strip and top band are window positions as
    // well, so they move with the window.
    limits.top = warp ? g.y() + int(28 * h) : g.y() + int(86 * h);
    limits.leftStrip = warp ? g.x() + int(48 * w) : 0;
    if (CDrawPanel *panel = m_host->madeRulers(); panel && panel->isShowRuler())
        limits.left -= panel->rulerThickness();
    return limits;
}

bool CCanvasInputController::filterEvent(QEvent *event)
{
    const QEvent::Type type = event->type();
    // Keep the mouse on the canvas while a filter dialog or the perspective warp is up.
    if (isCanvasMouseEvent(type) && (m_host->isFilterDialogShown() || m_host->isPerspectiveWarp())) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        int x = mouse->globalPos().x();
        int y = mouse->globalPos().y();
        const CanvasInputLimits limits = canvasLimits();
        if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
            // A drag that leaves the canvas keeps going at its edge.
            x = qBound(limits.left, x, qMax(limits.left, limits.right));
            y = qBound(limits.top, y, qMax(limits.top, limits.bottom));
        }
        const bool leftOut = x < limits.left && (!m_host->isPerspectiveWarp() || x > limits.leftStrip);
        if (leftOut || x > limits.right || y < limits.top || y > limits.bottom)
            return true;
    }
    if (type == QEvent::MouseMove) {
        IFramework *framework = m_host->framework();
        if (CKVGraphicsView *view = m_host->currentView(); view && framework)
            framework->reportMouseScenePos(view->mapToScene(view->mapFromGlobal(QCursor::pos())));
    }
    return false;
}

void CCanvasInputController::resizeFeedback(int handle, CKVRootObject *obj)
{
    if (!obj)
        return;
    setPageFeedback(m_host->currentPage(), 0, obj);
    const int angle = int(obj->getOtherParams().value(QStringLiteral("rotate_angle")).toDouble() + 0.5);
    switch (handle) {
    case 6:
    case 10:
        setToolCursor(QStringLiteral("SizeFDiagCursor"), angle);
        break;
    case 8:
    case 12:
        setToolCursor(QStringLiteral("SizeBDiagCursor"), angle);
        break;
    case 7:
    case 11:
        setToolCursor(QStringLiteral("SizeVerCursor"), angle);
        break;
    case 9:
    case 13:
        setToolCursor(QStringLiteral("SizeHorCursor"), angle);
        break;
    default:
        break;
    }
}

void CCanvasInputController::rotateFeedback(CKVRootObject *obj)
{
    if (!obj)
        return;
    setPageFeedback(m_host->currentPage(), 1, obj);
    setToolCursor(QStringLiteral("rotate"), 0);
}

void CCanvasInputController::moveFeedback(CKVRootObject *obj)
{
    if (!obj)
        return;
    setPageFeedback(m_host->currentPage(), 2, obj);
    setToolCursor(QStringLiteral("moveshape"), 0);
}

void CCanvasInputController::feedbackEnd()
{
    setPageFeedback(m_host->currentPage(), -1, nullptr);
    CZoToolController *tools = m_host->toolController();
    const bool sign = tools && tools->getToolType() == CZoToolController::SIGN;
    setToolCursor(sign ? QStringLiteral("shape_create") : QStringLiteral("select"), 0);
}

void CCanvasInputController::backStrawTool(bool keep)
{
    CZoToolController *controller = m_host->toolController();
    if (!controller)
        return;
    if (controller->getToolType() != CZoToolController::STRAWTOOL || keep) {
        // Only remember the current tool as the one to come back to.
        controller->setStrawTool(false);
        return;
    }
    CKVGraphicsView *view = m_host->currentView();
    if (!view)
        return;
    controller->setToolType(controller->getToolTypeOld(), controller->getToolParamsOld(), true);
    // The switch may have stopped (a pending perspective warp the user kept).
    if (controller->getToolType() == CZoToolController::STRAWTOOL)
        view->setEyedropperKey(QStringLiteral("pancolor"));
}

void CCanvasInputController::viewMouseReleased()
{
    CKVGraphicsView *view = m_host->currentView();
    IKvPage *page = m_host->currentPage();
    IFramework *framework = m_host->framework();
    if (view && page && !view->getActivePainter()) {
        if (framework && framework->getCurrentDocument() && page->isCutterVisible()) {
            if (CKVRootObject *cutter = page->getCutterObject())
                m_host->notifyObjectPosition(cutter);
        } else if (!framework || framework->getOperationCode() != kReleaseOpSelection) {
            const QList<CKVRootObject *> selected = page->getSelectedObjects();
            if (!selected.isEmpty() && selected.first())
                m_host->notifyObjectPosition(selected.first());
        }
    }
    m_host->refreshRulers();
}

void CCanvasInputController::runMenuCommand(const QString &command)
{
    QObject *target = m_host->menuCommandTarget();
    const QMetaObject *meta = target->metaObject();
    const QByteArray plain = command.toLatin1() + "()";
    const QByteArray withFlag = command.toLatin1() + "(bool)";
    if (meta->indexOfMethod(plain.constData()) >= 0) {
        QMetaObject::invokeMethod(target, command.toLatin1().constData(), Qt::DirectConnection);
    } else if (meta->indexOfMethod(withFlag.constData()) >= 0) {
        // Rasterising from the menu converts without asking first.
        QMetaObject::invokeMethod(target, command.toLatin1().constData(), Qt::DirectConnection, Q_ARG(bool, false));
    } else {
        // An entry whose command the window does not have logs and tells the
        // user; nothing runs.
        writeLog(QStringLiteral("canvas menu: %1 is not available yet").arg(command));
        m_host->tellNotAvailable();
    }
}

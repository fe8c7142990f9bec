// The window's side of the page commands and of the canvas-geometry controller.
#include "mainwindow/KVMainWindowCanvasHost.h"

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "ai/ZoRTAIController.h"
#include "canvas/CutterObj.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "canvas/commands/PageAdjustCommand.h"
#include "canvas/commands/RotatecavasCommand.h"
#include "objects/TextFontHelper.h"
#include "slicing/ZoSliceObj.h"
#include "app/FrameworkNotifyController.h"
#include "canvas/WorkAreaController.h"

#include <framework/IKvPage.h>
#include <framework/UndoRedo.h>

namespace {

// Null covers three cases: no page, a page without a slice object, and a slice object of another
// class. The slice members below therefore need only one test.
CZoSliceObj *pageSlices(IKvPage *page)
{
    return page ? dynamic_cast<CZoSliceObj *>(page->getSliceObject()) : nullptr;
}

} // namespace

// The window serves both as QObject parent, which decides when the host is deleted, and as the
// target of its calls.
CKVMainWindowCanvasHost::CKVMainWindowCanvasHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// ---- the commands' host ---------------------------------------------------------------

IKvPage *CKVMainWindowCanvasHost::currentPage()
{
    // The page is looked up on each call and not stored, so a command that runs later works on
    // whatever page is current then.
    return m_window->getCurrentPage();
}

// This member and the other adjust, crop, slice and rotation forwards of this group call the
// window member of the same name, which passes the work to the geometry controller. They hold no
// logic, so a change of behaviour belongs in the controller.
void CKVMainWindowCanvasHost::adjustPageSize(double oldWidth, double oldHeight, int width, int height,
                                             int oldResolution, int newResolution)
{
    m_window->adjustPageSize(oldWidth, oldHeight, width, height, oldResolution, newResolution);
}

void CKVMainWindowCanvasHost::adjustSliceObject(int width, int height)
{
    m_window->adjustSliceObject(width, height);
}

void CKVMainWindowCanvasHost::adjustSlicesToCanvas(bool keep, const QRect &canvas)
{
    m_window->adjustSlicesToCanvas(keep, canvas);
}

void CKVMainWindowCanvasHost::adjustCanvasPosAndSizeImpl(int dx, int dy, double sx, double sy, int width,
                                                         int height)
{
    m_window->adjustCanvasPosAndSizeImpl(dx, dy, sx, sy, width, height);
}

void CKVMainWindowCanvasHost::doCutCanvasScale(int referenceWidth, int referenceHeight, int width, int height)
{
    m_window->doCutCanvasScale(referenceWidth, referenceHeight, width, height);
}

void CKVMainWindowCanvasHost::doCutCanvasImpl(int dx, int dy, double sx, double sy, int width, int height)
{
    m_window->doCutCanvasImpl(dx, dy, sx, sy, width, height);
}

void CKVMainWindowCanvasHost::restoreSliceObject(const QByteArray &slices)
{
    m_window->restoreSliceObject(slices);
}

void CKVMainWindowCanvasHost::setSvgObjectGeometry(CKVRootObject *obj, bool redo, const QSizeF &size,
                                                   const QPointF &centre, const QPointF &halfSize)
{
    m_window->setSvgObjectGeometry(obj, redo, size, centre, halfSize);
}

void CKVMainWindowCanvasHost::rotateCanvasImpl(bool mirror, bool flip, int angle)
{
    m_window->rotateCanvasImpl(mirror, flip, angle);
}

// ---- the page and its document ----------------------------------------------------------

IFramework *CKVMainWindowCanvasHost::framework()
{
    return m_window->d->notifier->framework();
}

IDocument *CKVMainWindowCanvasHost::currentDocument()
{
    return m_window->getCurrentDocument();
}

// A missing docRatio entry, or one that is not a number, reads as 0, so a caller that divides by
// the result has to test it first.
int CKVMainWindowCanvasHost::docRatio()
{
    return m_window->d->records->docInfo().value(QStringLiteral("docRatio")).toInt();
}

// Has to use the same key text as docRatio, or the value written here would never be read back
// there.
void CKVMainWindowCanvasHost::setDocRatio(int ratio)
{
    m_window->d->records->setDocInfoValue(QStringLiteral("docRatio"), ratio);
}

void CKVMainWindowCanvasHost::updateDocSize(int width, int height)
{
    m_window->updateDocSize(width, height, true);
}

bool CKVMainWindowCanvasHost::hasSlices(IKvPage *page)
{
    return pageSlices(page) != nullptr;
}

// The array stays empty when the page has no slice object. The false flag makes serializeSlices
// write into it; loadSlices passes true to read.
QByteArray CKVMainWindowCanvasHost::saveSlices(IKvPage *page)
{
    QByteArray bytes;
    if (CZoSliceObj *slice = pageSlices(page))
        slice->serializeSlices(bytes, false);
    return bytes;
}

void CKVMainWindowCanvasHost::scaleSlices(IKvPage *page, const QSizeF &size)
{
    // The conversion to int cuts off the fraction, so a width of 800.9 scales the slices to 800.
    if (CZoSliceObj *slice = pageSlices(page))
        slice->scaleSlices(int(size.width()), int(size.height()));
}

void CKVMainWindowCanvasHost::fitSlicesToCanvas(IKvPage *page, bool keep, const QRectF &canvas)
{
    // Unlike scaleSlices, toRect rounds to the nearest whole number: a canvas at 0, 0 with a width
    // of 800.6 becomes 801 wide.
    if (CZoSliceObj *slice = pageSlices(page))
        slice->adjustSlicesToCanvas(keep, canvas.toRect());
}

void CKVMainWindowCanvasHost::loadSlices(IKvPage *page, const QByteArray &slices)
{
    // serializeSlices takes its array by non-const reference for both directions, so the constant
    // argument needs a copy. QByteArray shares its data until one side is changed, which keeps the
    // copy cheap.
    QByteArray copy = slices;
    if (CZoSliceObj *slice = pageSlices(page)) {
        // Restoring ends any size preview: the object takes the page's size.
        const QSizeF size = page->getRect().size();
        // The resize comes before the read, so the stored slices are loaded into an object that
        // already has the page's size. Done afterwards, it could alter the slices just restored. A
        // page of 800.9 by 600 gives the rectangle 0, 0, 800, 600.
        slice->adjustSlicesToCanvas(false, QRect(0, 0, int(size.width()), int(size.height())));
        slice->serializeSlices(copy, true);
    }
}

// Turns the controller's values into an undoable command. The object may be null, which means that
// the adjustment carries no single object's geometry; the kind and the slice bytes are passed on
// unchanged.
void CKVMainWindowCanvasHost::pushPageAdjust(const CanvasGeometry::AdjustRecord &values, int kind,
                                             const QByteArray &slices, const CanvasGeometry::AdjustObject *object)
{
    // The controller and the command use different record types, so each field is copied by hand.
    // A field added to both but forgotten here would silently not reach the command.
    PageAdjustRecord record;
    record.xOffset = values.xOffset;
    record.yOffset = values.yOffset;
    record.xScale = values.xScale;
    record.yScale = values.yScale;
    record.newWidth = values.newWidth;
    record.newHeight = values.newHeight;
    record.oldWidth = values.oldWidth;
    record.oldHeight = values.oldHeight;
    record.newResolution = values.newResolution;
    record.oldResolution = values.oldResolution;
    record.referenceWidth = values.referenceWidth;
    record.referenceHeight = values.referenceHeight;
    PageAdjustObjectGeometry geometry;
    if (object) {
        geometry.object = object->object;
        geometry.size = object->size;
        geometry.centre = object->centre;
        geometry.halfSize = object->halfSize;
    }
    // The command receives this host, through which it later applies the change. The geometry is a
    // local variable, so its address must not be kept beyond this function; null is passed when
    // there was no object.
    CUndoRedo::GetInstance()->push(
        new CPageAdjustCommand(this, kind, record.toBytes(), slices, nullptr, object ? &geometry : nullptr));
}

void CKVMainWindowCanvasHost::pushCanvasRotation(bool mirror, bool flip, int angle, const QString &text)
{
    CUndoRedo::GetInstance()->push(new CRotatecavasCommand(this, mirror, flip, angle, nullptr, text));
}

void CKVMainWindowCanvasHost::scaleText(CKVRootObject *obj, int resolution, double sx, double sy)
{
    CTextFontHelper::instance()->setTextScale(obj, resolution, sx, sy);
}

// ---- the window -------------------------------------------------------------------------

QWidget *CKVMainWindowCanvasHost::windowWidget()
{
    return m_window;
}

bool CKVMainWindowCanvasHost::hasCanvasView()
{
    return m_window->d->workArea->currentView() != nullptr;
}

// Returns false and leaves the rectangle untouched when there is no view, so the caller may use it
// only after true.
bool CKVMainWindowCanvasHost::canvasViewArea(QRect &inWindow)
{
    CKVGraphicsView *view = m_window->d->workArea->currentView();
    if (!view)
        return false;
    // mapTo needs the window to be an ancestor of the view. A view of 1000 by 700 lying 60 right
    // of and 90 below the window's corner gives 60, 90, 1000, 700.
    inWindow = QRect(view->mapTo(m_window, QPoint(0, 0)), view->size());
    return true;
}

// Mapping a rectangle yields a polygon, because a view can be rotated; the bounding rectangle is
// the upright box around it. Without a view the result is a null rectangle.
QRect CKVMainWindowCanvasHost::viewFromScene(const QRectF &rect)
{
    CKVGraphicsView *view = m_window->d->workArea->currentView();
    return view ? view->mapFromScene(rect).boundingRect() : QRect();
}

QPoint CKVMainWindowCanvasHost::viewFromScene(const QPointF &point)
{
    CKVGraphicsView *view = m_window->d->workArea->currentView();
    return view ? view->mapFromScene(point) : QPoint();
}

// Without a view the point comes back with its numbers unchanged, so 30, 40 stays 30, 40, whereas
// viewFromScene gives 0, 0. Neither fallback can be told from a real position; hasCanvasView
// answers that question.
QPointF CKVMainWindowCanvasHost::sceneFromView(const QPoint &point)
{
    CKVGraphicsView *view = m_window->d->workArea->currentView();
    return view ? view->mapToScene(point) : QPointF(point);
}

// The new cutter is not stored here, so the caller takes charge of it. Its double click is wired
// to the window's notifyCutCanvas, and Qt drops the connection when either of the two is
// destroyed.
CKVRootObject *CKVMainWindowCanvasHost::makeCutter()
{
    auto *cutter = new CCutterObj(0, true);
    QObject::connect(cutter, &CCutterObj::doubleClickEvent, m_window, &CKVMainWindow::notifyCutCanvas);
    return cutter;
}

// A static function of the window class, so the result depends only on the arguments.
QSizeF CKVMainWindowCanvasHost::fitCutterSize(const QSizeF &box, bool lockRatio, int ratioWidth, int ratioHeight)
{
    return CKVMainWindow::fitCutterSize(box, lockRatio, ratioWidth, ratioHeight);
}

// The application object and its controller may each be absent; in both cases the call is dropped
// silently.
void CKVMainWindowCanvasHost::showAigcDialogs(bool show, bool second, bool third)
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    if (CZoRTAIController *rtai = instance ? instance->getRTAIController() : nullptr)
        rtai->showHideAigcAllDialg(show, second, third);
}

void CKVMainWindowCanvasHost::doSelectObject()
{
    m_window->doSelectObject();
}

// Does nothing when there is no tool controller. The empty map means that the select tool starts
// without parameters.
void CKVMainWindowCanvasHost::switchToSelectTool()
{
    if (CZoToolController *tools = toolController())
        tools->setToolType(CZoToolController::SELECT, QVariantMap(), true);
}

// The controller has no access to the window's signals except through this host, which raises them
// in its place. Receivers connect to the window and, when connected directly, run before this call
// returns.
void CKVMainWindowCanvasHost::updateCurPageSize(int width, int height)
{
    emit m_window->updateCurPageSize(width, height);
}

void CKVMainWindowCanvasHost::objectSelectionChanged(const QString &kind)
{
    emit m_window->objectSelectionChanged(kind);
}

void CKVMainWindowCanvasHost::selectObjCountChanged()
{
    emit m_window->selectObjCountChanged();
}

// Separate from objectSelectionChanged, which carries a kind. Neither member raises the other, so
// a caller that needs both signals has to make both calls.
void CKVMainWindowCanvasHost::notifyObjectSelectionChanged()
{
    emit m_window->notifyObjectSelectionChanged();
}

void CKVMainWindowCanvasHost::notifyTabAddObjectShowHide()
{
    emit m_window->notifyTabAddObjectShowHide();
}

void CKVMainWindowCanvasHost::notifyCutCanvasSize(int width)
{
    emit m_window->notifyCutCanvasSize(width);
}

void CKVMainWindowCanvasHost::notifyObjectPosition(CKVRootObject *obj)
{
    m_window->notifyObjectPosition(obj);
}

// Canvas size, image size, crop and rotation of the current page: the window's
// invokables, the steps the page-adjust and canvas-rotation commands replay,
// and the cutter with its dim overlay.
#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowCanvasHost.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "ai/ZoRTAIController.h"
#include "canvas/CutterObj.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "canvas/commands/PageAdjustCommand.h"
#include "canvas/commands/RotatecavasCommand.h"
#include "imaging/CanvasGeometry.h"
#include "objects/TextFontHelper.h"
#include "slicing/ZoSliceObj.h"
#include "util/KVLog.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QDataStream>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPolygonF>
#include <QRegion>

#include <cmath>

namespace {

// Special property of an animated image: 1 for the page kind.
constexpr int kAnimatedSubType = 5008;
// Attributes of a drawing: its geometry after a crop, and a move.
constexpr int kSvgGeometryAttribute = 20006;
constexpr int kSvgMoveAttribute = 14;
constexpr int kSvgEndEditAttribute = 20003;
constexpr int kSvgBezierPath = 13001;
// The selection object's action that drops a selection before a page turn.
constexpr int kSelectionBeforeTurn = 242;

const QString kZoomBaseWidth = QStringLiteral("zoom_CanvasPageWidth");
const QString kZoomBaseHeight = QStringLiteral("zoom_CanvasPageHeight");

QSize truncatedSize(const QRectF &rect)
{
    return QSize(int(rect.width()), int(rect.height()));
}

QByteArray sliceSnapshot(IKvPage *page)
{
    QByteArray bytes;
    if (auto *slice = page ? dynamic_cast<CZoSliceObj *>(page->getSliceObject()) : nullptr)
        slice->serializeSlices(bytes, false);
    return bytes;
}

bool isUsableScale(double scale)
{
    return std::isfinite(scale) && scale > 0;
}

CZoRTAIController *realTimeAI()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    return instance ? instance->getRTAIController() : nullptr;
}

} // namespace

// ---- the commands' host ---------------------------------------------------------------

CKVMainWindowCanvasHost::CKVMainWindowCanvasHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

IKvPage *CKVMainWindowCanvasHost::currentPage()
{
    return m_window->getCurrentPage();
}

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

// ---- canvas size and image size -------------------------------------------------------

namespace {

ICanvasAdjustHost *canvasHost(CKVMainWindow *window, MainWindowGeometryState &state)
{
    if (!state.host)
        state.host = new CKVMainWindowCanvasHost(window);
    return state.host;
}

} // namespace

void CKVMainWindow::adjustCanvasPosAndSize(int xOffset, int yOffset, double widthScale, double heightScale,
                                           int width, int height)
{
    if (!isUsableScale(widthScale) || !isUsableScale(heightScale)
        || !CanvasGeometry::isPageSizeAllowed(width, height)) {
        writeLog(QStringLiteral("adjustCanvasPosAndSize: refused %1 x %2").arg(width).arg(height));
        return;
    }
    IFramework *framework = d->services.framework;
    if (framework)
        framework->beginUndoGroup(QStringLiteral("IDS_IMAGE_ADJUST_CANVAS_SIZE"));
    IKvPage *page = getCurrentPage();
    if (page) {
        const QSize current = truncatedSize(page->getRect());
        PageAdjustRecord record;
        record.xOffset = xOffset;
        record.yOffset = yOffset;
        record.xScale = widthScale;
        record.yScale = heightScale;
        record.newWidth = width;
        record.newHeight = height;
        record.oldWidth = current.width();
        record.oldHeight = current.height();
        record.newResolution = 300;
        record.oldResolution = 300;
        record.referenceWidth = 100;
        record.referenceHeight = 100;
        CUndoRedo::GetInstance()->push(new CPageAdjustCommand(canvasHost(this, d->geometry),
                                                              CPageAdjustCommand::CanvasSize, record.toBytes(),
                                                              sliceSnapshot(page)));
        const QList<CKVRootObject *> objects = page->getAllObjects();
        for (CKVRootObject *obj : objects) {
            if (!obj || obj->GetType() != OT_ANIMATED_IMAGE)
                continue;
            QByteArray kind;
            QDataStream in(&kind, QIODevice::ReadWrite);
            qint32 subType = 0;
            if (obj->GetSpecialProperty(kAnimatedSubType, in)) {
                in.device()->seek(0);
                in >> subType;
            }
            if (subType == 1) {
                QByteArray again;
                QDataStream out(&again, QIODevice::ReadWrite);
                out << qint32(1) << true;
                out.device()->seek(0);
                obj->SetSpecialProperty(kAnimatedSubType, out, false);
            }
        }
    }
    if (framework)
        framework->endUndoGroup();
}

void CKVMainWindow::adjustCanvasPosAndSizeImpl(int xOffset, int yOffset, double widthScale, double heightScale,
                                               int width, int height)
{
    Q_UNUSED(widthScale)
    Q_UNUSED(heightScale)
    IKvPage *page = getCurrentPage();
    if (!page || !CanvasGeometry::isPageSizeAllowed(width, height))
        return;
    updateDocSize(width, height, true);
    emit updateCurPageSize(width, height);
    const QList<CKVRootObject *> objects = page->getAllObjects();
    for (CKVRootObject *obj : objects) {
        if (!obj)
            continue;
        if (obj->GetType() == OT_EFFECTLAYER) {
            obj->clearLayerEffectCache(2);
            continue;
        }
        // Members of a group move with it.
        if (CKVRootObject *parent = obj->parentObject();
            parent && obj->GetGraphicsItemPtr()
            && obj->GetGraphicsItemPtr()->parentItem() == parent->GetGraphicsItemPtr())
            continue;
        obj->setPos(obj->getPos() + QPointF(xOffset, yOffset), false);
    }
}

void CKVMainWindow::adjustImageSize(double widthScale, double heightScale, int width, int height, int oldratio,
                                    int newratio)
{
    // The panel passes the old page width and height as the two scales.
    if (!isUsableScale(widthScale) || !isUsableScale(heightScale) || oldratio <= 0 || newratio <= 0
        || !CanvasGeometry::isPageSizeAllowed(width, height)) {
        writeLog(QStringLiteral("adjustImageSize: refused %1 x %2").arg(width).arg(height));
        return;
    }
    IKvPage *page = getCurrentPage();
    if (!page)
        return;
    const QSize current = truncatedSize(page->getRect());
    PageAdjustRecord record;
    record.xOffset = 0;
    record.yOffset = 0;
    record.xScale = widthScale;
    record.yScale = heightScale;
    record.newWidth = width;
    record.newHeight = height;
    record.oldWidth = current.width();
    record.oldHeight = current.height();
    record.newResolution = newratio;
    record.oldResolution = oldratio;
    record.referenceWidth = 100;
    record.referenceHeight = 100;
    CUndoRedo::GetInstance()->push(new CPageAdjustCommand(canvasHost(this, d->geometry),
                                                          CPageAdjustCommand::ImageSize, record.toBytes(),
                                                          sliceSnapshot(page)));
}

void CKVMainWindow::adjustPageSize(double oldWidth, double oldHeight, int newWidth, int newHeight, int oldRatio,
                                   int newRatio)
{
    IKvPage *page = getCurrentPage();
    if (!page || !(oldWidth >= 1) || !(oldHeight >= 1) || !CanvasGeometry::isPageSizeAllowed(newWidth, newHeight))
        return;
    d->records.docInfo.insert(QStringLiteral("docRatio"), newRatio);
    if (IDocument *document = getCurrentDocument(); document && newRatio > 0)
        document->setResolution(newRatio);
    updateDocSize(newWidth, newHeight, true);
    const double sx = newWidth / oldWidth;
    const double sy = newHeight / oldHeight;
    const QList<CKVRootObject *> objects = page->getAllObjects();
    for (CKVRootObject *obj : objects) {
        if (!obj)
            continue;
        const int type = obj->GetType();
        if (type == OT_EFFECTLAYER) {
            obj->clearLayerEffectCache(2);
            continue;
        }
        if (type == OT_SVG)
            continue;
        const QPointF pos = obj->getPos();
        const QSizeF size = obj->getSize();
        obj->setPos(QPointF(pos.x() * sx, pos.y() * sy), false);
        if (type == OT_TEXT && oldRatio != newRatio)
            CTextFontHelper::instance()->setTextScale(obj, newRatio, sx, sy);
        obj->setSize(QSizeF(size.width() * sx, size.height() * sy), false, true);
    }
}

void CKVMainWindow::adjustSliceObject(int width, int height)
{
    IKvPage *page = getCurrentPage();
    if (auto *slice = page ? dynamic_cast<CZoSliceObj *>(page->getSliceObject()) : nullptr)
        slice->scaleSlices(QSizeF(width, height));
}

void CKVMainWindow::adjustSlicesToCanvas(bool keep, const QRectF &canvas)
{
    IKvPage *page = getCurrentPage();
    if (auto *slice = page ? dynamic_cast<CZoSliceObj *>(page->getSliceObject()) : nullptr)
        slice->adjustSlicesToCanvas(keep, canvas);
}

void CKVMainWindow::restoreSliceObject(const QByteArray &slices)
{
    IKvPage *page = getCurrentPage();
    auto *slice = page ? dynamic_cast<CZoSliceObj *>(page->getSliceObject()) : nullptr;
    if (slices.isEmpty() || !slice)
        return;
    slice->scaleSlices(page->getRect().size());
    QByteArray copy = slices;
    slice->serializeSlices(copy, true);
}

void CKVMainWindow::setSvgObjectGeometry(CKVRootObject *object, bool redo, const QSizeF &size,
                                         const QPointF &first, const QPointF &second)
{
    if (!object || object->GetType() != OT_SVG)
        return;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::ReadWrite);
    out << redo << size << first << second;
    out.device()->seek(0);
    object->SetAttribute(kSvgGeometryAttribute, out, false);
}

QSizeF CKVMainWindow::getCanvasSize()
{
    IKvPage *page = getCurrentPage();
    return page ? page->getRect().size() : QSizeF(1280, 800);
}

QVariantMap CKVMainWindow::getCanvasPara()
{
    IKvPage *page = getCurrentPage();
    CKVGraphicsView *view = d->services.currentView;
    if (!page || !view)
        return {};
    const QRect box = view->mapFromScene(page->getRect()).boundingRect();
    return {{QStringLiteral("x"), box.x()},
            {QStringLiteral("y"), box.y()},
            {QStringLiteral("width"), box.width()},
            {QStringLiteral("height"), box.height()}};
}

// ---- the cutter -----------------------------------------------------------------------

void CKVMainWindow::setCutCanvasOriginalSize()
{
    IKvPage *page = getCurrentPage();
    IDocument *document = getCurrentDocument();
    if (!page || !document)
        return;
    const QSizeF size = page->getRect().size();
    document->setNamedValue(kZoomBaseWidth, size.width());
    document->setNamedValue(kZoomBaseHeight, size.height());
}

namespace {

CKVRootObject *makeCutter(CKVMainWindow *window)
{
    auto *cutter = new CCutterObj(0, true);
    QObject::connect(cutter, &CCutterObj::doubleClickEvent, window, &CKVMainWindow::notifyCutCanvas);
    return cutter;
}

} // namespace

void CKVMainWindow::doSetCutterVisable(bool bVisable)
{
    IKvPage *page = getCurrentPage();
    if (!page)
        return;
    CZoRTAIController *rtai = realTimeAI();
    if (bVisable) {
        if (rtai)
            rtai->showHideAigcAllDialg(false, true, true);
        emit notifyTabAddObjectShowHide();
    }
    // The cutter takes the page: the objects' own flags are kept and given back
    // exactly as they were.
    const QList<CKVRootObject *> objects = page->getAllObjects();
    const int taken = QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                      | QGraphicsItem::ItemIgnoresTransformations;
    for (CKVRootObject *obj : objects) {
        QGraphicsItem *item = obj ? obj->GetGraphicsItemPtr() : nullptr;
        if (!item)
            continue;
        const QString key = obj->getObjectKey();
        if (bVisable) {
            if (!d->geometry.savedItemFlags.contains(key))
                d->geometry.savedItemFlags.insert(key, int(item->flags() & taken));
            item->setFlags(item->flags() & ~QGraphicsItem::GraphicsItemFlags(taken));
            obj->doSelected(false, 0);
        } else if (d->geometry.savedItemFlags.contains(key)) {
            const int saved = d->geometry.savedItemFlags.value(key);
            item->setFlags((item->flags() & ~QGraphicsItem::GraphicsItemFlags(taken))
                           | QGraphicsItem::GraphicsItemFlags(saved));
        }
    }
    if (!bVisable)
        d->geometry.savedItemFlags.clear();

    const QSize pageSize = truncatedSize(page->getRect());
    const int w = pageSize.width();
    const int h = pageSize.height();
    if (bVisable)
        d->geometry.cropPageSize = pageSize;
    const int side = qMin(w, h);
    const QPointF squareAt = w > h ? QPointF((w - h) / 2, 0) : QPointF(0, (h - w) / 2);

    if (!bVisable) {
        page->setCutterVisible(false);
        if (d->geometry.dimOverlay) {
            d->geometry.dimOverlay->hide();
            if (page->getSelectedObjects().isEmpty()) {
                emit objectSelectionChanged(QStringLiteral("select"));
                emit selectObjCountChanged();
                emit notifyObjectSelectionChanged();
            }
        }
        if (rtai)
            rtai->showHideAigcAllDialg(true, false, false);
    } else {
        if (IFramework *framework = d->services.framework)
            framework->setOperationCode(kOpSelect, true, 0);
        CKVRootObject *cutter = page->getCutterObject();
        if (!cutter) {
            cutter = makeCutter(this);
            page->setCutterObject(cutter);
        }
        cutter->setPos(squareAt);
        cutter->setSize(QSizeF(side, side), false, true);
        doSelectObject();
        page->setCutterVisible(true);
        const QVariantMap &locks = d->geometry.cutterAttributes;
        if (locks.contains(QStringLiteral("objlocksize")) && locks.contains(QStringLiteral("objscale")))
            doLockCutterScale(locks.value(QStringLiteral("objlocksize")).toBool(),
                              locks.value(QStringLiteral("objscale")).toBool());
        else if (locks.contains(QStringLiteral("objscale")))
            doLockCutterScale(false, locks.value(QStringLiteral("objscale")).toBool());
        if (!d->geometry.dimOverlay) {
            d->geometry.dimOverlay = new QWidget(this);
            d->geometry.dimOverlay->setObjectName(QStringLiteral("cutterDimOverlay"));
            d->geometry.dimOverlay->setAttribute(Qt::WA_StyledBackground);
            d->geometry.dimOverlay->setStyleSheet(QStringLiteral("QWidget { background-color: rgba(0,0,0,192);}"));
        }
        QWidget *overlay = d->geometry.dimOverlay;
        overlay->setGeometry(rect());
        const QRect central = rect();
        QRegion mask(central);
        if (CKVGraphicsView *view = d->services.currentView) {
            const QPoint topLeft = view->mapTo(this, QPoint(0, 0));
            const QRect viewArea(topLeft, QPoint(central.right(), topLeft.y() + view->height() - 1));
            mask = QRegion(central).xored(QRegion(viewArea));
        }
        overlay->setMask(mask);
        overlay->raise();
        overlay->show();
        emit objectSelectionChanged(QStringLiteral("canvascutting"));
        adjustSliceObject(w, h);
    }
    if (QGraphicsScene *scene = page->getScene())
        scene->update();
}

void CKVMainWindow::doUpdateCutterSize(bool bRatio, bool bCenter, int width, int height)
{
    IKvPage *page = getCurrentPage();
    if (!page)
        return;
    CKVRootObject *cutter = page->getCutterObject();
    const bool created = !cutter;
    if (created)
        cutter = makeCutter(this);
    const QSizeF pageSize = page->getRect().size();
    const QSizeF size = fitCutterSize(pageSize, bRatio, width, height);
    if (size.width() < 1 || size.height() < 1) {
        if (created)
            cutter->Release();
        return;
    }
    if (bCenter) {
        const int x = (int(pageSize.width()) - int(size.width())) / 2;
        const int y = (int(pageSize.height()) - int(size.height())) / 2;
        cutter->setPos(QPointF(x, y));
    }
    cutter->setSize(size, false, true);
    if (created)
        page->setCutterObject(cutter);
    doSelectObject();
}

void CKVMainWindow::doLockCutterScale(bool bLockSize, bool bLockScale)
{
    IKvPage *page = getCurrentPage();
    CKVRootObject *cutter = page ? page->getCutterObject() : nullptr;
    if (!cutter)
        return;
    d->geometry.cutterAttributes.insert(QStringLiteral("objscale"), bLockScale);
    d->geometry.cutterAttributes.insert(QStringLiteral("objlocksize"), bLockSize);
    cutter->setAllAttributes(d->geometry.cutterAttributes, false);
    for (int handle : {20, 21, 23, 26})
        cutter->setHandlesDisable(handle, bLockSize);
    for (int handle : {22, 24, 25, 27})
        cutter->setHandlesDisable(handle, bLockSize || bLockScale);
}

void CKVMainWindow::doKeepOriginalScale(bool bRatio, bool bCenter, bool bOrigina, int width, int height)
{
    Q_UNUSED(width)
    IDocument *document = getCurrentDocument();
    if (!bOrigina || !document || height <= 0)
        return;
    const QSizeF size = document->getSize();
    if (!(size.height() > 0))
        return;
    const int newWidth = int(float(size.width()) / float(size.height()) * float(height));
    doUpdateCutterSize(bRatio, bCenter, newWidth, height);
    emit notifyCutCanvasSize(newWidth);
}

namespace {

// The page size before any crop zoom, or the page's own size when none was kept.
QSize zoomBase(IDocument *document, const QSize &page)
{
    if (!document)
        return QSize(100, 100);
    // The crop panel keeps it as named values, the "C" key as properties.
    int w = document->getNamedValue(kZoomBaseWidth).toInt();
    int h = document->getNamedValue(kZoomBaseHeight).toInt();
    if (w < 1 || h < 1) {
        w = document->getProperty(kZoomBaseWidth).toInt();
        h = document->getProperty(kZoomBaseHeight).toInt();
    }
    return w >= 1 && h >= 1 ? QSize(w, h) : page;
}

} // namespace

void CKVMainWindow::doCutCanvas(bool bLockSize, int nWidth, int nHeight)
{
    IKvPage *page = getCurrentPage();
    if (!page)
        return;
    if (CKVRootObject *cutter = page->getCutterObject()) {
        const QPointF at = cutter->getPos();
        const QSizeF cut = cutter->getSize();
        const QSize pageSize = truncatedSize(page->getRect());
        PageAdjustRecord record;
        record.xScale = 1.0;
        record.yScale = 1.0;
        record.newWidth = int(cut.width());
        record.newHeight = int(cut.height());
        if (bLockSize && nWidth >= 1 && nHeight >= 1 && cut.width() > 0 && cut.height() > 0) {
            record.xScale = nWidth / cut.width();
            record.yScale = nHeight / cut.height();
            record.newWidth = nWidth;
            record.newHeight = nHeight;
        }
        if (!CanvasGeometry::isPageSizeAllowed(record.newWidth, record.newHeight)) {
            writeLog(QStringLiteral("doCutCanvas: refused %1 x %2").arg(record.newWidth).arg(record.newHeight));
            return;
        }
        record.xOffset = int(-at.x());
        record.yOffset = int(-at.y());
        record.oldWidth = pageSize.width();
        record.oldHeight = pageSize.height();
        record.newResolution = 300;
        record.oldResolution = 300;
        const QSize base = zoomBase(getCurrentDocument(), pageSize);
        record.referenceWidth = base.width();
        record.referenceHeight = base.height();
        CUndoRedo::GetInstance()->push(new CPageAdjustCommand(canvasHost(this, d->geometry),
                                                              CPageAdjustCommand::CanvasCrop, record.toBytes(),
                                                              sliceSnapshot(page)));
        doSetCutterVisable(false);
    }
    setTabAddObject(true);
    emit notifyTabAddObjectShowHide();
}

void CKVMainWindow::doCutCanvasForObject()
{
    IKvPage *page = getCurrentPage();
    const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    if (selected.isEmpty() || !selected.first())
        return;
    CKVRootObject *obj = selected.first();
    IFramework *framework = d->services.framework;
    if (framework && framework->getOperationCode() == kOpBezierPen && obj->GetType() == OT_SVG
        && obj->GetSubType() == kSvgBezierPath) {
        QByteArray none;
        QDataStream end(&none, QIODevice::ReadWrite);
        obj->SetAttribute(kSvgEndEditAttribute, end, false);
        if (CZoToolController *tools = toolController())
            tools->setToolType(CZoToolController::SELECT, QVariantMap(), true);
    }
    const QRectF rect = obj->getRotateObjPos().boundingRect();
    const QSize pageSize = truncatedSize(page->getRect());
    if (!CanvasGeometry::isPageSizeAllowed(int(rect.width()), int(rect.height())))
        return;
    PageAdjustRecord record;
    record.xOffset = int(-rect.x());
    record.yOffset = int(-rect.y());
    record.xScale = 1.0;
    record.yScale = 1.0;
    record.newWidth = int(rect.width());
    record.newHeight = int(rect.height());
    record.oldWidth = pageSize.width();
    record.oldHeight = pageSize.height();
    record.newResolution = 300;
    record.oldResolution = 300;
    record.referenceWidth = pageSize.width();
    record.referenceHeight = pageSize.height();
    PageAdjustObjectGeometry geometry;
    const bool svg = obj->GetType() == OT_SVG;
    if (svg) {
        const QSizeF half = rect.size() / 2;
        geometry.object = obj;
        geometry.size = rect.size();
        geometry.centre = obj->getPos() + QPointF(half.width(), half.height());
        geometry.halfSize = QPointF(half.width(), half.height());
    }
    CUndoRedo::GetInstance()->push(new CPageAdjustCommand(canvasHost(this, d->geometry),
                                                          CPageAdjustCommand::CanvasCrop, record.toBytes(),
                                                          sliceSnapshot(page), nullptr, svg ? &geometry : nullptr));
    doSetCutterVisable(false);
    notifyObjectPosition(obj);
    if (QGraphicsScene *scene = page->getScene())
        scene->update();
}

void CKVMainWindow::doCutCanvasImpl(int xOffset, int yOffset, double widthScale, double heightScale, int width,
                                    int height)
{
    Q_UNUSED(widthScale)
    Q_UNUSED(heightScale)
    IKvPage *page = getCurrentPage();
    if (!page || !CanvasGeometry::isPageSizeAllowed(width, height))
        return;
    updateDocSize(width, height, true);
    emit updateCurPageSize(width, height);
    const QPointF offset(xOffset, yOffset);
    const QList<CKVRootObject *> objects = page->getAllObjects();
    for (CKVRootObject *obj : objects) {
        if (obj && obj->GetType() == OT_GROUP && !obj->parentObject())
            obj->translate(offset, false);
    }
    for (CKVRootObject *obj : objects) {
        if (!obj)
            continue;
        const int type = obj->GetType();
        if (type == OT_GROUP && !obj->parentObject())
            continue;
        if (type == OT_EFFECTLAYER) {
            obj->clearLayerEffectCache(2);
            continue;
        }
        CKVRootObject *parent = obj->parentObject();
        if (parent && obj->GetGraphicsItemPtr()
            && obj->GetGraphicsItemPtr()->parentItem() == parent->GetGraphicsItemPtr())
            continue;
        obj->translate(offset, false);
        if (type == OT_SVG) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::ReadWrite);
            out << offset;
            out.device()->seek(0);
            obj->SetAttribute(kSvgMoveAttribute, out, true, false);
        }
    }
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    if (selected.size() == 1 && selected.first() && selected.first()->GetType() == OT_GROUP)
        selected.first()->doSelected(true, 0);
}

void CKVMainWindow::doCutCanvasScale(int oldWidth, int oldHeight, int newWidth, int newHeight)
{
    IKvPage *page = getCurrentPage();
    if (!page || !getCurrentDocument())
        return;
    const QSize current = truncatedSize(page->getRect());
    if (current.width() != newWidth && current.height() != newHeight) {
        const int ratio = d->records.docInfo.value(QStringLiteral("docRatio")).toInt();
        adjustPageSize(oldWidth, oldHeight, newWidth, newHeight, ratio, ratio);
    }
}

void CKVMainWindow::canvasCropImageScale(float fRate, int width, int height)
{
    if (!std::isfinite(fRate) || fRate <= 0)
        return;
    if (IFramework *framework = d->services.framework)
        framework->setCanvasZoom(fRate, width, height);
    IKvPage *page = getCurrentPage();
    CKVRootObject *cutter = page ? page->getCutterObject() : nullptr;
    QGraphicsItem *item = cutter ? cutter->GetGraphicsItemPtr() : nullptr;
    if (!item)
        return;
    CKVGraphicsView *view = d->services.currentView;
    const QPoint onScreen = view ? view->mapFromScene(item->pos()) : QPoint();
    if (IDocument *document = getCurrentDocument()) {
        const QSize base = zoomBase(document, d->geometry.cropPageSize);
        const int newWidth = int(float(base.width()) * fRate);
        const int newHeight = int(float(base.height()) * fRate);
        if (!CanvasGeometry::isPageSizeAllowed(newWidth, newHeight) || d->geometry.cropPageSize.isEmpty())
            return;
        const int ratio = d->records.docInfo.value(QStringLiteral("docRatio")).toInt();
        adjustPageSize(d->geometry.cropPageSize.width(), d->geometry.cropPageSize.height(), newWidth, newHeight,
                       ratio, ratio);
        d->geometry.cropPageSize = QSize(newWidth, newHeight);
        adjustSliceObject(newWidth, newHeight);
    }
    if (view)
        item->setPos(view->mapToScene(onScreen));
}

void CKVMainWindow::canvasCropImageScaleCancel()
{
    IDocument *document = getCurrentDocument();
    if (!document || d->geometry.cropPageSize.isEmpty())
        return;
    const QSize base = zoomBase(document, d->geometry.cropPageSize);
    const int ratio = d->records.docInfo.value(QStringLiteral("docRatio")).toInt();
    adjustPageSize(d->geometry.cropPageSize.width(), d->geometry.cropPageSize.height(), base.width(), base.height(),
                   ratio, ratio);
    adjustSlicesToCanvas(false, QRectF(0, 0, base.width(), base.height()));
}

void CKVMainWindow::setTabAddObject(bool add)
{
    d->geometry.tabAddObject = add;
}

bool CKVMainWindow::getTabAddObject() const
{
    return d->geometry.tabAddObject;
}

// ---- rotation -------------------------------------------------------------------------

void CKVMainWindow::rotateCanvas(bool mirror, bool flip, int angle)
{
    IFramework *framework = d->services.framework;
    const QString text = trText("IDS_LABEL_CANVAS_ROTATE", "");
    if (framework)
        framework->beginUndoGroup(text);
    if (IKvPage *page = getCurrentPage()) {
        if (CKVRootObject *selection = page->getSelectionObject()) {
            QByteArray none;
            QDataStream in(&none, QIODevice::ReadOnly);
            selection->setActionProperty(kSelectionBeforeTurn, &in, 0);
        }
    }
    CUndoRedo::GetInstance()->push(new CRotatecavasCommand(canvasHost(this, d->geometry), mirror, flip, angle,
                                                           nullptr, QStringLiteral("IDS_LABEL_CANVAS_ROTATE")));
    if (framework)
        framework->endUndoGroup();
}

void CKVMainWindow::rotateCanvasImpl(bool mirror, bool flip, int angle)
{
    IKvPage *page = getCurrentPage();
    if (!page)
        return;
    const QSize before = truncatedSize(page->getRect());
    const int W = before.width();
    const int H = before.height();
    if (angle != 0) {
        updateDocSize(H, W, true);
        angle = ((angle % 360) + 360) % 360;
        emit updateCurPageSize(H, W);
    } else {
        emit updateCurPageSize(W, H);
    }
    const QList<CKVRootObject *> objects = page->getAllObjects();
    for (CKVRootObject *obj : objects) {
        if (!obj)
            continue;
        const int type = obj->GetType();
        if (type == OT_GROUP) {
            obj->clearLayerEffectCache(2);
            obj->doSelected(false, 0);
            continue;
        }
        if (type == OT_EFFECTLAYER) {
            obj->clearLayerEffectCache(2);
            continue;
        }
        const QPointF pos = obj->getPos();
        const QSizeF size = obj->getSize();
        if (mirror) {
            obj->setMirror(!obj->isMirror(), false);
            obj->setPos(QPointF(W - pos.x() - size.width(), pos.y()), false);
        } else if (flip) {
            obj->setFlip(!obj->isFlip(), false);
            obj->setPos(QPointF(pos.x(), H - pos.y() - size.height()), false);
        } else if (angle == 90 || angle == 270) {
            // The object's turned origin is the first corner of its turned rectangle.
            const QPolygonF corners = obj->getRotateObjPos();
            const QPointF origin = corners.isEmpty() ? pos : corners.first();
            const CanvasGeometry::QuarterTurn turn = CanvasGeometry::turnWithPage(
                origin, size, obj->getRotate(), QSizeF(W, H), angle, type == OT_SVG);
            writeLog(QStringLiteral("rotateCanvasImpl newOffset: %1, %2").arg(turn.offset.x()).arg(turn.offset.y()));
            writeLog(QStringLiteral("rotateCanvasImpl  setRotate(%1,%2, %3)")
                         .arg(turn.rotation)
                         .arg(turn.position.x())
                         .arg(turn.position.y()));
            // The object turns about its centre: put the centre where the page took it.
            obj->setRotate(turn.rotation, QPointF(), false);
            const QPolygonF turned = obj->getRotateObjPos();
            const QPointF centre = turned.boundingRect().center();
            obj->setPos(obj->getPos() + turn.centre - centre, false);
        }
    }
}

// Seam `CKVMainWindow::rotateImage`, for image viewer: logs: the viewer cannot turn its
// picture.
void CKVMainWindow::rotateImage(int nRotate)
{
    if (!d->services.imageViewer)
        return;
    writeLog(QStringLiteral("rotateImage %1: turning the browser's picture is not available yet")
                 .arg(nRotate == -90 ? -90 : 90));
}

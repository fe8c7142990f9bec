/*
 * Changes the size, crop and orientation of the whole page and runs the cutter that picks a crop.
 * The work is split in two: the request methods check their input and push an undo step through
 * the page host, while adjustPageSize and the methods ending in Impl resize the page and move or
 * scale its objects. Crop zooming calls adjustPageSize directly, without pushing a step here.
 * Showing the cutter records the page size that zooming starts from and saves the item flags that
 * hiding gives back, so a showing has to be paired with a hiding.
 */
#include "imaging/CanvasGeometryController.h"

#include "imaging/CanvasGeometry.h"
#include "imaging/CanvasGeometryPageHost.h"
#include "imaging/CanvasGeometryWindowHost.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPolygonF>
#include <QRegion>
#include <QWidget>

#include <cmath>

namespace {

// Special property of an animated image: 1 for the page kind.
constexpr int kGeometryAnimatedSubType = 5008;
// Attributes of a drawing: its geometry after a crop, and a move.
constexpr int kGeometrySvgAttribute = 20006;
constexpr int kGeometrySvgMove = 14;
// Sent with an empty stream to a path of the sub type below when a crop to it starts while the pen
// is the active tool.
constexpr int kGeometrySvgEndEdit = 20003;
constexpr int kGeometrySvgBezierPath = 13001;
// The selection object's action that drops a selection before a page turn.
constexpr int kGeometrySelectionBeforeTurn = 242;

// setCutCanvasOriginalSize writes under these two keys and geometryZoomBase reads them, so both
// must use the same text.
const QString kGeometryZoomBaseWidth = QStringLiteral("zoom_CanvasPageWidth");
const QString kGeometryZoomBaseHeight = QStringLiteral("zoom_CanvasPageHeight");

// Drops the fraction instead of rounding, so 800.9 becomes 800; the undo records hold whole
// pixels.
QSize geometryTruncatedSize(const QRectF &rect)
{
    return QSize(int(rect.width()), int(rect.height()));
}

// A NaN or infinite scale fails the first test; zero and negative ones fail the second.
bool isGeometryScale(double scale)
{
    return std::isfinite(scale) && scale > 0;
}

// The page size before any crop zoom, or the page's own size when none was kept.
QSize geometryZoomBase(IDocument *document, const QSize &page)
{
    if (!document)
        return QSize(100, 100);
    // The crop panel keeps it as named values, the "C" key as properties.
    int w = document->getNamedValue(kGeometryZoomBaseWidth).toInt();
    int h = document->getNamedValue(kGeometryZoomBaseHeight).toInt();
    // One side below 1 discards both, so a width from the named values is never paired with a
    // height from the properties.
    if (w < 1 || h < 1) {
        w = document->getProperty(kGeometryZoomBaseWidth).toInt();
        h = document->getProperty(kGeometryZoomBaseHeight).toInt();
    }
    return w >= 1 && h >= 1 ? QSize(w, h) : page;
}

// A member of a group whose item hangs under the group's item moves with it.
bool movesWithGroup(CKVRootObject *obj)
{
    // Having a parent object is not enough: the scene carries only child items along, so a member
    // whose item hangs elsewhere must be moved by itself.
    CKVRootObject *parent = obj->parentObject();
    return parent && obj->GetGraphicsItemPtr()
           && obj->GetGraphicsItemPtr()->parentItem() == parent->GetGraphicsItemPtr();
}

} // namespace

// Both hosts are used without null checks throughout, so they must be valid and outlive the
// controller.
CCanvasGeometryController::CCanvasGeometryController(ICanvasGeometryPageHost *page, ICanvasGeometryWindowHost *window,
                                                     QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_window(window)
{
}

CCanvasGeometryController::~CCanvasGeometryController() = default;

// ---- canvas size and image size -------------------------------------------------------

void CCanvasGeometryController::adjustCanvasPosAndSize(int xOffset, int yOffset, double widthScale,
                                                       double heightScale, int width, int height)
{
    // Checked before the undo group is opened, so a refused size leaves no empty group behind.
    if (!isGeometryScale(widthScale) || !isGeometryScale(heightScale)
        || !CanvasGeometry::isPageSizeAllowed(width, height)) {
        writeLog(QStringLiteral("adjustCanvasPosAndSize: refused %1 x %2").arg(width).arg(height));
        return;
    }
    IFramework *framework = m_page->framework();
    if (framework)
        framework->beginUndoGroup(QStringLiteral("IDS_IMAGE_ADJUST_CANVAS_SIZE"));
    IKvPage *page = m_page->currentPage();
    if (page) {
        const QSize current = geometryTruncatedSize(page->getRect());
        CanvasGeometry::AdjustRecord record;
        record.xOffset = xOffset;
        record.yOffset = yOffset;
        record.xScale = widthScale;
        record.yScale = heightScale;
        record.newWidth = width;
        record.newHeight = height;
        record.oldWidth = current.width();
        record.oldHeight = current.height();
        // The slices are saved as an argument of this call, hence before the step is pushed. The
        // objects are not shifted here; adjustCanvasPosAndSizeImpl does that.
        m_page->pushPageAdjust(record, CanvasGeometry::AdjustRecord::CanvasSize, m_page->saveSlices(page), nullptr);
        const QList<CKVRootObject *> objects = page->getAllObjects();
        for (CKVRootObject *obj : objects) {
            if (!obj || obj->GetType() != OT_ANIMATED_IMAGE)
                continue;
            QByteArray kind;
            // The object writes its answer into this stream, which is why it is opened for reading
            // and writing.
            QDataStream in(&kind, QIODevice::ReadWrite);
            qint32 subType = 0;
            if (obj->GetSpecialProperty(kGeometryAnimatedSubType, in)) {
                // Writing left the position at the end; without going back to the start the read
                // would find no data and subType would not get the answer.
                in.device()->seek(0);
                in >> subType;
            }
            if (subType == 1) {
                QByteArray again;
                QDataStream out(&again, QIODevice::ReadWrite);
                // A four-byte number and then a one-byte flag; the receiver has to read them in
                // this order, from the start.
                out << qint32(1) << true;
                out.device()->seek(0);
                obj->SetSpecialProperty(kGeometryAnimatedSubType, out, false);
            }
        }
    }
    if (framework)
        framework->endUndoGroup();
}

// Resizes the page and shifts its objects without scaling them: with offset (10, 20) an object at
// (5, 5) goes to (15, 25). An offset may be negative.
void CCanvasGeometryController::adjustCanvasPosAndSizeImpl(int xOffset, int yOffset, int width, int height)
{
    IKvPage *page = m_page->currentPage();
    if (!page || !CanvasGeometry::isPageSizeAllowed(width, height))
        return;
    m_page->updateDocSize(width, height);
    m_window->updateCurPageSize(width, height);
    const QList<CKVRootObject *> objects = page->getAllObjects();
    for (CKVRootObject *obj : objects) {
        if (!obj)
            continue;
        // An effect layer is not shifted; its cache is cleared instead, because the page it
        // belongs to has changed.
        if (obj->GetType() == OT_EFFECTLAYER) {
            obj->clearLayerEffectCache(2);
            continue;
        }
        // Shifting the member as well would count the offset twice: with an offset of 10 it would
        // end up 20 away on the page.
        if (movesWithGroup(obj))
            continue;
        obj->setPos(obj->getPos() + QPointF(xOffset, yOffset), false);
    }
}

// Checks the request and pushes a single undo step, so no undo group is needed. The scaling of
// objects is in adjustPageSize, which takes the same sizes and resolutions that are recorded here.
void CCanvasGeometryController::adjustImageSize(double widthScale, double heightScale, int width, int height,
                                                int oldratio, int newratio)
{
    if (!isGeometryScale(widthScale) || !isGeometryScale(heightScale) || oldratio <= 0 || newratio <= 0
        || !CanvasGeometry::isPageSizeAllowed(width, height)) {
        writeLog(QStringLiteral("adjustImageSize: refused %1 x %2").arg(width).arg(height));
        return;
    }
    IKvPage *page = m_page->currentPage();
    if (!page)
        return;
    const QSize current = geometryTruncatedSize(page->getRect());
    CanvasGeometry::AdjustRecord record;
    record.xScale = widthScale;
    record.yScale = heightScale;
    record.newWidth = width;
    record.newHeight = height;
    record.oldWidth = current.width();
    record.oldHeight = current.height();
    record.newResolution = newratio;
    record.oldResolution = oldratio;
    m_page->pushPageAdjust(record, CanvasGeometry::AdjustRecord::ImageSize, m_page->saveSlices(page), nullptr);
}

// Resizes the page and scales positions and sizes by new over old, each axis on its own. From 800
// x 600 to 400 x 600 the factors are 0.5 and 1, so a 50 x 50 object at (100, 100) becomes 25 x 50
// at (50, 100). The old size comes from the caller, not from the page, and must be the size the
// objects are laid out for.
void CCanvasGeometryController::adjustPageSize(double oldWidth, double oldHeight, int newWidth, int newHeight,
                                               int oldRatio, int newRatio)
{
    IKvPage *page = m_page->currentPage();
    // Written as a negated comparison so that NaN is refused too; it also keeps the divisions
    // below away from zero.
    if (!page || !(oldWidth >= 1) || !(oldHeight >= 1) || !CanvasGeometry::isPageSizeAllowed(newWidth, newHeight))
        return;
    m_page->setDocRatio(newRatio);
    if (IDocument *document = m_page->currentDocument(); document && newRatio > 0)
        document->setResolution(newRatio);
    m_page->updateDocSize(newWidth, newHeight);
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
        // A drawing is neither moved nor resized by this method.
        if (type == OT_SVG)
            continue;
        // Position and size are both read before either is set, so both factors apply to the old
        // geometry.
        const QPointF pos = obj->getPos();
        const QSizeF size = obj->getSize();
        obj->setPos(QPointF(pos.x() * sx, pos.y() * sy), false);
        // Text is rescaled through the page host only when the resolution changes; callers that
        // pass the same ratio twice skip this and get just the new position and size.
        if (type == OT_TEXT && oldRatio != newRatio)
            m_page->scaleText(obj, newRatio, sx, sy);
        obj->setSize(QSizeF(size.width() * sx, size.height() * sy), false, true);
    }
}

void CCanvasGeometryController::adjustSliceObject(int width, int height)
{
    if (IKvPage *page = m_page->currentPage())
        m_page->scaleSlices(page, QSizeF(width, height));
}

void CCanvasGeometryController::adjustSlicesToCanvas(bool keep, const QRectF &canvas)
{
    if (IKvPage *page = m_page->currentPage())
        m_page->fitSlicesToCanvas(page, keep, canvas);
}

void CCanvasGeometryController::restoreSliceObject(const QByteArray &slices)
{
    IKvPage *page = m_page->currentPage();
    // Empty data means that no slices were saved, so the present ones stay as they are.
    if (slices.isEmpty() || !page || !m_page->hasSlices(page))
        return;
    // Scales to the page's present size, so the page must have its restored size before this call.
    // The saved slices are loaded last and so have the final word.
    m_page->scaleSlices(page, page->getRect().size());
    m_page->loadSlices(page, slices);
}

void CCanvasGeometryController::setSvgObjectGeometry(CKVRootObject *object, bool redo, const QSizeF &size,
                                                     const QPointF &first, const QPointF &second)
{
    if (!object || object->GetType() != OT_SVG)
        return;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::ReadWrite);
    // The reader of this attribute depends on the order: the flag, the size, then the two points.
    // The stream is rewound below so that it is read from the start.
    out << redo << size << first << second;
    out.device()->seek(0);
    object->SetAttribute(kGeometrySvgAttribute, out, false);
}

QSizeF CCanvasGeometryController::getCanvasSize()
{
    IKvPage *page = m_page->currentPage();
    // Without a page the caller still gets a size that is not empty.
    return page ? page->getRect().size() : QSizeF(1280, 800);
}

QVariantMap CCanvasGeometryController::getCanvasPara()
{
    IKvPage *page = m_page->currentPage();
    if (!page || !m_window->hasCanvasView())
        return {};
    // The box is in view coordinates, not page pixels, so it is valid only until the view scrolls
    // or zooms.
    const QRect box = m_window->viewFromScene(page->getRect());
    return {{QStringLiteral("x"), box.x()},
            {QStringLiteral("y"), box.y()},
            {QStringLiteral("width"), box.width()},
            {QStringLiteral("height"), box.height()}};
}

// ---- the cutter -----------------------------------------------------------------------

void CCanvasGeometryController::setCutCanvasOriginalSize()
{
    IKvPage *page = m_page->currentPage();
    IDocument *document = m_page->currentDocument();
    if (!page || !document)
        return;
    // geometryZoomBase looks at these named values first, so from here on they win over the
    // properties of the same name.
    const QSizeF size = page->getRect().size();
    document->setNamedValue(kGeometryZoomBaseWidth, size.width());
    document->setNamedValue(kGeometryZoomBaseHeight, size.height());
}

// With visible set, saves and strips the three flags below and deselects the objects; otherwise
// puts the saved flags back. Objects without a graphics item are passed over.
void CCanvasGeometryController::takeItemFlags(IKvPage *page, bool visible)
{
    // The cutter takes the page: the objects' own flags are kept and given back
    // exactly as they were.
    const QList<CKVRootObject *> objects = page->getAllObjects();
    const int taken = QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                      | QGraphicsItem::ItemIgnoresTransformations;
    for (CKVRootObject *obj : objects) {
        QGraphicsItem *item = obj ? obj->GetGraphicsItemPtr() : nullptr;
        if (!item)
            continue;
        // Saved under the key and not a pointer, so an object deleted while the cutter is shown
        // leaves no dangling entry.
        const QString key = obj->getObjectKey();
        if (visible) {
            // The first save wins: a second showing in a row would otherwise store the flags
            // already stripped, and hiding could no longer give the real ones back.
            if (!m_savedItemFlags.contains(key))
                m_savedItemFlags.insert(key, int(item->flags() & taken));
            item->setFlags(item->flags() & ~QGraphicsItem::GraphicsItemFlags(taken));
            obj->doSelected(false, 0);
        } else if (m_savedItemFlags.contains(key)) {
            // Only the three taken bits are replaced; changes made meanwhile to the item's other
            // flags survive.
            const int saved = m_savedItemFlags.value(key);
            item->setFlags((item->flags() & ~QGraphicsItem::GraphicsItemFlags(taken))
                           | QGraphicsItem::GraphicsItemFlags(saved));
        }
    }
    // Emptied so that the next showing saves the flags afresh; old entries would block that.
    if (!visible)
        m_savedItemFlags.clear();
}

void CCanvasGeometryController::doSetCutterVisable(bool visible)
{
    IKvPage *page = m_page->currentPage();
    if (!page)
        return;
    if (visible) {
        m_window->showAigcDialogs(false, true, true);
        m_window->notifyTabAddObjectShowHide();
    }
    // Runs before showCutter, so the objects are already deselected when the cutter is selected.
    takeItemFlags(page, visible);
    if (visible) {
        // The size that canvasCropImageScale scales from; it has to match the page at the moment
        // the cutter appears.
        m_cropPageSize = geometryTruncatedSize(page->getRect());
        showCutter(page);
    } else {
        hideCutter(page);
    }
    if (QGraphicsScene *scene = page->getScene())
        scene->update();
}

void CCanvasGeometryController::hideCutter(IKvPage *page)
{
    page->setCutterVisible(false);
    // The overlay exists only once the cutter has been shown over a window, so hiding without an
    // earlier showing sends no selection notices. They are also skipped when something is
    // selected.
    if (m_dimOverlay) {
        m_dimOverlay->hide();
        if (page->getSelectedObjects().isEmpty()) {
            m_window->objectSelectionChanged(QStringLiteral("select"));
            m_window->selectObjCountChanged();
            m_window->notifyObjectSelectionChanged();
        }
    }
    m_window->showAigcDialogs(true, false, false);
}

void CCanvasGeometryController::showCutter(IKvPage *page)
{
    const QSize pageSize = geometryTruncatedSize(page->getRect());
    const int w = pageSize.width();
    const int h = pageSize.height();
    const int side = qMin(w, h);
    // The cutter starts as the largest centred square: a page of 800 x 600 gives side 600 at (100,
    // 0), and 600 x 800 gives the same side at (0, 100).
    const QPointF squareAt = w > h ? QPointF((w - h) / 2, 0) : QPointF(0, (h - w) / 2);
    if (IFramework *framework = m_page->framework())
        framework->setOperationCode(OP_SELECT, true, 0);
    CKVRootObject *cutter = page->getCutterObject();
    // Made on the first showing and then kept by the page, so later showings use the same object
    // again.
    if (!cutter) {
        cutter = m_window->makeCutter();
        page->setCutterObject(cutter);
    }
    cutter->setPos(squareAt);
    cutter->setSize(QSizeF(side, side), false, true);
    m_window->doSelectObject();
    page->setCutterVisible(true);
    // A reference to the member that doLockCutterScale writes to; both flags are turned into bools
    // before that call changes the map. The call finds the cutter through the page, so
    // setCutterObject has to come first.
    const QVariantMap &locks = m_cutterAttributes;
    if (locks.contains(QStringLiteral("objlocksize")) && locks.contains(QStringLiteral("objscale")))
        doLockCutterScale(locks.value(QStringLiteral("objlocksize")).toBool(),
                          locks.value(QStringLiteral("objscale")).toBool());
    else if (locks.contains(QStringLiteral("objscale")))
        doLockCutterScale(false, locks.value(QStringLiteral("objscale")).toBool());
    QWidget *window = m_window->windowWidget();
    if (window) {
        if (!m_dimOverlay) {
            // Created once as a child of the window, which deletes it; later showings only place
            // it again and renew its mask.
            m_dimOverlay = new QWidget(window);
            m_dimOverlay->setObjectName(QStringLiteral("cutterDimOverlay"));
            m_dimOverlay->setAttribute(Qt::WA_StyledBackground);
            m_dimOverlay->setStyleSheet(QStringLiteral("QWidget { background-color: rgba(0,0,0,192);}"));
        }
        QWidget *overlay = m_dimOverlay;
        const QRect central = window->rect();
        overlay->setGeometry(central);
        // The mask begins as the whole window, so everything is dimmed when the view's area is not
        // known.
        QRegion mask(central);
        QRect view;
        if (m_window->canvasViewArea(view)) {
            // Runs from the view's top-left corner to the window's right edge. The corners are
            // inclusive, hence the -1: in a 1000 x 700 window a view at (50, 80) that is 600 high
            // leaves columns 50 to 999 and rows 80 to 679 open. The xor cuts this area out of the
            // mask, and a masked widget gets no mouse events there, so the canvas can still be
            // used.
            const QRect viewArea(view.topLeft(), QPoint(central.right(), view.top() + view.height() - 1));
            mask = QRegion(central).xored(QRegion(viewArea));
        }
        overlay->setMask(mask);
        overlay->raise();
        overlay->show();
    }
    m_window->objectSelectionChanged(QStringLiteral("canvascutting"));
    adjustSliceObject(w, h);
}

// Sizes the cutter to what the window host fits into the page, creating one if the page has none.
// A new cutter is handed to the page only after its size was accepted.
void CCanvasGeometryController::doUpdateCutterSize(bool lockRatio, bool centre, int width, int height)
{
    IKvPage *page = m_page->currentPage();
    if (!page)
        return;
    CKVRootObject *cutter = page->getCutterObject();
    const bool created = !cutter;
    if (created)
        cutter = m_window->makeCutter();
    if (!cutter)
        return;
    const QSizeF pageSize = page->getRect().size();
    const QSizeF size = m_window->fitCutterSize(pageSize, lockRatio, width, height);
    if (size.width() < 1 || size.height() < 1) {
        // Only a cutter made in this call is released; the page's own keeps its former size and
        // place.
        if (created)
            cutter->Release();
        return;
    }
    if (centre) {
        // Whole-number centring: a page 800 wide and a cutter 301 wide give x = 249.
        const int x = (int(pageSize.width()) - int(size.width())) / 2;
        const int y = (int(pageSize.height()) - int(size.height())) / 2;
        cutter->setPos(QPointF(x, y));
    }
    cutter->setSize(size, false, true);
    // Must come before doSelectObject, so that the page already knows the cutter when the
    // selection is made.
    if (created)
        page->setCutterObject(cutter);
    m_window->doSelectObject();
}

void CCanvasGeometryController::doLockCutterScale(bool lockSize, bool lockScale)
{
    IKvPage *page = m_page->currentPage();
    CKVRootObject *cutter = page ? page->getCutterObject() : nullptr;
    if (!cutter)
        return;
    // Kept in the member so that the next showCutter can apply the locks again. Without a cutter
    // the method has returned above and nothing is remembered.
    m_cutterAttributes.insert(QStringLiteral("objscale"), lockScale);
    m_cutterAttributes.insert(QStringLiteral("objlocksize"), lockSize);
    cutter->setAllAttributes(m_cutterAttributes, false);
    // These four handles depend on the size lock alone; the next four are also disabled by the
    // scale lock. With only the scale locked, 20, 21, 23 and 26 stay usable.
    for (int handle : {20, 21, 23, 26})
        cutter->setHandlesDisable(handle, lockSize);
    for (int handle : {22, 24, 25, 27})
        cutter->setHandlesDisable(handle, lockSize || lockScale);
}

// Derives the cutter's width from the height and the document's proportions, ignoring the width
// passed in: a 1600 x 800 document and a height of 300 give 600.
void CCanvasGeometryController::doKeepOriginalScale(bool lockRatio, bool centre, bool original, int width,
                                                    int height)
{
    Q_UNUSED(width)
    IDocument *document = m_page->currentDocument();
    if (!original || !document || height <= 0)
        return;
    const QSizeF size = document->getSize();
    // The negated form refuses NaN as well as zero, before the division below.
    if (!(size.height() > 0))
        return;
    const int newWidth = int(float(size.width()) / float(size.height()) * float(height));
    doUpdateCutterSize(lockRatio, centre, newWidth, height);
    m_window->notifyCutCanvasSize(newWidth);
}

void CCanvasGeometryController::doCutCanvas(bool lockSize, int width, int height)
{
    IKvPage *page = m_page->currentPage();
    if (!page)
        return;
    if (CKVRootObject *cutter = page->getCutterObject()) {
        const QPointF at = cutter->getPos();
        const QSizeF cut = cutter->getSize();
        const QSize pageSize = geometryTruncatedSize(page->getRect());
        CanvasGeometry::AdjustRecord record;
        record.newWidth = int(cut.width());
        record.newHeight = int(cut.height());
        // With a locked size the cut is scaled to the size asked for: cutting 400 x 300 for 800 x
        // 600 records scales of 2. Otherwise the scales stay 1 and the new page takes the cutter's
        // truncated size.
        if (lockSize && width >= 1 && height >= 1 && cut.width() > 0 && cut.height() > 0) {
            record.xScale = width / cut.width();
            record.yScale = height / cut.height();
            record.newWidth = width;
            record.newHeight = height;
        }
        // Tested after the final size is chosen, since a locked size can be larger than the cut. A
        // refusal returns with the cutter still shown.
        if (!CanvasGeometry::isPageSizeAllowed(record.newWidth, record.newHeight)) {
            writeLog(QStringLiteral("doCutCanvas: refused %1 x %2").arg(record.newWidth).arg(record.newHeight));
            return;
        }
        // The offset is added to object positions, so it is the cutter's position negated: a
        // cutter at (100, 50) gives (-100, -50), which brings its corner to the page's origin.
        record.xOffset = int(-at.x());
        record.yOffset = int(-at.y());
        record.oldWidth = pageSize.width();
        record.oldHeight = pageSize.height();
        // The size before any crop zoom when one was kept, otherwise the present page size.
        const QSize base = geometryZoomBase(m_page->currentDocument(), pageSize);
        record.referenceWidth = base.width();
        record.referenceHeight = base.height();
        m_page->pushPageAdjust(record, CanvasGeometry::AdjustRecord::CanvasCrop, m_page->saveSlices(page), nullptr);
        doSetCutterVisable(false);
    }
    // Reached without a cutter too, so the tab state is reset even when there was nothing to cut.
    setTabAddObject(true);
    m_window->notifyTabAddObjectShowHide();
}

// Crops the page to the box around the first selected object; the rest of the selection does not
// count.
void CCanvasGeometryController::doCutCanvasForObject()
{
    IKvPage *page = m_page->currentPage();
    const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    if (selected.isEmpty() || !selected.first())
        return;
    CKVRootObject *obj = selected.first();
    IFramework *framework = m_page->framework();
    // Done before the rectangle is read below, so that the crop measures the path after this
    // message and the tool switch.
    if (framework && framework->getOperationCode() == OP_BEZIER_PEN && obj->GetType() == OT_SVG
        && obj->GetSubType() == kGeometrySvgBezierPath) {
        QByteArray none;
        QDataStream end(&none, QIODevice::ReadWrite);
        obj->SetAttribute(kGeometrySvgEndEdit, end, false);
        m_window->switchToSelectTool();
    }
    // The box around the turned rectangle, not the object's own size: 100 x 50 turned by 90
    // degrees crops to 50 x 100.
    const QRectF rect = obj->getRotateObjPos().boundingRect();
    const QSize pageSize = geometryTruncatedSize(page->getRect());
    if (!CanvasGeometry::isPageSizeAllowed(int(rect.width()), int(rect.height())))
        return;
    CanvasGeometry::AdjustRecord record;
    record.xOffset = int(-rect.x());
    record.yOffset = int(-rect.y());
    record.newWidth = int(rect.width());
    record.newHeight = int(rect.height());
    record.oldWidth = pageSize.width();
    record.oldHeight = pageSize.height();
    // The page itself is the reference here; the size kept before a crop zoom is not consulted,
    // unlike in doCutCanvas.
    record.referenceWidth = pageSize.width();
    record.referenceHeight = pageSize.height();
    CanvasGeometry::AdjustObject geometry;
    const bool svg = obj->GetType() == OT_SVG;
    if (svg) {
        const QSizeF half = rect.size() / 2;
        geometry.object = obj;
        geometry.size = rect.size();
        // A drawing's position is the top-left corner of its turned box, so half the box leads to
        // the centre: (10, 20) with a box of 100 x 50 gives (60, 45).
        geometry.centre = obj->getPos() + QPointF(half.width(), half.height());
        geometry.halfSize = QPointF(half.width(), half.height());
    }
    // geometry is a local variable, so the pointer is good only during this call.
    m_page->pushPageAdjust(record, CanvasGeometry::AdjustRecord::CanvasCrop, m_page->saveSlices(page),
                           svg ? &geometry : nullptr);
    doSetCutterVisable(false);
    m_window->notifyObjectPosition(obj);
    if (QGraphicsScene *scene = page->getScene())
        scene->update();
}

// Resizes the page and moves its contents by the crop offset in two passes: top-level groups
// first, then whatever did not already move with a group.
void CCanvasGeometryController::doCutCanvasImpl(int xOffset, int yOffset, int width, int height)
{
    IKvPage *page = m_page->currentPage();
    if (!page || !CanvasGeometry::isPageSizeAllowed(width, height))
        return;
    m_page->updateDocSize(width, height);
    m_window->updateCurPageSize(width, height);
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
        // Already moved in the first pass; a nested group is not caught here and is judged by
        // movesWithGroup like any other member.
        if (type == OT_GROUP && !obj->parentObject())
            continue;
        if (type == OT_EFFECTLAYER) {
            obj->clearLayerEffectCache(2);
            continue;
        }
        if (movesWithGroup(obj))
            continue;
        obj->translate(offset, false);
        // Besides the ordinary move, a drawing is sent the same offset as an attribute.
        if (type == OT_SVG) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::ReadWrite);
            out << offset;
            out.device()->seek(0);
            obj->SetAttribute(kGeometrySvgMove, out, true, false);
        }
    }
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    // Only a group that is the whole selection is selected again after the move; other selections
    // are left alone.
    if (selected.size() == 1 && selected.first() && selected.first()->GetType() == OT_GROUP)
        selected.first()->doSelected(true, 0);
}

void CCanvasGeometryController::doCutCanvasScale(int oldWidth, int oldHeight, int newWidth, int newHeight)
{
    IKvPage *page = m_page->currentPage();
    if (!page || !m_page->currentDocument())
        return;
    const QSize current = geometryTruncatedSize(page->getRect());
    if (current.width() != newWidth && current.height() != newHeight) {
        // The ratio is passed as both old and new, so the resolution stays and texts are not
        // rescaled through scaleText.
        const int ratio = m_page->docRatio();
        adjustPageSize(oldWidth, oldHeight, newWidth, newHeight, ratio, ratio);
    }
}

// Zooms the page under the cutter by a rate relative to the size before any crop zoom. The
// framework's zoom is set even when there is no cutter to go on with.
void CCanvasGeometryController::canvasCropImageScale(float rate, int width, int height)
{
    if (!std::isfinite(rate) || rate <= 0)
        return;
    if (IFramework *framework = m_page->framework())
        framework->setCanvasZoom(rate, width, height);
    IKvPage *page = m_page->currentPage();
    CKVRootObject *cutter = page ? page->getCutterObject() : nullptr;
    QGraphicsItem *item = cutter ? cutter->GetGraphicsItemPtr() : nullptr;
    if (!item)
        return;
    const bool hasView = m_window->hasCanvasView();
    // Remembered before the page is resized, so that the last step can put the cutter back at the
    // same point of the view.
    const QPoint onScreen = hasView ? m_window->viewFromScene(item->pos()) : QPoint();
    if (IDocument *document = m_page->currentDocument()) {
        // The new size is taken from the base, not from the last zoomed size, so rates do not
        // multiply: 800 x 600 at 0.5 gives 400 x 300, and a later rate of 1 gives 800 x 600 again.
        const QSize base = geometryZoomBase(document, m_cropPageSize);
        const int newWidth = int(float(base.width()) * rate);
        const int newHeight = int(float(base.height()) * rate);
        if (!CanvasGeometry::isPageSizeAllowed(newWidth, newHeight) || m_cropPageSize.isEmpty())
            return;
        const int ratio = m_page->docRatio();
        adjustPageSize(m_cropPageSize.width(), m_cropPageSize.height(), newWidth, newHeight, ratio, ratio);
        // The next zoom divides by this size. After 800 went to 400, going to 600 needs the factor
        // 1.5; with the old value the objects would get 0.75.
        m_cropPageSize = QSize(newWidth, newHeight);
        adjustSliceObject(newWidth, newHeight);
    }
    if (hasView)
        item->setPos(m_window->sceneFromView(onScreen));
}

void CCanvasGeometryController::canvasCropImageScaleCancel()
{
    IDocument *document = m_page->currentDocument();
    if (!document || m_cropPageSize.isEmpty())
        return;
    // If no base was kept this is the crop size itself, so the factors are 1 and the objects keep
    // their geometry.
    const QSize base = geometryZoomBase(document, m_cropPageSize);
    const int ratio = m_page->docRatio();
    adjustPageSize(m_cropPageSize.width(), m_cropPageSize.height(), base.width(), base.height(), ratio, ratio);
    adjustSlicesToCanvas(false, QRectF(0, 0, base.width(), base.height()));
}

// ---- rotation -------------------------------------------------------------------------

void CCanvasGeometryController::rotateCanvas(bool mirror, bool flip, int angle)
{
    IFramework *framework = m_page->framework();
    const QString text = CKVTranslator::GetInstance()->getString(QLatin1String("IDS_LABEL_CANVAS_ROTATE"), QString::fromUtf8(""));
    if (framework)
        framework->beginUndoGroup(text);
    // The selection object is notified inside the undo group and before the rotation is pushed, so
    // it can react while the page still has its old layout.
    if (IKvPage *page = m_page->currentPage()) {
        if (CKVRootObject *selection = page->getSelectionObject()) {
            QByteArray none;
            QDataStream in(&none, QIODevice::ReadOnly);
            selection->setActionProperty(kGeometrySelectionBeforeTurn, &in, 0);
        }
    }
    m_page->pushCanvasRotation(mirror, flip, angle, QStringLiteral("IDS_LABEL_CANVAS_ROTATE"));
    if (framework)
        framework->endUndoGroup();
}

// Turns or mirrors the page's contents. Mirror wins over flip, and flip over the angle, so one
// call applies one kind of change to an object.
void CCanvasGeometryController::rotateCanvasImpl(bool mirror, bool flip, int angle)
{
    IKvPage *page = m_page->currentPage();
    if (!page)
        return;
    const QSize before = geometryTruncatedSize(page->getRect());
    // W and H keep the size from before the change; the formulas below need the old sides even
    // after the page has been resized.
    const int W = before.width();
    const int H = before.height();
    if (angle != 0) {
        m_page->updateDocSize(H, W);
        // Brings the angle into 0 to 359, so -90 becomes 270 and 450 becomes 90 and the
        // comparisons below match.
        angle = ((angle % 360) + 360) % 360;
        m_window->updateCurPageSize(H, W);
    } else {
        m_window->updateCurPageSize(W, H);
    }
    const QList<CKVRootObject *> objects = page->getAllObjects();
    for (CKVRootObject *obj : objects) {
        if (!obj)
            continue;
        const int type = obj->GetType();
        // The group itself is not turned, only deselected and its cache cleared; objects in the
        // list that belong to it are turned one by one.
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
            // Measured from the other edge: on a page 800 wide, an object 200 wide at x = 100 goes
            // to 500.
            obj->setPos(QPointF(W - pos.x() - size.width(), pos.y()), false);
        } else if (flip) {
            obj->setFlip(!obj->isFlip(), false);
            obj->setPos(QPointF(pos.x(), H - pos.y() - size.height()), false);
        } else if (angle == 90 || angle == 270) {
            // The object's turned origin is the first corner of its turned rectangle.
            const QPolygonF corners = obj->getRotateObjPos();
            // Falls back to the plain position when the object reports no corners.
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
            // Measured again after setRotate, which may have moved the box. If the centre is now
            // at (300, 200) and belongs at (550, 100), the object moves by (250, -100).
            // turn.position is only logged; the placing relies on the centre.
            const QPolygonF turned = obj->getRotateObjPos();
            const QPointF centre = turned.boundingRect().center();
            obj->setPos(obj->getPos() + turn.centre - centre, false);
        }
    }
}

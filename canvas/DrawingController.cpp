/*
 * Switches drawing tools and finishes the objects they create, working through the host and the
 * framework's operation codes. Choosing a tool usually means setting the operation code, giving
 * the host its cursor and vector state, and announcing the tool by signal. doSelectSign fills
 * m_shapeParams, which doSelectSmartPen and onObjectCreatedByCallback read later, so they work
 * with the values of its last run. A newly created object may also start mergeRecentStrokes, which
 * folds earlier strokes together. m_toolSwitching is true while a tool's parameters are being
 * exchanged with the host.
 */
#include "canvas/DrawingController.h"

#include "canvas/DrawingHost.h"
#include "canvas/ZoToolController.h"
#include "kvobjects/ArtPenImageSet.h"
#include "kvobjects/ScribbleStampObject.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/LocalPath.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>

#include <QDataStream>
#include <QGraphicsItem>
#include <QImage>

namespace {

constexpr int kDrawOpArtPen = 103;
constexpr int kDrawOpSelection = 302;
constexpr int kDrawOpSelect = 91;
constexpr int kDrawOpBrush = 304;
constexpr int kDrawOpEraser = 305;
constexpr int kDrawOpBezierPen = 306;
constexpr int kDrawOpShapeCreate = 307;
constexpr int kDrawToolLiquefy = 20;
constexpr int kArtPenPictureSide = 128;

const char *const kBuiltInArtPens[] = {"pen/butterfly.png", "pen/mapleleaf.png", "pen/music.png", "pen/sun.png",
                                       "pen/sunflower.png"};

bool isSvgObject(CKVRootObject *obj)
{
    return obj && obj->GetType() == OT_SVG;
}

// Reads obj without a null check, so callers must filter null first, as mergeRecentStrokes does.
bool isStrokeObject(CKVRootObject *obj)
{
    const int type = obj->GetType();
    return type == OT_SCRIBBLE || type == OT_BASE_SCRIBBLE || type == OT_FREE_PAINT;
}

bool isPainterLayerObject(CKVRootObject *obj)
{
    return obj && obj->GetType() == OT_IMAGE && obj->GetSubType() == ST_IMAGE_PAINTER_LAYER;
}

void setEmptyObjectAttribute(CKVRootObject *obj, int id)
{
    QByteArray bytes;
    QDataStream in(bytes);
    obj->SetAttribute(id, in, false);
}

} // namespace

// The methods call the host without a null check, so it must be valid for as long as the
// controller is in use.
CDrawingController::CDrawingController(IDrawingHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CDrawingController::~CDrawingController() = default;

QVariantMap CDrawingController::shapeParams() const
{
    return m_shapeParams;
}

bool CDrawingController::isToolSwitching() const
{
    return m_toolSwitching;
}

// --- which objects take an active action ---------------------------------------------------

bool CDrawingController::takesActiveAction(CKVRootObject *obj)
{
    if (!obj)
        return false;
    // A child counts when it or its parent is an SVG object. The Bezier pen form of OT_MATH counts
    // just at the top level: inside a parent that is not SVG it gives false.
    if (CKVRootObject *parent = obj->parentObject())
        return isSvgObject(obj) || isSvgObject(parent);
    return isSvgObject(obj) || (obj->GetType() == OT_MATH && obj->GetSubType() == OT_BEZIER_PEN);
}

// --- art pen ---------------------------------------------------------------------------------

void CDrawingController::selectPenArtPenType(int nType)
{
    IFramework *framework = m_host->framework();
    if (!framework)
        return;
    framework->setOperationCode(kDrawOpArtPen, true, 0);
    // The operation code is switched even for a number out of range, but no pictures are set then.
    // The limit 4 is the last index of kBuiltInArtPens and must follow its length.
    if (nType < 0 || nType > 4)
        return;
    const QString skin = CKVAppSetting::GetInstance()->getSkinPath(false);
    framework->setArtPenImages({QImage(skin + QLatin1String(kBuiltInArtPens[nType]))});
}

bool CDrawingController::selectArtPenImage(const QString &path, double stampscale, int stampopacity)
{
    IFramework *framework = m_host->framework();
    if (!framework)
        return false;
    framework->setOperationCode(kDrawOpArtPen, true, 0);
    const QString local = toLocalPath(path);
    // The test is case-sensitive and matches anywhere in the path. Other files are read as one
    // plain picture, shrunk to fit 128 by 128 but not enlarged: 256 x 64 becomes 128 x 32.
    if (!local.contains(QLatin1String(".bie"))) {
        QImage picture(local);
        if (picture.width() > kArtPenPictureSide || picture.height() > kArtPenPictureSide)
            picture = picture.scaled(kArtPenPictureSide, kArtPenPictureSide, Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation);
        framework->setArtPenImages({picture});
        return !picture.isNull();
    }
    CArtPenImageSet set;
    set.setPath(local);
    set.setScale(stampscale);
    set.setOpacity(stampopacity);
    if (!set.loadBieFile()) {
        writeLog(QStringLiteral("selectArtPenImage: not an art-pen file: ") + local);
        return false;
    }
    framework->setArtPenImages(set.getImages(true));
    return true;
}

CKVRootObject *CDrawingController::createArtPenImages(const QString &path, const QString &baseName)
{
    CArtPenImageSet set;
    set.setPath(toLocalPath(path));
    if (!set.loadBieFile())
        return nullptr;
    IFramework *framework = m_host->framework();
    CKVRootObject *obj = framework ? framework->createObject(OT_STAMP_SCRIBBLE, -1, false, nullptr) : nullptr;
    IKvPage *page = m_host->currentPage();
    if (!obj || !page) {
        // The object is not on a page yet, so it has to be released here when there is no page to
        // take it.
        if (obj)
            obj->Release();
        return nullptr;
    }
    QPointF pos = page->getRect().topLeft();
    obj->setSize(page->getSize(), true, true);
    if (auto *stamp = dynamic_cast<CScribbleStampObj *>(obj))
        stamp->setArtPenImages(set.getImages(false));
    if (obj->getOtherParams(QStringLiteral("object_name")).toString().isEmpty())
        obj->setOtherParams(QStringLiteral("object_name"), baseName);
    int position = -1;
    CKVRootObject *target = nullptr;
    page->getInsertTarget(position, target);
    // A point of exactly 0,0 counts as no insert position, and the object then goes to the page's
    // top left corner.
    const QPointF insertPos = m_host->takeInsertPos();
    if (!insertPos.isNull())
        pos = insertPos;
    obj->setPos(pos, false);
    // Each way out after this must call endLayerCommand, the failed insert included, so that the
    // pair stays balanced.
    m_host->beginLayerCommand();
    if (!page->insertObject(position, target, obj, true, true, true)) {
        m_host->endLayerCommand();
        return nullptr;
    }
    obj->setVisible(true, false);
    if (CKVAppSetting::GetInstance()->getAddObjSelected()) {
        page->clearSelection();
        obj->doSelected(true, false);
    }
    m_host->endLayerCommand();
    obj->setShowHandles(obj->GetGraphicsItemPtr(), true, true);
    obj->setAllAttributes({{QStringLiteral("DynamicsBitsetFlag"), 175}}, false);
    return obj;
}

bool CDrawingController::setStampLayout(const QString &mode)
{
    if (mode != QLatin1String("order") && mode != QLatin1String("random"))
        return false;
    auto *stamp = dynamic_cast<CScribbleStampObj *>(m_host->getSelectedObject());
    if (!stamp)
        return false;
    if (stamp->actionMode() == mode)
        return true;
    return stamp->setAllAttributes({{QStringLiteral("actionMode"), mode}}, true);
}

// --- smart pen, sign, shapes, Bezier pen ----------------------------------------------------------

void CDrawingController::doSelectSmartPen()
{
    // Raised so that code called from the host meanwhile can see through isToolSwitching that a
    // tool switch is under way. It is a plain flag, so a return added before the last line would
    // leave it set.
    m_toolSwitching = true;
    QVariantMap params = m_host->getPenParameter();
    params.insert(QStringLiteral("type"), QStringLiteral("smart_pen"));
    params.insert(QStringLiteral("pen_color"), m_shapeParams.value(QStringLiteral("pen_color")));
    params.insert(QStringLiteral("pen_width"), m_shapeParams.value(QStringLiteral("pen_width")));
    m_host->setPenParameter(params);
    m_toolSwitching = false;
}

void CDrawingController::doSelectShapeTool()
{
    IFramework *framework = m_host->framework();
    // Choosing the shape tool again while it is active does nothing, so no signals are repeated.
    if (!framework || framework->getOperationCode() == kDrawOpShapeCreate)
        return;
    m_host->setVectorObject(true);
    m_host->setSignOrBezierpen(true);
    emit toolOrObjectChanged();
    framework->setOperationCode(kDrawOpShapeCreate, false, 0);
    CKVRootObject *selected = m_host->getSelectedObject();
    if (isSvgObject(selected) && selected->GetSubType() == OT_BEZIER_PEN)
        m_host->setActiveAction(4, selected);
    m_host->setToolCursor(QStringLiteral("shape_create"), 0);
    // doSelectSign and selectBezierPen announce the same name, so a listener cannot tell the three
    // tools apart by it.
    emit objectSelectionChanged(QStringLiteral("sign"));
    m_host->notifyCurrentToolChanged(QStringLiteral("sign"));
    CKVAppSetting::GetInstance()->restoreShapeType();
}

QVariantMap CDrawingController::doSelectSign()
{
    m_host->setSignOrBezierpen(true);
    emit toolOrObjectChanged();
    m_toolSwitching = true;
    // Emptied before the selection is changed, so that nothing called by doSelectObject reads the
    // previous parameters; getShapeParam fills it afterwards.
    m_shapeParams.clear();
    m_host->doSelectObject();
    m_shapeParams = m_host->getShapeParam();
    QVariantMap gradient;
    if (m_shapeParams.value(QStringLiteral("fill_type")).toInt() == 2) {
        const QVariantMap record = m_host->userOperRecord();
        const QVariantMap sign = record.value(QStringLiteral("signparam")).toMap();
        const QVariantMap defaults{{QStringLiteral("stops"), QVariantList()},
                                   {QStringLiteral("type"), 3},
                                   {QStringLiteral("action"), QStringLiteral("confirm")},
                                   {QStringLiteral("beginPos"), QStringLiteral("0,0")},
                                   {QStringLiteral("endPos"), QStringLiteral("0,0")},
                                   {QStringLiteral("alpha"), 255}};
        // Each key is taken from the recorded signparam when present and from the defaults
        // otherwise. A record holding just alpha 128 gives alpha 128 with type 3, both positions
        // 0,0 and no stops.
        for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it)
            gradient.insert(it.key(), sign.contains(it.key()) ? sign.value(it.key()) : it.value());
        m_shapeParams.insert(QStringLiteral("gradient"), gradient);
        m_host->setFillProperty(false, 2, gradient);
    }
    // Lowered before the next signal goes out, so its receivers see the switch as finished. The
    // gradient returned is empty unless fill_type is 2.
    m_toolSwitching = false;
    emit objectSelectionChanged(QStringLiteral("sign"));
    m_host->notifyCurrentToolChanged(QStringLiteral("sign"));
    return gradient;
}

void CDrawingController::selectBezierPen()
{
    IFramework *framework = m_host->framework();
    IKvPage *page = m_host->currentPage();
    if (!framework)
        return;
    // Leaving the brush or the eraser lets go of the picture they painted into.
    const int code = framework->getOperationCode();
    if (code == kDrawOpBrush || code == kDrawOpEraser) {
        if (IDocument *document = framework->getCurrentDocument())
            document->setActivePainter(nullptr);
    }
    m_host->setVectorObject(true);
    CKVRootObject *selected = m_host->getSelectedObject();
    // The old code and the selection are both read before this call, which replaces the code and
    // could affect what is selected.
    framework->setOperationCode(kDrawOpBezierPen, false, 0);
    if (page) {
        for (CKVRootObject *obj : page->getAllObjects()) {
            if (isSvgObject(obj) && obj->isVisible() && obj->isShowContent())
                setEmptyObjectAttribute(obj, ATTR_BEZIER_TOOL_CURRENT);
        }
    }
    m_host->setSignOrBezierpen(true);
    emit toolOrObjectChanged();
    if (isSvgObject(selected))
        m_host->setActiveAction(2, selected);
    m_host->setToolCursor(QStringLiteral("bezier_pen_create"), 0);
    emit objectSelectionChanged(QStringLiteral("sign"));
    m_host->notifyCurrentToolChanged(QStringLiteral("sign"));
    CKVAppSetting::GetInstance()->setBezierPen();
}

void CDrawingController::quitBezierPenIfNeeded()
{
    IKvPage *page = m_host->currentPage();
    IFramework *framework = m_host->framework();
    if (!page || !framework)
        return;
    // No test for the Bezier pen comes first, so this runs under any current tool; the code read
    // here just decides which of the later steps apply.
    const int code = framework->getOperationCode();
    for (CKVRootObject *obj : page->getAllObjects()) {
        if (isSvgObject(obj) && obj->isVisible() && obj->isShowContent())
            setEmptyObjectAttribute(obj, ATTR_LEAVE_BEZIER);
    }
    if (code != kDrawOpSelection) {
        if (CKVRootObject *selection = page->getSelectionObject())
            setEmptyObjectAttribute(selection, ATTR_LEAVE_SELECTION_TOOL);
    }
    CZoToolController *tools = m_host->toolController();
    if (code != kDrawOpSelect && tools && tools->getToolType() == kDrawToolLiquefy)
        m_host->applyToolParams(m_host->getSelectedObject(), {{QStringLiteral("type"), QStringLiteral("select_grab_tool")}});
    m_host->setVectorObject(isSvgObject(m_host->getSelectedObject()));
}

// --- the motion-path line and stroke merging ------------------------------------------------------

void CDrawingController::drawLineForPath()
{
    // The scribble drawn next is recognised in onObjectCreatedByCallback, which tags it while
    // isMotionPathPending is true.
    m_host->startMotionPath(m_host->getSelectedObject());
    m_host->setPenParameter({{QStringLiteral("type"), QStringLiteral("pen")},
                             {QStringLiteral("pen_width"), 1},
                             {QStringLiteral("pen_color"), m_host->getToolColor(QStringLiteral("pencolor"))}});
}

void CDrawingController::onObjectCreatedByCallback(CKVRootObject *object)
{
    if (!object || isPainterLayerObject(object))
        return;
    if (object->GetType() == OT_MATH) {
        if (CPageBgProp *fill = CKVAppSetting::GetInstance()->getBgProp()) {
            // Works on a copy so that turning off the transparent image does not alter the
            // application's own setting. The bytes stay in m_shapeParams and serve later shapes
            // too, until they are replaced or doSelectSign clears the map.
            CPageBgProp copy = *fill;
            copy.setUseTransparentImage(false);
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            copy.save(out);
            m_shapeParams.insert(QStringLiteral("fill_data"), bytes);
        }
        object->setAllAttributes(m_shapeParams, false);
    }
    if (m_host->isMotionPathPending()) {
        // The tag keeps mergeRecentStrokes from taking this line into a later merge; returning
        // here keeps its creation from starting one.
        if (object->GetType() == OT_SCRIBBLE)
            object->setOtherParams(QStringLiteral("drawLineForPath"), QStringLiteral("true"));
        return;
    }
    mergeRecentStrokes(object, 2);
}

void CDrawingController::shapeCreated(CKVRootObject *shape)
{
    // The sign tool stays on for the next shape, and its cursor says so; a
    // shape drawn from elsewhere (the shape panel under the select tool) goes
    // back to selecting, cursor and operation both: the next click selects.
    CZoToolController *tools = m_host->toolController();
    const bool sign = tools && tools->getToolType() == CZoToolController::SIGN;
    if (sign)
        m_host->setToolCursor(QStringLiteral("shape_create"), 0);
    else
        m_host->doSelectObject();
    IFramework *framework = m_host->framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return;
    m_host->refreshLayerList();
    // The new shape is the one selected (unless the sign tool goes on to the
    // next) and its layer row's thumbnail shows it.
    if (!shape)
        shape = m_host->currentObject();
    IKvPage *page = m_host->currentPage();
    // Looks the pointer up in the page first, so a shape that is no longer there is neither
    // selected nor given a thumbnail.
    if (shape && page && page->getAllObjects().contains(shape)) {
        if (!sign && page->getSelectedObjects() != QList<CKVRootObject *>{shape})
            page->selectObject(shape);
        m_host->refreshLayerThumbnail(shape);
    }
    emit notifyUpdatePageScene(document->getCurrentPageIndex());
}

bool CDrawingController::mergeRecentStrokes(CKVRootObject *object, int minimum)
{
    IKvPage *page = m_host->currentPage();
    if (!page || m_host->isMergingStrokes())
        return false;
    const QList<CKVRootObject *> all = page->getObjectList(0, 0);
    if (all.size() < minimum)
        return false;
    QList<CKVRootObject *> strokes;
    // Collects the first unbroken run of strokes. Objects before it are passed over; the first
    // other object after it ends the run, and joins it if it is a painter layer. For text, stroke
    // A, stroke B, painter layer, stroke C the result is A, B and the layer. Null entries, the new
    // object and motion-path lines neither join nor end the run.
    for (CKVRootObject *obj : all) {
        if (!obj || obj == object
            || obj->getOtherParams(QStringLiteral("drawLineForPath")).toString() == QLatin1String("true"))
            continue;
        if (isStrokeObject(obj)) {
            strokes.append(obj);
            continue;
        }
        if (!strokes.isEmpty()) {
            if (isPainterLayerObject(obj))
                strokes.append(obj);
            break;
        }
    }
    // A closing painter layer counts too: one stroke and its layer reach a minimum of 2, while
    // stroke, text, stroke gives 1 and no merge.
    if (strokes.size() < minimum)
        return false;
    // The picture is drawn from the strokes themselves: the layers under them
    // stay where they are and must not be copied over the strokes.
    QList<QGraphicsItem *> items;
    // Hidden strokes are left out of the drawing but remain in the list handed to merge.
    for (CKVRootObject *obj : qAsConst(strokes)) {
        QGraphicsItem *item = obj->GetGraphicsItemPtr();
        if (item && item->isVisible())
            items.append(item);
    }
    CKVRootObject *merged = nullptr;
    // While the flag is set, a nested call, such as one from onObjectCreatedByCallback during the
    // merge, returns false at the top instead of merging again. It must be cleared afterwards or
    // no later merge would start.
    m_host->setMergingStrokes(true);
    page->merge(strokes, items, 1, false, merged, true);
    m_host->setMergingStrokes(false);
    return true;
}

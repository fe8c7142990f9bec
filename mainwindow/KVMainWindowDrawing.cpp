// The drawing tools of the window: the art pen's pictures, the smart pen, the
// sign and shape tools, the Bezier pen, the motion-path line and the merge of
// freehand strokes drawn one after another.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "app/KVAppInstance.h"
#include "canvas/ZoToolController.h"
#include "document/LayerListController.h"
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
#include <QMutexLocker>
#include <QScopedValueRollback>

namespace {

constexpr int kOpArtPen = 103;
constexpr int kOpShapeCreate = 307;
constexpr int kToolLiquefy = 20;
constexpr int kArtPenPictureSide = 128;

const char *const kBuiltInArtPens[] = {"pen/butterfly.png", "pen/mapleleaf.png", "pen/music.png", "pen/sun.png",
                                       "pen/sunflower.png"};

bool isSvg(CKVRootObject *obj)
{
    return obj && obj->GetType() == OT_SVG;
}

bool isStroke(CKVRootObject *obj)
{
    const int type = obj->GetType();
    return type == OT_SCRIBBLE || type == OT_BASE_SCRIBBLE || type == OT_FREE_PAINT;
}

bool isPainterLayer(CKVRootObject *obj)
{
    return obj && obj->GetType() == OT_IMAGE && obj->GetSubType() == ST_IMAGE_PAINTER_LAYER;
}

void setEmptyAttribute(CKVRootObject *obj, int id)
{
    QByteArray bytes;
    QDataStream in(bytes);
    obj->SetAttribute(id, in, false);
}

} // namespace

// --- which objects take an active action ---------------------------------------------------

bool CKVMainWindow::takesActiveAction(CKVRootObject *obj)
{
    if (!obj)
        return false;
    if (CKVRootObject *parent = obj->parentObject())
        return isSvg(obj) || isSvg(parent);
    return isSvg(obj) || (obj->GetType() == OT_MATH && obj->GetSubType() == OT_BEZIER_PEN);
}

// --- art pen ---------------------------------------------------------------------------------

void CKVMainWindow::selectPenArtPenType(int nType)
{
    IFramework *framework = d->services.framework;
    if (!framework)
        return;
    framework->setOperationCode(kOpArtPen, true, 0);
    if (nType < 0 || nType > 4)
        return;
    const QString skin = CKVAppSetting::GetInstance()->getSkinPath(false);
    framework->setArtPenImages({QImage(skin + QLatin1String(kBuiltInArtPens[nType]))});
}

bool CKVMainWindow::selectArtPenImage(const QString &path, double stampscale, int stampopacity)
{
    IFramework *framework = d->services.framework;
    if (!framework)
        return false;
    framework->setOperationCode(kOpArtPen, true, 0);
    const QString local = toLocalPath(path);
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

CKVRootObject *CKVMainWindow::createArtPenImages(const QString &path, const QString &baseName)
{
    CArtPenImageSet set;
    set.setPath(toLocalPath(path));
    if (!set.loadBieFile())
        return nullptr;
    IFramework *framework = d->services.framework;
    CKVRootObject *obj = framework ? framework->createObject(OT_STAMP_SCRIBBLE, -1, false, nullptr) : nullptr;
    IKvPage *page = getCurrentPage();
    if (!obj || !page) {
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
    if (!d->insert->insertPos().isNull()) {
        pos = d->insert->insertPos();
        d->insert->setInsertPos(QPointF(0, 0));
    }
    obj->setPos(pos, false);
    d->layerList->setBeforeCmdList(false);
    if (!page->insertObject(position, target, obj, true, true, true)) {
        d->layerList->setAfterCmdList();
        return nullptr;
    }
    obj->setVisible(true, false);
    if (CKVAppSetting::GetInstance()->getAddObjSelected()) {
        page->clearSelection();
        obj->doSelected(true, false);
    }
    d->layerList->setAfterCmdList();
    obj->setShowHandles(obj->GetGraphicsItemPtr(), true, true);
    obj->setAllAttributes({{QStringLiteral("DynamicsBitsetFlag"), 175}}, false);
    return obj;
}

bool CKVMainWindow::addArtPenStampObject(const QString &path, const QString &baseName)
{
    return createArtPenImages(path, baseName) != nullptr;
}

bool CKVMainWindow::setStampLayout(const QString &mode)
{
    if (mode != QLatin1String("order") && mode != QLatin1String("random"))
        return false;
    auto *stamp = dynamic_cast<CScribbleStampObj *>(getSelectedObject());
    if (!stamp)
        return false;
    if (stamp->actionMode() == mode)
        return true;
    return stamp->setAllAttributes({{QStringLiteral("actionMode"), mode}}, true);
}

// --- smart pen, sign, shapes, Bezier pen ----------------------------------------------------------

void CKVMainWindow::doSelectSmartPen()
{
    d->canvas.toolSwitching = true;
    QVariantMap params = getPenParameter();
    params.insert(QStringLiteral("type"), QStringLiteral("smart_pen"));
    params.insert(QStringLiteral("pen_color"), d->canvas.shapeParams.value(QStringLiteral("pen_color")));
    params.insert(QStringLiteral("pen_width"), d->canvas.shapeParams.value(QStringLiteral("pen_width")));
    setPenParameter(params);
    d->canvas.toolSwitching = false;
}

void CKVMainWindow::doSelectShapeTool()
{
    IFramework *framework = d->services.framework;
    if (!framework || framework->getOperationCode() == kOpShapeCreate)
        return;
    d->canvas.vectorObject = true;
    emit vectorObjectChanged();
    d->canvas.signOrBezierpen = true;
    emit toolOrObjectChanged();
    framework->setOperationCode(kOpShapeCreate, false, 0);
    CKVRootObject *selected = getSelectedObject();
    if (isSvg(selected) && selected->GetSubType() == OT_BEZIER_PEN)
        setActiveAction(4, selected);
    setToolCursor(QStringLiteral("shape_create"), 0);
    emit objectSelectionChanged(QStringLiteral("sign"));
    notifyCurrentToolChanged(QStringLiteral("sign"));
    CKVAppSetting::GetInstance()->restoreShapeType();
}

QVariantMap CKVMainWindow::doSelectSign()
{
    d->canvas.signOrBezierpen = true;
    emit toolOrObjectChanged();
    d->canvas.toolSwitching = true;
    d->canvas.shapeParams.clear();
    doSelectObject();
    d->canvas.shapeParams = getShapeParam();
    QVariantMap gradient;
    if (d->canvas.shapeParams.value(QStringLiteral("fill_type")).toInt() == 2) {
        QVariantMap record;
        {
            QMutexLocker lock(&d->records.userRecordMutex);
            record = d->records.userOperRecord;
        }
        const QVariantMap sign = record.value(QStringLiteral("signparam")).toMap();
        const QVariantMap defaults{{QStringLiteral("stops"), QVariantList()},
                                   {QStringLiteral("type"), 3},
                                   {QStringLiteral("action"), QStringLiteral("confirm")},
                                   {QStringLiteral("beginPos"), QStringLiteral("0,0")},
                                   {QStringLiteral("endPos"), QStringLiteral("0,0")},
                                   {QStringLiteral("alpha"), 255}};
        for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it)
            gradient.insert(it.key(), sign.contains(it.key()) ? sign.value(it.key()) : it.value());
        d->canvas.shapeParams.insert(QStringLiteral("gradient"), gradient);
        setFillProperty(false, 2, gradient);
    }
    d->canvas.toolSwitching = false;
    emit objectSelectionChanged(QStringLiteral("sign"));
    notifyCurrentToolChanged(QStringLiteral("sign"));
    return gradient;
}

void CKVMainWindow::selectBezierPen()
{
    IFramework *framework = d->services.framework;
    IKvPage *page = getCurrentPage();
    if (!framework)
        return;
    // Leaving the brush or the eraser lets go of the picture they painted into.
    const int code = framework->getOperationCode();
    if (code == kOpBrush || code == kOpEraser) {
        if (IDocument *document = framework->getCurrentDocument())
            document->setActivePainter(nullptr);
    }
    d->canvas.vectorObject = true;
    emit vectorObjectChanged();
    CKVRootObject *selected = getSelectedObject();
    framework->setOperationCode(kOpBezierPen, false, 0);
    if (page) {
        for (CKVRootObject *obj : page->getAllObjects()) {
            if (isSvg(obj) && obj->isVisible() && obj->isShowContent())
                setEmptyAttribute(obj, ATTR_BEZIER_TOOL_CURRENT);
        }
    }
    d->canvas.signOrBezierpen = true;
    emit toolOrObjectChanged();
    if (isSvg(selected))
        setActiveAction(2, selected);
    setToolCursor(QStringLiteral("bezier_pen_create"), 0);
    emit objectSelectionChanged(QStringLiteral("sign"));
    notifyCurrentToolChanged(QStringLiteral("sign"));
    CKVAppSetting::GetInstance()->setBezierPen();
}

void CKVMainWindow::quitBezierPenIfNeeded()
{
    IKvPage *page = getCurrentPage();
    IFramework *framework = d->services.framework;
    if (!page || !framework)
        return;
    const int code = framework->getOperationCode();
    for (CKVRootObject *obj : page->getAllObjects()) {
        if (isSvg(obj) && obj->isVisible() && obj->isShowContent())
            setEmptyAttribute(obj, ATTR_LEAVE_BEZIER);
    }
    if (code != kOpSelection) {
        if (CKVRootObject *selection = page->getSelectionObject())
            setEmptyAttribute(selection, ATTR_LEAVE_SELECTION_TOOL);
    }
    CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController();
    if (code != kOpSelect && tools && tools->getToolType() == kToolLiquefy)
        applyToolParams(getSelectedObject(), {{QStringLiteral("type"), QStringLiteral("select_grab_tool")}});
    d->canvas.vectorObject = isSvg(getSelectedObject());
    emit vectorObjectChanged();
}

// --- the motion-path line and stroke merging ------------------------------------------------------

void CKVMainWindow::drawLineForPath()
{
    d->notice.motionPathPending = true;
    d->notice.motionPathOwner = getSelectedObject();
    setPenParameter({{QStringLiteral("type"), QStringLiteral("pen")},
                     {QStringLiteral("pen_width"), 1},
                     {QStringLiteral("pen_color"), getToolColor(QStringLiteral("pencolor"))}});
}

void CKVMainWindow::onObjectCreatedByCallback(CKVRootObject *object)
{
    if (!object || isPainterLayer(object))
        return;
    if (object->GetType() == OT_MATH) {
        if (CPageBgProp *fill = CKVAppSetting::GetInstance()->getBgProp()) {
            CPageBgProp copy = *fill;
            copy.setUseTransparentImage(false);
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            copy.save(out);
            d->canvas.shapeParams.insert(QStringLiteral("fill_data"), bytes);
        }
        object->setAllAttributes(d->canvas.shapeParams, false);
    }
    if (d->notice.motionPathPending) {
        if (object->GetType() == OT_SCRIBBLE)
            object->setOtherParams(QStringLiteral("drawLineForPath"), QStringLiteral("true"));
        return;
    }
    mergeRecentStrokes(object, 2);
}

void CKVMainWindow::objectCreatedByCallback(CKVRootObject *obj, int, void *)
{
    onObjectCreatedByCallback(obj);
}

void CKVMainWindow::shapeCreated()
{
    // Back to the cursor of the selection, or of the next shape while the
    // sign tool stays on.
    const bool sign = currentTool() == CZoToolController::SIGN;
    setToolCursor(sign ? QStringLiteral("shape_create") : QStringLiteral("select"), 0);
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return;
    refreshLayerList();
    // The shape the tool added last redraws its layer row's thumbnail.
    CKVRootObject *shape = d->notice.currentObject;
    IKvPage *page = getCurrentPage();
    if (isSvg(shape) && page && page->getAllObjects().contains(shape))
        d->layerList->onObjectNotify(shape, PN_ROW_THUMBNAIL, QString());
    emit notifyUpdatePageScene(document->getCurrentPageIndex());
}

bool CKVMainWindow::mergeRecentStrokes(CKVRootObject *object, int minimum)
{
    IKvPage *page = getCurrentPage();
    if (!page || d->notice.mergingStrokes)
        return false;
    const QList<CKVRootObject *> all = page->getObjectList(0, 0);
    if (all.size() < minimum)
        return false;
    QList<CKVRootObject *> strokes;
    for (CKVRootObject *obj : all) {
        if (!obj || obj == object
            || obj->getOtherParams(QStringLiteral("drawLineForPath")).toString() == QLatin1String("true"))
            continue;
        if (isStroke(obj)) {
            strokes.append(obj);
            continue;
        }
        if (!strokes.isEmpty()) {
            if (isPainterLayer(obj))
                strokes.append(obj);
            break;
        }
    }
    if (strokes.size() < minimum)
        return false;
    // The picture is drawn from the strokes themselves: the layers under them
    // stay where they are and must not be copied over the strokes.
    QList<QGraphicsItem *> items;
    for (CKVRootObject *obj : qAsConst(strokes)) {
        QGraphicsItem *item = obj->GetGraphicsItemPtr();
        if (item && item->isVisible())
            items.append(item);
    }
    CKVRootObject *merged = nullptr;
    const QScopedValueRollback<bool> merging(d->notice.mergingStrokes, true);
    page->merge(strokes, items, 1, false, merged, true);
    return true;
}

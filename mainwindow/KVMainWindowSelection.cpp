// Selection tracking: the selection change reaction, the selection queries and
// the object notices that follow a selection.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/LocalCacheManage.h"
#include "canvas/ZoToolController.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "util/UtilFunction.h"
#include "media/KVSoundController.h"
#include "media/KVVideoController.h"
#include "objects/KVEduController.h"
#include "vpfront/KVAnimatedController.h"
#include "vpfront/KVVPController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QGraphicsItem>

namespace {

constexpr int kCanDelete = 30;
constexpr int kAttrHasMotion = 2900;
constexpr int kSubTypeBezierPen = 13001;

// The object kinds whose settings the teaching panel shows.
bool isEduPanelType(int type)
{
    switch (type) {
    case 1300:
    case 1400:
    case 2200:
    case 2210:
    case 2220:
    case 2230:
    case 10200:
    case 10210:
    case 10220:
    case 10300:
    case 10310:
    case 11200:
    case 11500:
        return true;
    default:
        return false;
    }
}

bool isSvgContext(CKVRootObject *obj)
{
    if (!obj)
        return false;
    if (CKVRootObject *parent = obj->parentObject())
        return obj->GetType() == OT_SVG || parent->GetType() == OT_SVG;
    return obj->GetType() == OT_SVG || (obj->GetType() == OT_MATH && obj->GetSubType() == OT_BEZIER_PEN);
}

bool readBool(CKVRootObject *obj, int attribute)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    if (!obj->GetAttribute(attribute, out))
        return false;
    QDataStream in(bytes);
    bool value = false;
    in >> value;
    return value;
}

} // namespace

CKVRootObject *CKVMainWindow::getSelectedObject()
{
    if (!d->services.framework)
        return nullptr;
    IKvPage *page = getCurrentPage();
    if (!page)
        return nullptr;
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    if (!selected.isEmpty() && selected.first())
        return selected.first();
    return d->layerList->getLayerListModel()->getSelectedObjects(false).value(0);
}

bool CKVMainWindow::isSvgType()
{
    return isSvgContext(getSelectedObject());
}

bool CKVMainWindow::isSvgType(CKVRootObject *pObj)
{
    return pObj ? isSvgContext(pObj) : isSvgType();
}

CKVRootObject *CKVMainWindow::getRootObject()
{
    CKVRootObject *obj = getSelectedObject();
    return isSvgContext(obj) ? obj : nullptr;
}

int CKVMainWindow::getSelectedItemCount()
{
    IKvPage *page = getCurrentPage();
    if (!page)
        return 0;
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    if (selected.size() == 1) {
        CKVRootObject *obj = selected.first();
        const int type = obj ? obj->GetType() : 0;
        if (!obj || obj->isMaskObject() || type == OT_GROUP || type == OT_STAMP_SCRIBBLE || type == OT_SVG)
            return 0;
        return 1;
    }
    return selected.size();
}

int CKVMainWindow::getSelectedItemCountForStyle()
{
    IKvPage *page = getCurrentPage();
    if (!page)
        return 0;
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    if (selected.size() == 1) {
        CKVRootObject *obj = selected.first();
        return !obj || obj->isMaskObject() || obj->GetType() == OT_STAMP_SCRIBBLE ? 0 : 1;
    }
    return selected.size();
}

bool CKVMainWindow::canDeleteSelection()
{
    IKvPage *page = getCurrentPage();
    if (!page)
        return false;
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    if (selected.isEmpty())
        return false;
    for (CKVRootObject *obj : selected) {
        if (!obj || !obj->canDo(kCanDelete))
            return false;
    }
    return true;
}

QString CKVMainWindow::getSelectedObjectIds()
{
    IKvPage *page = d->services.framework ? getCurrentPage() : nullptr;
    if (!page)
        return QString();
    QStringList ids;
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    for (CKVRootObject *obj : selected) {
        if (obj)
            ids.append(obj->getObjectKey());
    }
    return ids.join(QLatin1Char(','));
}

CKVRootObject *CKVMainWindow::findObjectById(const QString &id)
{
    return findObjectByKey(id);
}

void CKVMainWindow::onSelectedObjectsChanged(const QList<CKVRootObject *> &selected)
{
    IFramework *framework = d->services.framework;
    if (!framework || isPerspectiveWarp() || isDialogFlagSet(DialogFlag::BlurPreview))
        return;
    const int tool = currentTool();
    if (tool == CZoToolController::CUT_SLICE && selected.isEmpty())
        return;

    IKvPage *page = getCurrentPage();
    const bool pageSelectionEmpty = !page || page->getSelectedObjects().isEmpty();
    if (page && d->services.currentView && pageSelectionEmpty) {
        if (framework->getOperationCode() == kOpSelect && d->ui.tabAddObject)
            emit objectSelectionChanged(QStringLiteral("adjustcanvas"));
        emit selectObjCanDeleteChanged();
    }
    emit supportCopyObjsChanged();
    if (!page)
        return;

    updateVectorFlags(framework);
    emit toolOrObjectChanged();
    CKVRootObject *current = !selected.isEmpty() && !pageSelectionEmpty ? selected.first() : nullptr;
    d->notice.currentObject = current;
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CKVAnimatedController *costumes = instance->getAnimatedController();
    if (current && costumes)
        costumes->setRootObject(current);
    if (CKVSoundController *sound = instance->getSoundController())
        sound->setRootObject(current);
    if (current) {
        d->records.isEnableObjectMotion = current->GetType() != OT_MATH_TOOL;
        emit updateIsEnableObjectMotionChanged();
        if (readBool(current, kAttrHasMotion))
            d->services.motionTimer.start();
        else
            d->services.motionTimer.stop();
    }
    CKVRootObject *cutter = page->getCutterObject();
    if (cutter && page->isCutterVisible()) {
        d->canvas.selectionCutterFlag = true;
        return;
    }
    const bool afterCutter = d->canvas.selectionCutterFlag;
    d->canvas.selectionCutterFlag = false;
    if (afterCutter && selected.isEmpty())
        return;
    emit selectionCountChanged(selected.size());
    if (current && !(costumes && costumes->isVPEditing())) {
        int animatedType = -1;
        if (current->GetType() == OT_ANIMATED_IMAGE) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            if (current->GetSpecialProperty(5008, out) && !bytes.isEmpty()) {
                QDataStream in(bytes);
                in >> animatedType;
            }
        }
        d->records.vpAnimatedType = animatedType;
        emit vpAnimatedTypeChanged();
        if (current->GetType() == OT_ANIMATED_IMAGE && costumes)
            costumes->loadPortraitList();
    }
    CKVVPController *vp = instance->getVPController();
    if (vp && !vp->isRunning() && vp->currentProgramName().isEmpty())
        vp->objectSelectChanged();

    if (!current) {
        reactWithoutObject(framework, tool);
        return;
    }
    reactWithObject(current, selected, tool);
}

void CKVMainWindow::reactWithoutObject(IFramework *framework, int tool)
{
    if (d->notice.creatingImage)
        return;
    switch (tool) {
    case CZoToolController::SELECTION:
    case CZoToolController::LASSO:
    case CZoToolController::POLYGON:
        framework->setOperationCode(kOpSelection, true, 0);
        emit objectSelectionChanged(QStringLiteral("selection"));
        break;
    case 6: // text
        if (framework->getOperationCode() == kOpSelect)
            CKVAppInstance::GetInstance()->getToolController()->setToolType(CZoToolController::SELECT);
        break;
    case 8:
    case 9:
    case CZoToolController::MOVE:
    case CZoToolController::ADJUSTPEN:
    case CZoToolController::NEWGRAFFITI:
    case CZoToolController::BEZIER_PEN:
    case CZoToolController::ZOOMIN:
    case CZoToolController::ZOOMOUT:
    case CZoToolController::DEFORM:
    case CZoToolController::LIQUEFY:
    case CZoToolController::BUCKETPEN:
    case 14:
        break;
    default:
        setToolCursor(QStringLiteral("select"), 0);
        emit objectSelectionChanged(QStringLiteral("adjustcanvas"));
        break;
    }
    emitSelectionTail();
}

namespace {

// The visible descendants of a group, each group's own before the group.
void collectVisible(CKVRootObject *group, QList<CKVRootObject *> &out)
{
    const QList<CKVRootObject *> children = group->getChildObjects(3);
    for (CKVRootObject *child : children) {
        if (!child || !child->isVisible())
            continue;
        if (child->GetType() == OT_GROUP)
            collectVisible(child, out);
        out.append(child);
    }
}

} // namespace

void CKVMainWindow::showObjectToolPanel(CKVRootObject *obj, const QList<CKVRootObject *> &selected)
{
    QStringList keys;
    for (CKVRootObject *each : selected) {
        if (each)
            keys.append(each->getObjectKey());
    }
    const bool usable = !obj->isEmpty() && !obj->groupLocked() && d->records.layerMaskEditState == -1
                        && obj->isShowContent();
    CKVGraphicsView *view = d->services.currentView;
    if (!usable && selected.size() == 1) {
        if (view)
            view->resetDocumentMode(0);
        return;
    }
    if (obj->GetType() == OT_GROUP) {
        QList<CKVRootObject *> members;
        collectVisible(obj, members);
        bool anyLocked = false;
        bool paintable = false;
        for (CKVRootObject *member : qAsConst(members)) {
            anyLocked = anyLocked || member->isLocked();
            paintable = paintable || (!member->isLocked() && member->GetType() != OT_GROUP);
        }
        if (members.isEmpty() || anyLocked || !paintable) {
            if (view)
                view->resetDocumentMode(0);
            return;
        }
    }
    obj->showToolPanel(keys);
}

void CKVMainWindow::updateGroupRightAdjust()
{
    CKVRootObject *obj = getSelectedObject();
    if (!obj)
        return;
    CLayerListModel *layers = d->layerList->getLayerListModel();
    const int index = layers->rowOfObject(obj);
    const int rows = layers->rowCount() - obj->getChildObjects(3).size();
    if (rows == 1)
        emit notifyUpdateAdjustOrder(false, false, false, false);
    else if (index == 0)
        emit notifyUpdateAdjustOrder(false, false, true, true);
    else if (index == rows - 1)
        emit notifyUpdateAdjustOrder(true, true, false, false);
    else
        emit notifyUpdateAdjustOrder(true, true, true, true);
}

void CKVMainWindow::updateVectorFlags(IFramework *framework)
{
    d->canvas.signOrBezierpen = false;
    const int op = framework->getOperationCode();
    if (op != kOpShapeEdit && op != kOpBezierPen)
        return;
    CKVRootObject *obj = getSelectedObject();
    const bool svg = obj && obj->GetType() == OT_SVG;
    const bool bezier = svg && obj->GetSubType() == kSubTypeBezierPen;
    if (svg && ((bezier && op == kOpBezierPen) || (!bezier && op == kOpShapeEdit))) {
        d->canvas.signOrBezierpen = true;
        d->canvas.vectorObject = true;
        emit vectorObjectChanged();
        return;
    }
    d->canvas.vectorObject = d->canvas.signOrBezierpen;
    emit vectorObjectChanged();
    if (op == kOpBezierPen && svg && !bezier)
        setToolCursor(QStringLiteral("bezier_pen_create"), 0);
}

bool CKVMainWindow::feedObjectPanels(CKVRootObject *obj, bool hiddenMask)
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    const int type = obj->GetType();
    QString json;
    switch (type) {
    case OT_ANIMATED_IMAGE:
        if (!obj->GetSettingJson(json))
            return false;
        if (CKVAnimatedController *costumes = instance->getAnimatedController())
            costumes->loadObjectSettings(json);
        return true;
    case OT_SOUND:
        if (hiddenMask)
            return true;
        if (CKVSoundController *sound = instance->getSoundController(); sound && obj->GetSettingJson(json))
            sound->loadObjectSettings(json);
        return true;
    case OT_VIDEO:
        if (hiddenMask)
            return true;
        if (CKVVideoController *video = instance->getVideoController(); video && obj->GetSettingJson(json))
            video->loadObjectSettings(json);
        return true;
    default:
        break;
    }
    // The SVG object and the bezier-pen shape have rows of their own above this one.
    if (!isEduPanelType(type) || type == OT_SVG || type == OT_MATH)
        return true;
    obj->GetSettingJson(json);
    QVariantList &rows = d->records.eduObjSettingList;
    if (!hiddenMask) {
        rows.clear();
        emit eduObjSettingListChanged();
    }
    parseSettingsJson(json, rows);
    emit eduObjSettingListChanged();
    if (CKVEduController *formulas = instance->getEduController())
        formulas->updateFromObject(type, rows.value(0).toMap(), obj);
    return true;
}

void CKVMainWindow::emitSelectionTail()
{
    emit selectObjCanDeleteChanged();
    emit selectObjCountChanged();
    emit notifyObjectSelectionChanged();
    emit supportFillCanvasChanged();
}

void CKVMainWindow::reactWithObject(CKVRootObject *obj, const QList<CKVRootObject *> &selected, int tool)
{
    const int count = selected.size();
    showObjectToolPanel(obj, selected);
    d->notice.keyRegistry.insert(obj->getObjectKey(), obj);
    if (obj->GetType() == OT_GROUP && !obj->isLocked()) {
        if (count == 1)
            updateGroupRightAdjust();
        else
            emit notifyUpdateAdjustOrder(false, false, false, false);
    }
    if (count == 1)
        refreshShadowState(obj);
    if (obj->isLocked()) {
        emit objectSelectionChanged(QStringLiteral("adjustcanvas"));
        return;
    }
    if (!obj->isShowContent()) {
        if (obj->isMaskObject()) {
            if (tool != CZoToolController::SELECT)
                return;
            refreshObjectRecord(obj, tool, true);
            if (feedObjectPanels(obj, true))
                emit objectSelectionChanged(selectionKind(obj, tool, true));
            if (obj->GetType() == OT_SVG) {
                QByteArray empty;
                QDataStream in(empty);
                obj->SetAttribute(1, in, true);
            }
            return;
        }
        if (tool == CZoToolController::SELECT)
            emit objectSelectionChanged(QStringLiteral("adjustcanvas"));
        return;
    }
    CKVRootObject *parent = obj->parentObject();
    if (obj->GetType() == OT_ART_TEXT && parent && parent->GetType() == OT_SVG) {
        // The SVG object edits its own art-text element.
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << obj->getObjectKey().toLongLong();
        }
        QDataStream in(bytes);
        parent->SetAttribute(4, in, true);
        getArttextParam();
        obj->doSelected(true, 0);
        return;
    }
    refreshObjectRecord(obj, tool, false);
    const bool panelsFed = feedObjectPanels(obj, false);
    const QString kind = selectionKind(obj, tool, false);
    if (!kind.isEmpty() && panelsFed)
        emit objectSelectionChanged(kind);
    if (obj->GetType() == OT_SVG) {
        QByteArray empty;
        QDataStream in(empty);
        obj->SetAttribute(1, in, true);
    }
    parseSettingsJson(obj->getMotionJson(), d->canvas.motionSettings);
    emit motionSettingListChanged();
    notifyObjectPosition(obj);
    emit updateOpacity();
    emitSelectionTail();
}

void CKVMainWindow::refreshObjectRecord(CKVRootObject *obj, int tool, bool hiddenMask)
{
    switch (obj->GetType()) {
    case OT_TEXT:
        if (hiddenMask || tool == CZoToolController::SELECT || tool == 6)
            getTextParam();
        break;
    case OT_ART_TEXT:
        getArttextParam();
        break;
    case OT_VECTOR_LEGACY:
    case OT_SIMPLE_LINE:
    case OT_ARROW_LINE:
    case OT_MATH:
    case OT_SVG:
        getShapeParam();
        break;
    case OT_IMAGE:
        if (!hiddenMask && tool == CZoToolController::LIQUEFY && obj->GetSubType() != 100)
            selectLiquifyTarget(obj);
        break;
    default:
        break;
    }
}

void CKVMainWindow::selectLiquifyTarget(CKVRootObject *)
{
    doSelectLiquefyTool();
    const QVariantMap params = CLocalCacheManage::GetInstance()->getLoaclCache(QStringLiteral("liquefy"));
    const int size = params.value(QStringLiteral("size"), 0).toInt();
    if (CKVGraphicsView *view = d->services.currentView) {
        const int diameter = int(double(size) * 2.0 * getViewScaleValue());
        view->viewport()->setCursor(QCursor(UtilFunction::createBrushCursor(diameter), -1, -1));
    }
    // Seam liquify brush parameters, for canvas tools: the cursor follows the cached size; the
    // parameters are not handed to the picture.
}

QString CKVMainWindow::selectionKind(CKVRootObject *obj, int tool, bool hiddenMask)
{
    const bool selectOrMove = tool == CZoToolController::SELECT || tool == CZoToolController::MOVE;
    switch (obj->GetType()) {
    case OT_IMAGE:
        if (hiddenMask)
            return QStringLiteral("image");
        if (obj->GetSubType() == 100) {
            if (IFramework *framework = d->services.framework)
                framework->setOperationCode(kOpSelection, true, 0);
            return QStringLiteral("selection");
        }
        if (tool == CZoToolController::DEFORM)
            return QStringLiteral("transform");
        if (selectOrMove && d->services.framework && d->services.framework->getOperationCode() != kOpSelection)
            return QStringLiteral("image");
        return QString();
    case OT_TEXT:
        return hiddenMask || tool == CZoToolController::SELECT || tool == 6 ? QStringLiteral("text") : QString();
    case OT_ART_TEXT:
        return QStringLiteral("arttext");
    case OT_BASE_SCRIBBLE:
        return QStringLiteral("object");
    case OT_VECTOR_LEGACY:
    case OT_SIMPLE_LINE:
    case OT_ARROW_LINE:
    case OT_MATH:
        return QStringLiteral("signset");
    case OT_SVG:
        return hiddenMask || selectOrMove ? QStringLiteral("sign") : QString();
    case OT_STAMP_SCRIBBLE:
        return hiddenMask || selectOrMove ? QStringLiteral("phantom") : QString();
    case OT_ANIMATED_IMAGE:
        return hiddenMask || selectOrMove ? QStringLiteral("animatedSetting") : QString();
    case OT_MATH_TOOL:
    case OT_MATH_FUNCTION:
    case OT_TEACHING:
    case OT_FIRE:
    case OT_CANDLE:
    case OT_FREE_PAINT:
    case OT_CHEMICAL_FORMULA:
    case OT_CHEMICAL:
    case OT_PHYSICAL:
    case OT_MATH_FORMULA:
    case OT_WORD_CARD:
        return QStringLiteral("eduobjui");
    case OT_SOUND:
        return hiddenMask ? QStringLiteral("object") : QStringLiteral("sound");
    case OT_VIDEO:
        return hiddenMask ? QStringLiteral("object") : QStringLiteral("video");
    case OT_GROUP:
        return hiddenMask ? QStringLiteral("object") : QString();
    case OT_EFFECTLAYER:
        return hiddenMask || tool == CZoToolController::SELECT ? QStringLiteral("object") : QString();
    default:
        return QStringLiteral("object");
    }
}

void CKVMainWindow::notifyObjectPosition(CKVRootObject *obj)
{
    if (!obj)
        return;
    const QSizeF size = obj->getSize();
    QPointF centre = obj->getClientRect().center();
    if (QGraphicsItem *item = obj->GetGraphicsItemPtr())
        centre = item->mapToScene(centre);
    emit objectPositionChanged(obj->getRotate(), int(centre.x()), int(centre.y()), int(size.width()),
                               int(size.height()));
    if (CKVGraphicsView *view = d->services.currentView)
        view->updateInfoLabel(obj, d->records.docInfo);
}

void CKVMainWindow::onObjectPropertyChanged(int propertyCode, CKVRootObject *obj, int)
{
    updateUndoRedoStatus();
    refreshLayerList();
    IFramework *framework = d->services.framework;
    switch (propertyCode) {
    case 0:
    case 6: {
        IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
        if (!document || document->isUpdateBlocked())
            break;
        CKVRootObject *selected = getSelectedObject();
        int flag = 0;
        if (selected && selected->GetType() == OT_GROUP)
            selected->doSelected(true, 0);
        if (selected && selected->isMaskObject()) {
            selected = selected->bodyObject();
            flag = 3;
        }
        updateLayerOrChannelItem(selected, flag);
        refreshPageState();
        break;
    }
    case 1:
    case 2: {
        CKVRootObject *selected = getSelectedObject();
        if (selected && selected->GetType() == OT_GROUP)
            selected->doSelected(true, 0);
        if (selected && selected->isMaskObject())
            selected = selected->bodyObject();
        if (selected && (selected->GetType() == OT_ANIMATED_IMAGE || selected->GetType() == OT_VIDEO))
            emit supportFillCanvasChanged();
        refreshPageState();
        resetDefaultNameIndex();
        break;
    }
    case 3:
    case 4:
        break;
    default:
        if (obj && !obj->isChannelObject())
            d->layerList->updateLayerItem(obj, 0);
        break;
    }
}

void CKVMainWindow::elementNotice(int type, QVariantMap params)
{
    onSvgElementEvent(type, params);
}

void CKVMainWindow::onSvgElementEvent(int type, QVariantMap params)
{
    switch (type) {
    case 0: {
        if (!params.contains(QStringLiteral("undo"))) {
            CKVAppSetting *setting = CKVAppSetting::GetInstance();
            setting->setShapeTypeAttribute(setting->getShapeType(), params);
        }
        const bool selected = params[QStringLiteral("bSelected")].toBool();
        params[QStringLiteral("signType")] = params.value(QStringLiteral("signType")).toString();
        if (selected || currentTool() != CZoToolController::SIGN)
            emit svgElementSelectionChanged(params);
        break;
    }
    case 1:
        emit switchToPenActionWhenDoubleClicked();
        break;
    case 2:
        emit autoSwitchToSelectionAction();
        break;
    case 3: {
        CKVTranslator *translator = CKVTranslator::GetInstance();
        showQmlMessage(translator->getString(QStringLiteral("IDS_MSGBOX_WARN_TITLE"), QString()),
                       translator->getString(QStringLiteral("IDS_MSGBOX_FAILOPEN"), QString()),
                       QStringLiteral("warning"), true);
        break;
    }
    default:
        break;
    }
}

void CKVMainWindow::notifyAttributes(const QVariantMap &attribute)
{
    emit meAttributes(attribute);
}

void CKVMainWindow::doNotifyVectorShapeFill(int type, const QVariantMap &params)
{
    emit meVectorShapeFill(type, params);
}

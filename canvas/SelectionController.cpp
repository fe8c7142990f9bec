/*
 * Turns changes of the page's selection into host calls, which feed panels, cursors and records,
 * and into signals for the interface. A new selection enters at onSelectedObjectsChanged, which
 * passes its guards, updates the shared flags and then branches on whether there is a current
 * object. With one, the order is record, settings, panel kind, motion rows, position. The queries
 * read the page afresh, while the cutter flag, the vector flags and the motion rows with their
 * object's key last between calls. Property changes, tool changes and SVG element events enter
 * through methods of their own.
 */
#include "canvas/SelectionController.h"

#include "canvas/KVGraphicsView.h"
#include "canvas/LocalCacheManage.h"
#include "canvas/SelectionHost.h"
#include "canvas/ZoToolController.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "util/SettingsJson.h"
#include "util/UtilFunction.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QDebug>
#include <QGraphicsItem>

namespace {

// The kSelOp values are operation codes of the framework. They are a different numbering from the
// tool types that currentTool() returns, which kSelToolText belongs to.
constexpr int kSelOpSelect = 91;
constexpr int kSelOpHand = 93;
constexpr int kSelOpShapeEdit = 301;
constexpr int kSelOpSelection = 302;
constexpr int kSelOpBezierPen = 306;
constexpr int kSelCanDelete = 30;
constexpr int kSelAttrHasMotion = 2900;
constexpr int kSelSubTypeBezierPen = 13001;
constexpr int kSelToolText = 6;

QStringList objectKeys(const QList<CKVRootObject *> &objects)
{
    QStringList keys;
    for (CKVRootObject *each : objects) {
        // Null entries are dropped, so the result can be shorter than the list passed in.
        if (each)
            keys.append(each->getObjectKey());
    }
    return keys;
}

// The object kinds whose settings the teaching panel shows.
bool isEduPanelType(int type)
{
    // feedSettingRows is the one caller: a type not listed here gets neither setting rows nor a
    // formula panel.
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
    // An object with a parent counts only if it or that parent is an SVG. The Bezier-pen form of
    // OT_MATH therefore counts only without a parent: inside an ordinary group it answers false.
    if (CKVRootObject *parent = obj->parentObject())
        return obj->GetType() == OT_SVG || parent->GetType() == OT_SVG;
    return obj->GetType() == OT_SVG || (obj->GetType() == OT_MATH && obj->GetSubType() == OT_BEZIER_PEN);
}

bool readSelectionBool(CKVRootObject *obj, int attribute)
{
    // Attributes travel as serialized bytes: the object writes into one stream and a second one
    // reads the value back. A failed read gives false, which callers cannot tell from a stored
    // false.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    if (!obj->GetAttribute(attribute, out))
        return false;
    QDataStream in(bytes);
    bool value = false;
    in >> value;
    return value;
}

// The visible descendants of a group, each group's own before the group.
void collectVisible(CKVRootObject *group, QList<CKVRootObject *> &out)
{
    const QList<CKVRootObject *> children = group->getChildObjects(3);
    for (CKVRootObject *child : children) {
        // Skipping a hidden group skips everything below it too. The group passed in is not added
        // itself: one holding A and an inner group G with B yields A, B, G.
        if (!child || !child->isVisible())
            continue;
        if (child->GetType() == OT_GROUP)
            collectVisible(child, out);
        out.append(child);
    }
}

void clearSvgAttribute(CKVRootObject *obj)
{
    QByteArray empty;
    QDataStream in(empty);
    obj->SetAttribute(1, in, true);
}

} // namespace

CSelectionController::CSelectionController(ISelectionHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CSelectionController::~CSelectionController() = default;

int CSelectionController::currentTool() const
{
    CZoToolController *tools = m_host->toolController();
    // Without a tool controller the select tool is assumed, so the reactions below still have a
    // defined branch.
    return tools ? tools->getToolType() : CZoToolController::SELECT;
}

// ---- queries ----

CKVRootObject *CSelectionController::getSelectedObject()
{
    if (!m_host->framework())
        return nullptr;
    IKvPage *page = m_host->currentPage();
    if (!page)
        return nullptr;
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    // The page's selection wins. If it is empty or starts with a null, the layer list decides, so
    // the result may be an object that page->getSelectedObjects() does not contain.
    if (!selected.isEmpty() && selected.first())
        return selected.first();
    return m_host->layerListSelectedObject();
}

bool CSelectionController::isSvgType(CKVRootObject *obj)
{
    // Null stands for the selected object here, not for "no object".
    return isSvgContext(obj ? obj : getSelectedObject());
}

CKVRootObject *CSelectionController::getRootObject()
{
    CKVRootObject *obj = getSelectedObject();
    // Hands back the selected object itself, not its parent. With nothing selected the answer is
    // null, as isSvgContext refuses null.
    return isSvgContext(obj) ? obj : nullptr;
}

int CSelectionController::getSelectedItemCount()
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return 0;
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    if (selected.size() == 1) {
        CKVRootObject *obj = selected.first();
        const int type = obj ? obj->GetType() : 0;
        // These kinds count as 0 only when selected alone. A group together with a picture still
        // gives 2, because longer selections are not filtered.
        if (!obj || obj->isMaskObject() || type == OT_GROUP || type == OT_STAMP_SCRIBBLE || type == OT_SVG)
            return 0;
        return 1;
    }
    return selected.size();
}

int CSelectionController::getSelectedItemCountForStyle()
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return 0;
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    if (selected.size() == 1) {
        CKVRootObject *obj = selected.first();
        // Unlike getSelectedItemCount, a lone group or SVG object counts as 1 here.
        return !obj || obj->isMaskObject() || obj->GetType() == OT_STAMP_SCRIBBLE ? 0 : 1;
    }
    return selected.size();
}

bool CSelectionController::canDeleteSelection()
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return false;
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    // Needed because the loop below would answer true for an empty list. After it, a single object
    // that refuses is enough to block the whole selection.
    if (selected.isEmpty())
        return false;
    for (CKVRootObject *obj : selected) {
        if (!obj || !obj->canDo(kSelCanDelete))
            return false;
    }
    return true;
}

QString CSelectionController::getSelectedObjectIds()
{
    IKvPage *page = m_host->framework() ? m_host->currentPage() : nullptr;
    if (!page)
        return QString();
    return objectKeys(page->getSelectedObjects()).join(QLatin1Char(','));
}

// ---- state ----

bool CSelectionController::isSignOrBezierpen() const
{
    return m_signOrBezierpen;
}

void CSelectionController::setSignOrBezierpen(bool on)
{
    // Sends no signal, unlike setVectorObject; inside this class toolOrObjectChanged is emitted
    // after the flag was worked out.
    m_signOrBezierpen = on;
}

bool CSelectionController::isVectorObject() const
{
    return m_vectorObject;
}

void CSelectionController::setVectorObject(bool vector)
{
    m_vectorObject = vector;
    // Emitted on each call, even when the value stays the same.
    emit vectorObjectChanged();
}

QVariantList CSelectionController::motionSettings() const
{
    return m_motionSettings;
}

void CSelectionController::clearMotionSettings()
{
    m_motionSettings.clear();
    // Cleared together with the rows, because the key must name the object whose rows are held.
    m_motionSettingsKey.clear();
    emit motionSettingListChanged();
}

// ---- the selection reaction ----

void CSelectionController::onSelectedObjectsChanged(const QList<CKVRootObject *> &selected)
{
    IFramework *framework = m_host->framework();
    // During a perspective warp or an open blur preview the whole reaction is skipped, so the host
    // keeps its current object and no signal goes out.
    if (!framework || m_host->isPerspectiveWarp() || m_host->isBlurPreviewOpen())
        return;
    const int tool = currentTool();
    // While slicing, an empty selection is ignored and the host's objects stay as they were.
    if (tool == CZoToolController::CUT_SLICE && selected.isEmpty())
        return;

    IKvPage *page = m_host->currentPage();
    // The list passed in and the page's own selection are checked separately, as they may
    // disagree. The first decides the swallowed cases, while an object becomes current only if
    // both are non-empty.
    const bool pageSelectionEmpty = !page || page->getSelectedObjects().isEmpty();
    if (page && m_host->currentView() && pageSelectionEmpty) {
        if (framework->getOperationCode() == kSelOpSelect && m_host->tabAddObject())
            emit objectSelectionChanged(QStringLiteral("adjustcanvas"));
        emit selectObjCanDeleteChanged();
    }
    emit supportCopyObjsChanged();
    if (!page)
        return;

    // Must come before the signal below, so that listeners asking isSignOrBezierpen() get the new
    // answer.
    updateVectorFlags(framework);
    emit toolOrObjectChanged();
    CKVRootObject *current = !selected.isEmpty() && !pageSelectionEmpty ? selected.first() : nullptr;
    m_host->setCurrentObject(current);
    // Only a real object replaces the costume object. Clearing the selection sets the current and
    // sound objects to null but leaves the costume object alone.
    if (current)
        m_host->setCostumeObject(current);
    m_host->setSoundObject(current);
    if (current) {
        m_host->setObjectMotionEnabled(current->GetType() != OT_MATH_TOOL);
        emit updateIsEnableObjectMotionChanged();
        // The timer follows the new object's motion attribute. An empty selection does not reach
        // this line, so the timer then stays as it was.
        m_host->setMotionTimerRunning(readSelectionBool(current, kSelAttrHasMotion));
    }
    CKVRootObject *cutter = page->getCutterObject();
    // While the cutter is visible the reaction ends here, after the host's objects were set but
    // before the count signal and the panels. The flag remembers this for the next call.
    if (cutter && page->isCutterVisible()) {
        m_cutterFlag = true;
        return;
    }
    // The flag is read and cleared in one go, so it affects just the first change after the cutter
    // has gone. If that change is an empty selection it is swallowed; a second empty one runs
    // through.
    const bool afterCutter = m_cutterFlag;
    m_cutterFlag = false;
    if (afterCutter && selected.isEmpty())
        return;
    emit selectionCountChanged(selected.size());
    if (current && !m_host->isCostumeEditing()) {
        // Stays -1 for other object types and for an animated image without property 5008, so the
        // value of an earlier selection does not linger.
        int animatedType = -1;
        if (current->GetType() == OT_ANIMATED_IMAGE) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            if (current->GetSpecialProperty(5008, out) && !bytes.isEmpty()) {
                QDataStream in(bytes);
                in >> animatedType;
            }
        }
        m_host->setVpAnimatedType(animatedType);
        emit vpAnimatedTypeChanged();
        if (current->GetType() == OT_ANIMATED_IMAGE)
            m_host->loadCostumePortraits();
    }
    m_host->tellProgramsSelectionChanged();
    // The costume strip along the view belongs to a selected animated image.
    if (CKVGraphicsView *view = m_host->currentView())
        view->setPortraitPanelVisible(current && current->GetType() == OT_ANIMATED_IMAGE && !m_host->isCostumeEditing());

    // Also taken when the list has objects but the page reports none, since current is null then
    // too.
    if (!current) {
        reactWithoutObject(framework, tool);
        return;
    }
    reactWithObject(current, selected, tool);
}

void CSelectionController::reactWithoutObject(IFramework *framework, int tool)
{
    if (m_host->isCreatingImage())
        return;
    switch (tool) {
    case CZoToolController::SELECTION:
    case CZoToolController::LASSO:
    case CZoToolController::POLYGON:
        // The selection tools stay active without an object: the operation code is set again and
        // their own panel is named.
        framework->setOperationCode(kSelOpSelection, true, 0);
        emit objectSelectionChanged(QStringLiteral("selection"));
        break;
    case kSelToolText:
        // The text tool falls back to select only when the framework is already in the select
        // operation; otherwise it stays active.
        if (framework->getOperationCode() == kSelOpSelect) {
            if (CZoToolController *tools = m_host->toolController())
                tools->setToolType(CZoToolController::SELECT);
        }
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
        // These tools keep their cursor and panel; just the closing signals are sent. A tool not
        // listed in this switch gets the select cursor and the canvas panel.
        break;
    default:
        m_host->setToolCursor(QStringLiteral("select"), 0);
        emit objectSelectionChanged(QStringLiteral("adjustcanvas"));
        break;
    }
    emitSelectionTail();
}

void CSelectionController::showSelectionToolPanel()
{
    IKvPage *page = m_host->framework() ? m_host->currentPage() : nullptr;
    const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    // Shows the panel without the checks for empty, locked or hidden objects that
    // showObjectToolPanel makes.
    if (!selected.isEmpty() && selected.first())
        selected.first()->showToolPanel(objectKeys(selected));
}

void CSelectionController::showObjectToolPanel(CKVRootObject *obj, const QList<CKVRootObject *> &selected)
{
    const QStringList keys = objectKeys(selected);
    const bool usable =
        !obj->isEmpty() && !obj->groupLocked() && m_host->layerMaskEditState() == -1 && obj->isShowContent();
    CKVGraphicsView *view = m_host->currentView();
    // The reset applies to a single object only. With several selected, an unusable first object
    // does not stop the panel.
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
        // One locked visible member is enough to refuse the panel. So is a group without an
        // unlocked member that is not a group: if it holds only an empty inner group, members has
        // one entry but paintable stays false.
        if (members.isEmpty() || anyLocked || !paintable) {
            if (view)
                view->resetDocumentMode(0);
            return;
        }
    }
    obj->showToolPanel(keys);
}

void CSelectionController::updateGroupRightAdjust()
{
    CKVRootObject *obj = getSelectedObject();
    if (!obj)
        return;
    const int index = m_host->layerRowOfObject(obj);
    // The group's own children are taken off the row count. With 7 rows and 3 children 4 remain,
    // so index 3 is the last place. The first pair of flags is off at row 0, the second pair at
    // the last row, and all four when one row is left.
    const int rows = m_host->layerRowCount() - obj->getChildObjects(3).size();
    if (rows == 1)
        emit notifyUpdateAdjustOrder(false, false, false, false);
    else if (index == 0)
        emit notifyUpdateAdjustOrder(false, false, true, true);
    else if (index == rows - 1)
        emit notifyUpdateAdjustOrder(true, true, false, false);
    else
        emit notifyUpdateAdjustOrder(true, true, true, true);
}

void CSelectionController::doAfterToolChanged(int code)
{
    // The "move" cursor is the open hand.
    m_host->setToolCursor(code == kSelOpHand ? QStringLiteral("move") : QStringLiteral("select"), 0);
    // The code passed in only picks the cursor. The flag is worked out from the framework's
    // current operation code, and the vector state is not touched here.
    m_signOrBezierpen = false;
    IFramework *framework = m_host->framework();
    const int op = framework ? framework->getOperationCode() : -1;
    CKVRootObject *obj = framework ? getSelectedObject() : nullptr;
    qDebug() << "-------- Tool Changed, pObjTem : " << obj << ", toolType : " << op;
    if ((op == kSelOpShapeEdit || op == kSelOpBezierPen) && obj && obj->GetType() == OT_SVG) {
        const bool bezier = obj->GetSubType() == kSelSubTypeBezierPen;
        // Kind and operation must match: a Bezier-pen object needs code 306, another SVG object
        // code 301. A Bezier-pen object under 301 gives false.
        m_signOrBezierpen = bezier ? op == kSelOpBezierPen : op == kSelOpShapeEdit;
    }
    emit toolOrObjectChanged();
}

void CSelectionController::updateVectorFlags(IFramework *framework)
{
    m_signOrBezierpen = false;
    const int op = framework->getOperationCode();
    // Under other operations only the sign flag is cleared; the vector state keeps its last value
    // and no signal is sent for it.
    if (op != kSelOpShapeEdit && op != kSelOpBezierPen)
        return;
    CKVRootObject *obj = getSelectedObject();
    const bool svg = obj && obj->GetType() == OT_SVG;
    const bool bezier = svg && obj->GetSubType() == kSelSubTypeBezierPen;
    if (svg && ((bezier && op == kSelOpBezierPen) || (!bezier && op == kSelOpShapeEdit))) {
        m_signOrBezierpen = true;
        setVectorObject(true);
        return;
    }
    // The sign flag is still false at this point, so this switches the vector state off and
    // signals it.
    setVectorObject(m_signOrBezierpen);
    // With the pen active on an SVG that is not a pen line, the cursor shows that a new line would
    // be started.
    if (op == kSelOpBezierPen && svg && !bezier)
        m_host->setToolCursor(QStringLiteral("bezier_pen_create"), 0);
}

bool CSelectionController::feedObjectPanels(CKVRootObject *obj, bool hiddenMask)
{
    const int type = obj->GetType();
    QString json;
    switch (type) {
    case OT_ANIMATED_IMAGE:
        // The one case that answers false: without settings the caller emits no panel kind for the
        // animated image.
        if (!obj->GetSettingJson(json))
            return false;
        m_host->loadCostumeSettings(json);
        return true;
    case OT_SOUND:
        // For a hidden mask the panel is not fed, yet the answer stays true so that the caller
        // still emits the kind. The video case does the same.
        if (!hiddenMask)
            m_host->feedSoundPanel(obj);
        return true;
    case OT_VIDEO:
        if (!hiddenMask)
            m_host->feedVideoPanel(obj);
        return true;
    default:
        break;
    }
    // Its result is ignored on purpose of the return value: types without rows still count as fed,
    // or their panel kind would never be emitted.
    feedSettingRows(obj, hiddenMask);
    return true;
}

bool CSelectionController::feedSettingRows(CKVRootObject *obj, bool hiddenMask)
{
    const int type = obj->GetType();
    // The SVG object and the bezier-pen shape have rows of their own above this one.
    if (!isEduPanelType(type) || type == OT_SVG || type == OT_MATH)
        return false;
    QString json;
    obj->GetSettingJson(json);
    // A reference to the host's own list, so clearing and parsing change the host's data directly.
    QVariantList &rows = m_host->eduObjSettingList();
    if (!hiddenMask) {
        rows.clear();
        // Announces the emptied list first; the filled one is announced after parsing. For a
        // hidden mask the old rows are not cleared beforehand.
        emit eduObjSettingListChanged();
    }
    SettingsJson::parseRows(json, rows);
    emit eduObjSettingListChanged();
    // With no rows parsed, value(0) is an invalid variant and the formula panel receives an empty
    // map.
    m_host->feedFormulaPanel(type, rows.value(0).toMap(), obj);
    return true;
}

void CSelectionController::refreshSettingRows()
{
    IKvPage *page = m_host->framework() ? m_host->currentPage() : nullptr;
    const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    // The panel shows rows for one object only.
    if (selected.size() != 1 || !selected.first())
        return;
    feedSettingRows(selected.first(), false);
}

void CSelectionController::emitSelectionTail()
{
    // Shared ending of both branches. The early returns in reactWithObject for locked objects,
    // hidden content and art text inside an SVG do not send these signals.
    emit selectObjCanDeleteChanged();
    emit selectObjCountChanged();
    emit notifyObjectSelectionChanged();
    emit supportFillCanvasChanged();
}

void CSelectionController::reactWithObject(CKVRootObject *obj, const QList<CKVRootObject *> &selected, int tool)
{
    const int count = selected.size();
    showObjectToolPanel(obj, selected);
    m_host->registerObject(obj);
    if (obj->GetType() == OT_GROUP && !obj->isLocked()) {
        // The order buttons are worked out for one group alone; with several objects all four
        // flags are off.
        if (count == 1)
            updateGroupRightAdjust();
        else
            emit notifyUpdateAdjustOrder(false, false, false, false);
    }
    if (count == 1)
        m_host->refreshShadowState(obj);
    // A locked object gets the canvas panel and nothing further. Its tool panel, registration and
    // shadow state were already handled above.
    if (obj->isLocked()) {
        emit objectSelectionChanged(QStringLiteral("adjustcanvas"));
        return;
    }
    if (!obj->isShowContent()) {
        if (obj->isMaskObject()) {
            // A mask whose content is hidden reacts only under the select tool. It then takes the
            // hiddenMask paths and returns before motion rows and position.
            if (tool != CZoToolController::SELECT)
                return;
            refreshObjectRecord(obj, tool, true);
            // No test for an empty kind is needed here: with hiddenMask true, selectionKind has a
            // non-empty answer for every type.
            if (feedObjectPanels(obj, true))
                emit objectSelectionChanged(selectionKind(obj, tool, true));
            if (obj->GetType() == OT_SVG)
                clearSvgAttribute(obj);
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
            // The key goes over as a 64-bit integer; text that is not a number would become 0. The
            // inner scope ends the writing stream before the bytes are read.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << obj->getObjectKey().toLongLong();
        }
        QDataStream in(bytes);
        parent->SetAttribute(4, in, true);
        m_host->getArttextParam();
        obj->doSelected(true, 0);
        return;
    }
    refreshObjectRecord(obj, tool, false);
    const bool panelsFed = feedObjectPanels(obj, false);
    // Asked even when the panels were not fed, because for a picture of subtype 100 it also sets
    // the operation code.
    const QString kind = selectionKind(obj, tool, false);
    if (!kind.isEmpty() && panelsFed)
        emit objectSelectionChanged(kind);
    if (obj->GetType() == OT_SVG)
        clearSvgAttribute(obj);
    // Rows of another object never stay, even when this one's motion text does not parse.
    if (obj->getObjectKey() != m_motionSettingsKey)
        m_motionSettings.clear();
    // Stored after the comparison above; set earlier, it would always match and another object's
    // rows would not be cleared.
    m_motionSettingsKey = obj->getObjectKey();
    SettingsJson::parseRows(obj->getMotionJson(), m_motionSettings);
    emit motionSettingListChanged();
    notifyObjectPosition(obj);
    emit updateOpacity();
    emitSelectionTail();
}

void CSelectionController::refreshObjectRecord(CKVRootObject *obj, int tool, bool hiddenMask)
{
    switch (obj->GetType()) {
    case OT_TEXT:
        // Visible text is read only under the select or text tool; the line, shape and art-text
        // kinds below are read under whatever tool is active.
        if (hiddenMask || tool == CZoToolController::SELECT || tool == kSelToolText)
            m_host->getTextParam();
        break;
    case OT_ART_TEXT:
        m_host->getArttextParam();
        break;
    case OT_VECTOR_LEGACY:
    case OT_SIMPLE_LINE:
    case OT_ARROW_LINE:
    case OT_MATH:
    case OT_SVG:
        m_host->getShapeParam();
        break;
    case OT_IMAGE:
        // Subtype 100 is left out because selectionKind treats such a picture as a pixel
        // selection.
        if (!hiddenMask && tool == CZoToolController::LIQUEFY && obj->GetSubType() != 100)
            selectLiquifyTarget(obj);
        break;
    default:
        break;
    }
}

void CSelectionController::selectLiquifyTarget(CKVRootObject *obj)
{
    m_host->doSelectLiquefyTool();
    const QVariantMap params = CLocalCacheManage::GetInstance()->getLoaclCache(QStringLiteral("liquefy"));
    const int size = params.value(QStringLiteral("size"), 0).toInt();
    if (CKVGraphicsView *view = m_host->currentView()) {
        // The stored size works as a radius in canvas units: size 10 at a view scale of 1.5 gives
        // a cursor 30 pixels wide. A missing size gives 0.
        const int diameter = int(double(size) * 2.0 * m_host->viewScale());
        // A hot spot of -1, -1 makes Qt use the centre of the pixmap.
        view->viewport()->setCursor(QCursor(UtilFunction::createBrushCursor(diameter), -1, -1));
    }
    // The picture brushes with the panel's last parameters.
    m_host->applyToolParams(obj, params);
    // Seam liquify brush on the picture, for a liquify-brush issue (not filed yet): the picture
    // takes the liquify parameters (special property 203) but has no liquify brush, so a drag
    // under operation code 309 changes no pixel.
}

QString CSelectionController::selectionKind(CKVRootObject *obj, int tool, bool hiddenMask)
{
    // An empty result means that no panel kind is emitted. This is not a pure query, since one
    // picture case below changes the operation code.
    const bool selectOrMove = tool == CZoToolController::SELECT || tool == CZoToolController::MOVE;
    IFramework *framework = m_host->framework();
    switch (obj->GetType()) {
    case OT_IMAGE:
        if (hiddenMask)
            return QStringLiteral("image");
        if (obj->GetSubType() == 100) {
            if (framework)
                framework->setOperationCode(kSelOpSelection, true, 0);
            return QStringLiteral("selection");
        }
        if (tool == CZoToolController::DEFORM)
            return QStringLiteral("transform");
        // If the operation code is still 302, a picture gives no kind even under the select tool,
        // so the selection panel is not replaced.
        if (selectOrMove && framework && framework->getOperationCode() != kSelOpSelection)
            return QStringLiteral("image");
        return QString();
    case OT_TEXT:
        return hiddenMask || tool == CZoToolController::SELECT || tool == kSelToolText ? QStringLiteral("text")
                                                                                         : QString();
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
        // A visible group names no panel here; its tool panel was already handled by
        // showObjectToolPanel.
        return hiddenMask ? QStringLiteral("object") : QString();
    case OT_EFFECTLAYER:
        return hiddenMask || tool == CZoToolController::SELECT ? QStringLiteral("object") : QString();
    default:
        return QStringLiteral("object");
    }
}

void CSelectionController::notifyObjectPosition(CKVRootObject *obj)
{
    if (!obj)
        return;
    const QSizeF size = obj->getSize();
    QPointF centre = obj->getClientRect().center();
    // The rectangle is in the item's own coordinates, so its centre is mapped to the scene.
    // Without a graphics item the unmapped centre is sent.
    if (QGraphicsItem *item = obj->GetGraphicsItemPtr())
        centre = item->mapToScene(centre);
    // Position and size are cut towards zero, not rounded: 10.9 is sent as 10.
    emit objectPositionChanged(obj->getRotate(), int(centre.x()), int(centre.y()), int(size.width()),
                               int(size.height()));
    if (CKVGraphicsView *view = m_host->currentView())
        view->updateInfoLabel(obj, m_host->docInfo());
}

void CSelectionController::onObjectPropertyChanged(int propertyCode, CKVRootObject *obj)
{
    // Undo state and layer list are refreshed for each code, including 3 and 4, which do nothing
    // more.
    m_host->updateUndoRedoStatus();
    m_host->refreshLayerList();
    IFramework *framework = m_host->framework();
    switch (propertyCode) {
    case 0:
    case 6: {
        IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
        // While the document blocks updates, the layer item and the page state are both left
        // alone.
        if (!document || document->isUpdateBlocked())
            break;
        CKVRootObject *selected = getSelectedObject();
        int flag = 0;
        if (selected && selected->GetType() == OT_GROUP)
            selected->doSelected(true, 0);
        // A mask is shown through the object it belongs to, so that object is passed on, with flag
        // 3 instead of 0.
        if (selected && selected->isMaskObject()) {
            selected = selected->bodyObject();
            flag = 3;
        }
        m_host->updateLayerOrChannelItem(selected, flag);
        m_host->refreshPageState();
        break;
    }
    case 1:
    case 2: {
        CKVRootObject *selected = getSelectedObject();
        if (selected && selected->GetType() == OT_GROUP)
            selected->doSelected(true, 0);
        // Here too the mask gives way to its body object, so the test below looks at the body's
        // type.
        if (selected && selected->isMaskObject())
            selected = selected->bodyObject();
        if (selected && (selected->GetType() == OT_ANIMATED_IMAGE || selected->GetType() == OT_VIDEO))
            emit supportFillCanvasChanged();
        m_host->refreshPageState();
        m_host->resetDefaultNameIndex();
        break;
    }
    case 3:
    case 4:
        break;
    default:
        // Uses the object that changed, not the selected one, and skips null and channel objects.
        if (obj && !obj->isChannelObject())
            m_host->updateLayerItem(obj);
        break;
    }
}

void CSelectionController::onSvgElementEvent(int type, QVariantMap params)
{
    switch (type) {
    case 0: {
        // A map carrying an "undo" key leaves the stored shape attributes unchanged. This runs
        // before signType is converted, so the settings receive the map as it arrived.
        if (!params.contains(QStringLiteral("undo"))) {
            CKVAppSetting *setting = CKVAppSetting::GetInstance();
            setting->setShapeTypeAttribute(setting->getShapeType(), params);
        }
        // On a non-const map operator[] adds a missing key, so the emitted map contains
        // "bSelected" in either case.
        const bool selected = params[QStringLiteral("bSelected")].toBool();
        // Receivers get signType as a string, empty when it was missing. The map is this method's
        // own copy, so the caller's stays unchanged.
        params[QStringLiteral("signType")] = params.value(QStringLiteral("signType")).toString();
        // With the sign tool active a deselected element is not reported; under other tools both
        // states are.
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
        m_host->showQmlMessage(translator->getString(QStringLiteral("IDS_MSGBOX_WARN_TITLE"), QString()),
                               translator->getString(QStringLiteral("IDS_MSGBOX_FAILOPEN"), QString()),
                               QStringLiteral("warning"), true);
        break;
    }
    default:
        break;
    }
}

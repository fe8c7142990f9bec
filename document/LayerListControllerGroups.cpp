// CLayerListController: groups, drops within the panel, folding and merging.

#include "document/LayerListController.h"

#include "document/LayerListModel.h"
#include "util/KVTranslator.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/LayerNameManager.h>
#include <framework/ObjectTypes.h>

#include <QGraphicsItem>
#include <QMetaObject>
#include <QWidget>

namespace {

// More group levels than this are refused.
constexpr int kMaxLevels = 5;

// Key of the property that holds a group's open or folded state. It is written on the group object
// itself, not kept in the panel.
const QString kExpand = QStringLiteral("obj_expand");

// Walks up the parents of obj and tests each against group. An object does not enclose itself, so
// callers that must also refuse the object itself compare for equality separately. A null group or
// obj gives false.
bool encloses(CKVRootObject *group, CKVRootObject *obj)
{
    for (CKVRootObject *p = obj ? obj->parentObject() : nullptr; p; p = p->parentObject()) {
        if (p == group)
            return true;
    }
    return false;
}

} // namespace

// Calls the window's "showMessage" by name through the meta-object. The direct connection runs it
// before invokeMethod returns, so the answer can be read at once. The answer stays -1 when there
// is no window or the call does not go through, so callers should test for the answer they want.
int CLayerListController::askUser(const QString &title, const QString &text, const QString &buttons,
                                  const QString &icon)
{
    QWidget *window = mainWindow() ? m_windowWidget.data() : nullptr;
    int answer = -1;
    if (window)
        QMetaObject::invokeMethod(window, "showMessage", Qt::DirectConnection, Q_RETURN_ARG(int, answer),
                                  Q_ARG(QString, title), Q_ARG(QString, text), Q_ARG(QString, buttons),
                                  Q_ARG(QString, icon));
    return answer;
}

void CLayerListController::showLevelLimit()
{
    askUser(CKVTranslator::text("LANG_MSGBOX_INFO", "Message"), CKVTranslator::text("IDS_LAYER_LEVEL_MAXIMUM_LIMIT", "layer level maximum limit."),
            QStringLiteral("OK"), QStringLiteral("INFO"));
}

// Resolves a mask to the layer it belongs to and passes other objects through. The result can be
// null, which selectedBodies filters out.
CKVRootObject *CLayerListController::maskBody(CKVRootObject *obj) const
{
    return obj && obj->isMaskObject() ? obj->bodyObject() : obj;
}

// The panel's selection with masks replaced by their bodies, in selection order. A layer selected
// together with its own mask appears once, so the size counts layers, not selected objects.
QList<CKVRootObject *> CLayerListController::selectedBodies() const
{
    QList<CKVRootObject *> bodies;
    for (CKVRootObject *obj : m_selected) {
        CKVRootObject *body = maskBody(obj);
        if (body && !bodies.contains(body))
            bodies.append(body);
    }
    return bodies;
}

// The depth argument only limits the recursion and is not added to the result. A group holding a
// group that holds a picture gives 1 + (1 + 0) = 2, and an empty group gives 1.
int CLayerListController::getGroupDepth(CKVRootObject *obj, int depth)
{
    if (!obj || obj->GetType() != OT_GROUP || depth > 64)
        return 0;
    int deepest = 0;
    for (CKVRootObject *member : obj->getChildObjects(3))
        deepest = qMax(deepest, getGroupDepth(member, depth + 1));
    return 1 + deepest;
}

int CLayerListController::getMaxGroupDepth(const QList<CKVRootObject *> &objects)
{
    int most = 0;
    for (CKVRootObject *obj : objects)
        most = qMax(most, getGroupDepth(obj, 0));
    return most;
}

// Counts the parents up to the page, leaving out the object itself: 0 for a top-level or null
// object, 2 for a layer in a group within a group.
int CLayerListController::enclosingGroups(CKVRootObject *obj)
{
    int count = 0;
    for (CKVRootObject *p = obj ? obj->parentObject() : nullptr; p; p = p->parentObject())
        ++count;
    return count;
}

bool CLayerListController::doCreateGroupObject(int selectedCount, bool bShortCut)
{
    // The caller's count is not used; the number of layers comes from the panel's own selection
    // with masks resolved.
    Q_UNUSED(selectedCount)
    IKvPage *page = livePage();
    IFramework *framework = GetFramework();
    if (!page || !framework)
        return false;
    updateAllLayers();
    const QList<CKVRootObject *> selected = selectedBodies();
    const int n = selected.size();
    // The shortcut groups even a single layer. Without it, one selected layer only gives the place
    // for a new, empty group.
    const bool grouping = bShortCut || n > 1;
    CKVRootObject *first = selected.value(0);
    CKVRootObject *parent = first ? first->parentObject() : nullptr;
    if (first && grouping && enclosingGroups(first) + getMaxGroupDepth(selected) > kMaxLevels) {
        // The refusal comes before the undo group and the command bracket are opened, so returning
        // here leaves nothing to close.
        showLevelLimit();
        return false;
    }
    framework->beginUndoGroup(QStringLiteral("IDS_LAYERLIST_NEW_GROUP"));
    // The selected layers, and what each clip-mask source takes with it, in page order.
    QList<CKVRootObject *> wanted = selected;
    for (CKVRootObject *obj : selected) {
        for (CKVRootObject *clipped : page->clipMaskSet(obj)) {
            if (!wanted.contains(clipped))
                wanted.append(clipped);
        }
    }
    QList<CKVRootObject *> moving;
    // Walking the page's list instead of the wanted list replaces click order with page order, so
    // the layers are handed to the move in their existing sequence.
    for (CKVRootObject *obj : page->getAllObjects()) {
        if (wanted.contains(obj))
            moving.append(obj);
    }
    // From here there is no early return: endUndoGroup and setAfterCmdList below must run even
    // when no group was made.
    setBeforeCmdList(true);
    // Directly above the first layer, in its group (on top of the page without one).
    CKVRootObject *group = page->createGroup(parent, first, CLayerNameManager::getNewGroupName(page));
    if (group) {
        group->setOtherParams(QStringLiteral("object_name"), group->getObjName());
        // With no layer or one layer selected the new group is set open; for two or more the
        // property is left untouched.
        if (n < 2)
            group->setOtherParams(kExpand, true);
        if (grouping && !moving.isEmpty())
            page->moveObjectsInStack(group, nullptr, moving, true, QString(), true);
        m_selectingFromPanel = true;
        group->doSelected(true, false);
        // The old selection has to be marked before the list is overwritten, or the rows losing
        // their highlight would no longer be known.
        markLayersForUpdate(m_selected);
        m_selected = {group};
        markSelectionChanged();
        m_selectingFromPanel = false;
    }
    framework->endUndoGroup();
    setAfterCmdList();
    markLayersForUpdate(moving);
    updateAllLayers();
    return group != nullptr;
}

// Works like doCreateGroupObject, with differences: the group is created without a parent or
// anchor, it is always set open, and layers clipped to the selected ones are not added to the
// move.
void CLayerListController::doCreateAIGCGroup(int selectedCount, bool bShortCut)
{
    Q_UNUSED(selectedCount)
    IKvPage *page = livePage();
    if (!page || !GetFramework())
        return;
    updateAllLayers();
    const QList<CKVRootObject *> selected = selectedBodies();
    QList<CKVRootObject *> moving;
    for (CKVRootObject *obj : page->getAllObjects()) {
        if (selected.contains(obj))
            moving.append(obj);
    }
    setBeforeCmdList(true);
    const QString base = CKVTranslator::text("IDS_FLASH_PAINT_GROUP_NAME", "AIGCGroup");
    CKVRootObject *group = page->createGroup(nullptr, nullptr, CLayerNameManager::getNewAIGCGroupName(base, page));
    if (group) {
        group->setOtherParams(QStringLiteral("object_name"), group->getObjName());
        group->setOtherParams(kExpand, true);
        if ((bShortCut || selected.size() > 1) && !moving.isEmpty())
            page->moveObjectsInStack(group, nullptr, moving, true, QString(), true);
        m_selectingFromPanel = true;
        group->doSelected(true, false);
        markLayersForUpdate(m_selected);
        m_selected = {group};
        markSelectionChanged();
        m_selectingFromPanel = false;
    }
    setAfterCmdList();
    markLayersForUpdate(moving);
    updateAllLayers();
}

// Turns a drop into a target group (null for the top level) and an anchor, the layer next to which
// the moved ones go. The index "to" is a gap between rows, so it may equal the row count;
// curMouseIndex is the hovered row, or -1 outside the rows.
void CLayerListController::doMoveObj2Group(int from, int to, int curMouseIndex, bool bMove2Group)
{
    IKvPage *page = livePage();
    CKVRootObject *dragged = m_layerModel->getLayerObject(from);
    const int rows = m_layerModel->rowCount();
    if (!page || !GetFramework() || !dragged || to < 0 || to > rows || curMouseIndex < -1 || curMouseIndex >= rows)
        return;
    QGraphicsItem *draggedItem = dragged->GetGraphicsItemPtr();
    const bool draggedSelected = draggedItem && draggedItem->isSelected();
    QList<CKVRootObject *> moving;
    // Dragging a selected row takes the page's whole selection along in page order; an unselected
    // row moves alone.
    if (draggedSelected) {
        const QList<CKVRootObject *> chosen = page->getSelectedObjects();
        for (CKVRootObject *obj : page->getAllObjects()) {
            if (chosen.contains(obj))
                moving.append(obj);
        }
    }
    if (moving.isEmpty())
        moving = {dragged};

    CKVRootObject *target = nullptr;
    CKVRootObject *anchor = nullptr;
    if (curMouseIndex == -1) {
        // The row before the gap is the start; climbing to its outermost group gives an anchor
        // that is itself at the top level.
        anchor = to > 0 ? m_layerModel->getLayerObject(to - 1) : nullptr;
        // Outside the rows the layers go to the top level.
        while (anchor && anchor->parentObject())
            anchor = anchor->parentObject();
    } else {
        CKVRootObject *hovered = m_layerModel->getLayerObject(curMouseIndex);
        if (!hovered)
            return;
        if (hovered->GetType() == OT_GROUP && bMove2Group) {
            // A group cannot go into itself or into one of its own descendants, as that would make
            // the parent chain circular.
            if (hovered == dragged || encloses(dragged, hovered))
                return;
            // The anchor stays null here, since the drop names the group and not a place among its
            // members.
            target = hovered;
        } else if (hovered->GetType() == OT_GROUP) {
            target = hovered->parentObject();
            anchor = curMouseIndex < to ? hovered : (curMouseIndex > 0 ? m_layerModel->getLayerObject(curMouseIndex - 1) : nullptr);
        } else if (to > curMouseIndex) {
            // Over plain row 2, a gap of 3 anchors on row 2, while a gap of 2 anchors on row 1.
            // Over row 0 with gap 0 there is no anchor.
            target = hovered->parentObject();
            anchor = hovered;
        } else {
            target = hovered->parentObject();
            anchor = curMouseIndex > 0 ? m_layerModel->getLayerObject(curMouseIndex - 1) : nullptr;
        }
        // The anchor must be a direct member of the target (or top level).
        while (anchor && anchor->parentObject() != target) {
            // If the row before is the target group itself, it is not inside the target and the
            // anchor becomes null. If it is the last member of an open group beside the target's
            // members, the climb ends at that group.
            if (!encloses(target, anchor) && target) {
                anchor = nullptr;
                break;
            }
            anchor = anchor->parentObject();
        }
    }
    if (anchor && anchor->parentObject() != target)
        anchor = nullptr;
    // The layer was dropped right after itself in the same group, so nothing is moved.
    if (anchor == dragged && target == dragged->parentObject())
        return;
    if (target) {
        if (target == dragged || encloses(dragged, target))
            return;
        if (dragged->GetType() == OT_GROUP
            && (enclosingGroups(target) > 4 || enclosingGroups(target) + getGroupDepth(dragged, 0) > kMaxLevels)) {
            showLevelLimit();
            return;
        }
    }
    // The earlier tests cover only the dragged layer; another selected group might enclose the
    // target. With a null target both tests are false, so top-level drops pass.
    for (CKVRootObject *obj : qAsConst(moving)) {
        if (obj == target || encloses(obj, target))
            return;
    }
    page->moveObjectsInStack(target, anchor, moving, true, QString(), true);
    // A dragged layer that was not selected becomes the selection once it has moved. If it is
    // locked and missing from the panel's list, it is added there by hand.
    if (!draggedSelected) {
        page->clearSelection();
        dragged->doSelected(true, false);
        if (dragged->isLocked() && !m_selected.contains(dragged)) {
            m_selected.append(dragged);
            markSelectionChanged();
        }
    }
    updateAllLayers();
}

void CLayerListController::setLayerExpand(int index, bool bExpand)
{
    CKVRootObject *group = m_layerModel->getLayerObject(index);
    if (!group || group->GetType() != OT_GROUP || CLayerListModel::isGroupExpanded(group) == bExpand)
        return;
    m_noPositioning = true;
    group->setOtherParams(kExpand, bExpand);
    updateAllLayers();
    // Opening only reveals rows. Folding goes on, because selected members would otherwise stay
    // selected without a visible row.
    if (bExpand)
        return;
    QList<CKVRootObject *> members;
    CLayerListModel::collectGroupMembers(group, members);
    bool memberSelected = false;
    for (CKVRootObject *member : qAsConst(members)) {
        QGraphicsItem *item = member->GetGraphicsItemPtr();
        memberSelected = memberSelected || (item && item->isSelected());
    }
    if (!memberSelected)
        return;
    // The selection moves from the hidden members to the group.
    m_updating = true;
    // The group is selected before its members are released, so the selection does not become
    // empty in between.
    group->doSelected(true, false);
    appendSelected(group);
    for (CKVRootObject *member : qAsConst(members)) {
        QGraphicsItem *item = member->GetGraphicsItemPtr();
        if (!item || !item->isSelected())
            continue;
        member->doSelected(false, false);
        m_selected.removeAll(member);
        markLayerForUpdate(member);
    }
    m_updating = false;
    markSelectionChanged();
    setLastSelectedRow(m_layerModel->rowOfObject(group));
    markLayerForUpdate(group);
}

bool CLayerListController::mergerSelectedObjects()
{
    IKvPage *page = livePage();
    if (!page)
        return true;
    const QList<CKVRootObject *> selected = selectedBodies();
    // A single picture layer is already what a merge would give, so there is nothing to do.
    if (selected.size() == 1 && selected.first()->GetType() == OT_IMAGE)
        return false;
    QList<CKVRootObject *> merging;
    QList<QGraphicsItem *> drawn;
    bool vector = false;
    // Going through the model's rows puts the layers in row order and leaves out a selected layer
    // that has no row.
    for (int row = 0; row < m_layerModel->rowCount(); ++row) {
        CKVRootObject *obj = m_layerModel->getLayerObject(row);
        if (!obj || !selected.contains(obj))
            continue;
        merging.append(obj);
        QGraphicsItem *item = obj->GetGraphicsItemPtr();
        // Hidden layers are merged but not drawn: with three selected and one hidden, merging
        // holds 3 and drawn holds 2.
        if (item && item->isVisible())
            drawn.append(item);
        vector = vector || obj->GetType() == OT_SVG;
    }
    if (merging.isEmpty())
        return false;
    // The question is asked only when a vector layer is included. Any answer but 0 cancels,
    // including -1 without a window, and this happens before a command is announced.
    if (vector
        && askUser(CKVTranslator::text("IDS_MSGBOX_INFO_TITLE", "info"),
                   CKVTranslator::text("IDS_MSGINFO_CONVERTTOIMAGEOBJECT_CONTAINVECTOR", "convert to image"), QStringLiteral("YESNO"),
                   QStringLiteral("QUESTION"))
               != 0)
        return false;
    setBeforeCmdList(true);
    CKVRootObject *merged = nullptr;
    page->merge(merging, drawn, 0, false, merged, true);
    // The page hands the result back through merged; if it stays null, the selection is left as it
    // is.
    if (merged) {
        merged->doSelected(true, false);
        appendSelected(merged);
        markSelectionChanged();
    }
    setAfterCmdList();
    updateAllLayers();
    return true;
}

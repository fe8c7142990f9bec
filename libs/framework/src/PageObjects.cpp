// CPage: adding, inserting, removing and stacking objects, and the tables that
// find them by key and GUID.

#include "Page_p.h"

#include "Framework.h"
#include "ObjectGuids.h"
#include "commands/AddObjectCommand.h"
#include "commands/MaskAccess.h"
#include "commands/RemoveObjectsCommand.h"
#include "commands/StackObjectsCommand.h"

#include "framework/BlockEngine.h"
#include "framework/KVRootObject.h"
#include "framework/ObjectTypes.h"

#include <QGraphicsItem>
#include <QTimer>
#include <QUuid>
#include <QVarLengthArray>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// The name of a delete step. pushCommand puts the document's pending command name in its place
// when there is one.
constexpr char kDeleteText[] = "IDS_ITEM_DELETE";

// What replaceObject copies from the object it replaces (its flags).
enum ReplaceFlag {
    // The flags are bits and can be combined: 0x3 copies geometry and masks and leaves the rest of
    // the new object as it is.
    REPLACE_GEOMETRY = 0x1,
    REPLACE_MASKS = 0x2,
    REPLACE_OTHER_PARAMS = 0x4,
    REPLACE_PROGRAM = 0x8
};

// Rejects NaN and infinities. addObject relies on this: a point that is not finite leaves the
// object's own position alone.
bool isFinitePoint(const QPointF &point)
{
    return qIsFinite(point.x()) && qIsFinite(point.y());
}

// True when `ancestor` holds `obj` at any depth.
bool isAncestorOf(CKVRootObject *ancestor, CKVRootObject *obj)
{
    // The walk begins at the parent, so an object is not its own ancestor. A null object, or one
    // at the top level, has none.
    for (CKVRootObject *parent = obj ? obj->parentObject() : nullptr; parent;
         parent = parent->parentObject()) {
        if (parent == ancestor)
            return true;
    }
    return false;
}

QString normalisedGuid(const QString &guid)
{
    // A text that canonicalGuid cannot bring into form is kept as given, so an unusual identity
    // can still be looked up in its own spelling.
    const QString kept = canonicalGuid(guid);
    return kept.isEmpty() ? guid : kept;
}

// The masks of `from` become copies on `to` (which takes masks), each copy an
// object of its own with a GUID of its own; a kind `from` lacks stays as `to` has it.
void copyMasksOnto(CKVRootObject *to, CKVRootObject *from)
{
    auto *source = dynamic_cast<CBaseObject *>(from);
    auto *target = dynamic_cast<CBaseObject *>(to);
    if (!source || !target)
        return;
    for (int kind : {MASK_PIXEL, MASK_VECTOR}) {
        // A kind is copied just when the source has a mask of it and the target has a record to
        // hold one.
        const MaskItem *sourceItem = MaskAccess::item(source, kind);
        if (!sourceItem || !sourceItem->mask || !MaskAccess::item(target, kind))
            continue;
        // The copy is made by writing the mask out and reading it back, so the two share no state
        // afterwards.
        const QByteArray bytes = maskRecord(static_cast<CMaskObject *>(sourceItem->mask));
        if (bytes.isEmpty())
            continue;
        auto *copy = new CMaskObject(kind);
        QDataStream in(bytes);
        // Fixes how Qt types are encoded in the stream, so the reading does not follow the default
        // of the Qt the program is built with.
        in.setVersion(QDataStream::Qt_5_15);
        if (!copy->load(in)) {
            // The target's old mask is detached further down, so a failed read costs the target
            // nothing.
            copy->Release();
            continue;
        }
        // Two masks with one GUID would compete for a single entry in the page's GUID table, and
        // the later one would hide the earlier.
        copy->setObjectGUID(QUuid::createUuid().toString(QUuid::WithoutBraces).toLower());
        if (CMaskObject *old = MaskAccess::detach(target, kind))
            old->Release();
        // Not in the page's tables yet: they take the masks with their body when it is placed.
        MaskItem *record = MaskAccess::item(target, kind);
        *record = *sourceItem;
        // The assignment before this copied the source's record together with its mask pointer. It
        // has to be replaced at once, or both bodies would hold the same mask.
        record->mask = copy;
        copy->setBody(target);
        copy->setBelongPage(target->getBelongPage());
    }
}

// Whether `obj` coming or going leaves every variable's display and key as
// they were: a clone (its variables are its own copies, found through the
// object it stems from) that is and holds no variable or list display.
bool leavesVariablesPlaced(CKVRootObject *obj, bool clone)
{
    // An object that is no clone answers no without a walk through its tree, so its coming or
    // going settles the program values.
    if (!clone)
        return false;
    bool display = false;
    // Looks at the object and its members, since a display may sit deep inside a group that is
    // itself no display.
    visitTree(obj, [&display](CKVRootObject *member) {
        const int type = member->GetType();
        display = display || type == OT_VP_VARIABLE || type == OT_VP_LIST;
    });
    return !display;
}

// A clone (never saved) placed among others takes a place between its
// neighbours', so that every object above keeps its own: the order seen is
// the same, and making clones one after another renumbers nothing. Only while
// the others stand in order and the two places leave room between them.
bool placedBetween(CKVRootObject *obj, bool clone, const QList<CKVRootObject *> &order, int index)
{
    // At the bottom or the top a neighbour is missing on one side, so there is no pair of values
    // to go between.
    if (!clone || index <= 0 || index + 1 >= order.size())
        return false;
    // Checks that the others rise strictly from bottom to top, leaving out the new object, whose
    // value is not set yet. A missing item is given the value below it and so fails the test, as
    // does a NaN.
    double below = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < order.size(); ++i) {
        if (i == index)
            continue;
        QGraphicsItem *other = itemOf(order.at(i));
        const double z = other ? other->zValue() : below;
        if (!(z > below))
            return false;
        below = z;
    }
    below = itemOf(order.at(index - 1))->zValue();
    const double above = itemOf(order.at(index + 1))->zValue();
    // The midpoint of the neighbours: between 3 and 4 it is 3.5, and a next clone between 3 and
    // 3.5 gets 3.25. When doubles have no value left between the two, the midpoint equals a
    // neighbour, the test fails and the caller restacks.
    const double z = below + (above - below) / 2;
    if (!(z > below && z < above))
        return false;
    itemOf(obj)->setZValue(z);
    return true;
}

} // namespace

// --- tables ---------------------------------------------------------------------------------

void CPage::registerTree(CKVRootObject *obj)
{
    // Makes the entries for one object. The serial is new on each entry, so an object that comes
    // back through undo counts as newly added.
    const auto enter = [this](CKVRootObject *entry) {
        d->byId.insert(entry->getObjId(), entry);
        if (entry->isMaskObject())
            d->maskIds.insert(entry->getObjId());
        else if (entry->GetType() == OT_VP_VARIABLE)
            d->variableDisplays.insert(entry->getObjId(), entry);
        // Replaces an earlier entry with the same GUID; objectByGUID then finds the object entered
        // last.
        d->byGuid.insert(entry->getObjectGUID(), entry);
        d->addedSerial.insert(entry->getObjId(), ++d->nextSerial);
        entry->setBelongPage(this);
    };
    // Masks are entered with the member they belong to, asked for by kind.
    visitTree(obj, [&enter](CKVRootObject *member) {
        enter(member);
        for (int kind : {MASK_PIXEL, MASK_VECTOR}) {
            if (CKVRootObject *mask = member->getMaskObject(kind))
                enter(mask);
        }
    });
    // Comes after the walk, when the object and its members can already be found through the
    // tables.
    syncObjectEngines(obj);
}

void CPage::unregisterTree(CKVRootObject *obj)
{
    // True for the object itself and for its masks, a mask being judged by its body.
    const auto goes = [obj](CKVRootObject *entry) {
        CKVRootObject *body = entry->isMaskObject() ? entry->bodyObject() : entry;
        return body == obj;
    };
    // Drops one entry from the tables and its engines, and returns the iterator that follows it,
    // which the loop at the end of this method continues from. The GUID is read first because
    // erasing ends the use of the iterator.
    const auto forget = [this](QHash<qint64, CKVRootObject *>::iterator it) {
        const QString guid = it.value()->getObjectGUID();
        d->byGuid.remove(guid);
        d->clones.remove(guid);
        d->addedSerial.remove(it.key());
        d->maskIds.remove(it.key());
        d->variableDisplays.remove(it.key());
        dropObjectEngine(it.key());
        // An object gone leaves no engines kept for its clones.
        dropParkedEngines(guid);
        return d->byId.erase(it);
    };
    // An object whose item holds no other is nobody's ancestor: only its own
    // entry and its masks' go, found without a walk.
    QGraphicsItem *self = itemOf(obj);
    // An object without an item is treated as if it held others, which sends it to the full
    // search.
    const bool holdsOthers = !self || !self->childItems().isEmpty();
    if (!holdsOthers && d->byId.value(obj->getObjId()) == obj) {
        // The ids are collected first because forget removes from maskIds, which must not change
        // while it is walked. Four places suffice without heap memory for an object and its two
        // kinds of mask.
        QVarLengthArray<qint64, 4> going;
        if (goes(obj))
            going.append(obj->getObjId());
        for (qint64 id : qAsConst(d->maskIds)) {
            CKVRootObject *mask = d->byId.value(id);
            if (mask && goes(mask))
                going.append(id);
        }
        for (qint64 id : qAsConst(going)) {
            const auto it = d->byId.find(id);
            if (it != d->byId.end())
                forget(it);
        }
        return;
    }
    // Else the table rather than the tree: an entry whose object left the tree
    // meanwhile must not stay behind.
    for (auto it = d->byId.begin(); it != d->byId.end();) {
        CKVRootObject *entry = it.value();
        CKVRootObject *body = entry->isMaskObject() ? entry->bodyObject() : entry;
        // The second test finds members at any depth, the third finds the masks of those members
        // through their bodies.
        if (goes(entry) || isAncestorOf(obj, entry) || isAncestorOf(obj, body))
            it = forget(it);
        else
            ++it;
    }
}

bool CPage::isOnPage(CKVRootObject *obj)
{
    // The id leads to the entry and the pointer must match it, so an object with the same id from
    // elsewhere does not count. The object's id is read, so the pointer has to be null or alive.
    return obj && d->byId.value(obj->getObjId()) == obj;
}

CKVRootObject *CPage::findObjectByKey(const QString &key)
{
    if (key.isEmpty())
        return nullptr;
    // A key is the id written out, in that spelling only.
    bool isNumber = false;
    const qint64 id = key.toLongLong(&isNumber);
    CKVRootObject *obj = isNumber ? d->byId.value(id) : nullptr;
    // Compares the spelling too: 007 reads as the number 7, but the key of that object is 7, so
    // the lookup fails.
    return obj && obj->getObjectKey() == key ? obj : nullptr;
}

CKVRootObject *CPage::objectByGUID(const QString &guid)
{
    // The tables hold identities as their objects give them: a text found there
    // as it is needs no reading first (most come in the spelling kept).
    if (!guid.isEmpty()) {
        // The object is asked for its present GUID, because the table may still hold it under one
        // it had before.
        CKVRootObject *obj = d->byGuid.value(guid);
        if (obj && obj->getObjectGUID() == guid)
            return obj;
    }
    const QString wanted = normalisedGuid(guid);
    if (wanted.isEmpty())
        return nullptr;
    CKVRootObject *obj = d->byGuid.value(wanted);
    if (obj && obj->getObjectGUID() == wanted)
        return obj;
    // An identity given after the object joined the page: correct the table.
    d->byGuid.remove(wanted);
    // A walk through the whole table, reached when the two lookups fail. A hit is entered under
    // the wanted GUID so that the next lookup is direct; an unknown GUID costs the walk again each
    // time.
    for (CKVRootObject *entry : qAsConst(d->byId)) {
        if (entry->getObjectGUID() == wanted) {
            d->byGuid.insert(wanted, entry);
            return entry;
        }
    }
    return nullptr;
}

// --- containers and placement ------------------------------------------------------------

QList<CKVRootObject *> CPage::childrenOf(CKVRootObject *container)
{
    // A null container means the top level, which is how the rest of the class passes it. Index 0
    // is the bottom.
    return container ? container->getChildObjects(3) : d->topLevel;
}

CKVRootObject *CPage::containerByKey(const QString &key)
{
    return findObjectByKey(key);
}

// Makes z values follow the list: the object at index i gets i. appendPlaced depends on this
// numbering to recognise an order it can extend.
void CPage::restack(CKVRootObject *container, const QList<CKVRootObject *> &order)
{
    // Only what moved is told: below an insertion the places stay as they
    // were. Read from a list of its own (shared, not copied), which may be
    // the top level itself.
    const QList<CKVRootObject *> stacked = order;
    for (int i = 0; i < stacked.size(); ++i) {
        QGraphicsItem *item = itemOf(stacked.at(i));
        if (item && item->zValue() != i)
            item->setZValue(i);
    }
    // The page keeps a list for the top level alone; a container's order is asked of the
    // container.
    if (!container)
        d->topLevel = stacked;
}

// Describes where an object lies in a form that survives its removal: the third child of the
// object with key 12 gives key 12 and index 2. The key is left at its default for the top level.
CPage::Placement CPage::placementOf(CKVRootObject *obj)
{
    Placement placement;
    if (!isOnPage(obj))
        return placement;
    CKVRootObject *parent = obj->parentObject();
    if (parent)
        placement.containerKey = parent->getObjectKey();
    placement.index = childrenOf(parent).indexOf(obj);
    return placement;
}

CPage::PlacingBatch::PlacingBatch(CPage *page) : m_page(page)
{
    // Batches may be nested. The cached orders last until the count is back at 0, so an inner
    // batch does not take them from the outer one.
    ++m_page->d->placingBatches;
}

CPage::PlacingBatch::~PlacingBatch()
{
    if (--m_page->d->placingBatches == 0)
        m_page->d->placingOrders.clear();
}

// The quick way for an object that goes on top: no list is rebuilt and no neighbour renumbered.
// False means nothing has been placed and placeObject must take the long way.
bool CPage::appendPlaced(CKVRootObject *obj, CKVRootObject *container, int index)
{
    QList<CKVRootObject *> *order = &d->topLevel;
    if (container) {
        // Outside a batch no order is kept for a container, and the caller reads the children
        // afresh.
        if (d->placingBatches == 0)
            return false;
        auto it = d->placingOrders.find(container);
        if (it == d->placingOrders.end()) {
            // The first object of a batch pays for reading and renumbering the container; those
            // after it extend the cached list.
            it = d->placingOrders.insert(container, childrenOf(container));
            restack(container, *it);
        }
        order = &it.value();
    }
    // With five objects present, -1 and 5 mean on top; 4 would go under the last one and is left
    // to the caller.
    if (index >= 0 && index != order->size())
        return false;
    // Stacked by index (as every restack leaves them), the next index is on top.
    QGraphicsItem *last = order->isEmpty() ? nullptr : itemOf(order->last());
    // Clones placed between neighbours break the numbering: with values 0, 0.5 and 1 the top is 1
    // and not 2, and the long way is taken, which may renumber.
    if (last && last->zValue() != order->size() - 1)
        return false;
    QGraphicsItem *item = itemOf(obj);
    if (container)
        item->setParentItem(itemOf(container));
    else
        d->scene->addItem(item);
    // Set before the append, while the size is still the index the object is about to get.
    item->setZValue(order->size());
    order->append(obj);
    return true;
}

// Puts an object into the scene and the stacking order and then into the tables. An object that
// has no item or already lies in a scene is left alone, which addPlaced notices by asking
// isOnPage.
void CPage::placeObject(CKVRootObject *obj, const Placement &placement)
{
    const bool clone = isClone(obj);
    if (!leavesVariablesPlaced(obj, clone))
        SettleProgramValues(); // a display that comes may take a variable's name
    QGraphicsItem *item = itemOf(obj);
    if (!item || item->scene())
        return;
    CKVRootObject *container = containerByKey(placement.containerKey);
    if (!appendPlaced(obj, container, placement.index)) {
        // The cached order would lack the object that is inserted below, so it goes; the next
        // append in a batch reads the container again.
        d->placingOrders.remove(container);
        // The top level takes the object where it lies, no copy of it made,
        // once the item is in the scene.
        QList<CKVRootObject *> children = container ? childrenOf(container) : QList<CKVRootObject *>();
        // A reference, so for the top level the insertion below changes the page's own list. That
        // matters when placedBetween succeeds, since restack, which would store the list, is then
        // skipped.
        QList<CKVRootObject *> &order = container ? children : d->topLevel;
        order.removeAll(obj);
        // An index outside the list means on top: with three others present, 5 and -1 both become
        // 3.
        const int index = placement.index >= 0 && placement.index <= order.size() ? placement.index
                                                                                  : order.size();
        if (container)
            item->setParentItem(itemOf(container));
        else
            d->scene->addItem(item);
        // Has to precede placedBetween, which reads the neighbours at index - 1 and index + 1
        // around the new object.
        order.insert(index, obj);
        if (!placedBetween(obj, clone, order, index))
            restack(container, order);
    }
    registerTree(obj);
    // The stored picture of the page no longer matches its objects and is dropped.
    d->composite = QImage();
}

// Takes an object out of selection, tables, order and scene but does not release it; that is left
// to the caller, such as removeNow.
void CPage::detachObject(CKVRootObject *obj)
{
    if (!leavesVariablesPlaced(obj, isClone(obj)))
        SettleProgramValues(); // a display may leave with a variable's value
    QGraphicsItem *item = itemOf(obj);
    if (!item || !isOnPage(obj))
        return;
    // Deselected while the tables still know it, so the selection follows.
    visitTree(obj, [](CKVRootObject *member) {
        if (QGraphicsItem *memberItem = itemOf(member))
            memberItem->setSelected(false);
    });
    unregisterTree(obj);
    // The object may be in a cached order, or be the container of one, so the cache is emptied
    // altogether.
    d->placingOrders.clear();
    d->topLevel.removeAll(obj);
    // Freed from its parent first, which leaves the item in the scene as a top-level one; the
    // scene then gives it up.
    if (item->parentItem())
        item->setParentItem(nullptr);
    if (item->scene())
        item->scene()->removeItem(item);
    // A replacement announced for this object by replaceObject is void once it leaves the page.
    if (!d->replacing.isEmpty())
        d->replacing.remove(obj->getObjectKey());
    d->composite = QImage();
}

CPage::Arrangement CPage::arrangementOf(const QString &containerKey)
{
    Arrangement arrangement;
    arrangement.containerKey = containerKey;
    CKVRootObject *container = containerByKey(containerKey);
    // An empty key stands for the top level, a key that finds nothing for a container that is
    // gone. The second gives an arrangement without children instead of falling back to the top
    // level.
    if (!containerKey.isEmpty() && !container)
        return arrangement;
    const QList<CKVRootObject *> children = childrenOf(container);
    for (CKVRootObject *child : children)
        arrangement.childKeys.append(child->getObjectKey());
    return arrangement;
}

// Brings a container to a recorded order, moving in named objects that lie elsewhere. Names that
// are no longer found are skipped, so an old arrangement can still be applied.
void CPage::applyArrangement(const Arrangement &arrangement)
{
    d->placingOrders.clear();
    CKVRootObject *container = containerByKey(arrangement.containerKey);
    if (!arrangement.containerKey.isEmpty() && !container)
        return;
    QGraphicsItem *containerItem = itemOf(container);
    QList<CKVRootObject *> order;
    for (const QString &key : arrangement.childKeys) {
        CKVRootObject *obj = findObjectByKey(key);
        QGraphicsItem *item = itemOf(obj);
        // The container itself or one of its ancestors cannot become its child, or the parents
        // would form a loop.
        if (!item || obj == container || isAncestorOf(obj, container))
            continue;
        if (obj->parentObject() != container) {
            // Changing the parent keeps the object where it is on the page.
            const QPointF scenePos = item->scenePos();
            item->setParentItem(containerItem);
            // The same numbers would mean another place under the new parent. With an unturned,
            // unscaled container at (100, 0), the page point (130, 20) becomes (30, 20).
            item->setPos(containerItem ? containerItem->mapFromScene(scenePos) : scenePos);
            if (container)
                d->topLevel.removeAll(obj);
        }
        order.append(obj);
    }
    if (!container) {
        // Top-level objects the arrangement does not name keep their places on top.
        for (CKVRootObject *obj : qAsConst(d->topLevel)) {
            // An object that has moved into a container has a parent item by now and is passed
            // over, though the old top-level list may still name it.
            if (!order.contains(obj) && !itemOf(obj)->parentItem())
                order.append(obj);
        }
    }
    restack(container, order);
    d->composite = QImage();
}

// --- adding --------------------------------------------------------------------------------

CPage::Placement CPage::insertionPlacement()
{
    // Says where the next object goes: directly above the anchor if that still lies in the chosen
    // container, otherwise at the default index. Keys that find nothing any more lead to the top
    // level.
    Placement placement;
    CKVRootObject *container = containerByKey(d->insertContainerKey);
    if (container)
        placement.containerKey = container->getObjectKey();
    CKVRootObject *anchor = findObjectByKey(d->insertAnchorKey);
    if (anchor && anchor->parentObject() == container)
        placement.index = childrenOf(container).indexOf(anchor) + 1;
    return placement;
}

// The common end of the ways to add an object. The result tells whether the object really is on
// the page, whichever way it was placed.
bool CPage::addPlaced(CKVRootObject *obj, const Placement &placement, bool undo, bool select,
                      bool notify)
{
    // Holds back the notices until the object is placed and selected, so a sink does not meet a
    // half-finished state.
    NoticeHold batch(this, NoticeHold::Batch);
    obj->setBelongPage(this);
    if (undo) {
        // Pushing a command on a QUndoStack runs its redo at once, so the check below finds the
        // object as it does after a direct placement.
        pushCommand(new CAddObjectCommand(this, obj, placement, notify));
    } else {
        placeObject(obj, placement);
        if (notify)
            queueObjectAdded(obj);
    }
    if (!isOnPage(obj))
        return false;
    if (select)
        selectObject(obj, false);
    return true;
}

bool CPage::addObject(CKVRootObject *obj, const QPointF &topLeft, bool undo, bool select)
{
    QGraphicsItem *item = itemOf(obj);
    if (!item || item->scene() || item->parentItem())
        return false; // already lies somewhere: left where it is
    Placement placement = insertionPlacement();
    // Taken out, not just read, so the pairing made by replaceObject serves a single add.
    const QString replacedKey = d->replacing.take(obj->getObjectKey());
    if (CKVRootObject *replaced = findObjectByKey(replacedKey)) {
        placement = placementOf(replaced);
        // Directly above the replaced object, which is still in its place: if that has index 2,
        // the new one asks for 3.
        ++placement.index;
    }
    if (isFinitePoint(topLeft)) {
        // The point is on the page; inside a container the item lives in its coordinates.
        QGraphicsItem *containerItem = itemOf(containerByKey(placement.containerKey));
        // Done before the object is placed, while its item has no parent; the container's item
        // does the conversion.
        obj->setPos(containerItem ? containerItem->mapFromScene(topLeft) : topLeft, false);
    }
    return addPlaced(obj, placement, undo, select, true);
}

// A target decides the place and position is then ignored; without one, position is an index at
// the top level. The object goes directly above the target, inside the same container.
bool CPage::insertObject(int position, CKVRootObject *target, CKVRootObject *obj, bool undo,
                         bool select, bool notify)
{
    QGraphicsItem *item = itemOf(obj);
    if (!item || item->scene() || item->parentItem())
        return false;
    Placement placement;
    if (target) {
        // A mask stands for its body.
        if (target->isMaskObject())
            target = target->bodyObject();
        if (!isOnPage(target))
            return false;
        placement = placementOf(target);
        ++placement.index;
    } else {
        // Not checked here: placeObject turns an index outside the list into the top.
        placement.index = position;
    }
    return addPlaced(obj, placement, undo, select, notify);
}

// Differs from addObject in keeping the position the object has and in leaving a pairing from
// replaceObject unused.
bool CPage::placeAtInsertTarget(CKVRootObject *obj, bool undo, bool select, bool notify)
{
    QGraphicsItem *item = itemOf(obj);
    if (!item || item->scene() || item->parentItem())
        return false;
    return addPlaced(obj, insertionPlacement(), undo, select, notify);
}

CKVRootObject *CPage::getInsertTarget()
{
    return findObjectByKey(d->insertAnchorKey);
}

void CPage::getInsertTarget(int &position, CKVRootObject *&target)
{
    target = getInsertTarget();
    // The index of the anchor itself, or -1 without one. An insertion goes one higher.
    position = target ? childrenOf(target->parentObject()).indexOf(target) : -1;
}

void CPage::setInsertTarget(CKVRootObject *container, CKVRootObject *anchor)
{
    // Stored as keys, so an object removed later reads as no target. A null pointer or an object
    // off the page clears the setting.
    d->insertContainerKey = isOnPage(container) ? container->getObjectKey() : QString();
    d->insertAnchorKey = isOnPage(anchor) ? anchor->getObjectKey() : QString();
}

void CPage::setCurrentLayer(CKVRootObject *obj)
{
    d->currentLayerKey = isOnPage(obj) ? obj->getObjectKey() : QString();
}

CKVRootObject *CPage::getCurrentLayer()
{
    return findObjectByKey(d->currentLayerKey);
}

// Prepares a replacement: copies the chosen properties to the new object and remembers the pair.
// Neither object is placed or removed; the new one gets its place when addObject is called for it.
bool CPage::replaceObject(CKVRootObject *newObj, CKVRootObject *oldObj, int flags)
{
    if (!newObj || newObj == oldObj || !isOnPage(oldObj) || isOnPage(newObj))
        return false;
    if (flags & REPLACE_GEOMETRY) {
        newObj->setPos(oldObj->getPos(), false);
        newObj->setSize(oldObj->getSize(), false, false);
        newObj->setRotate(oldObj->getRotate(), QPointF(), false);
    }
    if (flags & REPLACE_OTHER_PARAMS)
        newObj->setOtherParams(oldObj->getOtherParams(), false);
    if (flags & REPLACE_PROGRAM) {
        const QString program = QString::fromLatin1(OtherParam::Program);
        // The program is one of the other parameters but has its own flag, so it can be copied
        // without the rest; its motion and VP settings go with it.
        newObj->setOtherParams(program, oldObj->getOtherParams(program));
        newObj->setMotionJson(oldObj->getMotionJson(), false);
        newObj->setVPRotateType(oldObj->getVPRotateType());
        newObj->setVPRotateDegree(oldObj->getVPRotateDegree());
        newObj->setVPResizeAlign(oldObj->getVPResizeAlign());
        newObj->setVPDraggable(oldObj->isVPDraggable());
    }
    if (flags & REPLACE_MASKS)
        copyMasksOnto(newObj, oldObj);
    // Filed under the new object's key, which addObject looks up. A second call for the same new
    // object replaces the first pairing.
    d->replacing.insert(newObj->getObjectKey(), oldObj->getObjectKey());
    return true;
}

// --- removing ------------------------------------------------------------------------------

void CPage::releaseLater(CKVRootObject *obj)
{
    // The release waits for the event loop, because queued notices carry the bare pointer and are
    // sent before that.
    d->pendingRelease.append(obj);
    scheduleRelease();
}

void CPage::releaseMaskIfUnplaced(CMaskObject *mask)
{
    // A mask may be reported more than once, but a second entry would release it twice.
    if (!mask || d->unplacedMasks.contains(mask))
        return;
    d->unplacedMasks.append(mask);
    scheduleRelease();
}

void CPage::scheduleRelease()
{
    // One timer serves the objects and masks that gather before it fires.
    if (d->releaseScheduled)
        return;
    d->releaseScheduled = true;
    // The scene is the timer's context object: if it is destroyed first, the call is dropped and
    // does not reach a page whose scene is gone.
    QTimer::singleShot(0, d->scene, [this] { releasePending(); });
}

void CPage::releasePending()
{
    // The flag is reset and the lists are emptied before anything is released, so a release that
    // leads to another one starts a new list and a new timer.
    d->releaseScheduled = false;
    const QList<CKVRootObject *> pending = std::exchange(d->pendingRelease, {});
    for (CKVRootObject *obj : pending)
        obj->Release();
    // A mask a body took again (or that went with one) stays.
    const QList<QPointer<CMaskObject>> masks = std::exchange(d->unplacedMasks, {});
    for (const QPointer<CMaskObject> &mask : masks) {
        // The QPointer is null if the mask was deleted meanwhile. One that has a body or a scene
        // again is in use and stays.
        if (mask && !mask->body() && !mask->scene())
            mask->Release();
    }
}

bool CPage::removeObject(CKVRootObject *obj, bool undo)
{
    // One object is its own list: nothing to sort out, no list made.
    if (!isOnPage(obj))
        return false;
    NoticeHold batch(this, NoticeHold::Batch);
    if (undo) {
        pushCommand(new CRemoveObjectsCommand(this, {obj}, QString::fromLatin1(kDeleteText)));
    } else {
        removeNow(obj);
    }
    return true;
}

void CPage::removeNow(CKVRootObject *obj)
{
    // The order counts: detaching needs the object in the tables, the notice needs the pointer,
    // and the release comes last.
    detachObject(obj);
    queueObjectRemoved(obj);
    releaseLater(obj);
}

// Removes what it finds and reports whether that was everything asked for. With A given twice and
// X off the page, A is removed once and the result is false.
bool CPage::removeObjects(const QList<CKVRootObject *> &objs, bool undo)
{
    QList<CKVRootObject *> list;
    bool allFound = true;
    for (CKVRootObject *obj : objs) {
        if (!isOnPage(obj))
            allFound = false;
        else if (!list.contains(obj))
            list.append(obj);
    }
    // A member goes with its group.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&list](CKVRootObject *obj) {
                                  // With a group and one of its members in the list, just the
                                  // group stays. Removing the member by itself as well would
                                  // detach it from the group, and the group could not bring it
                                  // back.
                                  return std::any_of(list.cbegin(), list.cend(),
                                                     [obj](CKVRootObject *other) {
                                                         return isAncestorOf(other, obj);
                                                     });
                              }),
               list.end());
    if (list.isEmpty())
        return false;

    NoticeHold batch(this, NoticeHold::Batch);
    // One command covers the list, so a single undo brings back the objects together.
    if (undo) {
        pushCommand(new CRemoveObjectsCommand(this, list, QString::fromLatin1(kDeleteText)));
    } else {
        for (CKVRootObject *obj : qAsConst(list))
            removeNow(obj);
    }
    return allFound;
}

void CPage::deleteObjects(const QList<CKVRootObject *> &objs)
{
    removeObjects(objs, true);
}

void CPage::afterDelete(const QList<CKVRootObject *> &objs)
{
    NoticeHold batch(this, NoticeHold::Batch);
    syncSelection();
    queueSelectionChanged();
    // Although queued after the selection change, this goes first: sendQueued empties the queue
    // before it sends the selection notice.
    d->notices.emplace_back([this](IFrameworkNotify *) { sendLayerNotice(LAYER_NOTICE_REFRESH, nullptr); });
}

// --- lists -----------------------------------------------------------------------------------

QList<CKVRootObject *> CPage::getAllObjects(bool topLevelOnly, bool topFirst)
{
    // Without groups (or masks) on the page the list is the top level's own.
    const bool flat = topLevelOnly || std::none_of(d->topLevel.cbegin(), d->topLevel.cend(),
                                                     [](CKVRootObject *obj) {
        QGraphicsItem *item = itemOf(obj);
        // Masks count as child items too, so a masked object leads to the longer way, which asks
        // for child objects and gives a correct list either way. A missing item is treated the
        // same.
        return !item || !item->childItems().isEmpty();
    });
    if (flat && !topFirst)
        return d->topLevel;
    QList<CKVRootObject *> result;
    result.reserve(d->topLevel.size());
    for (CKVRootObject *obj : qAsConst(d->topLevel)) {
        result.append(obj);
        if (!topLevelOnly) {
            // Children follow their group, so A, a group G with g1 and g2, and B read A, G, g1,
            // g2, B from the bottom; topFirst turns that into B, g2, g1, G, A.
            const QList<CKVRootObject *> children = obj->getChildObjects(2);
            if (!children.isEmpty())
                result += children;
        }
    }
    if (topFirst)
        std::reverse(result.begin(), result.end());
    return result;
}

const QHash<qint64, CKVRootObject *> &CPage::variableDisplays() const
{
    // The live table, not a copy. Placing or removing objects changes it, so a caller must not do
    // either while walking it.
    return d->variableDisplays;
}

QList<CKVRootObject *> CPage::objects()
{
    return d->topLevel;
}

QList<CKVRootObject *> CPage::getObjectsNewestFirst()
{
    QList<CKVRootObject *> result = getAllObjects();
    // Larger serials come first. An object without one reads as 0 and sinks to the end, and equal
    // serials keep their stacking order.
    std::stable_sort(result.begin(), result.end(), [this](CKVRootObject *a, CKVRootObject *b) {
        return d->addedSerial.value(a->getObjId()) > d->addedSerial.value(b->getObjId());
    });
    return result;
}

QList<CKVRootObject *> CPage::getBrotherObjects(CKVRootObject *obj)
{
    // The object itself is in the list; one that is not on the page has no brothers.
    return isOnPage(obj) ? childrenOf(obj->parentObject()) : QList<CKVRootObject *>();
}

QList<CKVRootObject *> CPage::objectsAt(const QPointF &scenePos)
{
    QList<CKVRootObject *> result;
    CFramework *framework = CFramework::instance();
    if (!framework || !isFinitePoint(scenePos))
        return result;
    const QList<QGraphicsItem *> items = d->scene->items(scenePos); // top first
    for (QGraphicsItem *item : items) {
        CKVRootObject *obj = framework->objectFromItem(item);
        // Several items can lead to the same object, which is listed once, at the place of its
        // topmost item.
        if (isOnPage(obj) && !result.contains(obj))
            result.append(obj);
    }
    return result;
}

// --- stacking --------------------------------------------------------------------------------

bool CPage::moveObjectsInStack(CKVRootObject *parent, CKVRootObject *anchor,
                               const QList<CKVRootObject *> &objs, bool undo,
                               const QString &undoName, bool notify)
{
    if (parent && !isOnPage(parent))
        return false;
    // The anchor has to be a direct child of the given parent, because its index in that container
    // decides the place.
    if (anchor && (!isOnPage(anchor) || anchor->parentObject() != parent))
        return false;
    // The moved objects keep their stacking order among themselves.
    QList<CKVRootObject *> moving;
    const QList<CKVRootObject *> all = getAllObjects();
    for (CKVRootObject *obj : all) {
        // Walks the page's order and not objs, whose order does not matter. The target container
        // and its ancestors are left out, as they cannot move into themselves, and so is the
        // anchor.
        if (objs.contains(obj) && obj != parent && !isAncestorOf(obj, parent) && obj != anchor)
            moving.append(obj);
    }
    if (moving.isEmpty())
        return false;

    // The target container stands first; the loop below recognises it by that. The containers the
    // objects come from follow, once each.
    QStringList containers{parent ? parent->getObjectKey() : QString()};
    for (CKVRootObject *obj : qAsConst(moving)) {
        CKVRootObject *from = obj->parentObject();
        const QString key = from ? from->getObjectKey() : QString();
        if (!containers.contains(key))
            containers.append(key);
    }
    QList<Arrangement> before;
    QList<Arrangement> after;
    for (const QString &key : qAsConst(containers)) {
        Arrangement arrangement = arrangementOf(key);
        before.append(arrangement);
        // Taken out before the anchor is looked up, so the index is right for the list without the
        // moved objects.
        for (CKVRootObject *obj : qAsConst(moving))
            arrangement.childKeys.removeAll(obj->getObjectKey());
        if (key == containers.first()) {
            // The objects go directly below the anchor, or on top without one. Moving A to anchor
            // D in A, B, C, D leaves B, C, D with D at index 2, and gives B, C, A, D.
            int at = anchor ? arrangement.childKeys.indexOf(anchor->getObjectKey())
                            : arrangement.childKeys.size();
            for (CKVRootObject *obj : qAsConst(moving))
                arrangement.childKeys.insert(at++, obj->getObjectKey());
        }
        after.append(arrangement);
    }
    bool changed = false;
    for (int i = 0; i < before.size(); ++i)
        changed = changed || before.at(i).childKeys != after.at(i).childKeys;
    // Objects that already lie as wanted count as success, without an undo step or a notice.
    if (!changed)
        return true;

    NoticeHold batch(this, NoticeHold::Batch);
    if (undo) {
        pushCommand(new CStackObjectsCommand(this, before, after, undoName, notify));
    } else {
        // The target comes first and takes the objects over from their old containers, which are
        // then renumbered without them.
        for (const Arrangement &arrangement : qAsConst(after))
            applyArrangement(arrangement);
        if (notify)
            queueLayerListChanged();
    }
    return true;
}

// Changes the order within the object's own container, directly and without an undo step. An item
// that belongs to no object on this page is ignored.
void CPage::bringToFront(QGraphicsItem *item)
{
    CFramework *framework = CFramework::instance();
    CKVRootObject *obj = framework ? framework->objectFromItem(item) : nullptr;
    if (!isOnPage(obj))
        return;
    NoticeHold batch(this, NoticeHold::Batch);
    QList<CKVRootObject *> order = childrenOf(obj->parentObject());
    order.removeAll(obj);
    order.append(obj);
    restack(obj->parentObject(), order);
    queueLayerListChanged();
}

void CPage::sendToBack(QGraphicsItem *item)
{
    CFramework *framework = CFramework::instance();
    CKVRootObject *obj = framework ? framework->objectFromItem(item) : nullptr;
    if (!isOnPage(obj))
        return;
    NoticeHold batch(this, NoticeHold::Batch);
    QList<CKVRootObject *> order = childrenOf(obj->parentObject());
    order.removeAll(obj);
    // Index 0 is the bottom, and restack renumbers the others one up.
    order.prepend(obj);
    restack(obj->parentObject(), order);
    queueLayerListChanged();
}

CKVRootObject *CPage::createGroup(CKVRootObject *parent, CKVRootObject *anchor,
                                  const QString &name)
{
    IFramework *framework = GetFramework();
    if (!framework || (parent && !isOnPage(parent)))
        return nullptr;
    CKVRootObject *group = framework->createObject(OT_GROUP, -1, true, this);
    if (!group)
        return nullptr;
    group->setObjName(name);
    Placement placement;
    placement.containerKey = parent ? parent->getObjectKey() : QString();
    // An anchor from another container is ignored and the group takes the default place in the
    // parent.
    if (anchor && anchor->parentObject() == parent && isOnPage(anchor))
        placement.index = childrenOf(parent).indexOf(anchor) + 1;
    // The add step owns the group from here on, placed or not.
    return addPlaced(group, placement, true, false, true) ? group : nullptr;
}

// Adds a group at the default place of the top level without an undo step, so no command owns it.
CKVRootObject *CPage::createEmptyGroup(const QString &name)
{
    IFramework *framework = GetFramework();
    CKVRootObject *group = framework ? framework->createObject(OT_GROUP, -1, true, this) : nullptr;
    if (!group)
        return nullptr;
    group->setObjName(name);
    // If it did not get onto the page, nobody else holds the group and it is released here, unlike
    // in createGroup.
    if (!addPlaced(group, Placement(), false, false, true)) {
        group->Release();
        return nullptr;
    }
    return group;
}

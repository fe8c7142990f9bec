// CPage: the selection in selection order. The scene's item selection is the
// truth; the page keeps the order in which objects joined it and reports every
// change once, after it is complete.

#include "Page_p.h"

#include "framework/BlockEngine.h"
#include "framework/IFramework.h"
#include "framework/KVRootObject.h"
#include "framework/UndoRedo.h"

#include <QGraphicsItem>

namespace {

constexpr char kSelectionGeometryText[] = "IDS_ITEM_SET_ATTRIBUTE";

} // namespace

void CPage::onSceneSelectionChanged()
{
    if (d->closing)
        return;
    NoticeHold batch(this, NoticeHold::Batch);
    syncSelection();
}

void CPage::syncSelection()
{
    QList<CKVRootObject *> now;
    for (CKVRootObject *obj : qAsConst(d->selection)) {
        if (isOnPage(obj) && itemOf(obj)->isSelected())
            now.append(obj);
    }
    // Newcomers join at the end, in page order.
    if (d->scene->selectedItems().size() > now.size()) {
        const QList<CKVRootObject *> all = getAllObjects();
        for (CKVRootObject *obj : all) {
            QGraphicsItem *item = itemOf(obj);
            if (item && item->isSelected() && !now.contains(obj))
                now.append(obj);
        }
    }
    if (now == d->selection)
        return;
    d->selection = now;
    queueSelectionChanged();
}

bool CPage::isSelectableNow(CKVRootObject *obj)
{
    QGraphicsItem *item = itemOf(obj);
    if (!item || !isOnPage(obj) || !obj->canDo(CD_SELECT))
        return false;
    // A kind drawn by the creation drag is not selected before it is finished.
    const QVariant mark = item->data(kItemDataCreationDrag);
    return !(mark.isValid() && !mark.toBool() && !obj->isCreateFinished());
}

QList<CKVRootObject *> CPage::getSelectedObjects()
{
    return d->selection;
}

void CPage::getSelection(QList<CKVRootObject *> &objs, QList<QGraphicsItem *> &items)
{
    objs = d->selection;
    items.clear();
    for (CKVRootObject *obj : qAsConst(objs))
        items.append(itemOf(obj));
}

void CPage::selectObject(CKVRootObject *obj, bool add)
{
    if (!isSelectableNow(obj))
        return;
    NoticeHold batch(this, NoticeHold::Batch);
    if (!add) {
        const QList<QGraphicsItem *> selected = d->scene->selectedItems();
        for (QGraphicsItem *item : selected) {
            if (item != itemOf(obj))
                item->setSelected(false);
        }
    }
    itemOf(obj)->setSelected(true);
    syncSelection();
    // An explicit request is always answered, changed or not.
    queueSelectionChanged();
}

void CPage::selectAll()
{
    NoticeHold batch(this, NoticeHold::Batch);
    for (CKVRootObject *obj : qAsConst(d->topLevel)) {
        if (isSelectableNow(obj) && obj->isVisible())
            itemOf(obj)->setSelected(true);
    }
    syncSelection();
    queueSelectionChanged();
}

void CPage::clearSelection()
{
    NoticeHold batch(this, NoticeHold::Batch);
    const QList<QGraphicsItem *> selected = d->scene->selectedItems();
    for (QGraphicsItem *item : selected)
        item->setSelected(false);
    syncSelection();
    queueSelectionChanged();
}

void CPage::setSelectedRect(double x, double y, double w, double h, bool final)
{
    CKVRootObject *target = d->selection.value(0, nullptr);
    if (!target || !qIsFinite(x) || !qIsFinite(y) || !qIsFinite(w) || !qIsFinite(h) || w <= 0
        || h <= 0)
        return;
    NoticeHold batch(this, NoticeHold::Batch);
    const QString key = target->getObjectKey();
    if (d->rectEditKey != key) {
        d->rectEditKey = key;
        d->rectEditPos = target->getPos();
        d->rectEditSize = target->getSize();
    }
    if (!final) {
        // A preview: not recorded.
        target->setPos(QPointF(x, y), false);
        target->setSize(QSizeF(w, h), false, false);
        queueGeometryChanged(target, false);
        return;
    }
    // The final value is one step from the state before the first preview.
    target->setPos(d->rectEditPos, false);
    target->setSize(d->rectEditSize, false, false);
    d->rectEditKey.clear();
    CUndoRedo *undo = CUndoRedo::GetInstance();
    const bool group = undo->stack() == d->stack;
    if (group)
        undo->beginMacro(QString::fromLatin1(kSelectionGeometryText));
    target->setPos(QPointF(x, y), group);
    target->setSize(QSizeF(w, h), group, false);
    if (group)
        undo->endMacro();
    queueGeometryChanged(target, false);
}

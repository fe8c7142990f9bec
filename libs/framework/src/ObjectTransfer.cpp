#include "ObjectTransfer.h"

#include "framework/FramedRecord.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"
#include "framework/ObjectTypes.h"

#include <QGraphicsItem>
#include <QHash>
#include <QUuid>

#include <algorithm>

namespace {

// Nesting of groups accepted from records (they may come from another program).

QString newGuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

bool hasChosenAncestor(CKVRootObject *obj, const QList<CKVRootObject *> &chosen)
{
    for (CKVRootObject *parent = obj->parentObject(); parent; parent = parent->parentObject()) {
        if (chosen.contains(parent))
            return true;
    }
    return false;
}

bool appendWithMasks(CKVRootObject *obj, QList<QByteArray> &records)
{
    const QByteArray bytes = FramedRecordIO::objectBytes(obj);
    if (bytes.isEmpty())
        return false;
    records.append(bytes);
    for (int kind : {MASK_PIXEL, MASK_VECTOR}) {
        CKVRootObject *mask = obj->getMaskObject(kind);
        if (!mask)
            continue;
        const QByteArray maskBytes = FramedRecordIO::objectBytes(mask);
        if (maskBytes.isEmpty())
            return false;
        records.append(maskBytes);
    }
    return true;
}

} // namespace

namespace ObjectTransfer {

bool collect(const QList<CKVRootObject *> &objs, Package &package)
{
    package = Package();
    QList<CKVRootObject *> roots;
    for (CKVRootObject *obj : objs) {
        if (obj && !obj->isMaskObject() && obj->GetGraphicsItemPtr() && !roots.contains(obj)
            && !hasChosenAncestor(obj, objs))
            roots.append(obj);
    }
    // Stacking order of the page (bottom to top, members after their group).
    if (IKvPage *page = roots.isEmpty() ? nullptr : roots.first()->getBelongPage()) {
        const QList<CKVRootObject *> order = page->getAllObjects();
        std::stable_sort(roots.begin(), roots.end(), [&order](CKVRootObject *a, CKVRootObject *b) {
            return order.indexOf(a) < order.indexOf(b);
        });
    }
    for (CKVRootObject *root : qAsConst(roots)) {
        if (!appendWithMasks(root, package.records))
            return false;
        const QList<CKVRootObject *> members = root->getChildObjects(2);
        for (CKVRootObject *member : members) {
            if (!appendWithMasks(member, package.records))
                return false;
        }
        package.rootPositions.append(root->GetGraphicsItemPtr()->scenePos());
    }
    return true;
}

QList<CKVRootObject *> rebuild(const QList<QByteArray> &records, IKvPage *page, int &skipped)
{
    skipped = 0;
    QList<CKVRootObject *> roots;
    QHash<QString, CKVRootObject *> byOldGuid;
    QHash<CKVRootObject *, int> memberCount;
    QHash<CKVRootObject *, int> depth;
    for (const QByteArray &bytes : records) {
        FramedRecord record;
        if (FramedRecordIO::fromBytes(bytes, record) != FramedReadResult::Ok) {
            ++skipped;
            continue;
        }
        const FramedRecordHeader &h = record.header;
        // Channels and slice objects belong to a page's own slots, never to a selection.
        if (h.role != RECORD_ROLE_OBJECT && h.role != RECORD_ROLE_PIXEL_MASK
            && h.role != RECORD_ROLE_VECTOR_MASK) {
            ++skipped;
            continue;
        }
        CKVRootObject *obj = FramedRecordIO::createObject(record, page);
        obj->setObjectGUID(newGuid());
        if (h.role != RECORD_ROLE_OBJECT) {
            // Only a mask is taken as one: a placeholder left by a damaged mask
            // record would be turned into a new mask, and itself be lost.
            CKVRootObject *body = byOldGuid.value(h.bodyGuid);
            if (!body || !obj->isMaskObject() || !body->addMaskObject(obj, true, false)) {
                obj->Release();
                ++skipped;
            }
            continue;
        }
        // Members follow their group back to front; a member whose group is
        // not in the package becomes a top-level object.
        CKVRootObject *parent = byOldGuid.value(h.parentGuid);
        QGraphicsItem *item = obj->GetGraphicsItemPtr();
        if (parent && depth.value(parent) >= kMaxGroupDepth) {
            obj->Release();
            ++skipped;
            continue;
        }
        byOldGuid.insert(h.guid, obj);
        if (parent && item) {
            depth.insert(obj, depth.value(parent) + 1);
            item->setParentItem(parent->GetGraphicsItemPtr());
            item->setZValue(memberCount[parent]++);
        } else {
            roots.append(obj);
        }
    }
    return roots;
}

} // namespace ObjectTransfer

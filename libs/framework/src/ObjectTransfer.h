#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>

class CKVRootObject;
class IKvPage;

// Page objects carried as framed records, for duplicated pages and the
// clipboard: the chosen objects with their members and masks, and the way back
// to objects with identities of their own.
namespace ObjectTransfer {

// Groups read from outside records nest at most this deep below a top-level
// group: painting and hit tests recurse once per level.
constexpr int kMaxGroupDepth = 64;

struct Package
{
    // Parents before their members, back to front within each parent, every
    // object followed by its masks.
    QList<QByteArray> records;
    // Scene position of each top-level object of the package, in package order.
    QList<QPointF> rootPositions;
};

// The package of `objs`; an object whose ancestor is chosen as well travels
// with that ancestor. Top-level objects keep their stacking order on the page.
// false when an object cannot be saved (nothing is then left out silently).
bool collect(const QList<CKVRootObject *> &objs, Package &package);

// Makes the objects of `records` with new GUIDs. Members go into their groups
// and masks onto their bodies; answers the top-level objects in package order,
// placed on no page (they know `page`). A record that cannot be read, or a
// mask without its body, is skipped and counted in `skipped`.
QList<CKVRootObject *> rebuild(const QList<QByteArray> &records, IKvPage *page, int &skipped);

} // namespace ObjectTransfer

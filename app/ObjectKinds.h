#pragma once

// The page-object kinds the libraries and plug-ins make: one row per object
// type. This file depends on those libraries only (not on the rest of the
// program), so the fuzz harnesses build objects through the same table as the
// program's object factory.

#include <QVector>

class CKVRootObject;
class IKvPage;

namespace ObjectKinds {

// Makes a new object of one type; `shapeType` is the current shape setting,
// read only by the vector shape.
using Creator = CKVRootObject *(*)(int kind, bool isNew, IKvPage *page, int shapeType);

// The creator of a type, or null when no library makes it.
Creator find(int type);

// Every type of the table, in table order.
QVector<int> types();

} // namespace ObjectKinds

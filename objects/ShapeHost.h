#pragma once

#include <QVariantMap>

class CKVRootObject;
class IFramework;
class IKvPage;

// What the shape panel asks of the main window (objects/ may not include the
// window, the canvas tools or their undo commands).
class IShapeHost
{
public:
    // The framework whose defaults new shapes take; null before it exists.
    virtual IFramework *framework() = 0;
    virtual IKvPage *currentPage() = 0;
    virtual CKVRootObject *selectedObject() = 0;
    // The window's shape record (QML reads it); the controller edits it in place.
    virtual QVariantMap &shapeRecord() = 0;
    // QML is told that the shape record changed.
    virtual void shapeRecordChanged() = 0;
    // The remembered user-operation record, and changes merged into it.
    virtual QVariantMap userOperRecord() = 0;
    virtual void rememberUserRecord(const QVariantMap &changes) = 0;
    // The window's colour record ("sign_color", "sign_fillcolor"…).
    virtual QVariantMap colorInfo() = 0;
    // The Bézier pen is the current tool.
    virtual bool bezierPenActive() = 0;
    // The tool panels follow a new operation code.
    virtual void afterToolChanged(int operation) = 0;
    // The smart pen; false when this build has none.
    virtual bool selectSmartPen() = 0;
    // The polygon selection tool.
    virtual void startPolygonSelection() = 0;
    // The selected objects' fill of this kind (not the page's).
    virtual void setObjectFill(int fillType, const QVariantMap &params) = 0;
    // The pen follows the shape's pen width and colour.
    virtual void followShapePen(const QVariantMap &pen) = 0;
    // Sets obj's attributes as one undo step (old: their values before); false
    // when the object takes none of them (then nothing goes on the stack).
    virtual bool setAttributesUndoable(CKVRootObject *obj, const QVariantMap &attributes,
                                       const QVariantMap &old) = 0;

protected:
    virtual ~IShapeHost() = default;
};

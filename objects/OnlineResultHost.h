#pragma once

#include <QString>

class CKVRootObject;

// What finishing an online result that arrived as a loaded picture asks of
// the window: the canvas cropped to the new object, a mask picture applied to
// it, and the selected object turned with the panels following.
class IOnlineResultHost
{
public:
    virtual void cutCanvasForObject() = 0;
    virtual void applyMaskToObject(const QString &path) = 0;
    virtual CKVRootObject *selectedObject() = 0;
    // The panels follow the object's new position; the fill-canvas state may change.
    virtual void objectTurned(CKVRootObject *obj) = 0;

protected:
    virtual ~IOnlineResultHost() = default;
};

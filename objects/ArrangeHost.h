#pragma once

#include <QList>

class CKVRootObject;
class IFramework;
class IKvPage;

// What arranging the selected object asks of the window: the page, the
// selected object and layers, the framework's stacking, and the notices that
// follow a change.
class IArrangeHost
{
public:
    virtual IFramework *framework() = 0;
    virtual IKvPage *currentPage() = 0;
    virtual CKVRootObject *selectedObject() = 0;
    // The layers selected in the layer panel.
    virtual QList<CKVRootObject *> selectedLayers() = 0;
    // Moves obj in the stacking order (an ARRANGE_* mode).
    virtual void arrangeObject(CKVRootObject *obj, int mode) = 0;
    // The group panel's buttons follow the selection again.
    virtual void updateGroupRightAdjust() = 0;
    // The position panel shows obj again.
    virtual void notifyObjectPosition(CKVRootObject *obj) = 0;
    // Whether the selection may fill the canvas may have changed.
    virtual void supportFillCanvasChanged() = 0;

protected:
    virtual ~IArrangeHost() = default;
};

#pragma once

#include <QList>

class CKVRootObject;
class CLayerListController;
class IFramework;
class IKvPage;

// What converting the selected object asks of the window: the current page
// and selection, the tools, and the panels told about the result.
class IObjectConvertHost
{
public:
    virtual IFramework *framework() = 0;
    virtual CLayerListController *layerList() = 0;
    virtual IKvPage *currentPage() = 0;
    virtual CKVRootObject *selectedObject() = 0;
    // The page itself as an object (the target of an active action by default).
    virtual CKVRootObject *rootObject() = 0;
    // Whether obj takes the drawing tools' active action.
    virtual bool takesActiveAction(CKVRootObject *obj) = 0;
    // The text tool, when it is the tool, gives way to the select tool (its edit ends).
    virtual void leaveTextTool() = 0;
    // The window's panels follow a new selection.
    virtual void selectionChanged(const QList<CKVRootObject *> &selected) = 0;
    // The panels are told where obj is and how big.
    virtual void notifyObjectPosition(CKVRootObject *obj) = 0;
    virtual void updateObjectInfo(CKVRootObject *obj) = 0;

protected:
    virtual ~IObjectConvertHost() = default;
};

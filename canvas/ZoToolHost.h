#pragma once

#include <QString>

// What the tool objects ask of the main window when a tool is switched on. The
// window hands an implementation to the tool controller; without one a switch
// only records the tool and sets the framework's operation code.
class IZoToolHost
{
public:
    virtual void doActivateImageEditing(bool activate) = 0;
    virtual void notifyCurrentToolChanged(const QString &toolName) = 0;
    virtual void doSelect() = 0;
    virtual void setCustomCursor(const QString &type) = 0;
    virtual void doRoam() = 0;
    virtual bool doSelectAdjustPen(const QString &pentype, bool offSignal) = 0;
    virtual bool doSelectBrush(bool erase) = 0;
    virtual bool doSelectDeformTool(const QString &deformtype, bool autoTrigger) = 0;
    virtual bool doSelectLiquefyTool() = 0;
    virtual void doInsertSelection(const QString &shapekey, bool deferred, const QString &shapeType, bool apply) = 0;
    virtual void doPaintBucket() = 0;
    virtual void doInsertTextV2() = 0;
    virtual void doInsertArtText(const QString &text) = 0;
    virtual void doSelectShapeTool() = 0;
    virtual void selectBezierPen() = 0;
    virtual void doColorSuckerTool(const QString &opkey) = 0;
    virtual void doCutSlice(bool start) = 0;
    // Called on every stored switch.
    virtual void resetMouseState() = 0;
    virtual void setTextObjectEndEdit() = 0;
    virtual void resetImageEditHandles() = 0;
    // Asks the warp panel to leave warp mode; false keeps the tool.
    virtual bool closeWarp() = 0;
    // Asks whether a pending perspective transform may be applied; false keeps the tool.
    virtual bool confirmPendingPerspective() = 0;
    virtual bool hasPendingPerspective() = 0;
    // A pixel tool was refused for the selection: messageId says why, query
    // whether the user may be asked to convert the object.
    virtual void requireImageObject(bool query, const QString &messageId) = 0;

protected:
    virtual ~IZoToolHost() = default;
};

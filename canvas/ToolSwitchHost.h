#pragma once

#include <QString>

class CKVRootObject;
class CZoToolController;
class IKvPage;

// What a tool switch of the main window reads and changes there: the
// framework's operation code, the page and its selection, the canvas view's
// cursor and focus, the painter and the warp panel.
class IToolSwitchHost
{
public:
    // The framework's operation code (-1 without a framework); setting it does
    // nothing without one.
    virtual int operationCode() const = 0;
    virtual void setOperationCode(int code, bool userChoice) = 0;
    // The application's tool controller (null before the application instance).
    virtual CZoToolController *toolController() const = 0;
    virtual IKvPage *currentPage() = 0;
    virtual CKVRootObject *selectedObject() = 0;
    virtual bool isSvgType(CKVRootObject *obj) = 0;
    // The object's active action (SVG objects and Bezier pens only).
    virtual void setActiveAction(int action, CKVRootObject *obj) = 0;

    // The canvas view shown now: whether there is one, its tool cursor, its
    // keyboard focus and its eyedropper overlay (the last two do nothing
    // without a view).
    virtual bool hasCanvasView() const = 0;
    virtual void setToolCursor(const QString &name, int angle) = 0;
    virtual void focusCanvasView() = 0;
    virtual void closeEyedropperOverlay() = 0;

    // The right panel's current tab.
    virtual QString rightPanelTabId() const = 0;
    // Ends brush painting (emitSignal: tell QML the painter is off).
    virtual void deactivatePainter(bool emitSignal) = 0;
    // Hands the layer list's selected objects to the window's selection-change handler.
    virtual void applyLayerListSelection() = 0;
    // The warp panel starts its Bezier warp or its control-point warp on the
    // selected picture (nothing without a warp panel).
    virtual void initWarpBezierPoints() = 0;
    virtual void initControlWarpPoints() = 0;

protected:
    virtual ~IToolSwitchHost() = default;
};

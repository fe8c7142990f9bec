#pragma once

#include <QString>

class CKVGraphicsView;
class CKVRootObject;
class CZoToolController;
class IFramework;

// What the canvas zoom reads of the window and the cursors and rulers it
// refreshes there after a zoom.
class ICanvasZoomHost
{
public:
    virtual IFramework *framework() const = 0;
    // The canvas view shown now (null before the first).
    virtual CKVGraphicsView *currentView() const = 0;
    virtual CKVRootObject *getSelectedObject() = 0;
    virtual CZoToolController *toolController() const = 0;

    // The index last given to changeViewZoom, which the window keeps (the
    // documents and the program panel zoom back to it), and the window's copy
    // of the nearest table index QML reads.
    virtual int lastZoomIndex() const = 0;
    virtual void setLastZoomIndex(int index) = 0;
    virtual void setUiZoomIndex(int index) = 0;
    // The table index of the actual size.
    virtual int zoomNormalIndex() const = 0;
    // The right panel's current tab: the program panel keeps its fit on refresh.
    virtual QString rightPanelTabId() const = 0;

    // Cursors and rulers that follow the scale.
    virtual QString cursorName() const = 0;
    virtual void createPenCursor(int size, bool useLast) = 0;
    virtual void setToolCursor(const QString &name, int angle) = 0;
    virtual void refreshRulers() = 0;
    // A block program runs or is open: the view then keeps its scroll steps at 0.
    virtual bool isProgramActive() const = 0;

protected:
    virtual ~ICanvasZoomHost() = default;
};

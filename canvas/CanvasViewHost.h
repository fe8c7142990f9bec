#pragma once

#include <QString>

class CKVRootObject;
class QMenu;
class QPointF;
class QWidget;

// What the canvas view asks of the window while it routes input and builds
// its context menus: state the window owns (busy pages, filter preview, the
// temporary hand, the layer panel's flags). canvas/ may not include the window.
class ICanvasViewHost
{
public:
    // The window; the view asks nothing once it is gone.
    virtual QWidget *windowWidget() = 0;
    // A progress page is up: the canvas takes no press meanwhile.
    virtual bool isProgressDialogVisible() const = 0;
    // A live filter preview is up; it follows the view after a zoom or scroll.
    virtual bool getFilterState() const = 0;
    virtual void refreshFilterPreview() = 0;
    // Space holds the temporary hand.
    virtual bool getSpacePressed() const = 0;
    // The row of a page object in the layer list; -1 when it has none.
    virtual int indexOfLayer(CKVRootObject *obj) const = 0;
    // The mask type being edited (-1 none) and a running perspective warp:
    // both take the object menus away.
    virtual int layerMaskType() const = 0;
    virtual bool isPerspectiveWarp() const = 0;
    // The layer count, a flag of the layer list ("enableClipMask",
    // "clipMaskChecked", "enableMerge", "enableExportImage") and a running
    // block program, which decide the layer entries of the menu.
    virtual int layerCount() const = 0;
    virtual bool layerFlag(const QString &name) const = 0;
    virtual bool isProgramRunning() const = 0;
    // The shortcut suffix " ( keys )" of a function; empty without one.
    virtual QString shortcutSuffix(const QString &function) const = 0;
    // Adds the submenu of the layers under a scene point.
    virtual void addLayerChooser(QMenu *menu, const QPointF &scenePoint) = 0;
    // Appends the plug-ins submenu, its entries no wider than itemWidth.
    virtual void addPluginSubMenu(QMenu *menu, int itemWidth) = 0;

protected:
    virtual ~ICanvasViewHost() = default;
};

#pragma once

class QMenu;
class QWidget;

// What the layer panel (controller and models) asks of the window: edit states
// the window owns that forbid deleting layers, the delete flag QML reads
// through the window, and the row menu. document/ may not include the window.
class ILayerListHost
{
public:
    // The window: parent of the panel's menus and dialogs; the panel asks
    // nothing once it is gone.
    virtual QWidget *windowWidget() = 0;
    // The mask type being edited (-1 none), a running perspective warp or warp mode.
    virtual int layerMaskType() const = 0;
    virtual bool isPerspectiveWarp() const = 0;
    virtual bool isWarpMode() const = 0;
    virtual void setDelEnabled(bool enabled) = 0;
    // The row menu for the current selection, parented to `parent` (the caller
    // styles, shows and deletes it); null when there is none to offer.
    virtual QMenu *createLayerMenu(QWidget *parent) = 0;

protected:
    virtual ~ILayerListHost() = default;
};

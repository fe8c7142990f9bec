#pragma once

class CKVRootObject;
class CLayerListController;
class QString;

// What the layer panel's row menu asks of the window: the panel, the
// shortcut shown beside an entry, the window's commands the entries run, and
// what other subsystems know of a layer (its adjustment kind, its layer style,
// an open text editor).
class ILayerMenuHost
{
public:
    enum LayerStyleCommand { CopyLayerStyle, PasteLayerStyle, DeleteLayerStyle };

    virtual CLayerListController *layerList() = 0;
    // The shortcut text appended to an entry of the window function `function`.
    virtual QString shortcutText(const QString &function) = 0;
    // Runs the window command of that name (as the canvas menu's entries do).
    virtual void runCommand(const QString &name) = 0;

    // The adjustment layer kind of layer, 0 for a layer that is none.
    virtual int adjustmentType(CKVRootObject *layer) = 0;
    // The layer-style clipboard: what it allows now, and its commands.
    virtual bool canCopyLayerStyle() = 0;
    virtual bool canPasteLayerStyle() = 0;
    virtual bool canClearLayerStyle() = 0;
    virtual void runLayerStyleCommand(LayerStyleCommand command) = 0;
    virtual bool hasLayerStyle(CKVRootObject *layer) = 0;
    // layer is a text being edited (it cannot become a picture then).
    virtual bool isTextEditing(CKVRootObject *layer) = 0;

protected:
    virtual ~ILayerMenuHost() = default;
};

#pragma once

#include "document/LayerMenuHost.h"

#include <QObject>

class CKVMainWindow;
class CLayerMenuController;

// The window's side of the layer panel's row menu; a child of the window.
class CKVMainWindowLayerMenuHost : public QObject, public ILayerMenuHost
{
public:
    explicit CKVMainWindowLayerMenuHost(CKVMainWindow *window);

    // The window's layer menu controller, made with its host on first use.
    static CLayerMenuController *controllerOf(CKVMainWindow *window);

    CLayerListController *layerList() override;
    QString shortcutText(const QString &function) override;
    void runCommand(const QString &name) override;
    int adjustmentType(CKVRootObject *layer) override;
    bool canCopyLayerStyle() override;
    bool canPasteLayerStyle() override;
    bool canClearLayerStyle() override;
    void runLayerStyleCommand(LayerStyleCommand command) override;
    bool hasLayerStyle(CKVRootObject *layer) override;
    bool isTextEditing(CKVRootObject *layer) override;

private:
    CKVMainWindow *m_window;
};

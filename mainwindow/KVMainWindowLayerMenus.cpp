// The layer panel's row menu (built by the layer menu controller) and the
// canvas menu's chooser of the layers under the pointer and its plug-ins submenu.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowLayerMenuHost.h"

#include "document/KvChooseLayer.h"
#include "document/LayerMenuController.h"
#include "formats/Kv3rdPlugins.h"

QMenu *CKVMainWindow::createLayerMenu(QWidget *parent)
{
    return CKVMainWindowLayerMenuHost::controllerOf(this)->createLayerMenu(parent);
}

void CKVMainWindow::addLayerChooser(QMenu *menu, const QPointF &scenePoint)
{
    if (CKvChooseLayer *chooser = d->uiControls.chooseLayer)
        chooser->popupLayerMenu(menu, scenePoint);
}

void CKVMainWindow::addPluginSubMenu(QMenu *menu, int itemWidth)
{
    if (CKv3rdPlugins *plugins = d->services->plugins())
        plugins->createPluginSubMenu(menu, itemWidth);
}

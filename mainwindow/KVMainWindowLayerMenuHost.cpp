// The window's side of the layer panel's row menu.
#include "mainwindow/KVMainWindowLayerMenuHost.h"

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "document/LayerMenuController.h"
#include "imaging/KvAdjustLayerUIControl.h"
#include "imaging/KvLayerStyleUIControl.h"
#include "objects/TextFontHelper.h"

CKVMainWindowLayerMenuHost::CKVMainWindowLayerMenuHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// Creates the menu controller and its host on first use and returns the same controller
// afterwards, so callers need not care about who asks first.
CLayerMenuController *CKVMainWindowLayerMenuHost::controllerOf(CKVMainWindow *window)
{
    // Must be a reference: with a copy the new pointer would be lost, and each call would build
    // another controller and host.
    MainWindowLayerConcernState &state = window->d->layerConcerns;
    if (!state.layerMenu)
        state.layerMenu = new CLayerMenuController(new CKVMainWindowLayerMenuHost(window), window);
    return state.layerMenu;
}

CLayerListController *CKVMainWindowLayerMenuHost::layerList()
{
    // Can be null while the window has no layer list, so the menu controller has to test it.
    return m_window->d->layerList;
}

QString CKVMainWindowLayerMenuHost::shortcutText(const QString &function)
{
    return m_window->getShortCutKeyData(function);
}

void CKVMainWindowLayerMenuHost::runCommand(const QString &name)
{
    m_window->runCanvasMenuCommand(name);
}

int CKVMainWindowLayerMenuHost::adjustmentType(CKVRootObject *layer)
{
    return CKvAdjustLayerUIControl::getAdjustLayerType(layer);
}

bool CKVMainWindowLayerMenuHost::canCopyLayerStyle()
{
    CKvLayerStyleUIControl *styles = m_window->d->uiControls.layerStyleControl;
    // Without a style control the answer is false, as it is for paste and clear below.
    return styles && styles->canCopyLayerStyle();
}

bool CKVMainWindowLayerMenuHost::canPasteLayerStyle()
{
    CKvLayerStyleUIControl *styles = m_window->d->uiControls.layerStyleControl;
    return styles && styles->canPasteLayerStyle();
}

bool CKVMainWindowLayerMenuHost::canClearLayerStyle()
{
    CKvLayerStyleUIControl *styles = m_window->d->uiControls.layerStyleControl;
    return styles && styles->canClearLayerStyle();
}

// Uses the same optional control as the three checks above; if it is missing, the command is
// dropped without notice.
void CKVMainWindowLayerMenuHost::runLayerStyleCommand(LayerStyleCommand command)
{
    CKvLayerStyleUIControl *styles = m_window->d->uiControls.layerStyleControl;
    if (!styles)
        return;
    // There is no default branch, so a command added to the enum does nothing until it gets its
    // own case here.
    switch (command) {
    case CopyLayerStyle:
        styles->doCopyLayerStyle();
        break;
    case PasteLayerStyle:
        styles->doPasteLayerStyle();
        break;
    case DeleteLayerStyle:
        styles->doDeleteLayerStyle();
        break;
    }
}

bool CKVMainWindowLayerMenuHost::hasLayerStyle(CKVRootObject *layer)
{
    return CKvLayerStyleUIControl::hasLayerStyle(layer);
}

bool CKVMainWindowLayerMenuHost::isTextEditing(CKVRootObject *layer)
{
    // Asks about the layer given by the caller, which need not be the window's current object.
    return CTextFontHelper::instance()->queryTextState(0, layer);
}

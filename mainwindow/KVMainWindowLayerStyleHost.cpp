/*
 * Passes the requests of the layer-style code on to the main window: what is selected, how a
 * change is recorded for undo, and which page or control to use. Nothing is cached besides the
 * window pointer, so each call sees the window's current page, selection and layer list. A change
 * to layers is bracketed by beginLayerCommand and endLayerCommand, which tell the layer list about
 * the state before and after it. Undo steps go to the shared undo object and not to the window.
 */
#include "mainwindow/KVMainWindowLayerStyleHost.h"

#include "mainwindow/KVMainWindow.h"

#include "canvas/commands/OtherParamCommand.h"
#include "document/LayerListController.h"
#include "imaging/KvWarpUIControl.h"

#include <framework/UndoRedo.h>

CKVMainWindowLayerStyleHost::CKVMainWindowLayerStyleHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

IKvPage *CKVMainWindowLayerStyleHost::currentPage()
{
    return m_window->getCurrentPage();
}

CKVRootObject *CKVMainWindowLayerStyleHost::selectedObject()
{
    return m_window->getSelectedObject();
}

CKVRootObject *CKVMainWindowLayerStyleHost::findObjectByKey(const QString &key)
{
    return m_window->findObjectByKey(key);
}

QList<CKVRootObject *> CKVMainWindowLayerStyleHost::selectedLayers()
{
    // Without a layer list the result is an empty list, so callers can loop over it unchecked.
    CLayerListController *layers = m_window->layerListController();
    return layers ? layers->selectedLayers() : QList<CKVRootObject *>();
}

void CKVMainWindowLayerStyleHost::beginLayerCommand()
{
    // Must run before the layers change, with endLayerCommand after the change; both do nothing
    // when the window has no layer list.
    if (CLayerListController *layers = m_window->layerListController())
        layers->setBeforeCmdList(false);
}

void CKVMainWindowLayerStyleHost::endLayerCommand()
{
    if (CLayerListController *layers = m_window->layerListController())
        layers->setAfterCmdList();
}

void CKVMainWindowLayerStyleHost::pushOtherParamStep(CKVRootObject *obj, const QVariantMap &after,
                                                     const QVariantMap &before, int kind)
{
    // The new values come before the old ones, here and in the command's constructor; swapping the
    // two maps still compiles but reverses what undo and redo apply.
    CUndoRedo::GetInstance()->push(new COtherParamCommand(obj, after, before, nullptr, kind));
}

void CKVMainWindowLayerStyleHost::pushOtherParamSteps(const QList<CKVRootObject *> &objects,
                                                      const QList<QVariantMap> &after,
                                                      const QList<QVariantMap> &before, int kind)
{
    // One command takes all the objects, so a change to several layers is a single push: three
    // layers give one undo step, not three.
    CUndoRedo::GetInstance()->push(new COtherParamCommand(objects, after, before, nullptr, kind));
}

void CKVMainWindowLayerStyleHost::showLayerStylePage()
{
    // The page gets the window's width and height as they are at this call.
    m_window->doShowDialog(QStringLiteral("KvPsdLayerStyle.qml"), QString(), true, 0, 0, m_window->width(),
                           m_window->height(), true);
}

void CKVMainWindowLayerStyleHost::closeWarp()
{
    if (CKvWarpUIControl *warp = m_window->warpUIControl())
        warp->checkAndCloseWarp(false, true);
}

CKvLayerStyleUIControl *CKVMainWindowLayerStyleHost::layerStyleControl()
{
    return m_window->layerStyleUIControl();
}

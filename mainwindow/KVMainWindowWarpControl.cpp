// The window's side of the free and control-point warp: the host the warp
// controller calls, and the controller's share of keys, undo and notices.
#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "imaging/KvWarpHost.h"
#include "imaging/KvWarpUIControl.h"
#include "util/KVLog.h"
#include "util/ShortCutKeyManage.h"
#include "canvas/WorkAreaController.h"

#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QGraphicsScene>

namespace {

// Adapts the window to the interface the warp controller calls. Most answers go straight to the
// window; d is kept for what is reached through its private parts, the work area and the layer
// list. As a child of the window, the host is deleted with it.
class CKVMainWindowWarpHost : public QObject, public IKvWarpHost
{
public:
    CKVMainWindowWarpHost(CKVMainWindow *window, CKVMainWindowPrivate *d)
        : QObject(window)
        , m_window(window)
        , d(d)
    {
    }

    bool checkAdjustPen() override { return m_window->checkAdjustPen(); }
    QString translate(const QString &key, const QString &defaultText) override
    {
        return m_window->translate(key, defaultText);
    }
    CKVRootObject *selectedObject() override { return m_window->getSelectedObject(); }
    int selectedCount() override { return m_window->getSelectedItemCount(); }
    IKvPage *currentPage() override { return m_window->getCurrentPage(); }
    int showMsgBox(const QString &title, const QString &text, int buttons, int icon) override
    {
        return m_window->showMsgBox(title, text, buttons, icon);
    }
    void setParamForImageSelect(const QVariantMap &params) override { m_window->setParamForImageSelect(params); }
    int currentToolType() override
    {
        // With no tool controller the type is -1, so callers must allow for a value that is not a
        // tool.
        CZoToolController *tools = toolController();
        return tools ? tools->getToolType() : -1;
    }
    bool isToolRecorded() override
    {
        // The answer is the tool controller's isMoveMode(), whatever the method's own name
        // suggests; without a tool controller it is false.
        CZoToolController *tools = toolController();
        return tools && tools->isMoveMode();
    }
    void setCustomCursor(const QString &name) override { m_window->setCustomCursor(name); }
    void mergeRotation(CKVRootObject *obj) override { m_window->mergeRotationAttribute(obj, false, false); }
    void showHint(bool show, int kind) override
    {
        // The hint belongs to the current view, so with no view open the request is dropped and is
        // not repeated for a view opened later.
        if (CKVGraphicsView *view = d->workArea->currentView())
            view->showPerspectiveHint(show, kind);
    }
    void repaintView() override
    {
        // Both the page and its scene may be missing, and then nothing is repainted. update()
        // without a rectangle schedules the whole scene for redrawing and returns before it is
        // painted.
        if (IKvPage *page = m_window->getCurrentPage(); page && page->getScene())
            page->getScene()->update();
    }
    // This has the undo controller work out the status, whereas reportUndoRedoStatus() below sends
    // the warp's own values directly. Both can end in the window's undoredoStatusChanged signal,
    // so a listener can't tell which of them spoke, and the latest one wins.
    void updateUndoRedoStatus() override { m_window->updateUndoRedoStatus(); }
    void reportUndoRedoStatus(bool canUndo, bool canRedo) override
    {
        emit m_window->undoredoStatusChanged(canUndo, canRedo);
    }
    bool applySpecialProperty(CKVRootObject *obj, int id, QByteArray &bytes, bool flag, bool confirm) override
    {
        return m_window->applySpecialProperty(obj, id, bytes, flag, confirm);
    }
    int pageIndex() override { return m_window->getPageIndex(); }
    bool spaceMoveState() override { return m_window->getSpaceMoveState(); }
    int shortcutFunction(const QKeyEvent *event) override
    {
        // Without a key manager the result is -1, which the warp controller has to treat as no
        // function.
        CShortCutKeyManage *keys = m_window->shortCutKeyManage();
        return keys ? keys->getFunctionByKey(event) : -1;
    }
    void updateLayerEnableStates() override
    {
        // Either the layer list controller or its model may be missing; in both cases the pointer
        // is null and the update is skipped.
        if (CLayerListModel *model = d->layerList ? d->layerList->getLayerListModel() : nullptr)
            model->updateEnableStates();
    }
    // Only a signal is sent: the closing is left to whatever is connected to it. closeWindow()
    // below, in contrast, closes the window directly.
    void notifyCloseCurProject() override { emit m_window->notifyCloseCurProject(); }
    void closeWindow() override { m_window->close(); }
    void openDocument() override { emit m_window->menuFileOpenDocumet(QString()); }
    void printFile() override { m_window->doMenuprintFile(); }
    void saveDocument() override { m_window->doSaveDocument(); }
    void saveAsDocument() override { m_window->doSaveAsDocument(); }

private:
    CKVMainWindow *m_window;
    CKVMainWindowPrivate *d;
};

} // namespace

// The warp control must already exist, since with a null one no host is set here. The new host is
// a child of the window and needs no deleting; it receives d as a raw pointer, which the window
// still owns.
void CKVMainWindow::attachWarpHost()
{
    if (d->uiControls.warpControl)
        d->uiControls.warpControl->setHost(new CKVMainWindowWarpHost(this, d.get()));
}

CKvWarpUIControl *CKVMainWindow::warpUIControl() const
{
    return d->uiControls.warpControl;
}

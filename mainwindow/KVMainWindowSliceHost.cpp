// The window's side of the slice tool's start.
#include "mainwindow/KVMainWindowSliceHost.h"

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "slicing/SliceObjectController.h"

CKVMainWindowSliceHost::CKVMainWindowSliceHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

CSliceObjectController *CKVMainWindowSliceHost::controllerOf(CKVMainWindow *window)
{
    MainWindowLayerConcernState &state = window->d->layerConcerns;
    if (!state.slices) {
        auto *slices = new CSliceObjectController(new CKVMainWindowSliceHost(window), window);
        using S = CSliceObjectController;
        using W = CKVMainWindow;
        QObject::connect(slices, &S::notifyShowSliceChanged, window, &W::notifyShowSliceChanged);
        QObject::connect(slices, &S::notifyShowAutoSliceChanged, window, &W::notifyShowAutoSliceChanged);
        QObject::connect(slices, &S::objectSelectionChanged, window, &W::objectSelectionChanged);
        state.slices = slices;
    }
    return state.slices;
}

IKvPage *CKVMainWindowSliceHost::currentPage()
{
    return m_window->getCurrentPage();
}

void CKVMainWindowSliceHost::setToolCursor(const QString &name, int angle)
{
    m_window->setToolCursor(name, angle);
}

#pragma once

#include "slicing/SliceObjectHost.h"

#include <QObject>

class CKVMainWindow;
class CSliceObjectController;

// The window's side of the slice tool's start; a child of the window.
class CKVMainWindowSliceHost : public QObject, public ISliceObjectHost
{
public:
    explicit CKVMainWindowSliceHost(CKVMainWindow *window);

    // The window's slice object controller, made with its host on first use;
    // its signals are the window's.
    static CSliceObjectController *controllerOf(CKVMainWindow *window);

    IKvPage *currentPage() override;
    void setToolCursor(const QString &name, int angle) override;

private:
    CKVMainWindow *m_window;
};

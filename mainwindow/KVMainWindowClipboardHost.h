#pragma once

#include "document/ClipboardHost.h"

#include <QObject>

class CClipboardController;
class CKVMainWindow;

// The window's side of copy and paste; a child of the window.
class CKVMainWindowClipboardHost : public QObject, public IClipboardHost
{
public:
    explicit CKVMainWindowClipboardHost(CKVMainWindow *window);

    // The window's clipboard controller, made with its host on first use.
    static CClipboardController *controllerOf(CKVMainWindow *window);

    IFramework *framework() override;
    IKvPage *currentPage() override;
    CKVRootObject *selectedObject() override;
    QList<CKVRootObject *> selectedLayers() override;
    void insertTarget(int &position, CKVRootObject *&target) override;
    void beginLayerCommand() override;
    void endLayerCommand() override;
    void pasteObjects(IKvPage *page, const QPointF &centre, QList<CKVRootObject *> &pasted) override;
    void cacheLayerRows() override;
    void setDefaultLayerName(unsigned number) override;
    void resetDefaultLayerName() override;
    void applyToolParams(CKVRootObject *obj, const QVariantMap &params) override;
    void deleteSelected() override;
    void objectsPasted() override;

private:
    CKVMainWindow *m_window;
};

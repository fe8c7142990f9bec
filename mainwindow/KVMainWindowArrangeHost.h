#pragma once

#include "objects/ArrangeHost.h"

#include <QObject>

class CArrangeController;
class CKVMainWindow;

// The window's side of arranging the selected object; a child of the window.
class CKVMainWindowArrangeHost : public QObject, public IArrangeHost
{
public:
    explicit CKVMainWindowArrangeHost(CKVMainWindow *window);

    // The window's arrange controller, made with its host on first use.
    static CArrangeController *controllerOf(CKVMainWindow *window);

    IFramework *framework() override;
    IKvPage *currentPage() override;
    CKVRootObject *selectedObject() override;
    QList<CKVRootObject *> selectedLayers() override;
    void arrangeObject(CKVRootObject *obj, int mode) override;
    void updateGroupRightAdjust() override;
    void notifyObjectPosition(CKVRootObject *obj) override;
    void supportFillCanvasChanged() override;

private:
    CKVMainWindow *m_window;
};

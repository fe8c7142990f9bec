#pragma once

#include "imaging/LayerStyleHost.h"

#include <QObject>

class CKVMainWindow;

// The window's side of the layer-style controller; a child of the window, so
// the controller never calls a window that is gone.
class CKVMainWindowLayerStyleHost : public QObject, public ILayerStyleHost
{
public:
    explicit CKVMainWindowLayerStyleHost(CKVMainWindow *window);

    IKvPage *currentPage() override;
    CKVRootObject *selectedObject() override;
    CKVRootObject *findObjectByKey(const QString &key) override;
    QList<CKVRootObject *> selectedLayers() override;
    void beginLayerCommand() override;
    void endLayerCommand() override;
    void pushOtherParamStep(CKVRootObject *obj, const QVariantMap &after, const QVariantMap &before,
                            int kind) override;
    void pushOtherParamSteps(const QList<CKVRootObject *> &objects, const QList<QVariantMap> &after,
                             const QList<QVariantMap> &before, int kind) override;
    void showLayerStylePage() override;
    void closeWarp() override;
    CKvLayerStyleUIControl *layerStyleControl() override;

private:
    CKVMainWindow *m_window;
};

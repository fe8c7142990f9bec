#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

class CKVRootObject;
class CKvLayerStyleUIControl;
class IKvPage;

// What the layer-style controller asks of the window: the page and its
// selection, the layer panel, the undo steps of objects' parameters, the
// layer-style page and the warp that must end before it opens.
class ILayerStyleHost
{
public:
    virtual IKvPage *currentPage() = 0;
    // The first selected object, or the layer panel's selected row.
    virtual CKVRootObject *selectedObject() = 0;
    virtual CKVRootObject *findObjectByKey(const QString &key) = 0;
    virtual QList<CKVRootObject *> selectedLayers() = 0;
    // The layer panel records the layers before and after a command that changes them.
    virtual void beginLayerCommand() = 0;
    virtual void endLayerCommand() = 0;
    virtual void pushOtherParamStep(CKVRootObject *obj, const QVariantMap &after, const QVariantMap &before,
                                    int kind) = 0;
    virtual void pushOtherParamSteps(const QList<CKVRootObject *> &objects, const QList<QVariantMap> &after,
                                     const QList<QVariantMap> &before, int kind) = 0;
    // Opens the layer-style page over the whole window.
    virtual void showLayerStylePage() = 0;
    // Ends a running warp without asking.
    virtual void closeWarp() = 0;
    // Null until the QML host made it.
    virtual CKvLayerStyleUIControl *layerStyleControl() = 0;

protected:
    virtual ~ILayerStyleHost() = default;
};

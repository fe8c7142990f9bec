#pragma once

#include <QList>
#include <QVariantMap>

class CKVRootObject;
class IFramework;
class IKvPage;
class QPointF;

// What copy, cut and paste ask of the window: the page and its selection, the
// layer panel's rows and undo bracket, the default names of new layers, and
// the steps of other concerns a copy or a paste hands over to.
class IClipboardHost
{
public:
    virtual IFramework *framework() = 0;
    virtual IKvPage *currentPage() = 0;
    virtual CKVRootObject *selectedObject() = 0;

    // The layer panel: its selected rows (as the framework copies them), where
    // a new layer goes, the undo bracket around an insert, and a paste of the
    // framework's clipboard at centre (the pasted objects come back).
    virtual QList<CKVRootObject *> selectedLayers() = 0;
    virtual void insertTarget(int &position, CKVRootObject *&target) = 0;
    virtual void beginLayerCommand() = 0;
    virtual void endLayerCommand() = 0;
    virtual void pasteObjects(IKvPage *page, const QPointF &centre, QList<CKVRootObject *> &pasted) = 0;

    // The layer panel keeps its rows' places and names new layers from `number`
    // while a paste runs; afterwards the names start over.
    virtual void cacheLayerRows() = 0;
    virtual void setDefaultLayerName(unsigned number) = 0;
    virtual void resetDefaultLayerName() = 0;

    // Steps of other concerns: the picture's select tool copies the pixels of
    // its selection; the selected objects are deleted; the block programs hear
    // that objects were pasted.
    virtual void applyToolParams(CKVRootObject *obj, const QVariantMap &params) = 0;
    virtual void deleteSelected() = 0;
    virtual void objectsPasted() = 0;

protected:
    virtual ~IClipboardHost() = default;
};

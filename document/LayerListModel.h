#pragma once

#include "ui/ObjectListModel.h"

#include <QList>

class CKVRootObject;

// The rows of the layer panel. The rows themselves come with the layer list;
// so far the model keeps the selection the framework reported.
class CLayerListModel : public CObjectListModel
{
    Q_OBJECT

public:
    explicit CLayerListModel(QObject *parent = nullptr);

    // The selected layers; with body true a mask stands for its body object.
    QList<CKVRootObject *> getSelectedObjects(bool body) const;
    void setSelectedObjects(const QList<CKVRootObject *> &objects);
    // Points the object's row at its histogram image (by the object's key).
    void setHistogramUrl(CKVRootObject *obj);

private:
    QList<CKVRootObject *> m_selected;
};

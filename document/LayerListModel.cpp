#include "document/LayerListModel.h"

#include <framework/KVRootObject.h>

CLayerListModel::CLayerListModel(QObject *parent)
    : CObjectListModel(parent)
{
}

QList<CKVRootObject *> CLayerListModel::getSelectedObjects(bool body) const
{
    if (!body)
        return m_selected;
    QList<CKVRootObject *> objects;
    for (CKVRootObject *obj : m_selected)
        objects.append(obj && obj->isMaskObject() ? obj->bodyObject() : obj);
    return objects;
}

void CLayerListModel::setSelectedObjects(const QList<CKVRootObject *> &objects)
{
    m_selected = objects;
}

void CLayerListModel::setHistogramUrl(CKVRootObject *obj)
{
    if (!obj)
        return;
    const QString key = obj->getObjectKey();
    const int row = findIndex(QStringLiteral("objKey"), key);
    if (row >= 0)
        setProperty(row, QStringLiteral("HistogramUrl"),
                    QVariant(QStringLiteral("image://CodeImg/objHistogram?objId=") + key));
}

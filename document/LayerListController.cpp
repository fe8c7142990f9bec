#include "document/LayerListController.h"

#include "document/LayerListModel.h"
#include "mainwindow/KVMainWindow.h"

CLayerListController::CLayerListController(QObject *parent)
    : QObject(parent)
    , m_layerModel(new CLayerListModel(this))
    , m_selectedModel(new CObjectListModel(this))
{
}

CLayerListController::~CLayerListController() = default;

void CLayerListController::setMainWindow(CKVMainWindow *window)
{
    m_window = window;
}

CKVMainWindow *CLayerListController::mainWindow() const
{
    return m_window;
}

CLayerListModel *CLayerListController::getLayerListModel() const
{
    return m_layerModel;
}

CObjectListModel *CLayerListController::getSelectedLayerModel() const
{
    return m_selectedModel;
}

void CLayerListController::onObjectSelectionChanged(const QList<CKVRootObject *> &objects)
{
    m_layerModel->setSelectedObjects(objects);
}

void CLayerListController::updateAllLayers()
{
}

void CLayerListController::objectAdded(CKVRootObject *)
{
}

void CLayerListController::objectPropertyChanged(QGraphicsItem *, int, const QString &)
{
}

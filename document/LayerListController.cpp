#include "document/LayerListController.h"

#include "document/LayerListModel.h"
#include "util/IKVMainWindow.h"

#include <QWidget>

CLayerListController::CLayerListController(QObject *parent)
    : QObject(parent)
    , m_layerModel(new CLayerListModel(this))
    , m_selectedModel(new CObjectListModel(this))
{
}

CLayerListController::~CLayerListController() = default;

void CLayerListController::setMainWindow(IKVMainWindow *window)
{
    m_window = window;
    m_windowWidget = window ? window->windowWidget() : nullptr;
}

IKVMainWindow *CLayerListController::mainWindow() const
{
    return m_windowWidget ? m_window : nullptr;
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

#include "document/LayerListController.h"

#include "document/LayerListModel.h"
#include "util/IKVMainWindow.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QColor>
#include <QImage>
#include <QWidget>

CLayerListController::CLayerListController(QObject *parent)
    : QObject(parent)
    , m_layerModel(new CLayerListModel(this))
    , m_selectedModel(new CLayerListModel(this))
{
    const QString roles = QString::fromLatin1(CLayerListModel::kRoleNames);
    m_layerModel->initRoles(roles);
    m_selectedModel->initRoles(roles);
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(100);
    connect(&m_refreshTimer, &QTimer::timeout, this, &CLayerListController::refreshNow);
}

CLayerListController::~CLayerListController() = default;

void CLayerListController::setMainWindow(IKVMainWindow *window)
{
    m_window = window;
    m_windowWidget = window ? window->windowWidget() : nullptr;
    m_layerModel->setMainWindow(window);
    m_selectedModel->setMainWindow(window);
}

IKVMainWindow *CLayerListController::mainWindow() const
{
    return m_windowWidget ? m_window : nullptr;
}

CLayerListModel *CLayerListController::getLayerListModel() const
{
    return m_layerModel;
}

CLayerListModel *CLayerListController::getSelectedLayerModel() const
{
    return m_selectedModel;
}

void CLayerListController::setCurrentPage(IKvPage *page)
{
    m_refreshTimer.stop();
    m_layerModel->setPage(page);
    m_selectedModel->setPage(page);
    m_layerModel->reloadRows();
    m_selectedModel->setRowObjects({});
}

IKvPage *CLayerListController::currentPage() const
{
    return m_layerModel->page();
}

void CLayerListController::onObjectSelectionChanged(const QList<CKVRootObject *> &objects)
{
    // A layer chosen on the canvas inside a folded group opens the group.
    if (m_layerModel->expandAncestorGroups(objects))
        refreshNow();
    m_layerModel->updateSelection(objects);
    m_selectedModel->setRowObjects(objects);
    emit selectedLayersChanged(objects);
}

QList<CKVRootObject *> CLayerListController::getSelectedLayers() const
{
    return m_layerModel->getSelectedObjects(false);
}

void CLayerListController::updateAllLayers()
{
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start();
}

bool CLayerListController::isRefreshPending() const
{
    return m_refreshTimer.isActive();
}

void CLayerListController::refreshNow()
{
    m_refreshTimer.stop();
    if (!m_layerModel->isResetting())
        m_layerModel->updateAllList();
}

void CLayerListController::updateLayerItem(CKVRootObject *obj, int)
{
    m_layerModel->bumpPreviewId(obj);
    m_layerModel->notifyRowChanged(m_layerModel->rowOfObject(obj));
}

void CLayerListController::objectAdded(CKVRootObject *)
{
    updateAllLayers();
}

void CLayerListController::objectPropertyChanged(QGraphicsItem *, int, const QString &)
{
    updateAllLayers();
}

CKVRootObject *CLayerListController::createBlankImage(const QString &name, int width, int height,
                                                      const QColor &colour, bool undo, bool select)
{
    IKvPage *page = currentPage();
    IFramework *framework = GetFramework();
    if (!page || !framework || width <= 0 || height <= 0)
        return nullptr;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    CKVRootObject *obj = framework->createImageObject(OT_IMAGE, image, -1, true);
    if (!obj)
        return nullptr;
    obj->setOtherParams(QStringLiteral("object_name"), name);
    if (!page->addObject(obj, QPointF(0, 0), undo, select))
        return nullptr;
    updateAllLayers();
    return obj;
}

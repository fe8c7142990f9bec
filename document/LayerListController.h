#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class IKVMainWindow;
class CKVRootObject;
class CLayerListModel;
class CObjectListModel;
class QGraphicsItem;
class QWidget;

// The layer panel's controller, a member of the main window. Its model and the
// selected-layer model are published to QML. The layer rows are not built yet:
// the controller keeps the framework's selection and nothing else.
class CLayerListController : public QObject
{
    Q_OBJECT

public:
    explicit CLayerListController(QObject *parent = nullptr);
    ~CLayerListController() override;

    void setMainWindow(IKVMainWindow *window);
    IKVMainWindow *mainWindow() const;

    CLayerListModel *getLayerListModel() const;
    CObjectListModel *getSelectedLayerModel() const;

    // Takes the framework's selection into the layer list.
    void onObjectSelectionChanged(const QList<CKVRootObject *> &objects);
    // Rebuilds the layer rows (there are none to rebuild yet).
    void updateAllLayers();
    virtual void objectAdded(CKVRootObject *obj);
    virtual void objectPropertyChanged(QGraphicsItem *item, int propertyId, const QString &text);

private:
    // The window is used only while its widget lives.
    IKVMainWindow *m_window = nullptr;
    QPointer<QWidget> m_windowWidget;
    CLayerListModel *m_layerModel;
    CObjectListModel *m_selectedModel;
};

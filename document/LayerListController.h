#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class CKVRootObject;
class QColor;
class QString;
class CLayerListModel;
class IKVMainWindow;
class IKvPage;
class QGraphicsItem;
class QWidget;

// The layer panel's controller, a member of the main window. It attaches its
// two models ("objectListModel", "layerSelectedModel") to the current page,
// refreshes the rows at most every 100 ms and hands the framework's selection
// on to the window. Renaming, reordering, masks and the other layer commands
// come with the layer commands.
class CLayerListController : public QObject
{
    Q_OBJECT

public:
    explicit CLayerListController(QObject *parent = nullptr);
    ~CLayerListController() override;

    void setMainWindow(IKVMainWindow *window);
    IKVMainWindow *mainWindow() const;

    CLayerListModel *getLayerListModel() const;
    CLayerListModel *getSelectedLayerModel() const;

    // Lists this page (null: none) and forgets the selection.
    void setCurrentPage(IKvPage *page);
    IKvPage *currentPage() const;
    // Takes the framework's selection into the layer list and announces it.
    void onObjectSelectionChanged(const QList<CKVRootObject *> &objects);
    QList<CKVRootObject *> getSelectedLayers() const;
    // Asks for a refresh of the rows; requests within 100 ms make one.
    void updateAllLayers();
    bool isRefreshPending() const;
    // Marks an object's row as changed (its picture too).
    void updateLayerItem(CKVRootObject *obj, int flag);
    virtual void objectAdded(CKVRootObject *obj);
    // Adds a picture layer of width x height filled with colour, named name, at
    // the page's top left; null without a page or a framework.
    CKVRootObject *createBlankImage(const QString &name, int width, int height, const QColor &colour, bool undo,
                                    bool select);
    virtual void objectPropertyChanged(QGraphicsItem *item, int propertyId, const QString &text);

signals:
    // The selected layers changed (in the layer list's order).
    void selectedLayersChanged(const QList<CKVRootObject *> &selected);

private:
    void refreshNow();

    // The window is used only while its widget lives.
    IKVMainWindow *m_window = nullptr;
    QPointer<QWidget> m_windowWidget;
    CLayerListModel *m_layerModel;
    CLayerListModel *m_selectedModel;
    QTimer m_refreshTimer;
};

#pragma once

#include <framework/ILayerSelectionSaver.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class CKVRootObject;
class QColor;
class QString;
class QUndoStack;
class CLayerListModel;
class IKVMainWindow;
class IKvPage;
class QGraphicsItem;
class QWidget;

// The layer panel's controller, a member of the main window ("layerListController"
// and "layerController" in QML). It attaches its two models ("objectListModel",
// "layerSelectedModel") to the current page, keeps the panel's own list of
// selected layers, turns clicks in the panel into page selections, visibility and
// lock changes and renames, and refreshes the rows through one coalescing 100 ms
// timer. Grouping, merging, masks, the layer menus and the restoring of the layer
// selection on undo come with the layer groups and masks: until then
// doCreateGroupObject and mergerSelectedObjects log and answer false, and the
// selection before and after an undoable layer command is recorded only.
class CLayerListController : public QObject, public ILayerSelectionSaver
{
    Q_OBJECT

public:
    explicit CLayerListController(QObject *parent = nullptr);
    ~CLayerListController() override;

    // Framework notices the window relays.
    virtual void onObjectNotify(CKVRootObject *obj, int code, const QString &text);
    virtual void onObjectAdded(CKVRootObject *obj);
    virtual void onLayerChanged(int ignored);
    virtual void onLayerListChanged(int ignored);

    void setMainWindow(IKVMainWindow *window);
    IKVMainWindow *mainWindow() const;

    CLayerListModel *getLayerListModel() const;
    CLayerListModel *getSelectedLayerModel() const;

    // Lists this page (null: none); the page's selection becomes the panel's.
    void setCurrentPage(IKvPage *page);
    IKvPage *currentPage() const;
    // Forgets a closing page (only the current one is attached).
    void removePage(IKvPage *page);
    // The page's new selection, relayed by the window.
    void onObjectSelectionChanged(const QList<CKVRootObject *> &objects);
    // A copy of the selected layers; empty without a page.
    QList<CKVRootObject *> getSelectedLayers() const;
    QList<CKVRootObject *> selectedLayers() const;
    int layerCount() const;
    int indexOfLayer(CKVRootObject *obj) const;
    // The layer's display name: its "object_name", or the text of a text layer
    // that was never renamed by hand.
    QString getLayerName(CKVRootObject *obj) const;
    // Gives every layer of the page without a name a default one.
    void nameUnnamedLayers(IKvPage *page);
    // Marks every row for rebuilding; requests within 100 ms make one refresh.
    void updateAllLayers();
    bool isRefreshPending() const;
    // Refreshes one row now (its thumbnail too); a mask refreshes its body's row.
    void updateLayerItem(CKVRootObject *obj);
    void updateLayerItem(CKVRootObject *obj, int) { updateLayerItem(obj); }
    void objectAdded(CKVRootObject *obj) { onObjectAdded(obj); }
    bool onObjectPropertyChanged(int kind, CKVRootObject *obj, int code);
    void objectPropertyChanged(QGraphicsItem *item, int propertyId, const QString &text);
    // Adds a picture layer of width x height filled with colour, named name, at
    // the page's top left; null without a page or a framework.
    CKVRootObject *createBlankImage(const QString &name, int width, int height, const QColor &colour, bool undo,
                                    bool select);

    // Bracket of an undoable command that changes layers: the layer selection
    // before and after it (restored by undo and redo once layer undo is built).
    void setBeforeCmdList(bool clearSelection);
    void setAfterCmdList();
    void setBeforeCmdList(IKvPage *page) override;
    void setAfterCmdList(IKvPage *page) override;

    Q_INVOKABLE void setLayerExpand(int index, bool bExpand);
    Q_INVOKABLE void selectLayer(int index, bool bMutiSelected);
    Q_INVOKABLE void selectMultiLayers(int index);
    Q_INVOKABLE void selectLayer(CKVRootObject *pObject, bool bMutiSelected, bool bLocatedByMenu = false);
    Q_INVOKABLE void lockLayer(int index, bool bLock);
    Q_INVOKABLE void lockSelectLayers();
    Q_INVOKABLE void showLayer(int index, bool bShow);
    Q_INVOKABLE void setLayerName(int nIndex, const QString &name);
    Q_INVOKABLE bool doCreateGroupObject(int selectedCount, bool bShortCut);
    Q_INVOKABLE bool mergerSelectedObjects();
    Q_INVOKABLE void updateLayerSelectedModel(int curIndex = -1);
    Q_INVOKABLE void igoreSelectionChanged(bool bIgore);
    Q_INVOKABLE void doHideLayerByShortCut();
    Q_INVOKABLE int lastSelectedRow() const { return m_lastSelectedRow; }

public slots:
    void timerUpdateList();
    void undoIndexChanged(int idx);
    void updateLastSelIndex(int nLastSelIndex);

signals:
    // The panel scrolls row idxModel into view.
    void notifyLayerPositioning(int idxModel);
    // The selected layers changed (after a refresh or a selection from the canvas).
    void selectedLayersChanged(const QList<CKVRootObject *> &selected);

private:
    void scheduleRefresh();
    void markLayerForUpdate(CKVRootObject *obj);
    void markLayersForUpdate(const QList<CKVRootObject *> &objects);
    void setLastSelectedRow(int row);
    void markSelectionChanged();
    bool isMaskEditing() const;
    void appendSelected(CKVRootObject *obj);

    IKVMainWindow *m_window = nullptr;
    QPointer<QWidget> m_windowWidget;
    CLayerListModel *m_layerModel;
    CLayerListModel *m_selectedModel;
    IKvPage *livePage() const;

    IKvPage *m_page = nullptr;
    QPointer<QObject> m_pageScene;
    QList<CKVRootObject *> m_selected;
    QList<CKVRootObject *> m_rowsToRefresh;
    QTimer m_refreshTimer;
    bool m_rebuildAll = false;
    bool m_selectionChanged = false;
    // The window was told of the current selected layers.
    bool m_selectionAnnounced = true;
    bool m_selectingFromPanel = false;
    bool m_locking = false;
    bool m_noPositioning = false;
    bool m_updating = false;
    int m_lastSelectedRow = -1;
    int m_lastUndoIndex = -1;
    // The layer selection around the last undoable layer command, per page.
    struct CommandSelection
    {
        QList<CKVRootObject *> before;
        QList<CKVRootObject *> after;
    };
    QHash<IKvPage *, CommandSelection> m_commandSelections;
    QList<QPointer<QUndoStack>> m_connectedStacks;
};

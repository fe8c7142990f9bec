#pragma once

#include <framework/ILayerSelectionSaver.h>

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QStringList>
#include <QVariantMap>
#include <QObject>
#include <QPointer>
#include <QTimer>

class CKVRootObject;
class QColor;
class QString;
class QUndoCommand;
class QUndoStack;
class CLayerListModel;
class IKvPage;
class ILayerListHost;
class QGraphicsItem;
class QWidget;

// The layer panel's controller, a member of the main window ("layerListController"
// and "layerController" in QML). It attaches its two models ("objectListModel",
// "layerSelectedModel") to the current page, keeps the panel's own list of
// selected layers, turns clicks in the panel into page selections, visibility and
// lock changes and renames, and refreshes the rows through one coalescing 100 ms
// timer. It groups, folds, drops and merges layers, makes, moves and edits their
// masks and clip masks, and puts the layer selection back on undo and redo.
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

    void setMainWindow(ILayerListHost *window);
    ILayerListHost *mainWindow() const;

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
    // before and after it, put back by undo and redo.
    void setBeforeCmdList(bool clearSelection);
    void setAfterCmdList();
    // The command announced by setBeforeCmdList was not pushed: its record lapses.
    void dropCmdList();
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
    // Groups (LayerListControllerGroups.cpp).
    Q_INVOKABLE void doCreateAIGCGroup(int selectedCount, bool bShortCut);
    Q_INVOKABLE void doMoveObj2Group(int from, int to, int curMouseIndex, bool bMove2Group);
    // Group levels of a subtree: 1 for a group plus the most of its member
    // groups; 0 for a plain layer. The most over a list.
    static int getGroupDepth(CKVRootObject *obj, int depth = 0);
    static int getMaxGroupDepth(const QList<CKVRootObject *> &objects);
    // How many groups enclose the object.
    static int enclosingGroups(CKVRootObject *obj);
    // Masks and clip masks (LayerListControllerMasks.cpp).
    Q_INVOKABLE bool canSetToMask(int layerIndex);
    Q_INVOKABLE void addMask(int srcIndex, int iMaskObjType, int targetIndex);
    Q_INVOKABLE void doMoveoutObjMask(int srcIndex, int targetIndex, int curMouseIndex, bool bMove2Group);
    Q_INVOKABLE void setMaskSelectState(int srcIndex, int state);
    Q_INVOKABLE void setEnableMask(int srcIndex, int maskType, bool enableMask);
    Q_INVOKABLE void removeMask(int srcIndex, int maskType);
    Q_INVOKABLE bool maskInvert(int srcIndex, int maskType);
    Q_INVOKABLE void setMaskInvertk(int srcIndex, int maskType, bool invert);
    Q_INVOKABLE void applyMask(int srcIndex, int maskType);
    Q_INVOKABLE void enterMaskEditMode(int srcIndex, int maskType);
    Q_INVOKABLE void exitMaskEditMode(int srcIndex);
    Q_INVOKABLE bool setObjClipMask(int index, bool bClipMask);
    // The mask menu's row and kind, kept for its commands.
    void setMaskMenuTarget(int row, int maskType);
    Q_INVOKABLE void doMaskMenuRemove();
    Q_INVOKABLE void doMaskMenuEdit();
    Q_INVOKABLE void doMaskMenuReverse();
    Q_INVOKABLE void doMaskMenuEnable();
    Q_INVOKABLE void doMaskMenuApply();
    // The mask thumbnail's menu (remove, edit, reverse, enable, apply) at the
    // pointer, modal (LayerListControllerMenus.cpp).
    Q_INVOKABLE void popupMaskMenu(int nIndex, int maskType);
    // The row menu: an unselected row is selected alone first; no menu while a
    // mask is being edited. Built by the window for the selection, modal.
    Q_INVOKABLE void popupLayerMenu(int nIndex);
    // The layer panel's menu style: 0 layer menu, 1 mask menu, 2 chooser submenu.
    static QString layerMenuStyleSheet(int menuKind);
    // New layers (LayerListControllerNew.cpp).
    Q_INVOKABLE void createBlankImage(QColor inputBgColor, bool bAddToUndo, bool selectObject);
    int pasteObjects(IKvPage *page, const QPointF &position, QList<CKVRootObject *> &objects);
    int getInsertTarget(int &position, CKVRootObject *&target);
    QImage createHistogramImage(const QVariantMap &parameters);
    // Whether the object's layer style has an effect in force.
    Q_INVOKABLE bool hasLayerStyle(CKVRootObject *obj) const;
    Q_INVOKABLE void updateLayerSelectedModel(int curIndex = -1);
    Q_INVOKABLE void igoreSelectionChanged(bool bIgore);
    Q_INVOKABLE void doHideLayerByShortCut();
    Q_INVOKABLE int lastSelectedRow() const { return m_lastSelectedRow; }
    Q_INVOKABLE int selectedLayerCount() const { return m_selected.size(); }

public slots:
    void timerUpdateList();
    void undoIndexChanged(int idx);
    void updateLastSelIndex(int nLastSelIndex);

signals:
    // The window starts or ends its mask edit display for the canvas.
    void maskEditModeEntered();
    // The panel scrolls row idxModel into view.
    void notifyLayerPositioning(int idxModel);
    // The selected layers changed (after a refresh or a selection from the canvas).
    void selectedLayersChanged(const QList<CKVRootObject *> &selected);

protected:
    // Asks through the window's message box ("OK"/"YESNO", "INFO"/"QUESTION"):
    // 0 Yes or OK, 1 No; -1 without a window.
    virtual int askUser(const QString &title, const QString &text, const QString &buttons, const QString &icon);

private:
    void scheduleRefresh();
    // The nesting limit's message.
    void showLevelLimit();
    CKVRootObject *maskBody(CKVRootObject *obj) const;
    QList<CKVRootObject *> selectedBodies() const;
    // Forgets the records of commands the stack no longer holds.
    void pruneCommandRecords(QUndoStack *stack);
    void restoreSelection(const QStringList &keys, bool markOld);
    void announceCommand(bool clearSelection);
    void recordCommand();
    void markLayerForUpdate(CKVRootObject *obj);
    void markLayersForUpdate(const QList<CKVRootObject *> &objects);
    void setLastSelectedRow(int row);
    void markSelectionChanged();
    bool isMaskEditing() const;
    void appendSelected(CKVRootObject *obj);

    ILayerListHost *m_window = nullptr;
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
    // The layer selection around each undoable layer command, per page. A
    // command is known by a serial number given when it is recorded; its
    // record remembers where it sat on the stack and what it was, so a command
    // that was freed (and whose address a new one took) never matches. Layers
    // are kept by key: a layer that is gone is skipped.
    struct CommandRecord
    {
        const QUndoCommand *command = nullptr;
        int position = -1;
        QString text;
        int children = 0;
        QStringList before;
        QStringList after;
    };
    struct PageRecord
    {
        QStringList pendingBefore;
        int pendingIndex = -1;
        // Announced through the members: the page's own brackets inside are ignored.
        bool outerOpen = false;
        QMap<quint64, CommandRecord> commands;
    };
    QHash<IKvPage *, PageRecord> m_commandSelections;
    quint64 m_nextCommandSerial = 0;
    int m_maskMenuRow = -1;
    int m_maskMenuType = 0;
    QList<QPointer<QUndoStack>> m_connectedStacks;
};

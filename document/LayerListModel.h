#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariantMap>

class CKVRootObject;
class IKvPage;
class ILayerListHost;

// The rows of the layer panel ("objectListModel"), and the picture of the
// dragged layers ("layerSelectedModel"): one row per layer of the page, from
// the topmost object down, group members under their group while it is
// expanded. Objects are named by their key (never by address) and are only
// referred to, never owned.
class CLayerListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(QVariantMap roleIds READ roleIds NOTIFY roleIdsChanged)
    Q_PROPERTY(QString HistogramUrl READ histogramUrl NOTIFY HistogramUrlChanged)
    Q_PROPERTY(bool enableComposite READ enableComposite NOTIFY enableCompositeChanged)
    Q_PROPERTY(bool enableOpacity READ enableOpacity NOTIFY enableOpacityChanged)
    Q_PROPERTY(bool enableClipMask READ enableClipMask NOTIFY enableClipMaskChanged)
    Q_PROPERTY(bool enableLayerStyle READ enableLayerStyle NOTIFY enableLayerStyleChanged)
    Q_PROPERTY(bool enableAddMask READ enableAddMask NOTIFY enableAddMaskChanged)
    Q_PROPERTY(bool enableMerge READ enableMerge NOTIFY enableMergeChanged)
    Q_PROPERTY(bool enableDelete READ enableDelete NOTIFY enableDeleteChanged)
    Q_PROPERTY(bool clipMaskChecked READ clipMaskChecked NOTIFY clipMaskCheckedChanged)
    Q_PROPERTY(bool enableExportImage READ enableExportImage NOTIFY enableExportImageChanged)

public:
    // The role names, in role order from Qt::UserRole + 1.
    static const char *const kRoleNames;

    explicit CLayerListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QVariant data(int index, int role) const;
    Q_INVOKABLE QVariant data(int index) const;
    // Shows or hides the layer of this row (an undo step with undo).
    Q_INVOKABLE void showLayer(int index, bool bShow, bool undo = false);
    Q_INVOKABLE int getSelLayerCounts() const;
    // Refreshes the rows after an object's lock changed; an unlocked selected
    // object is selected on the canvas again.
    Q_INVOKABLE void onLayerLockChanged(CKVRootObject *pObj);
    // Whether the layer of this row (a mask: its body) may become a clip mask.
    Q_INVOKABLE bool canSetToBeClipMask(int index) const;

    int count() const { return m_rows.size(); }
    QVariantMap roleIds() const { return m_roleIds; }
    QString histogramUrl() const { return m_histogramUrl; }
    // The enable flags of the layer panel, recomputed by updateEnableStates.
    bool enableComposite() const { return m_enableComposite; }
    bool enableOpacity() const { return m_enableOpacity; }
    bool enableClipMask() const { return m_enableClipMask; }
    bool enableLayerStyle() const { return m_enableLayerStyle; }
    bool enableAddMask() const { return m_enableAddMask; }
    bool enableMerge() const { return m_enableMerge; }
    bool enableDelete() const { return m_enableDelete; }
    bool clipMaskChecked() const { return m_clipMaskChecked; }
    bool enableExportImage() const { return m_enableExportImage; }

    // The window asked about layer edits in progress; used while its widget lives.
    void setMainWindow(ILayerListHost *window);

    void initRoles(const QString &roles);
    // Rows are not rebuilt here.
    void setPage(IKvPage *page);
    IKvPage *page() const { return m_page; }
    // Full reset: rows rebuilt, the selection forgotten.
    void reloadRows();
    // Rebuilds the rows in place, announcing the rows that come or go.
    void updateAllList();
    // Full reset to these objects (each once); only with a page.
    void setRowObjects(const QList<CKVRootObject *> &objects);
    void updateSelection(const QList<CKVRootObject *> &selection);
    // Expands the collapsed groups above objects that have no row; true when any was.
    bool expandAncestorGroups(const QList<CKVRootObject *> &objects);
    void notifyRowChanged(int row, const QVector<int> &roles = QVector<int>());
    // The object's pictures changed: every thumbnail URL differs afterwards.
    void bumpPreviewId(CKVRootObject *obj);
    // Recomputes the nine enable flags from the selection (nothing without a page).
    void updateEnableStates();
    // The delete test: none locked, no group with a locked member, none of the
    // program display kinds; a lone layer also not inside a locked group; and
    // no mask edit, perspective warp or warp mode on the window.
    bool canDeleteObjects(const QList<CKVRootObject *> &objects) const;
    static bool hasLockedMember(CKVRootObject *group);
    // Points HistogramUrl at an image layer's histogram (by the object's key).
    void setHistogramUrl(CKVRootObject *obj);
    CKVRootObject *getLayerObject(int row) const;
    int rowOfObject(CKVRootObject *obj) const;
    // The selected layers; with bodyForMasks a mask stands for its body object.
    QList<CKVRootObject *> getSelectedObjects(bool bodyForMasks) const;
    // Kept for the window's selection hand-over.
    void setSelectedObjects(const QList<CKVRootObject *> &objects) { updateSelection(objects); }
    bool isResetting() const { return m_resetting; }

    static bool isGroupExpanded(CKVRootObject *obj);
    static void collectGroupMembers(CKVRootObject *group, QList<CKVRootObject *> &members);
    // Walks the ancestors: the expected value at the first one whose state has it, else its opposite.
    static bool ancestorFlag(CKVRootObject *obj, const QString &state, const QString &expected);

signals:
    void roleIdsChanged();
    void HistogramUrlChanged();
    void enableCompositeChanged();
    void enableOpacityChanged();
    void enableClipMaskChanged();
    void enableLayerStyleChanged();
    void enableAddMaskChanged();
    void enableMergeChanged();
    void enableDeleteChanged();
    void clipMaskCheckedChanged();
    void enableExportImageChanged();

private:
    QList<CKVRootObject *> buildRows() const;
    QString layerName(CKVRootObject *obj) const;
    QString thumbnailUrl(CKVRootObject *obj, bool transparent) const;
    bool isRowSelected(CKVRootObject *obj) const;
    ILayerListHost *window() const;

    QHash<int, QByteArray> m_roleNames;
    QVariantMap m_roleIds;
    IKvPage *m_page = nullptr;
    QList<CKVRootObject *> m_rows;
    QList<CKVRootObject *> m_selected;
    bool m_resetting = false;
    QString m_histogramUrl;
    bool m_enableComposite = false;
    bool m_enableOpacity = false;
    bool m_enableClipMask = false;
    bool m_enableLayerStyle = false;
    bool m_enableAddMask = false;
    bool m_enableMerge = false;
    bool m_enableDelete = false;
    bool m_clipMaskChecked = false;
    bool m_enableExportImage = false;
    ILayerListHost *m_window = nullptr;
    QPointer<QWidget> m_windowWidget;
    QString m_pageId;
};

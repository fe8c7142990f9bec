#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QVariantMap>

class CKVRootObject;
class IKvPage;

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
    Q_PROPERTY(bool enableDelete READ enableDelete NOTIFY enableDeleteChanged)

public:
    // The role names, in role order from Qt::UserRole + 1.
    static const char *const kRoleNames;

    explicit CLayerListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QVariant data(int index, int role) const;
    Q_INVOKABLE QVariant data(int index) const;
    Q_INVOKABLE void showLayer(int index, bool bShow);
    Q_INVOKABLE int getSelLayerCounts() const;

    int count() const { return m_rows.size(); }
    QVariantMap roleIds() const { return m_roleIds; }
    QString histogramUrl() const { return m_histogramUrl; }
    // Every selected layer can be deleted (none locked, none inside a locked group).
    bool enableDelete() const { return m_enableDelete; }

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
    void updateEnableStates();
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
    void enableDeleteChanged();

private:
    QList<CKVRootObject *> buildRows() const;
    QString layerName(CKVRootObject *obj) const;
    QString thumbnailUrl(CKVRootObject *obj, bool transparent) const;
    bool isRowSelected(CKVRootObject *obj) const;

    QHash<int, QByteArray> m_roleNames;
    QVariantMap m_roleIds;
    IKvPage *m_page = nullptr;
    QList<CKVRootObject *> m_rows;
    QList<CKVRootObject *> m_selected;
    bool m_resetting = false;
    QString m_histogramUrl;
    bool m_enableDelete = false;
    QString m_pageId;
};

#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The list model behind most QML lists: an ordered list of string-keyed maps whose
// role names come from a comma-separated list ("path,name,type").
class CObjectListModel : public QAbstractListModel
{
    Q_OBJECT
    // Constant on purpose: QML that needs the live number calls length().
    Q_PROPERTY(int count READ length CONSTANT)

public:
    explicit CObjectListModel(QObject *parent = nullptr);

    // Role 257 + i is named after the i-th part of roles (empty parts kept).
    void initRoles(const QString &roles);
    // The first row whose value under key reads as exactly value; -1 when none.
    int findIndex(const QString &key, const QString &value) const;
    void update(int row);
    void updateAll();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE bool setItemValue(int index, const QString &key, const QVariant &value);
    Q_INVOKABLE int length() const;
    Q_INVOKABLE void append(const QVariantList &items);
    Q_INVOKABLE void append(const QVariantMap &item);
    Q_INVOKABLE void prepend(const QVariantMap &item);
    Q_INVOKABLE void insert(int pos, const QVariantMap &item);
    Q_INVOKABLE void remove(int index, int count);
    // Sorts indexs ascending in place.
    Q_INVOKABLE void remove(QList<int> &indexs);
    // Sets the key only when the value differs, so unchanged values send nothing.
    Q_INVOKABLE void setProperty(int index, const QString &key, const QVariant &value);
    Q_INVOKABLE void modifyItem(int index, const QVariantMap &item);
    Q_INVOKABLE QVariant get(int index, const QString &key) const;
    Q_INVOKABLE QVariantMap get(int index) const;
    Q_INVOKABLE void clear();
    // Called by QML pages; the rows are always current, so it has nothing to do.
    Q_INVOKABLE void getList();
    // dest counts positions in the list without the moved row.
    Q_INVOKABLE void move(int source, int dest, int count);
    Q_INVOKABLE void setProperty(const QString &key, const QVariant &value);
    Q_INVOKABLE QVariantMap getProperty() const;
    // Columns: 0 "file", 1 "timeSort" (largest first), 2 "sizeSort", 3 "formatSort";
    // iType 1 reverses the order.
    using QAbstractListModel::sort;
    Q_INVOKABLE void sort(int column, int iType);

private:
    bool isRow(int index) const { return index >= 0 && index < m_rows.size(); }
    void announceRow(int row);

    QList<QVariant> m_rows;
    QHash<int, QByteArray> m_roleNames;
    QVariantMap m_properties;
};

/*
 * Keeps rows of string-keyed maps and serves them to QML, where a role number is turned into a
 * name and the name into a map key. Reads with a bad row or an unknown role give an empty value,
 * and writes to such rows are ignored. Changes to rows are wrapped in Qt's begin and end calls or
 * followed by dataChanged, which is how views stay in step. Role names should be set before a view
 * attaches, as setting them announces nothing.
 */
#include "ui/ObjectListModel.h"

#include <QDebug>

#include <algorithm>

namespace {

constexpr int kFirstRole = Qt::UserRole + 1;

// The difference that orders two rows of the file-usage list by one column; 0 when
// they are equal (also for unknown columns).
qint64 compareRows(const QVariantMap &a, const QVariantMap &b, int column)
{
    switch (column) {
    case 0:
        return QString::compare(a.value(QStringLiteral("file")).toString(),
                                b.value(QStringLiteral("file")).toString(), Qt::CaseSensitive);
    // The operands are swapped, so a larger timeSort comes first: 30 against 10 gives -20.
    // Widening to qint64 keeps the difference of two ints from overflowing.
    case 1:
        return qint64(b.value(QStringLiteral("timeSort")).toInt())
            - qint64(a.value(QStringLiteral("timeSort")).toInt());
    case 2:
        return qint64(a.value(QStringLiteral("sizeSort")).toInt())
            - qint64(b.value(QStringLiteral("sizeSort")).toInt());
    case 3:
        return QString::compare(a.value(QStringLiteral("formatSort")).toString(),
                                b.value(QStringLiteral("formatSort")).toString(), Qt::CaseSensitive);
    default:
        return 0;
    }
}

} // namespace

CObjectListModel::CObjectListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void CObjectListModel::initRoles(const QString &roles)
{
    // With "path,name,type" role 257 is path, 258 name and 259 type. In "a,,b" role 258 gets an
    // empty name, which data and setData treat as unknown.
    const QStringList names = roles.split(QLatin1Char(','), Qt::KeepEmptyParts, Qt::CaseSensitive);
    for (int i = 0; i < names.size(); ++i)
        m_roleNames[kFirstRole + i] = names.at(i).toUtf8();
}

int CObjectListModel::findIndex(const QString &key, const QString &value) const
{
    // A row without the key reads as an empty string, so a search for an empty value also matches
    // a row that lacks the key.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).toMap().value(key).toString() == value)
            return i;
    }
    return -1;
}

void CObjectListModel::update(int row)
{
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed, {});
}

void CObjectListModel::updateAll()
{
    emit dataChanged(index(0, 0), index(m_rows.size() - 1, 0), {});
}

int CObjectListModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children: a list claims rows only under the root.
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant CObjectListModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index.row()))
        return QVariant();
    const QByteArray name = m_roleNames.value(role);
    if (name.isEmpty())
        return QVariant();
    return m_rows.at(index.row()).toMap().value(QString::fromUtf8(name));
}

bool CObjectListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const QByteArray name = m_roleNames.value(role);
    if (name.isEmpty() || !isRow(index.row()))
        return false;
    // toMap gives a copy, so the changed map has to be written back into the row before views are
    // told.
    QVariantMap row = m_rows.at(index.row()).toMap();
    row.insert(QString::fromUtf8(name), value);
    m_rows[index.row()] = row;
    emit dataChanged(index, index, {});
    return true;
}

QHash<int, QByteArray> CObjectListModel::roleNames() const
{
    return m_roleNames;
}

void CObjectListModel::announceRow(int row)
{
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed, {});
}

bool CObjectListModel::setItemValue(int index, const QString &key, const QVariant &value)
{
    if (key.isEmpty() || !isRow(index))
        return false;
    QVariantMap row = m_rows.at(index).toMap();
    row.insert(key, value);
    m_rows[index] = row;
    announceRow(index);
    return true;
}

int CObjectListModel::length() const
{
    return m_rows.size();
}

void CObjectListModel::append(const QVariantList &items)
{
    if (items.isEmpty())
        return;
    const int first = m_rows.size();
    // Qt takes an inclusive last row: three items added to five rows announce 5 to 7. The rows may
    // change only between the begin and end calls, or views lose count.
    beginInsertRows(QModelIndex(), first, first + items.size() - 1);
    m_rows.append(items);
    endInsertRows();
}

void CObjectListModel::append(const QVariantMap &item)
{
    const int row = m_rows.size();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(item);
    endInsertRows();
}

void CObjectListModel::prepend(const QVariantMap &item)
{
    beginInsertRows(QModelIndex(), 0, 0);
    m_rows.prepend(item);
    endInsertRows();
}

void CObjectListModel::insert(int pos, const QVariantMap &item)
{
    // A position past the last row appends and a negative one goes to the front, so no position is
    // refused.
    if (pos > m_rows.size() - 1) {
        append(item);
        return;
    }
    pos = qMax(pos, 0);
    beginInsertRows(QModelIndex(), pos, pos);
    m_rows.insert(pos, item);
    endInsertRows();
}

void CObjectListModel::remove(int index, int count)
{
    // The whole range must exist or nothing is removed: with five rows, index 3 and count 3 would
    // end at row 5 and is refused.
    if (!isRow(index) || count < 1 || index + count - 1 >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), index, index + count - 1);
    for (int row = index + count - 1; row >= index; --row)
        m_rows.removeAt(row);
    endRemoveRows();
}

void CObjectListModel::remove(QList<int> &indexs)
{
    if (indexs.isEmpty())
        return;
    std::sort(indexs.begin(), indexs.end());
    const int first = indexs.first();
    const int last = indexs.last();
    // After sorting, checking the two ends covers the indexes between them; one bad index cancels
    // the whole call.
    if (first < 0 || first >= m_rows.size() || last >= m_rows.size())
        return;
    qDebug() << "CObjectListModel::remove" << ",first=" << first << ",last=" << last;

    // Runs of consecutive rows go in one announcement each, the highest run first,
    // so the rows below a run keep their numbers while it is removed.
    int runEnd = indexs.size() - 1;
    while (runEnd >= 0) {
        int runStart = runEnd;
        // The test lets a repeated index join its run, and the loop below removes by row number,
        // so each row goes once. Indexes 5,2,3,3 sort to 2,3,3,5: row 5 goes first, then rows 2 to
        // 3.
        while (runStart > 0 && indexs.at(runStart - 1) >= indexs.at(runStart) - 1)
            --runStart;
        const int top = indexs.at(runStart);
        const int bottom = indexs.at(runEnd);
        beginRemoveRows(QModelIndex(), top, bottom);
        for (int row = bottom; row >= top; --row)
            m_rows.removeAt(row);
        endRemoveRows();
        runEnd = runStart - 1;
    }
}

void CObjectListModel::setProperty(int index, const QString &key, const QVariant &value)
{
    if (!isRow(index))
        return;
    QVariantMap row = m_rows.at(index).toMap();
    // A missing key reads as an invalid value, so setting an invalid value on it adds nothing.
    if (row.value(key) == value)
        return;
    row.insert(key, value);
    m_rows[index] = row;
    announceRow(index);
}

void CObjectListModel::modifyItem(int index, const QVariantMap &item)
{
    if (!isRow(index))
        return;
    // Replaces the whole map, so keys missing from item are gone from the row.
    m_rows[index] = item;
    announceRow(index);
}

QVariant CObjectListModel::get(int index, const QString &key) const
{
    if (!isRow(index))
        return QVariant();
    return m_rows.at(index).toMap().value(key);
}

QVariantMap CObjectListModel::get(int index) const
{
    if (!isRow(index))
        return QVariantMap();
    return m_rows.at(index).toMap();
}

void CObjectListModel::clear()
{
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    beginRemoveRows(QModelIndex(), 0, m_rows.size() - 1);
    m_rows.clear();
    endRemoveRows();
    endResetModel();
}

void CObjectListModel::getList()
{
}

void CObjectListModel::move(int source, int dest, int count)
{
    if (source == dest)
        return;
    dest = qMax(dest, 0);
    const int rows = m_rows.size();
    if (source < 0 || source > rows - 1 || dest > rows || source == dest || count < 1)
        return;

    // A run longer than the rows after source moves what there is.
    count = qMin(count, rows - source);
    // This is the row where the run's first item ends up, pulled back so that the whole run fits.
    // Five rows A to E with source 1, dest 4 and count 2 give min(4, 3) = 3, announced to Qt as 5,
    // and the result is A D E B C.
    const int finalRow = qMin(dest, rows - count);
    if (finalRow == source)
        return;

    // Qt counts a move toward the end in the list that still holds the moved rows.
    const int qtDest = finalRow > source ? finalRow + count : finalRow;
    beginMoveRows(QModelIndex(), source, source + count - 1, QModelIndex(), qtDest);
    const QList<QVariant> moved = m_rows.mid(source, count);
    for (int i = 0; i < count; ++i)
        m_rows.removeAt(source);
    for (int i = 0; i < count; ++i)
        m_rows.insert(finalRow + i, moved.at(i));
    endMoveRows();
}

void CObjectListModel::setProperty(const QString &key, const QVariant &value)
{
    m_properties.insert(key, value);
}

QVariantMap CObjectListModel::getProperty() const
{
    return m_properties;
}

void CObjectListModel::sort(int column, int iType)
{
    const bool descending = iType == 1;
    // The reset makes views reread everything, as no single moves are announced. Equal rows may
    // land in any order, since std::sort is not stable.
    beginResetModel();
    std::sort(m_rows.begin(), m_rows.end(), [column, descending](const QVariant &a, const QVariant &b) {
        const qint64 d = compareRows(a.toMap(), b.toMap(), column);
        return descending ? d > 0 : d < 0;
    });
    endResetModel();
}

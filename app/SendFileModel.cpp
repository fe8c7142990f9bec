/*
 * Keeps the transfers in a list and tells the attached views of each change. Rows are found by
 * guid: adding an item whose guid is present overwrites that row, while updating or removing an
 * unknown one does nothing. Every insertion or removal is enclosed in the matching begin and end
 * calls, which views rely on to keep their row numbers right. Dates and the percentage are turned
 * into text when a view reads them.
 */
#include "app/SendFileModel.h"

#include <QDateTime>

namespace {

QString dateText(qint64 seconds)
{
    // The time is shown in the local time zone.
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

CSendFileModel::CSendFileModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int CSendFileModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return m_items.size();
}

QString CSendFileModel::percentText(qint64 done, qint64 total)
{
    if (total <= 0)
        return QStringLiteral("0%");
    // In floating point: done × 100 may not fit in 64 bits.
    const double share = double(done) * 100.0 / double(total);
    // Clamped while still a double, since converting a value beyond the 64-bit range is undefined.
    // The fraction is cut off, not rounded: 999 of 1000 bytes reads "99%", so "100%" appears only
    // once done reaches total.
    return QStringLiteral("%1%").arg(qBound<qint64>(0, qint64(qBound(0.0, share, 100.0)), 100));
}

QVariant CSendFileModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1 and ends here as well.
    if (index.row() < 0 || index.row() >= m_items.size())
        return QVariant();
    const CSendFileItem &i = m_items.at(index.row());
    switch (role) {
    case GuidRole: return i.guid;
    case PeerNameRole: return i.peerName;
    case AsReceiverRole: return i.asReceiver;
    case FileNameRole: return i.fileName;
    case FileDescRole: return i.fileDesc;
    case FileSizeRole: return i.fileSize;
    case FileUrlRole: return i.fileUrl;
    case StatusRole: return i.status;
    case ResultRole: return i.result;
    case SendTypeRole: return i.sendType;
    case CreateDateRole: return dateText(i.created);
    case ModifiedDateRole: return dateText(i.modified);
    case TransferingRole: return i.transferring;
    case PercentRole: return percentText(i.bytesDone, i.bytesTotal);
    default: return QVariant();
    }
}

QHash<int, QByteArray> CSendFileModel::roleNames() const
{
    // QML reads the rows by these exact strings. A new role needs an entry here and a case in
    // data().
    return {{GuidRole, "guid"},
            {PeerNameRole, "peername"},
            {AsReceiverRole, "asreceiver"},
            {FileNameRole, "filename"},
            {FileDescRole, "filedesc"},
            {FileSizeRole, "filesize"},
            {FileUrlRole, "fileurl"},
            {StatusRole, "status"},
            {ResultRole, "result"},
            {SendTypeRole, "sendtype"},
            {CreateDateRole, "createdate"},
            {ModifiedDateRole, "modifieddate"},
            {TransferingRole, "transfering"},
            {PercentRole, "percent"}};
}

int CSendFileModel::indexOfGuid(const QString &guid) const
{
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).guid == guid)
            return row;
    }
    return -1;
}

void CSendFileModel::addSendFile(CSendFileItem item, bool append)
{
    // The item is taken by value so that its times can be set without touching the caller's.
    item.created = item.modified = QDateTime::currentSecsSinceEpoch();
    const int row = indexOfGuid(item.guid);
    if (row >= 0) {
        // The row keeps its place, and append has no effect. dataChanged without a list of roles
        // makes views read them all again.
        m_items[row] = item;
        emit dataChanged(index(row), index(row));
        return;
    }
    const int at = append ? m_items.size() : 0;
    beginInsertRows(QModelIndex(), at, at);
    m_items.insert(at, item);
    endInsertRows();
}

void CSendFileModel::setSendFiles(const QList<CSendFileItem> &items)
{
    // The old rows are removed as a step of their own, so views see a removal followed by an
    // insertion.
    clearSendFiles();
    if (items.isEmpty())
        return;
    // The last row is inclusive: three items are rows 0 to 2. An empty list would give -1, hence
    // the return above.
    beginInsertRows(QModelIndex(), 0, items.size() - 1);
    m_items = items;
    endInsertRows();
}

void CSendFileModel::updateSendFile(const CSendFileItem &item)
{
    const int row = indexOfGuid(item.guid);
    if (row < 0)
        return;
    // Unlike addSendFile(), this keeps the times the item came with.
    m_items[row] = item;
    emit dataChanged(index(row), index(row));
}

void CSendFileModel::removeSendFile(const QString &guid)
{
    const int row = indexOfGuid(guid);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_items.removeAt(row);
    endRemoveRows();
}

void CSendFileModel::clearSendFiles()
{
    // Without rows the range below would run from 0 to -1, which is not valid.
    if (m_items.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, m_items.size() - 1);
    m_items.clear();
    endRemoveRows();
}

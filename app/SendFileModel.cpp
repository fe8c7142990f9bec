#include "app/SendFileModel.h"

CSendFileModel::CSendFileModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int CSendFileModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant CSendFileModel::data(const QModelIndex &, int) const
{
    return QVariant();
}

QHash<int, QByteArray> CSendFileModel::roleNames() const
{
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

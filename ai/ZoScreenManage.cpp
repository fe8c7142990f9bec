#include "ai/ZoScreenManage.h"

CZoScreenManage::CZoScreenManage(QObject *parent)
    : QAbstractListModel(parent)
{
}

int CZoScreenManage::rowCount(const QModelIndex &) const
{
    return 0;
}

QVariant CZoScreenManage::data(const QModelIndex &, int) const
{
    return QVariant();
}

#pragma once

#include <QAbstractListModel>

// The displays offered for AI multi-screen projection. Projection comes with
// real-time AI painting; until then the list is empty.
//
// Seam `CZoScreenManage`, for AI painting II: the list of displays is empty.
class CZoScreenManage : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit CZoScreenManage(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

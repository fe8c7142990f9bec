#pragma once

#include <QAbstractListModel>

// The phone transfers for QML, one row per transfer, read through the role
// names below. The application instance owns it; the network controller's
// transfer list feeds it once phone transfer is built, so it is empty so far.
class CSendFileModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        GuidRole = Qt::UserRole + 1,
        PeerNameRole,
        AsReceiverRole,
        FileNameRole,
        FileDescRole,
        FileSizeRole,
        FileUrlRole,
        StatusRole,
        ResultRole,
        SendTypeRole,
        CreateDateRole,
        ModifiedDateRole,
        TransferingRole,
        PercentRole
    };

    explicit CSendFileModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
};

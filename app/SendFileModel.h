#pragma once

#include "net/SendFileItem.h"

#include <QAbstractListModel>
#include <QList>

// The phone transfers for QML, one row per transfer, read through the role
// names below. The application instance owns it and feeds it from the network
// controller's transfer-list signals; each row is a copy of the controller's
// item. GUI thread.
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

    // Both times become now; an id already shown replaces that row.
    void addSendFile(CSendFileItem item, bool append);
    void setSendFiles(const QList<CSendFileItem> &items);
    // Copies the item into the row of its id; an unknown id changes nothing.
    void updateSendFile(const CSendFileItem &item);
    void removeSendFile(const QString &guid);
    void clearSendFiles();
    int indexOfGuid(const QString &guid) const;
    const CSendFileItem &item(int row) const { return m_items.at(row); }

    // "0%" without a total, else done × 100 / total held within 0 to 100.
    static QString percentText(qint64 done, qint64 total);

private:
    QList<CSendFileItem> m_items;
};

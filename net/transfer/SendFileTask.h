#pragma once

#include "net/SendFileItem.h"
#include "net/transfer/HistoryDBData.h"

#include <QList>
#include <QObject>
#include <QString>

class QFile;
class QTcpSocket;

// One transfer to or from a phone, with its direct connection (not owned)
// and the file being read or written.
class CTaskItem : public QObject
{
    Q_OBJECT

public:
    CTaskItem() = default;
    ~CTaskItem() override;
    void fill(CSendFileItem &item) const;
    // Closes the receive file and removes what arrived of it.
    void dropPartialFile();

    QString guid;
    QString peername;
    bool asreceiver = false;
    QString filename;
    QString filedesc;
    qint32 filesize = 0;
    QString fileurl;
    qint32 result = 0;
    qint32 status = -1;
    qint32 sendtype = 1;
    qint64 createdate = 0;
    qint64 modifieddate = 0;
    QTcpSocket *socket = nullptr;
    bool socketConnected = false;
    QString filepath;
    qint32 receivedBytes = 0;
    bool transfering = false;
    QFile *file = nullptr;
    bool offerActive = false;
    QString exchangeId;
    qint32 retryCount = 0;
};

// The transfers of this run and of the stored history, top first. Every
// change hands back a copy of the transfer's visible fields. GUI thread.
//
// A file received over a direct connection is written to "<name>.part" and
// renamed when all its bytes arrived; never more bytes than offered go into
// it (the rest stay in the socket for the message reader), an existing file
// is never opened for writing, and a connection that ends early removes it.
class CSendFileTask : public QObject
{
    Q_OBJECT

public:
    CSendFileTask() = default;
    ~CSendFileTask() override;

    // A free path in folder for the offered name: the name reduced to one
    // plain component, numbered "name (1).ext" while it or its ".part" exists.
    static QString freeReceivePath(const QString &folder, const QString &offeredName);
    // One plain path component of a name from a peer ("file" when nothing is left).
    static QString plainName(const QString &name);

    int count() const { return m_tasks.size(); }
    CTaskItem *at(int index) const { return m_tasks.value(index); }
    int indexOfGuid(const QString &guid) const;
    int indexOfSocket(const QTcpSocket *socket) const;
    int indexOfExchange(const QString &seqid) const;
    CTaskItem *taskOfGuid(const QString &guid) const;
    CTaskItem *taskOfExchange(const QString &seqid) const;
    CTaskItem *taskOfSocket(const QTcpSocket *socket) const;

    void addTask(CTaskItem *task, bool bAppend, CSendFileItem &item);
    // The records become tasks; a record between two devices of the same
    // account counts as sent here when its sender's platform is this program's (1).
    void setHistories(const QString &userName, const QList<HistoryRecord> &records, QList<CSendFileItem> &items);
    bool addRetry(const QString &guid);
    QStringList getWaitingRelaySends() const;
    void clearTasks();
    bool setStatus(const QString &guid, qint32 status, qint32 result, CSendFileItem &item);
    bool setTransfering(const QString &guid, bool transfering, CSendFileItem &item);
    bool setResult(const QString &guid, qint32 result, CSendFileItem &item);
    bool setConnected(QTcpSocket *socket, bool connected, QString &guid, CSendFileItem &item);
    bool attachSocket(const QString &seqid, QTcpSocket *socket, CSendFileItem &item);
    bool setRelayOffer(const QString &guid, const QString &url, qint32 status, CSendFileItem &item);
    bool sendPeerOffer(const QString &guid, const QString &peer, const QString &file, const QString &desc,
                       qint32 size, const QString &url, const QString &localPath, qint32 status,
                       const QString &frame, CSendFileItem &item);
    bool sendOfferOnConnect(const QString &guid, qint32 status, const QString &frame, CSendFileItem &item);
    bool setPeerOffer(QTcpSocket *socket, const QString &guid, const QString &peer, const QString &file,
                      const QString &desc, qint32 size, const QString &url, qint32 status, CSendFileItem &item);
    // With 200 opens "<localPath>.part" for the file (never an existing file).
    bool acceptPeerFile(const QString &guid, const QString &localPath, int code, const QString &frame,
                        CSendFileItem &item);
    // The bytes of a direct receive: false when the socket's task is not
    // receiving. At most the rest of the offered size is read.
    bool receiveData(QTcpSocket *socket, QString &guid, bool &done, QString &localPath, CSendFileItem &item);
    bool sendFileData(const QString &guid, CSendFileItem &item);
    // The connection ended; a receive that was not complete ends with 502
    // (failed is set then) and leaves no file behind.
    bool releaseSocket(QTcpSocket *socket, CSendFileItem &item, bool &removed, bool &failed);
    // The connection failed: the task forgets it and keeps its place.
    bool detachSocket(QTcpSocket *socket, CSendFileItem &item, bool &failed);

private:
    static void touch(CTaskItem *task);
    void finish(CTaskItem *task, CSendFileItem &item);
    // Applies the change to the task and fills the item; false without a task.
    template <class Change>
    bool change(CTaskItem *task, CSendFileItem &item, Change apply);
    // An offer of this computer's goes out on the task's connection, if it has one.
    static void offerOut(CTaskItem &task, qint32 status, const QString &frame);

    QList<CTaskItem *> m_tasks;
};

#pragma once

#include "net/transfer/HistoryDBData.h"
#include "net/transfer/IMMessage.h"

#include <QList>
#include <QObject>
#include <QString>

// An offer that waits for its answer.
struct CIMPendingItem
{
    enum State { ReceivedUnanswered = 0, SentUnanswered = 1, Answered = 3 };

    QString seqid;
    CIMMessage request;
    qint64 sentTime = 0;
    bool hasReply = false;
    CIMMessage reply;
    qint64 replyTime = 0;
    qint32 state = ReceivedUnanswered;
    bool bP2P = false;
};

// The relay client: builds the frames this computer sends, keeps the offers
// that wait for an answer and records every transfer in the user's history.
// Owned by the network hub; GUI thread.
class CIMClient : public QObject
{
    Q_OBJECT

public:
    CIMClient();
    ~CIMClient() override;

    QString makeRegister(const QString &userName, bool bRegister);
    // seqid in and out: a given one is used, an empty one receives the new one.
    QString makeSend(const QString &userfrom, const QString &userto, const QString &file, qint32 filesize,
                     const QString &filedesc, const QString &url, bool bP2P, QString &seqid);
    QString makeExchange(const QString &userfrom, const QString &userto, const QString &ipaddr, quint16 ipport,
                         QString &seqid);
    QString makeExchangeReply(CIMMessage &request, const QString &ipaddr, quint16 ipport);
    // The answer to a received offer; empty when no offer has this seqid.
    QString makeSendReply(const QString &seqid, int code);
    void onSendReply(const CIMMessage &reply);
    void onSendRequest(const CIMMessage &request, bool bP2P);
    void updateResult(const QString &guid, int code);
    // Opens the folder's history and appends its records; answers whether it opened.
    bool openHistory(const QString &folder, QList<HistoryRecord> &records);
    bool closeHistory();

    bool isHistoryOpen() const { return m_bHistoryOpen; }
    CHistoryDBData *history() const { return m_pHistory; }
    const QList<CIMPendingItem> &pendingItems() const { return m_pending; }
    int indexOfPending(const QString &seqid) const;

private:
    void record(const CIMMessage &message, qint32 status, bool bP2P);

    CHistoryDBData *m_pHistory;
    bool m_bHistoryOpen = false;
    QList<CIMPendingItem> m_pending;
};

/*
 * Builds the frames a client sends and tracks the send requests that still lack an answer.
 * makeSend and onSendRequest add an item to the pending list and a history record; onSendReply and
 * makeSendReply take the item off again and update that record through its seqid, which serves as
 * the history's guid. Register and exchange frames leave both untouched. The history takes part
 * only between a successful openHistory and closeHistory; requests are tracked without it too.
 */
#include "net/transfer/IMClient.h"

#include <QDateTime>

namespace {

qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

CIMClient::CIMClient()
    : m_pHistory(new CHistoryDBData)
{
}

CIMClient::~CIMClient()
{
    // The history's own destructor calls closeDB once more, which then returns at once as nothing
    // is open.
    closeHistory();
    delete m_pHistory;
}

QString CIMClient::makeRegister(const QString &userName, bool bRegister)
{
    CIMMessage m;
    m.method = bRegister ? QStringLiteral("register") : QStringLiteral("unregister");
    m.userfrom = userName;
    m.userto = userName;
    return m.toFrame();
}

QString CIMClient::makeSend(const QString &userfrom, const QString &userto, const QString &file, qint32 filesize,
                            const QString &filedesc, const QString &url, bool bP2P, QString &seqid)
{
    CIMPendingItem item;
    CIMMessage &m = item.request;
    m.method = QStringLiteral("send");
    m.userfrom = userfrom;
    m.userto = userto;
    m.file = file;
    m.filesize = filesize;
    m.filedesc = filedesc;
    m.url = url;
    // seqid works both ways: an empty one is filled with the id the message already has, a given
    // one replaces it. The frame is built after this so that it carries the final id.
    if (seqid.isEmpty())
        seqid = m.seqid;
    else
        m.seqid = seqid;
    item.seqid = seqid;
    item.state = CIMPendingItem::SentUnanswered;
    item.sentTime = now();
    item.bP2P = bP2P;
    const QString frame = m.toFrame();
    m_pending.append(item);
    record(m, 1, bP2P);
    return frame;
}

QString CIMClient::makeExchange(const QString &userfrom, const QString &userto, const QString &ipaddr,
                                quint16 ipport, QString &seqid)
{
    CIMMessage m;
    m.method = QStringLiteral("exchange");
    m.userfrom = userfrom;
    m.userto = userto;
    m.ipaddr = ipaddr;
    m.ipport = ipport;
    if (seqid.isEmpty())
        seqid = m.seqid;
    else
        m.seqid = seqid;
    return m.toFrame();
}

QString CIMClient::makeExchangeReply(CIMMessage &request, const QString &ipaddr, quint16 ipport)
{
    CIMMessage reply = request.makeReply(200, true);
    reply.ipaddr = ipaddr;
    reply.ipport = ipport;
    return reply.toFrame();
}

int CIMClient::indexOfPending(const QString &seqid) const
{
    for (int i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).seqid == seqid)
            return i;
    }
    return -1;
}

// Answering takes the item off the list, so an unknown or already answered seqid gives an empty
// frame. A received request answered with 200 goes from status 0 to status 3 with result 200.
QString CIMClient::makeSendReply(const QString &seqid, int code)
{
    const int i = indexOfPending(seqid);
    if (i < 0)
        return QString();
    CIMPendingItem item = m_pending.takeAt(i);
    item.state = CIMPendingItem::Answered;
    item.reply = item.request.makeReply(code, true);
    item.hasReply = true;
    item.replyTime = now();
    if (m_bHistoryOpen)
        m_pHistory->updateState(seqid, 3, code, 1);
    return item.reply.toFrame();
}

void CIMClient::onSendReply(const CIMMessage &reply)
{
    const int i = indexOfPending(reply.seqid);
    if (i >= 0)
        m_pending.removeAt(i);
    // The history is updated even when no item was pending, as the list is emptied at closing
    // while the stored row remains.
    if (m_bHistoryOpen)
        m_pHistory->updateState(reply.seqid, 2, reply.status, reply.platformto);
}

void CIMClient::onSendRequest(const CIMMessage &request, bool bP2P)
{
    CIMPendingItem item;
    item.seqid = request.seqid;
    item.request = request;
    item.state = CIMPendingItem::ReceivedUnanswered;
    item.sentTime = now();
    item.replyTime = item.sentTime;
    item.bP2P = bP2P;
    m_pending.append(item);
    record(request, 0, bP2P);
}

void CIMClient::updateResult(const QString &guid, int code)
{
    if (m_bHistoryOpen)
        m_pHistory->updateResult(guid, code);
}

bool CIMClient::openHistory(const QString &folder, QList<HistoryRecord> &records)
{
    m_bHistoryOpen = m_pHistory->loadHistories(folder, records);
    return m_bHistoryOpen;
}

bool CIMClient::closeHistory()
{
    m_pHistory->closeDB();
    m_bHistoryOpen = false;
    m_pending.clear();
    return true;
}

// status is 0 for a received request and 1 for a sent one; their replies later set 3 and 2
// respectively.
void CIMClient::record(const CIMMessage &m, qint32 status, bool bP2P)
{
    if (!m_bHistoryOpen)
        return;
    HistoryRecord r;
    r.guid = m.seqid;
    r.userfrom = m.userfrom;
    r.fromplatform = m.platformfrom;
    r.userto = m.userto;
    r.toplatform = m.platformto;
    r.file = m.file;
    r.filesize = m.filesize;
    r.filedesc = m.filedesc;
    r.url = m.url;
    r.result = 0;
    r.status = status;
    r.sendtype = bP2P ? 1 : 0;
    r.createdate = r.modifieddate = now();
    m_pHistory->addHistory(r);
}

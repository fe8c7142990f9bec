#pragma once

#include <QObject>
#include <QVariantMap>

// One queued AI request of the task scheduler: its session, its number in the
// session, its request type (0 manual, 1 real time, 2 large image, 3 refined
// large image) and the request map, which also carries the three ids under
// "taskSessionId", "taskId" and "taskRequestType". Owned by the queue.
class CAITask : public QObject
{
public:
    CAITask(quint64 sessionId, quint64 taskId, int requestType, const QVariantMap &requestData)
        : m_sessionId(sessionId)
        , m_taskId(taskId)
        , m_requestType(requestType)
        , m_requestData(requestData)
    {
        m_requestData.insert(QStringLiteral("taskSessionId"), QVariant::fromValue<quint64>(sessionId));
        m_requestData.insert(QStringLiteral("taskId"), QVariant::fromValue<quint64>(taskId));
        m_requestData.insert(QStringLiteral("taskRequestType"), requestType);
    }

    quint64 sessionId() const { return m_sessionId; }
    quint64 taskId() const { return m_taskId; }
    int requestType() const { return m_requestType; }
    const QVariantMap &requestData() const { return m_requestData; }

private:
    quint64 m_sessionId;
    quint64 m_taskId;
    int m_requestType;
    QVariantMap m_requestData;
};

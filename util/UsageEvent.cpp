/*
 * Builds usage events as variant maps and passes each recorded one, on the caller's thread, to a
 * single process-wide receiver.
 */
#include "util/UsageEvent.h"

#include "util/KVAppSetting.h"

#include <QDateTime>

namespace usageevent {

namespace {

Receiver &receiver()
{
    // Constructed on first use, so a call made during static initialisation still finds it.
    static Receiver r;
    return r;
}

} // namespace

void setReceiver(Receiver r)
{
    receiver() = std::move(r);
}

QVariantMap make(const QString &type, const QString &name, const QString &event)
{
    QString userId = CKVAppSetting::GetInstance()->getAccountNo();
    if (userId.isEmpty())
        userId = QStringLiteral("0");
    return {{QStringLiteral("userid"), userId},
            {QStringLiteral("bhv_type"), type},
            {QStringLiteral("bhv_name"), name},
            {QStringLiteral("bhv_timestamp"), QDateTime::currentMSecsSinceEpoch()},
            {QStringLiteral("bhv_event"), event},
            {QStringLiteral("bhv_duration"), QString()},
            {QStringLiteral("bhv_param"), QString()}};
}

void record(const QVariantMap &event)
{
    // Calling an empty std::function throws, so events without a receiver stop here.
    if (receiver())
        receiver()(event);
}

} // namespace usageevent

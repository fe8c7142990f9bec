#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

// The usage events of the window's own actions (dialogs opened, commands
// done). The folders that notice them hand them here; the main window routes
// them to the usage-event writer while it lives, and without a receiver they
// are dropped.
namespace usageevent {

using Receiver = std::function<void(const QVariantMap &)>;
void setReceiver(Receiver receiver);

// {"userid": account number or "0", "bhv_type": type, "bhv_name": name,
//  "bhv_timestamp": milliseconds since the epoch, "bhv_event": event,
//  "bhv_duration": "", "bhv_param": ""}
QVariantMap make(const QString &type, const QString &name, const QString &event = QString());
// Hands the event to the receiver, if there is one.
void record(const QVariantMap &event);

} // namespace usageevent

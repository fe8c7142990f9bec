#pragma once

// What the request families of CNetworkUtility share.

#include "net/http/HttpItem.h"
#include "net/http/ReplyEnvelope.h"
#include "net/http/ResultFile.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QDir>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

namespace netutil {

// url with the items appended to its query, each value percent-encoded.
QString withQuery(const QString &url, const QList<QPair<QString, QString>> &items);
QString withToken(const QString &url, const QString &token);
CHttpItem::Headers jsonHeaders();
QString translated(const char *key, const char *fallback);
QString networkErrorText();
QString downloadFailedText();
// The application data folder's "tmp/", made when missing.
QString tmpFolder();
// Every parameter as a text part.
CHttpItem::Fields textFields(const QVariantMap &params);
// {"message": message, "strResultFile": ""}
QJsonObject failure(const QString &message);

inline bool ok(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::NoError;
}

} // namespace netutil

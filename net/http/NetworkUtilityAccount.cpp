// Log-in, user information, messages, system parameters and the two spread
// addresses.

#include "net/http/NetworkUtility.h"

#include "net/http/NetworkUtilityPrivate.h"

using namespace netutil;

// Answers through one of two signals: boxLoginErr when the transfer fails, or logined, sent by
// onLogin, once a body has arrived. A caller that waits for the end of a log-in has to connect
// both.
void CNetworkUtility::doLogin(const QString &account, const QString &password, const QString &source)
{
    const QJsonObject body{{QStringLiteral("account"), account},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("source"), source},
                           {QStringLiteral("terminalCode"), CKVAppSetting::GetInstance()->getTerminalCode()}};
    postJson(m_table.url(CServerUrlTable::Login), body, [this](QNetworkReply::NetworkError error, QByteArray result) {
        if (!ok(error)) {
            // The number is Qt's own enum value, for example 1 for ConnectionRefusedError, so it
            // must not be mixed up with the server codes that logined carries.
            emit boxLoginErr(int(error));
            return;
        }
        onLogin(error, result);
    });
}

// Judges the reply by its body alone, as doLogin has already turned transfer errors away. On
// success the settings are filled before logined goes out, so a directly connected slot can read
// the new user data there.
void CNetworkUtility::onLogin(QNetworkReply::NetworkError, const QByteArray &result)
{
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    if (!reply.parsed) {
        // An unreadable body goes out with code 0, the same number as a success, so receivers have
        // to test the flag first.
        emit logined(false, 0, QString(), QString(), QString());
        return;
    }
    if (reply.code != 0) {
        emit logined(false, reply.code, QString(), QString(), reply.result());
        return;
    }
    const QJsonObject data = reply.dataObject();
    const QString token = data.value(QStringLiteral("token")).toString();
    const QString nickName = data.value(QStringLiteral("nickName")).toString();
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    // Stores a field only if it is a JSON string. A missing key or a number leaves the earlier
    // setting as it was, while an empty string does overwrite it.
    const auto text = [&data](const char *key, void (CKVAppSetting::*store)(QString), CKVAppSetting *s) {
        const QJsonValue value = data.value(QLatin1String(key));
        if (value.isString())
            (s->*store)(value.toString());
    };
    text("token", &CKVAppSetting::setUserToken, setting);
    text("headimgurl", &CKVAppSetting::setUserAvatar, setting);
    text("nickName", &CKVAppSetting::setUserName, setting);
    text("account", &CKVAppSetting::setAccountNo, setting);
    text("createTime", &CKVAppSetting::setRegisterTime, setting);
    const QJsonValue userId = data.value(QStringLiteral("userId"));
    // JSON numbers are doubles in Qt. 42 is whole, so toInt returns it; 42.5 makes toInt return
    // its default, which is cut to 42. An id sent as the text "42" is no double and leaves the
    // stored id alone.
    if (userId.isDouble())
        setting->setUserId(userId.toInt(int(userId.toDouble())));
    emit logined(true, 0, nickName, token, QString());
}

void CNetworkUtility::doGetUserInfo(const QString &token, const QString &source)
{
    const QString url = withQuery(m_table.url(CServerUrlTable::UserInfo),
                                  {{QStringLiteral("token"), token}, {QStringLiteral("source"), source}});
    newItem()->sendRequest(url, jsonHeaders(), true, QStringLiteral("application/json"), QString(),
                           [this](QNetworkReply::NetworkError error, QByteArray result) { onUserInfo(error, result); },
                           {}, 45);
}

// Does not look at the transfer error: an error reply that still holds a readable envelope passes
// on its own code, and an unreadable body becomes -1 with an empty object.
void CNetworkUtility::onUserInfo(QNetworkReply::NetworkError, const QByteArray &result)
{
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    if (!reply.parsed)
        emit getUserInfo(-1, QJsonObject());
    else
        emit getUserInfo(reply.code, reply.dataObject());
}

void CNetworkUtility::doGetUserMessageList(const QString &token, int id, const QString &source)
{
    // Page and limit are fixed, so a caller can vary the token, id and source but asks for page 1
    // with a limit of 10 each time.
    const QJsonObject body{{QStringLiteral("id"), id},
                           {QStringLiteral("page"), 1},
                           {QStringLiteral("limit"), 10},
                           {QStringLiteral("source"), source}};
    postJson(withToken(m_table.url(CServerUrlTable::MessageList), token), body,
             [this](QNetworkReply::NetworkError error, QByteArray result) { onUserMessageList(error, result); },
             120);
}

void CNetworkUtility::onUserMessageList(QNetworkReply::NetworkError, const QByteArray &result)
{
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    if (!reply.parsed)
        emit getUserMessageList(-1, QJsonArray());
    else
        emit getUserMessageList(reply.code, reply.dataArray());
}

void CNetworkUtility::doViewUserMessage(const QString &token, int id, const QString &source)
{
    const QJsonObject body{{QStringLiteral("id"), id}, {QStringLiteral("source"), source}};
    postJson(withToken(m_table.url(CServerUrlTable::ViewMessage), token), body,
             [this](QNetworkReply::NetworkError error, QByteArray result) { readViewMessageReply(error, result); });
}

// Emits only when the transfer succeeded and the body was readable. Otherwise no signal follows,
// so a receiver cannot rely on it to end a waiting state.
void CNetworkUtility::readViewMessageReply(QNetworkReply::NetworkError error, const QByteArray &result)
{
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    if (ok(error) && reply.parsed)
        emit replyViewUserMessage(reply.code);
}

void CNetworkUtility::doQueryParamByName(const QString &name, const QString &systype)
{
    const QString url = withQuery(m_table.url(CServerUrlTable::QueryParam),
                                  {{QStringLiteral("name"), name}, {QStringLiteral("systype"), systype}});
    getJson(url, [this, name, systype](QNetworkReply::NetworkError error, QByteArray result) {
        onQueryParamByName(name, systype, error, result);
    });
}

void CNetworkUtility::onQueryParamByName(const QString &, const QString &, QNetworkReply::NetworkError,
                                         const QByteArray &result)
{
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    if (!reply.parsed)
        emit queryParamByName(-1, QJsonArray());
    else
        emit queryParamByName(reply.code, reply.dataArray());
}

void CNetworkUtility::doGetHomePopUrl(const QVariantMap &params)
{
    postJson(m_table.url(CServerUrlTable::HomePopUrl), QJsonObject::fromVariantMap(params),
             [this, params](QNetworkReply::NetworkError error, QByteArray result) {
                 readSpreadReply(false, params, error, result);
             });
}

void CNetworkUtility::doGetUserShareUrl(const QString &token, const QVariantMap &params)
{
    postJson(withToken(m_table.url(CServerUrlTable::UserShareUrl), token), QJsonObject::fromVariantMap(params),
             [this, params](QNetworkReply::NetworkError error, QByteArray result) {
                 readSpreadReply(true, params, error, result);
             });
}

// Shared end of doGetHomePopUrl and doGetUserShareUrl; share picks the signal. The home address is
// answered at once from the reply, while the share address needs a second transfer, so its success
// is reported only after the file is on disk.
void CNetworkUtility::readSpreadReply(bool share, const QVariantMap &params, QNetworkReply::NetworkError error,
                                      const QByteArray &result)
{
    const auto answer = [this, share](int code, const QVariantMap &map) {
        if (share)
            emit replyGetUserShareUrl(code, map);
        else
            emit replyGetHomePopUrl(code, map);
    };
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    // The answer starts as a copy of the request, so receivers get their own parameters back on
    // failure as well as on success.
    QVariantMap map = params;
    if (!ok(error) || !reply.parsed) {
        map.insert(QStringLiteral("message"), networkErrorText());
        answer(-1, map);
        return;
    }
    if (reply.code != 0) {
        map.insert(QStringLiteral("message"), reply.result());
        answer(reply.code, map);
        return;
    }
    QJsonObject data = reply.dataObject();
    if (!share) {
        // Keys found in both maps take the server's value: a request with id 1 and a reply with id
        // 2 give id 2.
        map.insert(data.toVariantMap());
        answer(0, map);
        return;
    }
    const QString url = data.value(QStringLiteral("url")).toString();
    // The lambda is mutable because it changes its own copy of data. It builds the map again from
    // params, so the answer does not depend on the outer map.
    fetch(url, [this, params, data, url](QNetworkReply::NetworkError fetchError, QByteArray bytes) mutable {
        QVariantMap map = params;
        const QString path = ok(fetchError)
                                 ? resultfile::write(tmpFolder() + resultfile::contentName(bytes, url), bytes,
                                                     resultfile::Existing::Keep)
                                 : QString();
        if (path.isEmpty()) {
            map.insert(QStringLiteral("message"), downloadFailedText());
            // Blanks the address so that a url among the request parameters cannot pass for a
            // downloaded file.
            map.insert(QStringLiteral("url"), QString());
            emit replyGetUserShareUrl(-1, map);
            return;
        }
        // Has to come before the merge: the map then holds the local path under url, and the
        // remote address does not reach the receiver.
        data.insert(QStringLiteral("url"), path);
        map.insert(data.toVariantMap());
        emit replyGetUserShareUrl(0, map);
    });
}

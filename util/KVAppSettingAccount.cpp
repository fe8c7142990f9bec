// Who is logged in: login state, tokens, the user's profile fields, the login
// preferences and the terminal code that identifies this device.

#include "util/KVAppSetting.h"

#include "util/KVAppSettingPrivate.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include <unistd.h>

namespace {

// A reply shorter than this cannot hold a user record.
constexpr int kShortestReply = 11;

// Tries its sources in a fixed order: the two id files, Qt's own lookup and last the host name. A
// file that is missing, unreadable or blank just leads on to the next source, so the result is
// empty only when even the host name is.
QByteArray machineIdentity()
{
    for (const char *path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            // The id files normally end in a newline. Untrimmed, it would become part of the id,
            // and a file of nothing but white space would pass the test for an empty one.
            const QByteArray id = file.readAll().trimmed();
            if (!id.isEmpty())
                return id;
        }
    }
    const QByteArray id = QSysInfo::machineUniqueId();
    // When the host name has to serve, renaming the machine also changes the terminal code made
    // from it.
    return id.isEmpty() ? QSysInfo::machineHostName().toUtf8() : id;
}

} // namespace

bool CKVAppSetting::getUserLogon()
{
    return d->account.logon;
}

// Logging in this way sets the flag and announces it but leaves the profile as it is;
// setUserInfo() is the route that fills it. Logging out clears the fields below and keeps userId,
// userFlag, registerTime and tempToken. The signals go out even if the state was already the same.
void CKVAppSetting::setUserLogon(bool bLogon)
{
    Private::Account &account = d->account;
    account.logon = bLogon;
    if (bLogon) {
        emit userLogin();
        emit afterUserLogin();
        return;
    }
    // The emptied token reaches the user file with the next save.
    account.token.clear();
    account.avatar.clear();
    account.accountNo.clear();
    account.userName.clear();
    emit afterUserLogout();
}

void CKVAppSetting::emitLogin()
{
    emit afterUserLogin();
}

// Gives the account's token while logged in and the temporary one otherwise. A logout leaves
// tempToken alone, so from then on callers get the temporary token again.
QString CKVAppSetting::getUserToken()
{
    return d->account.logon ? d->account.token : d->account.tempToken;
}

QString CKVAppSetting::getUserRealToken()
{
    return d->account.token;
}

void CKVAppSetting::setUserToken(QString userToken)
{
    d->account.token = userToken;
    saveIfWanted();
}

void CKVAppSetting::setTempToken(QString token)
{
    d->account.tempToken = token;
}

// Turns the JSON reply of a login into the logged-in state. A reply that is too short, does not
// parse or is not an object at the top level ends the call with nothing changed and no signal
// sent. A member that is absent keeps the value it had before.
void CKVAppSetting::setUserInfo(QString reply)
{
    if (reply.size() < kShortestReply)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject user = doc.object();
    Private::Account &account = d->account;

    // Members of an unexpected type are skipped; the login still succeeds.
    const QJsonValue token = user.value(QStringLiteral("token"));
    if (token.isString()) {
        account.token = token.toString();
        saveIfWanted();
    }
    const auto takeText = [&user](const char *key, QString &field) {
        const QJsonValue value = user.value(QLatin1String(key));
        if (value.isString())
            field = value.toString();
    };
    const auto takeNumber = [&user](const char *key, int &field) {
        const QJsonValue value = user.value(QLatin1String(key));
        // toInt() returns its argument when the number is not whole, so 2.7 is stored as 2 and
        // does not fall to 0.
        if (value.isDouble())
            field = value.toInt(int(value.toDouble()));
    };
    takeText("headimgurl", account.avatar);
    takeText("nickName", account.userName);
    takeNumber("userId", account.userId);
    takeText("account", account.accountNo);
    takeNumber("flag", account.userFlag);
    takeText("createTime", account.registerTime);

    // The fields are filled before the flag is set and the signals go out, so a directly connected
    // slot already reads the new user and gets the account's token from getUserToken().
    account.logon = true;
    emit userLogin();
    emit afterUserLogin();
}

int CKVAppSetting::getUserId()
{
    return d->account.userId;
}

void CKVAppSetting::setUserId(int userId)
{
    d->account.userId = userId;
}

QString CKVAppSetting::getUserName()
{
    return d->account.userName;
}

void CKVAppSetting::setUserName(QString userName)
{
    d->account.userName = userName;
}

QString CKVAppSetting::getUserAvatar()
{
    return d->account.avatar;
}

void CKVAppSetting::setUserAvatar(QString userAvatar)
{
    d->account.avatar = userAvatar;
}

QString CKVAppSetting::getAccountNo()
{
    return d->account.accountNo;
}

void CKVAppSetting::setAccountNo(QString accountNo)
{
    d->account.accountNo = accountNo;
}

int CKVAppSetting::getUserFlag()
{
    return d->account.userFlag;
}

void CKVAppSetting::setUserFlag(int userFlag)
{
    d->account.userFlag = userFlag;
}

QString CKVAppSetting::getRegisterTime()
{
    return d->account.registerTime;
}

void CKVAppSetting::setRegisterTime(QString registerTime)
{
    d->account.registerTime = registerTime;
}

bool CKVAppSetting::getUserMessageNotRead()
{
    return d->account.messageNotRead;
}

void CKVAppSetting::setUserMessageNotRead(bool bMsgNotRead)
{
    d->account.messageNotRead = bMsgNotRead;
}

QString CKVAppSetting::getAutoLogin()
{
    return d->prefs.autoLogin;
}

void CKVAppSetting::setAutoLogin(QString autoLogin)
{
    d->prefs.autoLogin = autoLogin;
    saveIfWanted();
}

QString CKVAppSetting::getLoginModel()
{
    return d->prefs.loginModel;
}

void CKVAppSetting::setLoginModel(QString strLoginModel)
{
    d->prefs.loginModel = strLoginModel;
    saveIfWanted();
}

bool CKVAppSetting::getSavePassWord()
{
    return d->prefs.preservePassword;
}

// With save false the flag changes in memory alone; with true saveSetting() is called directly,
// not saveIfWanted().
void CKVAppSetting::setSavePassWord(bool flag, bool save)
{
    d->prefs.preservePassword = flag;
    if (save)
        saveSetting();
}

QString CKVAppSetting::getTerminalCode()
{
    // Same device and same user account give the same code on every run; the
    // machine id itself never leaves the device.
    QString &code = d->account.terminalCode;
    if (code.isEmpty()) {
        // Prefix, separator and user id are all hashed, so a change to any of them gives existing
        // devices a new code.
        const QByteArray seed = QByteArrayLiteral("velmoracode-terminal:") + machineIdentity()
                                + ':' + QByteArray::number(qulonglong(::getuid()));
        // SHA-256 yields 32 bytes, which are 64 hex digits; the first 32 digits are kept, in upper
        // case.
        code = QString::fromLatin1(
            QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex().left(32).toUpper());
    }
    return code;
}

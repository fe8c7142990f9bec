// Log-in, log-out, the user's information and messages, and the relay address.

#include "app/KVAppInstance.h"

#include "app/KVAppInstancePrivate.h"
#include "net/MainController.h"
#include "net/update/StartUpHost.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>

namespace {

const QString kSource = QStringLiteral("16");

// The back end checks the MD5 of the password's Latin-1 bytes; a password
// with a character Latin-1 cannot hold has no such digest.
bool latin1Digest(const QString &password, QString &digest)
{
    for (const QChar c : password) {
        if (c.unicode() > 0xff)
            return false;
    }
    digest = QString::fromLatin1(QCryptographicHash::hash(password.toLatin1(), QCryptographicHash::Md5).toHex());
    return true;
}

} // namespace

void CKVAppInstance::loginUser()
{
    // Only the password typed now is digested: an empty one sends nothing.
    if (d->username.isEmpty() || d->password.isEmpty() || !d->mainController)
        return;
    QString digest;
    if (!latin1Digest(d->password, digest)) {
        writeLog(QStringLiteral("loginUser: the password holds characters the log-in cannot carry; not sent"));
        showDelayedMessage(CKVTranslator::GetInstance()->getString(QStringLiteral("LANG_MSGBOX_INFO"), QStringLiteral("Message")),
                           CKVTranslator::GetInstance()->getString(QStringLiteral("LANG_LOGINFAILED"), QStringLiteral("Login failed")));
        return;
    }
    d->mainController->loginUser(d->username, digest, kSource);
}

void CKVAppInstance::getUserInfo()
{
    if (!d->mainController || !d->setting)
        return;
    const QString token = d->setting->getUserToken();
    if (!token.isEmpty())
        d->mainController->getUserInfo(token, kSource);
}

void CKVAppInstance::logoutUser()
{
    d->userLogined = false;
    emit userLoginedChanged();
    d->userIMLogined = false;
    emit userIMLoginedChanged();
    // The settings forget the token, so the next request carries the device's.
    if (d->setting && d->setting->getUserLogon())
        d->setting->setUserLogon(false);
    if (d->transferSettings)
        d->transferSettings->setValue(QStringLiteral("transfer/password"), QString());
    if (d->mainController)
        d->mainController->registerUser(false);
    emit updateUserMessage(QJsonArray());
    if (!d->localIPList.isEmpty()) {
        updateQrcodeString(QStringLiteral("anonymous"));
        emit qrcodeStringChanged();
    }
}

void CKVAppInstance::acceptAutoLogin(const AutoLoginProfile &profile)
{
    // The hub switches to the user's folders and answers as for user information.
    if (d->mainController && profile.hasAccount && !profile.account.isEmpty())
        d->mainController->acceptAutoLogin(QJsonObject{{QStringLiteral("account"), profile.account}});
    else
        applyLoginAnswer(true, profile.hasName ? profile.name : QString());
}

void CKVAppInstance::expireLogin()
{
    logoutUser();
}

void CKVAppInstance::getUserMessageList(int id)
{
    writeLog(QStringLiteral("getUserMessageList: id=%1, highest seen=%2").arg(id).arg(d->maxMessageId));
    if (!d->mainController || !d->setting)
        return;
    if (id == 0 && d->maxMessageId > 0)
        return;
    if (id == 0)
        emit updateUserMessage(QJsonArray());
    d->mainController->getUserMessageList(d->setting->getUserToken(), id);
}

void CKVAppInstance::viewUserMessage(int id)
{
    if (d->mainController && d->setting)
        d->mainController->viewUserMessage(d->setting->getUserToken(), id);
}

void CKVAppInstance::reconnectServer()
{
    if (!d->config || !d->mainController)
        return;
    if (d->transferSettings) {
        d->transferSettings->setValue(QStringLiteral("transfer/serverip"), d->config->serverIp);
        d->transferSettings->setValue(QStringLiteral("transfer/serverport"), d->config->serverPort);
    }
    d->mainController->reconnectServer(d->config->serverIp, d->config->serverPort);
}

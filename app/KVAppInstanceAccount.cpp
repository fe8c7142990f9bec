// Account answers and user messages of the network controller (the phone
// transfer's answers: KVAppInstanceTransfer.cpp).

#include "app/KVAppInstance.h"

#include "app/KVAppInstancePrivate.h"
#include "net/MainController.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QJsonObject>
#include <QSettings>

namespace {

// Both arguments are read as Latin-1, so a literal with characters beyond that range would come
// out garbled.
QString translated(const char *id, const char *fallback = "")
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(id), QLatin1String(fallback));
}

} // namespace

// The network controller must already exist when this runs, as the pointer is used unchecked.
void CKVAppInstance::connectAccount()
{
    CMainController *c = d->mainController;
    connect(c, &CMainController::userLogin, this, &CKVAppInstance::onUserLogin);
    connect(c, &CMainController::userInfo, this, &CKVAppInstance::onUserInfo);
    connect(c, &CMainController::userRegister, this, &CKVAppInstance::onUserRegister);
    connect(c, &CMainController::userUnregister, this, &CKVAppInstance::onUserUnregister);
    connect(c, &CMainController::fileSendReponse, this, &CKVAppInstance::onFileSendReponse);
    connect(c, &CMainController::fileSendRequest, this, &CKVAppInstance::onFileSendRequest);
    connect(c, &CMainController::downloadFinish, this, &CKVAppInstance::onDownloadFinish);
    connect(c, &CMainController::p2pConnected, this, &CKVAppInstance::onP2pConnected);
    connect(c, &CMainController::addSendFile, this, &CKVAppInstance::onAddSendFile);
    connect(c, &CMainController::addSendFiles, this, &CKVAppInstance::onAddSendFiles);
    connect(c, &CMainController::updateSendFile, this, &CKVAppInstance::onUpdateSendFile);
    connect(c, &CMainController::removeSendFile, this, &CKVAppInstance::onRemoveSendFile);
    connect(c, &CMainController::clearSendFiles, this, &CKVAppInstance::onClearSendFiles);
    connect(c, &CMainController::uploadRequest, this, &CKVAppInstance::onUploadRequest);
    connect(c, &CMainController::updateUserInfo, this, &CKVAppInstance::onUpdateUserInfo);
    connect(c, &CMainController::userMessage, this, &CKVAppInstance::onUserMessage);
    connect(c, &CMainController::replyViewUserMessage, this, &CKVAppInstance::onReplyViewUserMessage);
    connect(c, &CMainController::boxLoginErr, this, &CKVAppInstance::onBoxLoginErr);
}

// Shared by the answers to a log-in, to user information and to an automatic login. The login name
// is overwritten even on failure, while username changes only on success. Each field is set before
// its signal, so a slot that reads the property sees the new value.
void CKVAppInstance::applyLoginAnswer(bool bSuccess, const QString &strLoginName)
{
    d->userLogined = bSuccess;
    emit userLoginedChanged();
    d->loginUserName = strLoginName;
    emit loginUserNameChanged();
    if (!bSuccess)
        return;
    d->username = strLoginName;
    // The QR code is rebuilt for the user only when a local address is known; logoutUser applies
    // the same test when it puts "anonymous" back.
    if (!d->localIPList.isEmpty()) {
        updateQrcodeString(strLoginName);
        emit qrcodeStringChanged();
    }
    // The counterpart is registerUser(false) in logoutUser.
    if (d->mainController)
        d->mainController->registerUser(true);
}

void CKVAppInstance::onUserLogin(bool bSuccess, int, QString, QString strLoginName, QString)
{
    // A log-in that succeeded makes the user logged on, so requests carry the user's token.
    if (bSuccess && d->setting && !d->setting->getUserLogon())
        d->setting->setUserLogon(true);
    // Runs after the logon flag is set, because it emits signals: a slot that sends a request in
    // response makes userToken read the settings at that moment.
    applyLoginAnswer(bSuccess, strLoginName);
    if (bSuccess) {
        if (d->transferSettings)
            d->transferSettings->setValue(QStringLiteral("username"), strLoginName);
        return;
    }
    if (d->transferSettings)
        d->transferSettings->setValue(QStringLiteral("password"), QString());
    showDelayedMessage(translated("LANG_MSGBOX_INFO", "Message"), translated("LANG_LOGINFAILED", "Login failed"));
}

// Unlike onUserLogin, this leaves the logon flag in the settings alone, and a failure blanks the
// stored transfer token instead of the password.
void CKVAppInstance::onUserInfo(bool bSuccess, int, QString, QString strLoginName)
{
    applyLoginAnswer(bSuccess, strLoginName);
    if (bSuccess)
        return;
    if (d->transferSettings)
        d->transferSettings->setValue(QStringLiteral("transfer/token"), QString());
    showDelayedMessage(translated("LANG_MSGBOX_INFO", "Message"), translated("LANG_LOGINFAILED", "Login failed"));
}

// This state is kept apart from userLogined: a user can be logged in while the registration has
// failed.
void CKVAppInstance::onUserRegister(bool bSuccess, int)
{
    d->userIMLogined = bSuccess;
    emit userIMLoginedChanged();
}

// The result is ignored on purpose of the state: whatever the answer says, the user counts as
// unregistered afterwards.
void CKVAppInstance::onUserUnregister(bool, int)
{
    d->userIMLogined = false;
    emit userIMLoginedChanged();
}

void CKVAppInstance::onBoxLoginErr(int nCode)
{
    // Dropped while there is no window to show it in.
    if (nCode == 0 || !getMainWindow())
        return;
    // Any non-zero code leads to this same text, and the code itself is not shown.
    emit showMessageDialog(translated("LANG_MSGBOX_INFO", "Message"), translated("IDS_MSGBOX_CUTTIME_ERR"));
}

void CKVAppInstance::onUserMessage(int retCode, const QJsonArray &userMessageObj)
{
    // A failed or empty answer leaves the list, the unread mark and the highest id as they were.
    if (retCode != 0 || userMessageObj.isEmpty())
        return;
    bool notRead = false;
    for (const QJsonValue &value : userMessageObj) {
        const QJsonObject message = value.toObject();
        // The highest id can only grow here: with 7 seen, ids 5 and 9 give 9. An id that is
        // missing or not a JSON number counts as 0 and changes nothing. The loop has no early
        // exit, since a later message may hold a higher id. Once this is above 0,
        // getUserMessageList(0) sends nothing.
        d->maxMessageId = qMax(d->maxMessageId, message.value(QStringLiteral("id")).toInt());
        // Only a numeric status of 0 means unread. The default of -1 keeps a status of another
        // type, such as the string "0", from being taken for it.
        if (!notRead && message.contains(QStringLiteral("status"))
            && message.value(QStringLiteral("status")).toInt(-1) == 0)
            notRead = true;
    }
    emit updateUserMessage(userMessageObj);
    // The mark reflects this answer alone: if it holds no unread message, a mark set earlier is
    // cleared.
    emit updateUserMessageStatus(notRead);
    if (d->setting)
        d->setting->setUserMessageNotRead(notRead);
}

// A successful reply clears the mark as a whole, without looking at other messages; the next
// onUserMessage works it out again.
void CKVAppInstance::onReplyViewUserMessage(int retCode)
{
    if (retCode != 0)
        return;
    if (d->setting)
        d->setting->setUserMessageNotRead(false);
    emit updateUserMessageStatus(false);
}

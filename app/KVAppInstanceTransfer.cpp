// Phone transfer: sending the chosen file, answering offers, the fallback
// upload the network controller asks for, and the transfer list for QML.

#include "app/KVAppInstance.h"

#include "app/KVAppInstancePrivate.h"
#include "app/SendFileModel.h"
#include "net/MainController.h"
#include "net/MainControllerConfig.h"
#include "net/http/HttpItem.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTimer>

namespace {

// The same key readTransferSettings loads the list from; change both together.
const QString kRecentTargets = QStringLiteral("transfer/recenttarget");
const int kRecentTargetCount = 10;
const int kAutoAcceptDelayMs = 100;

} // namespace

// Moves the account to the front of the list and saves it. With ann, bob, cat stored, adding cat
// gives cat, ann, bob. Anonymous phones are not remembered.
void CKVAppInstance::addRecentTarget(const QString &account)
{
    if (account == QLatin1String("anonymous"))
        return;
    // Removing first keeps the name from appearing twice; only then can it go to the front.
    d->recentTarget.removeAll(account);
    d->recentTarget.prepend(account);
    // A new name on a full list makes eleven entries, so the oldest one at the end is dropped.
    while (d->recentTarget.size() > kRecentTargetCount)
        d->recentTarget.removeLast();
    emit recentTargetChanged();
    if (d->transferSettings)
        d->transferSettings->setValue(kRecentTargets, d->recentTarget.join(QLatin1Char(':')));
}

// Sends selectFile to currentTarget, directly for type 1 and by way of the IM login for type 0.
// Without that login the user gets a message, and neither the recent list nor the send id changes.
void CKVAppInstance::sendSelectedFile()
{
    if (!d->mainController)
        return;
    const bool direct = d->currentSendType == 1;
    if (d->currentSendType != 0 && !direct)
        return;
    if (!direct && !d->userIMLogined) {
        const auto text = [](const char *id) {
            return CKVTranslator::GetInstance()->getString(QLatin1String(id), QString());
        };
        showDelayedMessage(text("LANG_MSGBOX_INFO"), text("LANG_LOGINIMSERVERFAILED"));
        return;
    }
    addRecentTarget(d->currentTarget);
    // The id goes in as a local and is stored again after the call, so an id the controller puts
    // there becomes the one onFileSendReponse and onP2pConnected compare with.
    QString guid = d->currentSendId;
    d->mainController->sendSelectedFile(d->currentTarget, QFileInfo(d->selectFile).fileName(), d->selectFile,
                                        QStringLiteral("Image file"), QString(), direct, guid);
    d->currentSendId = guid;
}

void CKVAppInstance::acceptFile(QString strGUID, QString strFrom, bool bAccepted, bool bP2P, QString strFilename,
                                QString strURL)
{
    if (!d->mainController)
        return;
    d->mainController->acceptFile(strGUID, strFrom, bAccepted, bP2P, strFilename);
    // A direct file comes over the phone's own connection, so only an accepted offer of the other
    // kind is fetched from its URL.
    if (bAccepted && !bP2P)
        d->mainController->downloadFile(strGUID, strFrom, strURL, strFilename);
}

// Each field is changed before its signal, so QML handlers read the new value. The send id has no
// signal and goes last; while those handlers run it still holds the old id.
void CKVAppInstance::resetCurrentSend()
{
    d->currentSendType = 0;
    emit currentSendTypeChanged();
    d->selectFile.clear();
    emit selectFileChanged();
    d->currentTarget.clear();
    emit currentTargetChanged();
    d->currentSendId.clear();
}

void CKVAppInstance::setFilePath(QString filePath)
{
    d->selectFile = filePath;
}

void CKVAppInstance::clearFilePath()
{
    d->selectFile.clear();
}

bool CKVAppInstance::newDownload() const
{
    return d->newDownload;
}

void CKVAppInstance::setNewDownload(bool isNew)
{
    d->newDownload = isNew;
}

void CKVAppInstance::onFileSendReponse(QString strGUID, int nReponse)
{
    // Answers for other transfers, such as an earlier send, must not end the current one.
    if (strGUID != d->currentSendId)
        return;
    emit iphoneSendEnd(QStringLiteral("iphoneSendEnd"), nReponse);
    // Falls back to type 0 after a direct send. The signal is skipped when the type was 0 already.
    if (d->currentSendType != 0) {
        d->currentSendType = 0;
        emit currentSendTypeChanged();
    }
}

// Decides by receive mode what happens to an offer. Mode 0 accepts at once. In other modes a
// direct offer is accepted after 100 ms. An offer with a URL is accepted at once in mode 1, after
// 100 ms in mode 2, and otherwise left unanswered here.
void CKVAppInstance::onFileSendRequest(QString strGUID, QString strFrom, QString strFilename, int, QString,
                                       QString strUrl, bool bP2P)
{
    CMainController *hub = d->mainController;
    if (!hub)
        return;
    // A direct offer from a phone that was not given this computer's address
    // waits for Accept on the transfer page, whatever the receive mode.
    if (bP2P && hub->needsConfirmation(strGUID)) {
        writeLog(QStringLiteral("a direct offer waits for the user: ") + strFilename);
        return;
    }
    // The delayed call may run after the controller is gone; the QPointer is null by then and the
    // offer is dropped. The strings are captured by value because the parameters no longer exist
    // at that time.
    const QPointer<CMainController> target(hub);
    const auto accept = [target, strGUID, strFrom, strFilename, strUrl, bP2P] {
        if (!target)
            return;
        target->acceptFile(strGUID, strFrom, true, bP2P, strFilename);
        if (!bP2P)
            target->downloadFile(strGUID, strFrom, strUrl, strFilename);
    };
    if (d->autoReceive == 0) {
        accept();
    } else if (bP2P) {
        // Passing this as context cancels the pending call if the application instance is
        // destroyed first.
        QTimer::singleShot(kAutoAcceptDelayMs, this, accept);
    } else if (!strUrl.isEmpty()) {
        if (d->autoReceive == 1)
            accept();
        else if (d->autoReceive == 2)
            QTimer::singleShot(kAutoAcceptDelayMs, this, accept);
    }
}

void CKVAppInstance::onDownloadFinish(QString strTag, bool bSuccess, QString strFilePath)
{
    d->newDownload = true;
    emit downloadFinish(strTag, bSuccess, strFilePath);
}

// Follows the connection of the current send: connected makes it direct (1), a lost or failed
// connection returns it to 0, so the next sendSelectedFile needs the IM login.
void CKVAppInstance::onP2pConnected(QString strGUID, bool bConnected)
{
    if (strGUID != d->currentSendId)
        return;
    d->currentSendType = bConnected ? 1 : 0;
    emit currentSendTypeChanged();
}

void CKVAppInstance::onAddSendFile(CSendFileItem item, bool bAppend)
{
    if (d->sendFileModel)
        d->sendFileModel->addSendFile(item, bAppend);
}

void CKVAppInstance::onAddSendFiles(QList<CSendFileItem> listItems)
{
    if (d->sendFileModel)
        d->sendFileModel->setSendFiles(listItems);
}

void CKVAppInstance::onUpdateSendFile(CSendFileItem item)
{
    if (d->sendFileModel)
        d->sendFileModel->updateSendFile(item);
}

void CKVAppInstance::onRemoveSendFile(QString strGUID)
{
    if (d->sendFileModel)
        d->sendFileModel->removeSendFile(strGUID);
}

void CKVAppInstance::onClearSendFiles()
{
    if (d->sendFileModel)
        d->sendFileModel->clearSendFiles();
}

// Uploads the file over HTTP for the controller and reports the resulting URL back through
// onUploadFinish. Without a configuration nothing is uploaded and nothing reported.
void CKVAppInstance::onUploadRequest(QString strGUID, QString strFilename, QString strFilePath, QString strMD5)
{
    if (!d->config)
        return;
    // The reply arrives later, so the callback holds the controller weakly and checks it before
    // reporting.
    const QPointer<CMainController> hub(d->mainController);
    const QFileInfo file(strFilePath);
    auto *item = new CHttpItem(this);
    item->uploadFile(
        d->setting ? d->setting->getUploadUrl() : QString(), {}, strFilePath, strFilename, file.fileName(), strMD5, uint(file.size()),
        [hub, strGUID, strFilename, strFilePath](QNetworkReply::NetworkError error, QByteArray body) {
            QString url;
            const QJsonDocument doc = QJsonDocument::fromJson(body);
            // Expects a body like {"data":{"url":"..."}}. Qt returns empty values for missing
            // members, so a reply of another shape leaves url empty instead of failing here.
            if (error == QNetworkReply::NoError && doc.isObject())
                url = doc.object().value(QStringLiteral("data")).toObject().value(QStringLiteral("url")).toString();
            // Failed uploads are reported as well, with false and an empty url, so the controller
            // learns how each reply ended.
            if (hub)
                hub->onUploadFinish(strGUID, error == QNetworkReply::NoError, strFilename, strFilePath, url);
        },
        {}, 45);
}

QObject *CKVAppInstance::sendFileModelObject() const
{
    return d->sendFileModel;
}

void CKVAppInstance::onUpdateUserInfo(QString strTag, bool bSuccess, QString strFilePath)
{
    emit updateUserInfo(strTag, bSuccess, strFilePath);
}

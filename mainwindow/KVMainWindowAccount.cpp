// Account, messages, sharing, uploads and cloud print: the window forwards to
// its account controller (web/AccountShareController.h).

#include "mainwindow/KVMainWindowPrivate.h"

// Needs d->account to be set: this and the other forwarding calls to the account controller use it
// without a test.
void CKVMainWindow::showWeChatLogin()
{
    d->account->showWeChatLogin();
}

void CKVMainWindow::onWeChartLogin(const QString &jsonUserInfo, const QObject *view)
{
    d->account->onWeChartLogin(jsonUserInfo, view);
}

void CKVMainWindow::saveUserPassword(const QString &userName, const QString &userPwd)
{
    d->account->saveUserPassword(userName, userPwd);
}

QVariantMap CKVMainWindow::getUserNamePassword(int day)
{
    return d->account->getUserNamePassword(day);
}

// The page is first put to offerDialogPage(), and the dialog opens only if that returns true.
// Unlike the share and upload pages it is not modal and gets no page data.
void CKVMainWindow::showMyInfo()
{
    if (offerDialogPage(QStringLiteral("KvMyInfo.qml")))
        showDialog(QStringLiteral("KvMyInfo.qml"), QString(), false, 0, 0, width(), height(), true);
}

// Follows the same two steps as showMyInfo(), but opens a modal page over the window's full size.
// The page data "picResource=edit" goes along with it, as it does in upload().
void CKVMainWindow::share()
{
    if (offerDialogPage(QStringLiteral("KvShareImage.qml")))
        showDialog(QStringLiteral("KvShareImage.qml"), QStringLiteral("picResource=edit"), true, 0, 0, width(), height(), true);
}

void CKVMainWindow::upload()
{
    if (offerDialogPage(QStringLiteral("KvUploadToAlbum.qml")))
        showDialog(QStringLiteral("KvUploadToAlbum.qml"), QStringLiteral("picResource=edit"), true, 0, 0, width(), height(),
                   true);
}

void CKVMainWindow::checkShareDir()
{
    d->account->checkShareDir();
}

QString CKVMainWindow::doPageMoreImageGetfileOne()
{
    return d->account->doPageMoreImageGetfileOne();
}

// The controller's bool is returned unchanged, here and in the album and feedback calls below, so
// callers have to test it themselves.
bool CKVMainWindow::createShareLink(const QString &localFilePath, int nPeriod)
{
    return d->account->createShareLink(localFilePath, nPeriod);
}

bool CKVMainWindow::uploadToAlbum(const QString &localFilePath, const QString &photoName, int albumId)
{
    return d->account->uploadToAlbum(localFilePath, photoName, albumId);
}

bool CKVMainWindow::getAlbumList()
{
    return d->account->getAlbumList();
}

bool CKVMainWindow::userFeedback(const QString &feedbackJsonStr)
{
    return d->account->userFeedback(feedbackJsonStr);
}

QString CKVMainWindow::createCloudPrintFile()
{
    return d->account->createCloudPrintFile();
}

QString CKVMainWindow::doQXSDKToken()
{
    return QString();
}

// The QML pages' local lists: list files removed, the phone transfer's
// received files, and the online photos of the picture browser.
#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowKeyHost.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "document/PictureBrowserController.h"

#include "app/KVAppInstance.h"
#include "util/KVAppSetting.h"
#include "util/LocalJsonStore.h"
#include "web/ReceivedFileList.h"

bool CKVMainWindow::deleteLocalJsonFile(const QString &fileType)
{
    return CLocalJsonStore::remove(fileType);
}

QStringList CKVMainWindow::getDownloadEntryList()
{
    // The download folder is asked for on each call, so a changed folder takes effect at the next
    // listing.
    return CReceivedFileList::entries(CKVAppInstance::GetInstance()->getDownloadPath());
}

QVariantList CKVMainWindow::getDownloadFileList(const QString &path, const QString &strFilePath)
{
    return CReceivedFileList::files(CKVAppInstance::GetInstance()->getDownloadPath(), path, strFilePath);
}

COnlineBrowseList &CKVMainWindow::onlineBrowseList()
{
    // A reference to the window's own list, not a copy: what a caller changes here is what
    // setOnlineBrowseList later checks and refills.
    return d->onlineBrowse;
}

void CKVMainWindow::setOnlineBrowseList(const QString &jsonList)
{
    // A list that arrives after the user has logged off, or after the browser has turned to
    // another source, is dropped.
    if (!CKVAppSetting::GetInstance()->getUserLogon() || d->onlineBrowse.source() != QLatin1String("online"))
        return;
    // When the JSON is not accepted, the positions stay as they are and no picture is opened.
    if (!d->onlineBrowse.setFromJson(jsonList))
        return;
    // Both positions go to -1, just before the first entry, so that the step of 1 forward leads to
    // entry 0 (-1 + 1). The reset must come before forwardImage, or the step would count from the
    // place in the old list.
    d->onlineBrowse.setPosition(-1);
    d->browser->setBrowseIndex(-1);
    d->browser->forwardImage(1);
}

/*
 * Answers the partner pages' requests about the main window by asking the window, its private data
 * or the application settings at the moment of the call, so nothing is cached here. Requests that
 * need a selected object or a download controller do nothing when there is none.
 */
#include "mainwindow/KVMainWindowPartnerHost.h"

#include "mainwindow/KVMainWindowPrivate.h"

#include "net/update/FileDownloadController.h"
#include "ui/DialogHost.h"
#include "util/KVAppSetting.h"

#include <framework/KVRootObject.h>

QWidget *CKVMainWindowPartnerHost::window()
{
    return m_window;
}

QRect CKVMainWindowPartnerHost::windowGeometry()
{
    return QRect(m_window->x(), m_window->y(), m_window->width(), m_window->height());
}

int CKVMainWindowPartnerHost::mainPageIndex()
{
    return m_window->getPageIndex();
}

bool CKVMainWindowPartnerHost::hasVisibleDialog()
{
    return m_window->hasVisibleDialog();
}

void CKVMainWindowPartnerHost::raiseVisibleDialogs()
{
    m_window->d->dialogHost->raiseVisibleDialogs();
}

QString CKVMainWindowPartnerHost::selectedObjectId()
{
    CKVRootObject *selected = m_window->getSelectedObject();
    // With nothing selected the id is an empty string, which callers have to read as no selection.
    return selected ? selected->getObjectKey() : QString();
}

void CKVMainWindowPartnerHost::saveOriginalImageData(const QString &imageType)
{
    if (CKVRootObject *selected = m_window->getSelectedObject())
        m_window->saveOriginalImageData(imageType, selected);
}

void CKVMainWindowPartnerHost::queueDownload(const QString &target, const QString &url, const QVariantMap &params)
{
    // The local shared pointer keeps the controller alive while the task is added. Without a
    // controller the request is dropped and the caller is not told.
    if (const std::shared_ptr<FileDownloadController> downloads = m_window->d->services->downloads())
        downloads->addDownloadTask(target, url, params);
}

QString CKVMainWindowPartnerHost::dataPath()
{
    return CKVAppSetting::GetInstance()->getAppDataPath(false);
}

// Results of the online image service.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

void CKVMainWindow::doOnlineImageProcess(int nType, const QVariantMap &params)
{
    d->onlineImages->doOnlineImageProcess(nType, params);
}

void CKVMainWindow::onImageProcessResult(int nType, int nCode, const QString &strFilePath, const QString &strResultFile)
{
    d->onlineImages->onImageProcessResult(nType, nCode, strFilePath, strResultFile);
}

void CKVMainWindow::onImageUserProcessResult(int nType, int nCode, const QJsonObject &result)
{
    d->onlineImages->onImageUserProcessResult(nType, nCode, result);
}

bool CKVMainWindow::splitSkyApplyMask(const QString &path)
{
    return d->onlineImages->splitSkyApplyMask(path);
}

void CKVMainWindow::doOnlineCutout()
{
    d->onlineImages->doOnlineCutout();
}

// The local sound and video folder lists and the sound analysis' reports.

#include "mainwindow/KVMainWindowMediaListHost.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "document/BatchViewController.h"

#include "app/KVAppInstance.h"
#include "document/DocumentOpenController.h"
#include "materials/LocalMediaLists.h"
#include "materials/MaterialController.h"
#include "media/KVSoundMaterial.h"
#include "ui/ObjectListModel.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QDir>
#include <QFileDialog>

namespace {

CLocalMediaLists &mediaListsOf(CKVMainWindow *window, CKVMainWindowPrivate &p)
{
    if (!p.mediaLists) {
        // The host has to exist first, because the lists are constructed with a reference to it.
        // The two model() calls need p.qml to be set by then.
        p.mediaListHost = std::make_unique<CKVMainWindowMediaListHost>(window);
        p.mediaLists = std::make_unique<CLocalMediaLists>(
            *p.mediaListHost, p.qml->model(CMainViewController::Model::Audio),
            p.qml->model(CMainViewController::Model::Video));
        p.mediaLists->setSoundAnalyser(CKVAppInstance::GetInstance()->getSoundMaterial());
    }
    return *p.mediaLists;
}

} // namespace

void CKVMainWindowMediaListHost::setLocalFolder(const QString &folder)
{
    // The path is also recorded as a nested map: the folder "D:/a" goes in as localpic, holding
    // curdir = "D:/a".
    m_window->setCurDirectory(folder);
    m_window->setUserOperRecord({{QStringLiteral("localpic"), QVariantMap{{QStringLiteral("curdir"), folder}}}});
}

bool CKVMainWindow::listMediaFolder(const QString &folder, bool force, const QString &kind)
{
    // Refusing here keeps the lists from being created for a missing folder or for a kind such as
    // "image". An empty path passes the existence test, since QDir takes it as the program's
    // working directory.
    if (!QDir(folder).exists() || (kind != QLatin1String("audio") && kind != QLatin1String("video")))
        return false;
    // The check above leaves just two kinds, so whatever is not audio is video at this point.
    mediaListsOf(this, *d).folderChanged(kind == QLatin1String("audio") ? CLocalMediaLists::Audio
                                                                         : CLocalMediaLists::Video,
                                         folder, force);
    return true;
}

void CKVMainWindow::releaseAudioFolderThreads()
{
    // With no lists yet there is nothing to release, and going through mediaListsOf() would create
    // them just for that.
    if (d->mediaLists)
        d->mediaLists->release(CLocalMediaLists::Audio);
}

void CKVMainWindow::releaseVideoFolderThreads()
{
    if (d->mediaLists)
        d->mediaLists->release(CLocalMediaLists::Video);
}

void CKVMainWindow::onSoundAnalizedResult(bool bSuccess, QString strPath, int nIndex, QString strKey, qint64 duration)
{
    // The log line covers both cases: no lists have been made yet, or the lists returned false for
    // this result.
    if (!d->mediaLists || !d->mediaLists->routeAnalysis(bSuccess, strPath, nIndex, strKey, duration))
        writeLog(QStringLiteral("sound analysis of %1: no folder list holds it").arg(strPath));
}

void CKVMainWindow::onSoundPlayingChanged(bool bPlaying, QString strPath, int nIndex, QString strId)
{
    // The folder lists are asked first. Only a state they do not take goes on to the material
    // controller, which gets the id instead of the row index.
    if (d->mediaLists && d->mediaLists->routePlayState(bPlaying, strPath, nIndex))
        return;
    if (CMaterialController *materials = CKVAppInstance::GetInstance()->getMaterialController())
        materials->updateSoundPlayState(bPlaying, strPath, strId);
}

void CKVMainWindow::playSoundMaterial(const QString &strFileName, int nIndex, const QString &strId)
{
    if (CKVSoundMaterial *material = CKVAppInstance::GetInstance()->getSoundMaterial())
        material->playSoundMaterial(toLocalPath(strFileName), nIndex, strId);
}

void CKVMainWindow::doSetPlayStatus(bool bPlayStatus)
{
    if (CKVSoundMaterial *material = CKVAppInstance::GetInstance()->getSoundMaterial())
        material->setIsPlaying(bPlayStatus);
}

void CKVMainWindow::batchProcessChangeFilter(const QString &kind)
{
    // The sound and video lists refresh their folder; the batch view changes its filter.
    if (kind == QLatin1String("audio") || kind == QLatin1String("video")) {
        // The batch type is set before the folder notification, so whatever reacts to the
        // notification already finds the new kind in the state.
        d->openController->changeBatchTypeQuietly(kind);
        notifyFolderChanged(curDirectory(), true, kind);
        return;
    }
    d->openController->state().batchFileFormat = kind;
    d->batchView->batchProcessChangeFilter(kind);
}

void CKVMainWindow::chooseMediaFolder(const QString &kind)
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_FILE_BROWSE_FOLDER"),
                                                      QStringLiteral("Choose a folder")),
        curDirectory());
    // A cancelled dialog returns an empty string, and the current folder then stays as it is.
    if (!folder.isEmpty())
        notifyFolderChanged(folder, true, kind);
}

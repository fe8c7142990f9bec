// Progress pages: the modal progress page of the window's long operations
// (kept alive between uses) and the image worker's busy page.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVDialogNames.h"

#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QMutexLocker>

namespace {

const char kBusyPage[] = "KvProgressBar.qml";

struct ProgressTitle
{
    const char *key;
    const char *defaultText;
};

// Titles of kinds 0 to 6.
const ProgressTitle kTitles[] = {
    {"IDS_PUZZLE_PIC_LOADDING", "image is loadding"}, {"IDS_EXPORTING_VIDEO", "video is being exported"},
    {"IDS_PUZZLE_PIC_LOADDING", "image is loadding"}, {"IDS_IMAGE_PROCESSING", "image is processing..."},
    {"IDS_PUZZLE_PIC_LOADDING", "image is loadding"}, {"IDS_EXPORTING_GIF", "gif is being exported"},
    {"IDS_SAVEING_IMAGE", "image is saving..."},
};

} // namespace

void CKVMainWindow::showProgressDialog(int kind)
{
    MainWindowDialogState &g = d->dialogs;
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const int w = int(double(setting->getObjectWidthRatio()) * 580.0);
    const int h = int(double(setting->getObjectHeightRatio()) * 260.0);
    const int x = (setting->getScreenWidth() - w) / 2;
    const int y = (setting->getScreenHeight() - h) / 2;

    g.progressKind = kind;
    if (kind >= 0 && kind < int(sizeof(kTitles) / sizeof(kTitles[0]))) {
        g.messageParams.insert(QStringLiteral("title"),
                               CKVTranslator::GetInstance()->getString(QLatin1String(kTitles[kind].key),
                                                                       QLatin1String(kTitles[kind].defaultText)));
    }
    showDialog(QLatin1String(kProgressPage), QString(), true, x, y, w, h, true);
    g.progressShown = true;
    g.keepAlive.insert(QLatin1String(kProgressPage));
    emit notifyProgressTitleChanged();
}

int CKVMainWindow::getProgressDialogType() const
{
    return d->dialogs.progressKind;
}

bool CKVMainWindow::isProgressDialogVisible() const
{
    const QWidget *container = d->dialogs.containers.value(QLatin1String(kProgressPage));
    return container && container->isVisible();
}

void CKVMainWindow::cancelProgressDialog(const QString &)
{
    switch (d->dialogs.progressKind) {
    case 0:
    case 2:
        // The page stays until the loader notices and finishes.
        setLoadingGoesOn(false);
        break;
    case 1:
    case 5:
    case 6:
        // The video export, costume GIF export and AI save batch stop through
        // their own controllers, which have no cancel yet.
        closeDialog(QLatin1String(kProgressPage));
        writeLog(QStringLiteral("progress kind ") + QString::number(d->dialogs.progressKind)
                 + QStringLiteral(" closed; its work has no cancel yet"));
        showQmlMessage(CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_SETUP_MSG_TITLE"),
                                                               QStringLiteral("Message")),
                       CKVTranslator::GetInstance()->getString(
                           QStringLiteral("IDS_CANCEL_NOT_AVAILABLE"),
                           QStringLiteral("This work cannot be stopped yet; it goes on until it is done.")),
                       QStringLiteral("info"), true);
        break;
    default:
        break;
    }
}

void CKVMainWindow::cancel_load_image()
{
    setLoadingGoesOn(false);
}

void CKVMainWindow::cancelLoadImage(const QString &sourceId)
{
    std::function<void()> cancel;
    {
        QMutexLocker lock(&d->dialogs.fileListMutex);
        cancel = d->dialogs.pendingScalings.take(sourceId);
    }
    // Outside the lock: the scaling reports its end through the same map.
    if (cancel)
        cancel();
}

void CKVMainWindow::addPendingScaling(const QString &sourceId, std::function<void()> cancel)
{
    QMutexLocker lock(&d->dialogs.fileListMutex);
    d->dialogs.pendingScalings.insert(sourceId, std::move(cancel));
}

void CKVMainWindow::removePendingScaling(const QString &sourceId)
{
    QMutexLocker lock(&d->dialogs.fileListMutex);
    d->dialogs.pendingScalings.remove(sourceId);
}

void CKVMainWindow::setLoadingGoesOn(bool goesOn)
{
    d->dialogs.loadingGoesOn.storeRelease(goesOn ? 1 : 0);
}

bool CKVMainWindow::isLoadingGoesOn() const
{
    return d->dialogs.loadingGoesOn.loadAcquire() != 0;
}

void CKVMainWindow::stopProgressBar(int nPercent)
{
    if (nPercent == 1)
        showDialog(QLatin1String(kBusyPage), QString(), false, 0, 0, width(), height(), true);
    else if (nPercent == 100)
        closeDialog(QLatin1String(kBusyPage));
}

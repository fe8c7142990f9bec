// Files named at start-up: the command line, a later start of the program
// (single-instance hand-off) and the documents the framework wants reopened.

#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVSingleInstanceReceiver.h"
#include "canvas/ZoToolController.h"
#include "document/DocumentOpenController.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "ui/ObjectListModel.h"
#include "ui/KVMsgBox.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <framework/IFramework.h>

#include <QMetaMethod>
#include <QDebug>
#include <QEventLoop>
#include <QFileInfo>

namespace {

const char kStartPage[] = "KvStartup.qml";

// Actions that send the user's pictures to an online service.
bool isOnlineAction(const QString &name)
{
    return name == QLatin1String("BuckleFigure") || name == QLatin1String("SuperResolution");
}

} // namespace

bool CKVMainWindow::requestOpenDocument(const QString &path)
{
    // The window's open road answers this request (connected at construction);
    // without a listener the file is named in the log and the caller tells the user.
    static const QMetaMethod request = QMetaMethod::fromSignal(&CKVMainWindow::menuFileOpenDocumet);
    const bool heard = isSignalConnected(request);
    if (!heard)
        writeLog(QStringLiteral("open document ") + path + QStringLiteral(": opening documents is not available yet"));
    emit menuFileOpenDocumet(path);
    return heard;
}

void CKVMainWindow::showNotAvailableMessage(const QString &text)
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    showQmlMessage(translator->getString(QStringLiteral("IDS_SETUP_MSG_TITLE"), QStringLiteral("Message")), text,
                   QStringLiteral("info"), true);
}

void CKVMainWindow::processArgument(const QStringList &arguments)
{
    if (processArgumentAction(arguments))
        return;
    openArgumentFiles(arguments);
}

void CKVMainWindow::openArgumentFiles(const QStringList &paths)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    QStringList unopened;
    for (const QString &argument : paths) {
        qDebug() << "processArgument strArgument:" << argument;
        if (!setting->supportFileFormat(argument))
            continue;
        if (setting->getShowStartUp() == QLatin1String("y"))
            closeDialog(QLatin1String(kStartPage));
        if (!requestOpenDocument(argument))
            unopened.append(QFileInfo(argument).fileName());
    }
    if (!unopened.isEmpty()) {
        showNotAvailableMessage(CKVTranslator::GetInstance()
                                    ->getString(QStringLiteral("IDS_OPEN_FILE_NOT_AVAILABLE"),
                                                QStringLiteral("Opening files is not available yet, so %1 was not opened."))
                                    .arg(unopened.join(QStringLiteral(", "))));
    }
}

bool CKVMainWindow::processArgumentAction(const QStringList &arguments)
{
    const QString action = arguments.value(0);
    if (action == QLatin1String("BatchProcess")) {
        runBatchProcessAction(arguments);
        return true;
    }
    if (!isOnlineAction(action))
        return false;

    activateWindow();
    raise();
    // Another program named the action: the pictures leave the computer only
    // when the user says so here.
    CKVTranslator *translator = CKVTranslator::GetInstance();
    const QStringList files = arguments.mid(1);
    const int answer = showMsgBox(
        translator->getString(QStringLiteral("IDS_SETUP_MSG_TITLE"), QStringLiteral("Message")),
        translator->getString(QStringLiteral("IDS_ONLINE_ACTION_CONFIRM"),
                              QStringLiteral("Another program asks to send %1 picture(s) to the online service. "
                                             "Send them?"))
            .arg(files.size()),
        CKVMsgBox::ButtonYesNo, CKVMsgBox::IconQuestion);
    if (answer != CKVMsgBox::ResultYes) {
        writeLog(QStringLiteral("start-up action ") + action + QStringLiteral(" declined by the user"));
        return true;
    }

    closeDialog(QString());
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    for (const QString &path : files) {
        if (QFileInfo(path).suffix().toLower() == QLatin1String("pdf") || !setting->supportFileFormat(path))
            continue;
        if (setting->getShowStartUp() == QLatin1String("y"))
            closeDialog(QLatin1String(kStartPage));
        if (CZoToolController *tools = toolController())
            tools->setToolType(CZoToolController::SELECT, QVariantMap(), true);
        openDocument(path, false, true, true, 0, QString(), QString());
        if (lastOpenResult() == 0)
            continue;
        d->ui.processArgumentWait = true;
        if (action == QLatin1String("BuckleFigure")) {
            d->insert->setOnlineProcessValue(QStringLiteral("name"), QStringLiteral("online_cut_out"));
            doOnlineCutout();
        } else {
            dolineSuperPointsWindow();
        }
        waitProcessArgument();
    }
    showNotAvailableMessage(translator->getString(
        QStringLiteral("IDS_ONLINE_ACTION_NOT_AVAILABLE"),
        QStringLiteral("Online picture processing is not available yet; no picture was sent.")));
    return true;
}

void CKVMainWindow::runBatchProcessAction(const QStringList &arguments)
{
    // The folder comes from the first path; without one there is nothing to do.
    if (arguments.size() < 2) {
        writeLog(QStringLiteral("start-up action BatchProcess without a path: nothing done"));
        return;
    }
    activateWindow();
    raise();
    closeDialog(QString());
    const QString folder = QFileInfo(arguments.at(1)).absolutePath();
    d->ui.processArgumentWait = true;
    if (d->ui.mainPageIndex != 0)
        emit switchToHomePage();
    setCurDirectory(folder);
    more(QStringLiteral("rename"));
    if (d->openController->changeBatchTypeQuietly(QStringLiteral("rename"))) {
        batchProcessImageClear();
        notifyFolderChanged(curDirectory(), true, d->openController->batchFileFormat());
    }
    waitProcessArgument();

    MainWindowShellState &shell = d->shell;
    shell.batchSelectedImages.clear();
    int count = 0;
    CObjectListModel *photos = d->qml.photoList.get();
    for (int row = 0; photos && row < photos->rowCount(); ++row) {
        QVariantMap item = photos->get(row);
        const QString url = item.value(QStringLiteral("image_url")).toString();
        if (!arguments.contains(url))
            continue;
        shell.batchSelectedImages.append(url);
        writeLog(QStringLiteral(" contains: ") + url);
        item.insert(QStringLiteral("selected_flag"), true);
        item.insert(QStringLiteral("sortId"), ++count);
        photos->modifyItem(row, item);
    }
    shell.batchSelectedCount = count;
    d->ui.batchImageIndex = count - 1;
    emit notifyUpdateTotalSelected(count);
    emit notifySelectedImageIndex(count - 1, count);
    emit notifySelectedImages(count);
}

QStringList CKVMainWindow::batchSelectedImages() const
{
    return d->shell.batchSelectedImages;
}

CObjectListModel *CKVMainWindow::photoListModel() const
{
    return d->qml.photoList.get();
}

// Seam start-up action services: `doOnlineCutout`, `dolineSuperPointsWindow`, `more`, for web
// services front: log "not available yet" and lower the wait flag themselves; the user is told
// that no picture was sent.
void CKVMainWindow::doOnlineCutout()
{
    // Nothing else would lower the wait flag while the service is missing.
    writeLog(QStringLiteral("start-up action BuckleFigure: online processing is not available yet"));
    d->ui.processArgumentWait = false;
}

void CKVMainWindow::dolineSuperPointsWindow()
{
    writeLog(QStringLiteral("start-up action SuperResolution: online processing is not available yet"));
    d->ui.processArgumentWait = false;
}

void CKVMainWindow::more(const QString &function)
{
    writeLog(QStringLiteral("batch processing (") + function + QStringLiteral(") is not available yet"));
    d->ui.processArgumentWait = false;
}

void CKVMainWindow::batchProcessImageClear()
{
    d->shell.batchSelectedImages.clear();
    d->shell.batchSelectedCount = 0;
}

void CKVMainWindow::openReceivedFiles(const QStringList &paths)
{
    // Only files: what a later start hands over never names an action.
    QStringList files;
    for (const QString &path : paths) {
        if (QFileInfo(path).isAbsolute())
            files.append(path);
    }
    if (files.isEmpty())
        return;
    openArgumentFiles(files);
    activateWindow();
    raise();
}

void CKVMainWindow::processStartupFiles()
{
    IFramework *framework = d->services.framework;
    if (!framework || !d->ui.startupFilesPending)
        return;
    d->ui.startupFilesPending = false;
    QVariantMap files;
    if (!framework->getStartupMap(files))
        return;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        if (QFileInfo(it.key()).isFile())
            requestOpenDocument(it.key());
    }
}

void CKVMainWindow::setProcessArgumentWait(bool bWait)
{
    if (d->ui.processArgumentWait)
        d->ui.processArgumentWait = bWait;
}

bool CKVMainWindow::isProcessArgumentWait() const
{
    return d->ui.processArgumentWait;
}

void CKVMainWindow::waitProcessArgument()
{
    while (d->ui.processArgumentWait) {
        QEventLoop loop;
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void CKVMainWindow::setStartupComplete(bool complete)
{
    d->ui.startupComplete = complete;
}

bool CKVMainWindow::isStartupComplete() const
{
    return d->ui.startupComplete;
}

CKVSingleInstanceReceiver *CKVMainWindow::singleInstanceReceiver() const
{
    return d->services.singleInstanceReceiver;
}

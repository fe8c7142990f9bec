/*
 * Sorts start-up arguments into actions and files and drives the window through IStartupHost.
 * processArgument tries the first argument as an action and otherwise treats the list as files;
 * files from a later start skip the action step. An action raises the wait flag, starts its work
 * and spins a nested event loop until endWaitFor, setProcessArgumentWait or the time limit lowers
 * the flag. Other GUI events run during that spin, so state read before a wait may have changed
 * after it.
 */
#include "app/StartupController.h"

#include "app/StartupHost.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <framework/IFramework.h>

#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace {

const char kStartPage[] = "KvStartup.qml";

// Actions that send the user's pictures to an online service.
bool isOnlineAction(const QString &name)
{
    return name == QLatin1String("BuckleFigure") || name == QLatin1String("SuperResolution");
}

} // namespace

CStartupController::CStartupController(IStartupHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CStartupController::~CStartupController() = default;

bool CStartupController::requestOpenDocument(const QString &path)
{
    // The window's open road answers this request (connected at construction);
    // without a listener the file is named in the log and the caller tells the user.
    const bool heard = m_host->hearsOpenRequests();
    // The request below is sent either way. The result says whether a listener existed, not
    // whether the document opened.
    if (!heard)
        writeLog(QStringLiteral("open document ") + path + QStringLiteral(": opening documents is not available yet"));
    m_host->requestOpen(path);
    return heard;
}

void CStartupController::showNotAvailableMessage(const QString &text)
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    m_host->showQmlMessage(translator->getString(QStringLiteral("IDS_SETUP_MSG_TITLE"), QStringLiteral("Message")),
                           text, QStringLiteral("info"), true);
}

void CStartupController::processArgument(const QStringList &arguments)
{
    // An action counts as handled even when the user declines it, so its name and paths are not
    // then tried as files.
    if (processArgumentAction(arguments))
        return;
    openArgumentFiles(arguments);
}

void CStartupController::openArgumentFiles(const QStringList &paths)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    QStringList unopened;
    for (const QString &argument : paths) {
        qDebug() << "processArgument strArgument:" << argument;
        // Unsupported files are skipped without a message; only supported ones that nobody
        // listened for are collected, so the user gets one box naming them together.
        if (!setting->supportFileFormat(argument))
            continue;
        if (setting->getShowStartUp() == QLatin1String("y"))
            m_host->closeDialog(QLatin1String(kStartPage));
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

bool CStartupController::processArgumentAction(const QStringList &arguments)
{
    // An empty list yields an empty string here, which matches no action and returns false.
    const QString action = arguments.value(0);
    if (action == QLatin1String("BatchProcess")) {
        runBatchProcessAction(arguments);
        return true;
    }
    if (!isOnlineAction(action))
        return false;

    m_host->raiseWindow();
    // Another program named the action: the pictures leave the computer only
    // when the user says so here.
    CKVTranslator *translator = CKVTranslator::GetInstance();
    const QStringList files = arguments.mid(1);
    const bool send = m_host->askYesNo(
        translator->getString(QStringLiteral("IDS_SETUP_MSG_TITLE"), QStringLiteral("Message")),
        translator->getString(QStringLiteral("IDS_ONLINE_ACTION_CONFIRM"),
                              QStringLiteral("Another program asks to send %1 picture(s) to the online service. "
                                             "Send them?"))
            .arg(files.size()));
    if (!send) {
        writeLog(QStringLiteral("start-up action ") + action + QStringLiteral(" declined by the user"));
        return true;
    }

    // The empty name closes every page before the pictures are opened.
    m_host->closeDialog(QString());
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    for (const QString &path : files) {
        // PDF files are passed over here even where the settings store supports the format.
        if (QFileInfo(path).suffix().toLower() == QLatin1String("pdf") || !setting->supportFileFormat(path))
            continue;
        if (setting->getShowStartUp() == QLatin1String("y"))
            m_host->closeDialog(QLatin1String(kStartPage));
        m_host->selectSelectTool();
        if (!m_host->openForAction(path))
            continue;
        // Raised before the service starts, because endWaitFor ignores an answer that comes while
        // the flag is down.
        m_processArgumentWait = true;
        m_waitFor = WaitFor::OnlineAnswer;
        if (action == QLatin1String("BuckleFigure"))
            m_host->startOnlineCutout();
        else
            m_host->startSuperResolution();
        // Holds the loop so that one picture is answered before the next opens. After a timeout
        // the loop still goes on to the next picture.
        waitProcessArgument();
    }
    return true;
}

void CStartupController::runBatchProcessAction(const QStringList &arguments)
{
    // The folder comes from the first path; without one there is nothing to do.
    if (arguments.size() < 2) {
        writeLog(QStringLiteral("start-up action BatchProcess without a path: nothing done"));
        return;
    }
    m_host->raiseWindow();
    m_host->closeDialog(QString());
    // The first path alone decides the folder; a path from elsewhere is selected only if the list
    // happens to show it.
    const QString folder = QFileInfo(arguments.at(1)).absolutePath();
    // Raised before the folder changes, so a scan that finishes early still finds a wait to end.
    m_processArgumentWait = true;
    m_waitFor = WaitFor::PhotoList;
    if (m_host->mainPageIndex() != 0)
        m_host->switchToHomePage();
    m_host->setCurDirectory(folder);
    m_host->openBatchPage(QStringLiteral("rename"));
    if (m_host->changeBatchTypeQuietly(QStringLiteral("rename"))) {
        batchProcessImageClear();
        m_host->notifyFolderChanged(m_host->curDirectory(), true, m_host->batchFileFormat());
    }
    waitProcessArgument();

    // Cleared here as well, since events handled during the wait may have touched the selection.
    m_batchSelectedImages.clear();
    int count = 0;
    CObjectListModel *photos = m_host->photoList();
    for (int row = 0; photos && row < photos->rowCount(); ++row) {
        QVariantMap item = photos->get(row);
        const QString url = item.value(QStringLiteral("image_url")).toString();
        // Compared as exact strings: a path written differently from the list's image_url is not
        // selected.
        if (!arguments.contains(url))
            continue;
        m_batchSelectedImages.append(url);
        writeLog(QStringLiteral(" contains: ") + url);
        item.insert(QStringLiteral("selected_flag"), true);
        // Numbers follow the list's order, not the arguments'. With a.png, b.png and c.png listed
        // and c.png and a.png named, a.png gets 1, c.png gets 2 and count ends at 2.
        item.insert(QStringLiteral("sortId"), ++count);
        // The map is a copy, so the changes reach the list only through this call.
        photos->modifyItem(row, item);
    }
    m_batchSelectedCount = count;
    // The index is zero-based: two selected pictures give 1, none gives -1.
    m_host->setBatchImageIndex(count - 1);
    emit notifyUpdateTotalSelected(count);
    emit notifySelectedImageIndex(count - 1, count);
    emit notifySelectedImages(count);
}

void CStartupController::batchProcessImageClear()
{
    m_batchSelectedImages.clear();
    m_batchSelectedCount = 0;
}

void CStartupController::openReceivedFiles(const QStringList &paths)
{
    // Only files: what a later start hands over never names an action.
    QStringList files;
    for (const QString &path : paths) {
        // A relative path would be resolved against this process's working folder, not the later
        // start's.
        if (QFileInfo(path).isAbsolute())
            files.append(path);
    }
    if (files.isEmpty())
        return;
    openArgumentFiles(files);
    m_host->raiseWindow();
}

void CStartupController::processStartupFiles()
{
    IFramework *framework = m_host->framework();
    if (!framework || !m_startupFilesPending)
        return;
    // Cleared only once the framework exists, so an earlier call can be repeated. After that there
    // is a single try, even if the map cannot be read.
    m_startupFilesPending = false;
    QVariantMap files;
    if (!framework->getStartupMap(files))
        return;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        // The keys are the paths; documents deleted since then are skipped.
        if (QFileInfo(it.key()).isFile())
            requestOpenDocument(it.key());
    }
}

void CStartupController::endWaitFor(WaitFor reason)
{
    // An end reported for the other reason leaves the flag up.
    if (m_processArgumentWait && m_waitFor == reason)
        m_processArgumentWait = false;
}

void CStartupController::setProcessArgumentWait(bool wait)
{
    // Can lower the flag but not raise it: passing true changes nothing.
    if (m_processArgumentWait)
        m_processArgumentWait = wait;
}

void CStartupController::waitProcessArgument()
{
    // An answer that never comes (no network, a request refused before it
    // left) must not hold the action for ever.
    QElapsedTimer waited;
    waited.start();
    while (m_processArgumentWait) {
        // The flag is checked between slices of at most 500 ms, so a lowered flag may be noticed
        // up to that much later. With the 180000 ms limit and 179800 ms gone, the last slice is
        // 200 ms.
        const qint64 left = m_waitLimitMs - waited.elapsed();
        if (left <= 0) {
            m_processArgumentWait = false;
            writeLog(QStringLiteral("start-up action: no answer from the online service in time"));
            showNotAvailableMessage(CKVTranslator::GetInstance()->getString(
                QStringLiteral("IDS_ONLINE_ACTION_TIMEOUT"),
                QStringLiteral("The online service did not answer in time; the picture was left as it was.")));
            return;
        }
        QEventLoop loop;
        QTimer::singleShot(int(qMin<qint64>(500, left)), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

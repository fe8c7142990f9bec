/*
 * Answers whether the local AI, style and video features can be used, by looking for folders and a
 * loadable library and by asking the image library. The video test runs afresh on each call, while
 * the search for built-in style data runs once and its result is kept for both AI questions.
 * Download results are received from a manager that may be exchanged, but they lead to nothing
 * more than a log line.
 */
#include "web/KVPackageDownloadController.h"

#include "kvimage/KvImage.h"
#include "net/update/FileDownloadController.h"
#include "net/update/UpgradeBusiness.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

// Shared by all controllers. While the name is empty the version is ignored and avutil 57 is
// looked for.
QString s_runtimeName;
int s_runtimeVersion = 57;

} // namespace

CKVPackageDownloadController::CKVPackageDownloadController(QObject *parent)
    : QObject(parent)
{
}

void CKVPackageDownloadController::setVideoRuntimeLibrary(const QString &name, int majorVersion)
{
    s_runtimeName = name;
    s_runtimeVersion = majorVersion;
}

// The old manager is cut off first, so setting the same one twice does not deliver results twice.
// Null just detaches.
void CKVPackageDownloadController::setDownloadController(FileDownloadController *downloads)
{
    if (m_downloads)
        disconnect(m_downloads, nullptr, this, nullptr);
    m_downloads = downloads;
    if (m_downloads)
        connect(m_downloads, &FileDownloadController::downloadTest, this,
                QOverload<QString, QString, QString, QString>::of(&CKVPackageDownloadController::OnDownloadResult));
}

bool CKVPackageDownloadController::hasVideoRuntime() const
{
    // QLibrary builds the platform's file name from both values; on Linux avutil and 57 give
    // libavutil.so.57.
    QLibrary runtime(s_runtimeName.isEmpty() ? QStringLiteral("avutil") : s_runtimeName,
                     s_runtimeName.isEmpty() ? 57 : s_runtimeVersion);
    // Loaded only to be found: the media code links FFmpeg itself.
    const bool found = runtime.load();
    if (found)
        runtime.unload();
    return found;
}

QString CKVPackageDownloadController::videoNotice() const
{
    if (hasVideoRuntime())
        return QString();
    const QString fallback = QStringLiteral("The video features need FFmpeg's run-time library: "
                                            "install the Debian package libavutil57.");
    CKVTranslator *translator = CKVTranslator::GetInstance();
    // The English text also serves when no translator exists.
    return translator ? translator->getString(QStringLiteral("IDS_VIDEO_RUNTIME_MISSING"), fallback) : fallback;
}

void CKVPackageDownloadController::downloadVideoInfo()
{
    if (hasVideoRuntime())
        return;
    const QString notice = videoNotice();
    writeLog(QStringLiteral("video check: ") + notice);
    emit notAvailable(notice);
}

bool CKVPackageDownloadController::hasBuiltInAi()
{
    if (!m_builtInAiTested) {
        m_builtInAiTested = true;
        QString folder = CKVAppSetting::GetInstance()->getSkinPath(false);
        const int skin = folder.lastIndexOf(QStringLiteral("/skin"));
        // For example, /opt/app/skin/dark becomes /opt/app/data/style/. Without "/skin" the path
        // is tested unchanged.
        if (skin >= 0)
            folder = folder.left(skin) + QStringLiteral("/data/style/");
        m_builtInAi = QFileInfo(folder).isDir();
    }
    return m_builtInAi;
}

bool CKVPackageDownloadController::getAiEnable()
{
    if (upgradeBusinessImp::isBeforeWindows10())
        return false;
    // The image library decides: its answer says whether the models are there.
    if (hasBuiltInAi() || QFileInfo(CKVAppSetting::GetInstance()->getAiPluginPath()).isDir())
        return image_enable_ai();
    return false;
}

bool CKVPackageDownloadController::getStylizeEnable()
{
    QString folder;
    // Reads the stored result without starting the search, so built-in data counts here only after
    // getAiEnable has looked for it. Until then the plug-in's style folder decides.
    if (m_builtInAiTested && m_builtInAi)
        return image_enable_stylize(folder);
    if (QFileInfo(CKVAppSetting::GetInstance()->getAiPluginPath() + QStringLiteral("/style")).isDir())
        return image_enable_stylize(folder);
    return false;
}

// Matches the signal's four arguments and drops the last.
void CKVPackageDownloadController::OnDownloadResult(QString fileName, QString objId, QString type, QString)
{
    OnDownloadResult(fileName, objId, type);
}

void CKVPackageDownloadController::OnDownloadResult(QString fileName, QString, QString type)
{
    // Packages are never requested here; a result of another download that
    // carries a package tag is not acted on.
    if (type == QLatin1String("downloadVideoInfo") || type == QLatin1String("downloadVideoFile"))
        writeLog(QStringLiteral("package download result ignored: %1 (%2)").arg(type, fileName));
}

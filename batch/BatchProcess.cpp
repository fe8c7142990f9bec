/*
 * Takes a page's command map from check to running thread. batchProcess answers preset, size and
 * preview commands at once; a job command waits for the running job, passes the checks, has its
 * settings gathered by prepareJob into m_job and is started by startJobThread on a fresh
 * CBatchProcessThread. The thread works on its own copy of those settings and reports through
 * signals queued back to the manager. m_keepBothOnConflict carries the user's answer to the
 * overwrite question from the checks into the settings, so the checks must run before the settings
 * are filled. Replay steps take the same path, with m_replayPaths handing one job's outputs to the
 * next.
 */
#include "batch/BatchProcess.h"

#include "batch/ActionReplayManager.h"
#include "batch/BatchCrop.h"
#include "batch/BatchCropPreview.h"
#include "batch/BatchPdf.h"
#include "batch/BatchPreset.h"
#include "batch/BatchProcessHost.h"
#include "batch/BatchRenameRules.h"
#include "batch/BatchWatermark.h"
#include "batch/BatchWatermarkPreview.h"

#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <framework/IFramework.h>
#include <zopsdutil/ZoPsdParser.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

namespace {

// The one manager, owned here. It is null until GetInstance first runs and again after
// ReleaseInstance; a later GetInstance makes a new one without host or previews.
CBatchProcess *s_batchProcess = nullptr;

QString translated(const QString &id, const QString &defaultText)
{
    return CKVTranslator::GetInstance()->getString(id, defaultText);
}

QString messageTitle()
{
    return translated(QStringLiteral("IDS_SETUP_MSG_TITLE"), QStringLiteral("Message"));
}

// The predicted output name of a picture job: its own name, or name.jpg for
// the sources the jobs write as JPEG.
QString predictedName(const QFileInfo &source)
{
    // The suffix is lowered only for the test, so "A.GIF" gives "A.jpg". completeBaseName drops
    // just the last suffix: "trip.v2.psd" becomes "trip.v2.jpg", while "trip.v2.png" keeps its
    // whole name.
    const QString suffix = source.suffix().toLower();
    if (suffix == QLatin1String("gif") || suffix == QLatin1String("psd"))
        return source.completeBaseName() + QStringLiteral(".jpg");
    return source.fileName();
}

} // namespace

CBatchProcess *CBatchProcess::GetInstance()
{
    if (!s_batchProcess)
        s_batchProcess = new CBatchProcess;
    return s_batchProcess;
}

// Does not create the manager, so the result can be null and the caller has to test it.
CBatchProcess *CBatchProcess::existingInstance()
{
    return s_batchProcess;
}

// Blocks while a job runs, because the manager's destructor joins the job thread. Code further up
// the stack that waits in waitForJob finds out through its QPointer.
void CBatchProcess::ReleaseInstance()
{
    delete s_batchProcess;
    s_batchProcess = nullptr;
}

// The preset folder is passed as a function, so the settings are not asked for the path during
// construction. The warning callback holds this, which stays valid because m_presets is a member
// and goes with the manager.
CBatchProcess::CBatchProcess()
    : m_presets(new CBatchPresets(
          // A QString, not the string builder of a temporary the caller would read after it is gone.
          []() -> QString {
              return CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("batchPreset/");
          },
          [this](const QString &id, const QString &english) { showWarning(id, english); }))
{
}

CBatchProcess::~CBatchProcess()
{
    // The thread's destructor stops the job and joins it.
    delete m_thread;
}

// Null drops both previews, which is why the other methods test the pointers before use. The
// previews are built on a reference to the host, so pass null before the host is destroyed.
void CBatchProcess::setPreviewHost(IBatchPreviewHost *host)
{
    m_cropPreview.reset(host ? new CBatchCropPreview(*host, &CBatchCropPreview::loadPicture) : nullptr);
    m_watermarkPreview.reset(host ? new CBatchWatermarkPreview(*host, &CBatchCropPreview::loadPicture) : nullptr);
}

// Asks the QThread itself and not the job's own flag. After a stop request the flag is already
// down, but this stays true until the thread has really ended, which is what waitForJob needs.
bool CBatchProcess::isJobRunning() const
{
    return m_thread && m_thread->isRunning();
}

// Only lowers the job's flag and returns at once; the thread may still be finishing a step. Use
// waitForJob afterwards when the end matters.
void CBatchProcess::forceThreadEnd()
{
    if (m_thread)
        m_thread->requestStop();
}

// Entering replay empties the path map, so the first step does not pick up outputs of an earlier
// replay. Leaving it keeps the map, which is then cleared at the next start.
void CBatchProcess::setReplayMode(bool replay)
{
    m_replayMode = replay;
    if (replay)
        m_replayPaths.clear();
}

// For jobs that write beside their sources. A list that spans several folders is still represented
// by its first picture's folder.
QString CBatchProcess::firstImageFolder() const
{
    return m_host ? QFileInfo(m_host->batchImageList().value(0)).path() : QString();
}

// The tail is added after translation, so it can hold text that has no translation, such as the
// path after "Open file failed:". Without a window nothing is shown.
void CBatchProcess::showWarning(const QString &id, const QString &defaultText, const QString &tail)
{
    if (m_host)
        m_host->showMessage(messageTitle(), translated(id, defaultText) + tail, QStringLiteral("OK"), QStringLiteral("WARNING"));
}

// Tests the window as well as the list. batchProcess calls it after waitForJob, whose event loop
// may have changed either, and the checks that follow use m_host without testing it.
bool CBatchProcess::checkImagesSelected()
{
    if (m_host && !m_host->batchImageList().isEmpty())
        return true;
    resetProgress();
    showWarning(QStringLiteral("IDS_NOT_SELECT_PIC"), QStringLiteral("Not select picture yet!"));
    return false;
}

// Needs a window. Answer 0 goes on and overwrites, 1 goes on but keeps the existing files, and any
// other answer cancels. Both ways of going on return true, so the caller tells them apart only by
// m_keepBothOnConflict.
bool CBatchProcess::confirmOverwrite()
{
    const int answer = m_host->showMessage(
        messageTitle(),
        translated(QStringLiteral("IDS_BATCH_SAME_FILENAME"), QStringLiteral("Target file existed, overwrite?")),
        QStringLiteral("YESNO"), QStringLiteral("WARNING"));
    if (answer == 0)
        return true;
    if (answer == 1) {
        m_keepBothOnConflict = true;
        return true;
    }
    resetProgress();
    return false;
}

// Compares the folder of the first picture only. cleanPath evens out spelling first, so
// "D:/in/../in/" and "D:/in" count as the same folder. True means the command is refused and the
// user has been told.
bool CBatchProcess::sameFolderRefused(const QString &dest)
{
    const QString first = QFileInfo(m_host->batchImageList().value(0)).absolutePath();
    if (QDir::cleanPath(first) != QDir::cleanPath(dest))
        return false;
    resetProgress();
    showWarning(QStringLiteral("IDS_BATCH_SAME_DIRECTORY"),
                QStringLiteral("Target directory is identical to the source, abort!"));
    return true;
}

// Runs only when a destination folder was chosen, not for output beside the sources. It needs a
// window and a list that is not empty, both tested by the caller beforehand.
bool CBatchProcess::checkOutputSettings(const QVariantMap &parameters)
{
    const QString command = parameters.value(QStringLiteral("cmdType")).toString();
    const QString dest = parameters.value(QStringLiteral("destDir")).toString();
    const bool keep = parameters.value(QStringLiteral("idSaveSubDir")).toBool();
    if (dest.isEmpty()) {
        resetProgress();
        showWarning(QStringLiteral("IDS_NOT_SELECT_DEST_DIR"), QStringLiteral("Not select destination directory yet!"));
        return false;
    }

    // What refuses a command whatever the folder holds comes first.
    QString base;
    if (command == QLatin1String("BatchRename") || command == QLatin1String("BatchPdf2Png")) {
        base = parameters.value(QStringLiteral("fileName")).toString();
        // Only a rename can do without a base name, by keeping the names of its sources. PDF pages
        // need one even if idKeepOriName is set in the map.
        const bool keepName = command == QLatin1String("BatchRename")
                              && parameters.value(QStringLiteral("idKeepOriName")).toBool();
        if (base.isEmpty() && !keepName) {
            resetProgress();
            showWarning(QStringLiteral("IDS_BATCH_NOTSET_FILENAME"), QStringLiteral("Not set target filename yet!"));
            return false;
        }
    }

    // A missing folder is created here, and stays even if a later check refuses the command. If
    // dest names an existing file, isDir is false and mkpath fails, so the command ends with the
    // warning.
    if (!QFileInfo(dest).isDir()) {
        if (QDir().mkpath(dest) && QFileInfo(dest).isDir())
            return true; // a new folder holds no conflicts
        resetProgress();
        showWarning(QStringLiteral("IDS_INVALID_DEST_DIR"), QStringLiteral("Invalid destination directory!"));
        return false;
    }

    // Their outputs are tested by the command itself (prepareJob).
    if (command == QLatin1String("BatchGenPDF") || command == QLatin1String("BatchPic2Video")
        || command == QLatin1String("BatchPdf2Png"))
        return true;

    const QStringList images = m_host->batchImageList();
    const QString root = m_host->batchRootFolder();
    // A rename may write into the source folder, since its targets get new names; a clash there is
    // caught by the loop below. The other commands that get this far are refused in that case.
    const bool numbered = command == QLatin1String("BatchRename");
    if (!numbered && sameFolderRefused(dest))
        return false;

    // The serial text gives both the first number and the width. "007" starts at 7 with three
    // digits, so the pictures at i = 0, 2 and 3 get 007, 009 and 010. The padding does not cut:
    // "98" gives 98, 99, 100. An empty serial counts 0, 1, 2 without padding.
    const QString serial = parameters.value(QStringLiteral("serialNum")).toString();
    const qint64 first = serial.toLongLong();
    const QString connector = parameters.value(QStringLiteral("connector")).toString();
    const bool keepName = parameters.value(QStringLiteral("idKeepOriName")).toBool();
    // Stops at the first predicted name that exists, so the user is asked at most once and the
    // answer holds for the whole batch. The names predicted here have to follow the naming of the
    // job; a difference would let a clash pass without a question.
    for (int i = 0; i < images.size(); ++i) {
        const QFileInfo source(images.at(i));
        const QString folder = keep ? CBatchJob::subFolderOf(dest, images.at(i), root) : dest;
        QString predicted;
        // Only the last suffix is replaced: "b.c.png" with the format "webp" is looked for as
        // "b.c.webp".
        if (command == QLatin1String("BatchTransform")) {
            predicted = QStringLiteral("%1/%2.%3")
                            .arg(folder, source.completeBaseName(),
                                 parameters.value(QStringLiteral("fileFormat")).toString());
        } else if (numbered) {
            const QString name = keepName ? source.completeBaseName() : base;
            const QString number = QString::number(first + i).rightJustified(serial.size(), QLatin1Char('0'));
            predicted = QStringLiteral("%1/%2%3%4.%5").arg(folder, name, connector, number, source.suffix());
        } else {
            predicted = folder + QLatin1Char('/') + predictedName(source);
        }
        if (QFileInfo::exists(predicted))
            return confirmOverwrite();
    }
    return true;
}

bool CBatchProcess::batchProcess(const QVariantMap &input)
{
    bool presetResult = false;
    // The presets look first. A map they handle ends here with their own result, so preset
    // commands need neither a window nor a free job thread.
    if (m_presets->handle(input, &presetResult))
        return presetResult;
    if (!input.contains(QStringLiteral("cmdType")))
        return false;
    const QString command = input.value(QStringLiteral("cmdType")).toString();
    // The pixel size goes into a copy. The untouched input is what recordStep stores at the end,
    // and a replayed step passes here again, so the size is worked out anew from the settings of
    // that moment.
    QVariantMap parameters = input;
    if (command == QLatin1String("UpdateImage") || command == QLatin1String("BatchWatermark"))
        parameters.insert(QStringLiteral("fontPixelSize"), CKVAppSetting::GetInstance()->getFontSize(
                                                               parameters.value(QStringLiteral("fontSize")).toInt()));
    m_commandName = command;
    const bool isSourceDir = parameters.value(QStringLiteral("isSourceDir")).toBool();

    // Only the log can take this, because showWarning needs the window too.
    if (!m_host) {
        writeLog(QStringLiteral("batch command without a window: ") + command);
        return false;
    }
    // This query and the preview update below come before the replay gate and before waitForJob,
    // so a page can use them while a job runs.
    if (command == QLatin1String("getImagesSize")) {
        emit notifySelectedImagesSize(getImagesSize());
        return true;
    }
    if (command == QLatin1String("UpdateImage")) {
        const int type = parameters.value(QStringLiteral("previewImageType")).toInt();
        // Type 2 is the crop preview; every other value goes to the watermark preview. The command
        // counts as taken even when no preview exists.
        if (type == 2) {
            if (m_cropPreview)
                m_cropPreview->update();
        } else if (m_watermarkPreview)
            m_watermarkPreview->update(parameters);
        return true;
    }

    // During a replay only commands sent by startReplayStep pass, as it raises m_replayStep around
    // its call. A page command in between would otherwise mix its outputs into the replay chain.
    if (m_replayMode && !m_replayStep) {
        showWarning(QStringLiteral("IDS_ACTION_PLAYBACK_RUNNING"),
                    QStringLiteral("An action is being played back; try again when it has ended."));
        return false;
    }

    // A word without a job is refused before anything is asked: it would
    // run whatever job came before it.
    static const QStringList kJobs = {QStringLiteral("BatchTransform"), QStringLiteral("BatchRotate"),
                                      QStringLiteral("BatchScale_0"),   QStringLiteral("BatchScale_1"),
                                      QStringLiteral("BatchCrop"),      QStringLiteral("BatchRename"),
                                      QStringLiteral("BatchWatermark"), QStringLiteral("BatchGenPDF"),
                                      QStringLiteral("BatchPdf2Png"),   QStringLiteral("BatchPic2Video")};
    if (!kJobs.contains(command)) {
        writeLog(QStringLiteral("batch command refused: ") + command);
        resetProgress();
        showWarning(QStringLiteral("IDS_BATCH_UNKNOWN_COMMAND"), QStringLiteral("Unknown batch command."));
        return false;
    }

    // One job at a time: nothing a running job reads changes under it.
    QPointer<CBatchProcess> self(this);
    // Runs an event loop, so the manager can be deleted before this returns. No member may be
    // touched until self has been tested.
    waitForJob();
    if (!self)
        return false; // released while waiting
    // The next preview decodes its picture again.
    if (m_cropPreview)
        m_cropPreview->forget();
    if (m_watermarkPreview)
        m_watermarkPreview->forget();
    if (!checkImagesSelected())
        return false;
    // An earlier command's "keep both" must not leak into this one. The flag is cleared before the
    // first check that can ask the question.
    m_keepBothOnConflict = false;
    // Values no folder can make right are refused before any folder is made
    // or the overwrite question asked, also for outputs beside the sources.
    if (command == QLatin1String("BatchTransform")) {
        const QString format = parameters.value(QStringLiteral("fileFormat")).toString().toLower();
        if (format == QLatin1String("gif") || format == QLatin1String("zqd") || format.isEmpty()) {
            resetProgress();
            showWarning(QStringLiteral("IDS_BATCH_FORMAT_NOT_SUPPORTED"),
                        QStringLiteral("Target format not supported yet!"));
            return false;
        }
    }
    // toInt also gives 0 for a missing key or text that is no number, so those are refused here
    // along with a typed 0.
    if (command.startsWith(QLatin1String("BatchScale_"))
        && (parameters.value(QStringLiteral("width")).toInt() == 0
            || parameters.value(QStringLiteral("height")).toInt() == 0)) {
        showWarning(QStringLiteral("IDS_BATCH_NOTSET_ZERO"), QStringLiteral("Wide or height cannot be set to 0!"));
        return false;
    }
    if (command == QLatin1String("BatchRename")) {
        // With a chosen folder checkOutputSettings makes this test, but it is skipped for output
        // beside the sources, so the name is tested here for that case.
        if (isSourceDir && parameters.value(QStringLiteral("fileName")).toString().isEmpty()
            && !parameters.value(QStringLiteral("idKeepOriName")).toBool()) {
            resetProgress();
            showWarning(QStringLiteral("IDS_BATCH_NOTSET_FILENAME"), QStringLiteral("Not set target filename yet!"));
            return false;
        }
        // Names with characters no file name can hold (the page drops them as typed).
        const QString refused = BatchRename::refusal(parameters);
        if (!refused.isEmpty()) {
            resetProgress();
            m_host->showMessage(messageTitle(), refused, QStringLiteral("OK"), QStringLiteral("WARNING"));
            return false;
        }
    }
    // The pair holds a message id and its default text. An empty id means there is nothing to
    // refuse, which is also the value for every other command.
    const auto watermarkRefusal = command == QLatin1String("BatchWatermark") ? batchWatermarkRefusal(parameters)
                                                                             : QPair<QString, QString>();
    if (!watermarkRefusal.first.isEmpty()) {
        resetProgress();
        showWarning(watermarkRefusal.first, watermarkRefusal.second);
        return false;
    }
    if (!isSourceDir && !checkOutputSettings(parameters)) {
        m_keepBothOnConflict = false;
        return false;
    }
    if (!prepareJob(command, parameters, isSourceDir)) {
        m_keepBothOnConflict = false;
        return false;
    }
    // Recording comes after the start, so a command that was refused or cancelled by any check
    // above is not recorded.
    startJobThread();
    recordStep(command, input);
    return true;
}

// Replayed steps are left out, otherwise playing an action back while recording would store its
// steps a second time.
void CBatchProcess::recordStep(const QString &command, const QVariantMap &input)
{
    CActionReplayManager *actions = CActionReplayManager::existingInstance();
    if (!m_replayMode && actions && actions->isRecording())
        actions->recordBatchStep(command, input);
}

bool CBatchProcess::startReplayStep(const QVariantMap &step)
{
    if (!m_replayMode || !m_host)
        return false;
    // The answer below changes this copy only. The recorded step keeps its isOverwrite, so the
    // next replay asks again.
    QVariantMap command = step;
    // Beside the sources with their names: they are replaced only when the
    // user says so; No keeps them and writes beside them.
    if (command.value(QStringLiteral("isSourceDir")).toBool() && command.value(QStringLiteral("isOverwrite")).toBool()) {
        const int answer = m_host->showMessage(
            messageTitle(),
            translated(QStringLiteral("IDS_BATCH_SAME_FILENAME"), QStringLiteral("Target file existed, overwrite?")),
            QStringLiteral("YESNO"), QStringLiteral("WARNING"));
        if (answer == 1)
            command.insert(QStringLiteral("isOverwrite"), false);
        else if (answer != 0)
            return false;
    }
    // Opens the replay gate in batchProcess for this call. The call may wait for the previous job,
    // during which the manager can be released, so the flag is lowered only if self still stands.
    m_replayStep = true;
    QPointer<CBatchProcess> self(this);
    const bool started = batchProcess(command);
    if (self)
        m_replayStep = false;
    return started;
}

QStringList CBatchProcess::lastJobFailedFiles() const
{
    return m_thread && !m_thread->isJobRunning() ? m_thread->failedFiles() : QStringList();
}

QStringList CBatchProcess::batchImages() const
{
    return m_host ? m_host->batchImageList() : QStringList();
}

// Fills a local object and stores it in m_job at the very end, so a refusal on the way leaves
// m_job as it was. The window and at least one picture are taken for granted.
bool CBatchProcess::prepareJob(const QString &command, const QVariantMap &parameters, bool isSourceDir)
{
    BatchJobSettings job;
    job.command = command;
    job.params = parameters;
    job.saveSubDir = parameters.value(QStringLiteral("idSaveSubDir")).toBool();
    job.destDir = isSourceDir ? firstImageFolder() : parameters.value(QStringLiteral("destDir")).toString();

    if (command == QLatin1String("BatchTransform")) {
        job.jobKind = QStringLiteral("Transform");
        job.fileFormat = parameters.value(QStringLiteral("fileFormat")).toString();
        job.quality = parameters.value(QStringLiteral("quality"), 100).toInt();
    } else if (command == QLatin1String("BatchScale_0") || command == QLatin1String("BatchScale_1")) {
        // The page's isOverwrite counts only beside the sources. For a chosen folder the overwrite
        // question has been settled by checkOutputSettings, and a "keep both" answer travels
        // separately in keepBothOnConflict.
        job.zoomOverwrite = isSourceDir ? parameters.value(QStringLiteral("isOverwrite")).toBool() : true;
        job.width = parameters.value(QStringLiteral("width")).toInt();
        job.height = parameters.value(QStringLiteral("height")).toInt();
        job.keepRatio = parameters.value(QStringLiteral("keepRatio")).toBool();
        job.forceAmplify = parameters.value(QStringLiteral("forceAmplify")).toBool();
        job.jobKind = command == QLatin1String("BatchScale_0") ? QStringLiteral("Zoom_0") : QStringLiteral("Zoom_1");
    } else if (command == QLatin1String("BatchRotate")) {
        job.jobKind = QStringLiteral("Rotate");
    } else if (command == QLatin1String("BatchRename")) {
        // Beside the sources the output folder checks did not run: the overwrite
        // question holds all the same.
        if (isSourceDir) {
            const QStringList existing = BatchRename::existingTargets(
                parameters, m_host->batchImageList(), [](const QString &source) { return QFileInfo(source).path(); });
            if (!existing.isEmpty() && !confirmOverwrite())
                return false;
        }
        job.jobKind = QStringLiteral("Rename");
    } else if (command == QLatin1String("BatchCrop")) {
        // Here only answer 0 goes on. Answer 1 stops the command, unlike in confirmOverwrite,
        // where it means keeping both files.
        const bool goOn = batchCropPrecheck(parameters, getImagesSize(), [this] {
            return m_host->showMessage(messageTitle(),
                                       translated(QStringLiteral("IDS_CROP_OVERSIZE_TIPS"),
                                                  QStringLiteral("Crop area exceed image size, continue?")),
                                       QStringLiteral("YESNO"), QStringLiteral("WARNING"))
                   == 0;
        });
        if (!goOn) {
            resetProgress();
            return false;
        }
        job.jobKind = QStringLiteral("Crop");
    } else if (command == QLatin1String("BatchWatermark")) {
        job.jobKind = QStringLiteral("Watermark");
    } else if (command == QLatin1String("BatchGenPDF")) {
        // The path serves the check alone and is not stored. The settings carry the file name, the
        // folder and the keep-both answer instead.
        QString path;
        if (!checkFileOutput(parameters, isSourceDir, QStringLiteral(".pdf"), path))
            return false;
        job.jobKind = QStringLiteral("GenPDF");
    } else if (command == QLatin1String("BatchPic2Video")) {
        QString path;
        if (!checkFileOutput(parameters, isSourceDir, QStringLiteral(".mp4"), path))
            return false;
        // The name the unique path took, up to its first ".": clip(1).
        if (m_keepBothOnConflict)
            job.params.insert(QStringLiteral("filename"), QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0));
        job.jobKind = QStringLiteral("Pic2Video");
        job.workFolder = CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("tmp/video/");
        job.pluginFolder = CKVAppSetting::GetInstance()->getVideoPluginPath();
    } else if (command == QLatin1String("BatchPdf2Png")) {
        if (!checkPdfPages(parameters, isSourceDir))
            return false;
        job.jobKind = QStringLiteral("Pdf2Png");
    }

    // The list and the root folder are copied now, so a selection changed on the page while the
    // job runs does not reach it. The keep-both answer is read after all checks that can set it.
    job.images = m_host->batchImageList();
    job.rootFolder = m_host->batchRootFolder();
    job.keepBothOnConflict = m_keepBothOnConflict;
    job.replayMode = m_replayMode;
    job.replayPaths = m_replayPaths;
    // The table ends with an entry whose id is null. The texts are looked up here on the GUI
    // thread and handed over in a map, so the job can take them from its settings.
    for (int i = 0; kBatchJobLabels[i][0]; ++i) {
        const char *const *label = kBatchJobLabels[i];
        job.labels.insert(QLatin1String(label[0]), translated(QLatin1String(label[0]), QString::fromUtf8(label[1])));
    }
    m_job = job;
    return true;
}

void CBatchProcess::waitForJob()
{
    // A command that comes while another one waits waits too; the loop runs
    // until no job runs, so the later one starts after the earlier.
    // QThread sends finished a moment before isRunning() turns false, so a
    // look every 20 ms ends the wait should that signal have gone by.
    QPointer<CBatchProcess> self(this);
    // self is tested first because isJobRunning reads members. The condition is looked at again
    // after every loop, since another waiting command may have started its own job in the
    // meantime.
    while (self && isJobRunning()) {
        QEventLoop loop;
        connect(m_thread, &QThread::finished, &loop, &QEventLoop::quit);
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        QTimer look;
        // The lambda holds the thread by QPointer because another command may delete and replace
        // m_thread while this loop runs; a vanished thread ends the wait like a finished one.
        connect(&look, &QTimer::timeout, &loop, [&loop, thread = QPointer<CBatchProcessThread>(m_thread)] {
            if (!thread || !thread->isRunning())
                loop.quit();
        });
        look.start(20);
        loop.exec();
    }
    // The replay chain goes on from the outputs of the job that ended.
    if (self && m_thread && m_replayMode)
        m_replayPaths = m_thread->settings().replayPaths;
}

void CBatchProcess::startJobThread()
{
    waitForJob();
    // The ended thread is kept until now so that its settings and failed files can still be read.
    // The wait comes first because the destructor would otherwise join the job and freeze the GUI
    // thread.
    delete m_thread;
    m_thread = new CBatchProcessThread(m_job);
    // The answer has already been copied into m_job, so clearing it here does not change the job
    // about to start.
    m_keepBothOnConflict = false;
    CBatchProcessThread *thread = m_thread;
    // All connections are made before start(), so no early signal is lost. They are queued because
    // the signals are emitted on the job thread, while the slots and the translating lambdas have
    // to run on the manager's thread.
    connect(thread, &CBatchProcessThread::jobProgress, this, &CBatchProcess::updatePageMoreProgressBar,
            Qt::QueuedConnection);
    connect(
        thread, &CBatchProcessThread::jobMessage, this,
        [this](const QString &id, const QString &defaultText, const QString &tail) {
            emit notifyShowMessage(translated(id, defaultText) + tail);
        },
        Qt::QueuedConnection);
    connect(
        thread, &CBatchProcessThread::jobFailedFiles, this,
        [this](const QStringList &names) { emit notifyShowMessage(failedFilesText(names)); }, Qt::QueuedConnection);
    connect(
        thread, &CBatchProcessThread::jobOpenMessage, this,
        [this](const QString &id, const QString &defaultText, const QString &path) {
            emit notifyShowOpenMessage(translated(id, defaultText), path);
        },
        Qt::QueuedConnection);
    // Queued like the messages and to the same receiver, so it arrives behind those the job sent
    // before it ended.
    connect(thread, &QThread::finished, this, &CBatchProcess::jobFinished, Qt::QueuedConnection);
    thread->start(QThread::InheritPriority);
}

void CBatchProcess::showCropPreview()
{
    if (m_cropPreview)
        m_cropPreview->showBig();
}

// The names follow the sentence on a line of their own, for example ":", a line break, then
// "a.jpg, b.jpg".
QString CBatchProcess::failedFilesText(const QStringList &names)
{
    return translated(QStringLiteral("IDS_BATCH_PROCESS_FALIED"),
              QStringLiteral("The following image processing failed. Please confirm the file path and properties and "
                             "try again"))
           + QStringLiteral(":\n") + names.join(QStringLiteral(", "));
}

QImageEx CBatchProcess::loadPsdImage(const QString &path, QImageEx::ProgressCallback hook, void *context)
{
    QImageEx image;
    if (!QFileInfo::exists(path))
        return image;
    // Set before the picture is read, since the reading is what the hook follows. A missing file
    // returns before this without calling it.
    image.setProgressCallback(hook, context);
    CZoPsdParser parser;
    if (parser.openPsd(path))
        parser.readCompositImage(image);
    parser.closePsd();
    return image;
}

// Gives one entry per picture in list order, so an index here matches the index in the batch list.
// A document or PSD that cannot be read adds an invalid size (-1 by -1) and is not skipped.
QVariantList CBatchProcess::getImagesSize()
{
    QVariantList sizes;
    if (!m_host)
        return sizes;
    for (const QString &path : m_host->batchImageList()) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        QSize size;
        // For these documents the size is that of the preview picture stored for them, not one
        // asked from the window.
        if (CBatchJob::isNativeDocument(suffix)) {
            QImage preview;
            if (getBrumellePreviewImage(preview, path))
                size = preview.size();
        } else if (suffix == QLatin1String("psd")) {
            CZoPsdParser parser;
            if (parser.openPsd(path))
                size = parser.getPsdSize();
        } else {
            size = m_host->imageSize(path, true);
        }
        sizes << QVariant::fromValue(size);
    }
    return sizes;
}

// ---- CBatchProcessThread --------------------------------------------------------

// Running from the start: a stop asked for before run() begins holds.
CBatchProcessThread::CBatchProcessThread(const BatchJobSettings &settings) : m_settings(settings)
{
    m_running.store(true);
}

CBatchProcessThread::~CBatchProcessThread()
{
    // The flag goes down before wait(), or the wait would last for the rest of the job. wait()
    // itself is required: destroying a QThread that still runs ends the program.
    m_running.store(false);
    requestInterruption();
    quit();
    wait();
}

void CBatchProcessThread::run()
{
    CBatchJob job(*this, m_settings, m_running);
    dispatch(job);
    // The outputs and the failed files are stored before the flag is lowered. Keep that order:
    // lastJobFailedFiles looks at the flag before it reads the list, and waitForJob takes
    // replayPaths from here for the next step.
    m_settings.replayPaths = job.settings().replayPaths;
    m_failed = job.failed();
    m_running.store(false);
}

bool CBatchProcess::checkFileOutput(const QVariantMap &parameters, bool isSourceDir, const QString &suffix,
                                    QString &path)
{
    // The key is "filename", while renames and PDF pages use "fileName". QVariantMap keys are
    // case-sensitive, so the two are separate values.
    const QString name = parameters.value(QStringLiteral("filename")).toString();
    if (name.isEmpty()) {
        resetProgress();
        showWarning(QStringLiteral("IDS_BATCH_NOTSET_FILENAME"), QStringLiteral("Not set target filename yet!"));
        return false;
    }
    const QString folder = isSourceDir ? firstImageFolder() : parameters.value(QStringLiteral("destDir")).toString();
    // "report" becomes "report.pdf", and "report.PDF" stays as it is because the suffix is
    // compared without regard to case.
    path = folder + QLatin1Char('/') + name;
    if (!name.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    if (QFileInfo::exists(path) && !confirmOverwrite())
        return false;
    // The flag can only have been raised by the question just above, as batchProcess cleared it
    // and checkOutputSettings returns before asking for these commands.
    if (m_keepBothOnConflict)
        path = uniqueFileName(path);
    // Whether the file can be written, leaving a file already there as it is.
    QSaveFile probe(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit(). Opening it
    // therefore shows whether the place is writable without emptying an existing file.
    if (!probe.open(QIODevice::WriteOnly)) {
        showWarning(QStringLiteral("IDS_OPEN_FILE_FAILED"), QStringLiteral("Open file failed:"), path);
        resetProgress();
        return false;
    }
    // Makes sure nothing is put in the target's place; the temporary file goes when probe is
    // destroyed.
    probe.cancelWriting();
    return true;
}

bool CBatchProcess::checkPdfPages(const QVariantMap &parameters, bool isSourceDir)
{
    const QStringList images = m_host->batchImageList();
    if (parameters.value(QStringLiteral("fileName")).toString().isEmpty()) {
        resetProgress();
        showWarning(QStringLiteral("IDS_BATCH_NOTSET_FILENAME"), QStringLiteral("Not set target filename yet!"));
        return false;
    }
    // Every source and the resolution before anything is asked.
    const BatchPdf::Text refused = BatchPdf::pdf2PngRefusal(parameters, images);
    if (!refused.isEmpty()) {
        resetProgress();
        emit notifyShowMessage(translated(refused.id, refused.english));
        return false;
    }
    const QString dest = isSourceDir ? firstImageFolder() : parameters.value(QStringLiteral("destDir")).toString();
    const QString destDir = parameters.value(QStringLiteral("destDir")).toString();
    const bool keep = parameters.value(QStringLiteral("idSaveSubDir")).toBool();
    const QString root = m_host->batchRootFolder();
    // An empty result means that none of the pages exists yet. One existing page is enough to ask,
    // and the answer then covers every page of every PDF; "keep both" reaches the job through
    // prepareJob, which reads the flag after this check.
    const QString existing = BatchPdf::firstExistingPage(parameters, images, [&](const QString &source) {
        return keep ? CBatchJob::subFolderOf(destDir, source, root) : dest;
    });
    // Yes writes over the pages when the job comes to them; nothing goes before.
    return existing.isEmpty() || confirmOverwrite();
}

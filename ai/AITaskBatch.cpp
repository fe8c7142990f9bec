// Batch operations on the marked rows of the current page's AI history, and
// the batch-save thread.

#include "ai/AITaskScheduler.h"

#include "ai/AIPaintFiles.h"
#include "ai/AIPaintHost.h"
#include "framework/IFramework.h"
#include "ui/ObjectListModel.h"
#include "util/UtilFunction.h"

#include <QFileInfo>
#include <QImage>
#include <QMutexLocker>

using aipaint::text;

// Saves a copy of the history rows into a folder on a thread of its own.
class ImgBatchSaveThread : public QThread
{
public:
    // The translated base name is fetched here, in the thread that creates the object, so run()
    // needs no translator on the worker thread.
    ImgBatchSaveThread(const QString &folder, CAITaskScheduler *scheduler, const QVariantList &rows)
        : m_folder(folder)
        , m_baseName(text("IDS_AIGC_DEFALUT_NAME", "Aigc"))
        , m_scheduler(scheduler)
        , m_rows(rows)
    {
    }
    // Blocks until run() has returned, because run() still uses the members and the scheduler. It
    // starts no event loop, so wait() does the work here and quit() has nothing to end.
    ~ImgBatchSaveThread() override
    {
        quit();
        wait();
    }

protected:
    void run() override
    {
        if (m_scheduler)
            m_scheduler->batchSaveImages(m_folder, m_baseName, m_rows);
    }

private:
    const QString m_folder;
    const QString m_baseName;
    CAITaskScheduler *m_scheduler;
    const QVariantList m_rows;
};

void CAITaskScheduler::setIsSelect(int index, bool checked)
{
    if (index < 0 || index >= m_history->length())
        return;
    // The row is a copy; the changed mark reaches the model only through modifyItem.
    QVariantMap row = m_history->get(index);
    row.insert(QStringLiteral("bSelected"), checked);
    m_history->modifyItem(index, row);
}

void CAITaskScheduler::setCancelFlag(bool value)
{
    // The flag is shared by the thread that runs the batch dialog and the saving thread, hence the
    // lock here and in cancelRequested.
    QMutexLocker lock(&m_batchMutex);
    m_cancel = value;
}

bool CAITaskScheduler::cancelRequested()
{
    QMutexLocker lock(&m_batchMutex);
    return m_cancel;
}

void CAITaskScheduler::batchManage(const QString &action)
{
    IFramework *framework = GetFramework();
    if (!framework || !m_host)
        return;
    if (action == QLatin1String("delete")) {
        // Runs backwards so that a removal does not shift rows still to be visited. With rows 1
        // and 2 marked, going forwards would remove row 1, move row 2 into its place and skip it.
        for (int i = m_history->length() - 1; i >= 0; --i) {
            if (m_history->get(i, QStringLiteral("bSelected")).toBool())
                m_history->remove(i, 1);
        }
        if (IDocument *document = aipaint::currentDocument())
            saveTaskHistoryForDocument(document);
        return;
    }
    if (action == QLatin1String("download")) {
        saveMarkedImages();
        return;
    }
    if (action == QLatin1String("uploadcloudspace")) {
        // Starts from an empty list so that paths of an earlier upload are not offered again.
        m_pendingUploads.clear();
        for (int i = 0; i < m_history->length(); ++i) {
            if (m_history->get(i, QStringLiteral("bSelected")).toBool())
                m_pendingUploads.append(getResultImageFilePath(i));
        }
        m_host->showCloudSpaceDialog(1, m_pendingUploads.size());
        return;
    }
    const bool batchInsert = action == QLatin1String("batchInsert");
    // The layer group and the insertions fall between beginUndoGroup and endUndoGroup, so they
    // form one undo step. Each call made here has its counterpart after the loop; a return added
    // in between would leave the undo group open and the shortcuts suspended.
    if (batchInsert) {
        m_host->setDialogOpen(true);
        framework->beginUndoGroup(QStringLiteral("IDS_FLASH_PAINT_GROUP_INSERT_UNDO_REDO"));
        m_host->createAIGCGroup(0, false);
    }
    // selectAll and revertSelect set or clear the mark on each row. Another action is applied to
    // the marked rows, with isTimely true, so it uses a picture already on disk and sends no
    // request.
    for (int i = 0; i < m_history->length(); ++i) {
        if (action == QLatin1String("selectAll"))
            setIsSelect(i, true);
        else if (action == QLatin1String("revertSelect"))
            setIsSelect(i, false);
        else if (m_history->get(i, QStringLiteral("bSelected")).toBool())
            fetchExtrasAIGCImage(m_history->get(i, QStringLiteral("uuid")).toString(), action, true);
    }
    if (batchInsert) {
        framework->endUndoGroup();
        m_host->setDialogOpen(false);
    }
}

void CAITaskScheduler::saveMarkedImages()
{
    // The unique connection keeps repeated batches from calling the slot several times. The signal
    // is emitted on the saving thread and the slot runs in the thread the scheduler belongs to.
    connect(this, &CAITaskScheduler::batchSaveCompleted, this, &CAITaskScheduler::onBatchSaveCompleted,
            Qt::UniqueConnection);
    const QString folder = m_host->chooseFolder(text("IDS_SHORTCUTS_SAVE", "Save"), UtilFunction::getDownloadDir());
    if (folder.isEmpty())
        return;
    // The thread works on this copy, so it never reads the model while the user interface may
    // change it.
    QVariantList rows;
    for (int i = 0; i < m_history->length(); ++i)
        rows.append(m_history->get(i));
    ImgBatchSaveThread thread(folder, this, rows);
    // Flag and counters are reset before the thread starts; a cancel left from an earlier batch
    // would otherwise end this one at its first row.
    setCancelFlag(false);
    m_batchMarked = 0;
    m_batchSaved = 0;
    m_host->showProgressDialog(6);
    thread.start();
    m_host->waitDialogClosed(QStringLiteral("KvProgressDialog.qml"));
    const bool cancelled = cancelRequested();
    // The counters are final only once the thread has ended, so they are read after this wait.
    // After a cancel the thread leaves at its next row.
    thread.quit();
    thread.wait();
    const QString title = text("IDS_SETUP_MSG_TITLE", "Message");
    const int marked = m_batchMarked;
    const int saved = m_batchSaved;
    QString message;
    // A cancel takes precedence over the counts, even if some pictures were written. Otherwise 3
    // saved of 5 marked gives the partial message with both numbers.
    if (cancelled)
        message = text("IDS_AIGC_CANCEL_SUCCESS", "cancel Successful !");
    else if (saved == marked)
        message = text("IDS_ANIMATEDIMAGE_SAVE_TIPS", "Save Successful !");
    else if (saved == 0)
        message = text("IDS_AIGC_SAVE_FAILED", "The images could not be saved.");
    else
        message = text("IDS_AIGC_SAVE_PARTLY", "Saved %1 of %2 images.").arg(saved).arg(marked);
    m_host->showMessage(title, message, QStringLiteral("OK"), QStringLiteral("WARNING"));
}

void CAITaskScheduler::batchSaveImages(const QString &folder, const QString &baseName, const QVariantList &rows)
{
    if (folder.isEmpty() || !m_host)
        return;
    QString lastTarget;
    int counter = 1;
    // Completion is signalled even with nothing to do, because that signal closes the progress
    // page the caller is waiting on.
    if (rows.isEmpty()) {
        emit batchSaveCompleted(QString());
        return;
    }
    const QString prefix = folder + QLatin1Char('/') + baseName;
    for (int i = 0; i < rows.size(); ++i) {
        if (cancelRequested())
            return;
        const QVariantMap row = rows.at(i).toMap();
        if (row.value(QStringLiteral("bSelected")).toBool() && !baseName.isEmpty()) {
            // Counted before the picture is loaded, so an unreadable one shows up as a difference
            // between marked and saved.
            ++m_batchMarked;
            const QImage image(bestImagePath(row));
            QString target = prefix + QString::number(counter) + QStringLiteral(".jpg");
            // Existing files are kept. If Aigc1.jpg is there, the picture goes to Aigc1(1).jpg,
            // and the next one tries Aigc2.jpg. The counter moves on only after a successful save,
            // so a failed picture leaves no gap in the numbers.
            for (int k = 1; QFileInfo::exists(target); ++k)
                target = prefix + QString::number(counter) + QLatin1Char('(') + QString::number(k)
                         + QStringLiteral(").jpg");
            lastTarget = target;
            if (!image.isNull() && image.save(target, "JPG")) {
                ++counter;
                ++m_batchSaved;
            }
        }
        // Progress counts unmarked rows too: after the first of 3 rows it reports 33.
        m_host->reportProgress(int((i + 1) * 100.0 / rows.size()));
        QThread::msleep(100);
    }
    emit batchSaveCompleted(lastTarget);
}

// Closing the page ends waitDialogClosed in saveMarkedImages, which then collects the thread and
// shows the outcome.
void CAITaskScheduler::onBatchSaveCompleted(const QString &)
{
    if (m_host)
        m_host->closeDialog(QStringLiteral("KvProgressDialog.qml"));
}

// AI results into the page histories, large-image requests and what a
// result's action does with its picture.

#include "ai/AITaskScheduler.h"

#include "ai/AIGCController.h"
#include "ai/AIPaintFiles.h"
#include "ai/AIPaintHost.h"
#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "ui/ObjectListModel.h"
#include "util/KVLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMutexLocker>
#include <QUuid>

namespace {

// A generated picture larger than this is refused (no result is that big).
constexpr qint64 kMaxResultPixels = qint64(8192) * 8192;

// A key added to the rows for another picture file must be listed here as well, or that file stays
// on disk when its row is evicted.
const char *const kRowFileKeys[] = {"pageThumbnailFilePath", "resultThumbnailFilePath", "resultImageFilePath",
                                    "resultImageFilePathPro"};

// The prefix keeps the kinds of result apart within one page folder: a real-time result is stored
// as "previewImage_", its content key and "_o.jpg".
QString prefixOf(int requestType)
{
    switch (requestType) {
    case 0: return QStringLiteral("largeImage_");
    case 1: return QStringLiteral("previewImage_");
    case 2: return QStringLiteral("extrasImage_");
    case 3: return QStringLiteral("extrasImagePro_");
    default: return QString();
    }
}

// Deletes the files an evicted row names, each only when it lies canonically
// inside the page's cache folder (a row read from disk could name any file).
void removeRowFiles(const QVariantMap &row, const QString &folder)
{
    // Canonical paths have links resolved, so a link inside the folder that points elsewhere does
    // not pass. The path is empty for something that does not exist, so without the folder nothing
    // is removed.
    const QString base = QFileInfo(folder).canonicalFilePath();
    if (base.isEmpty())
        return;
    for (const char *key : kRowFileKeys) {
        const QString path = row.value(QLatin1String(key)).toString();
        if (path.isEmpty())
            continue;
        const QString canonical = QFileInfo(path).canonicalFilePath();
        // The added slash stops a sibling folder whose name merely begins the same from matching.
        // A file already gone has an empty canonical path and is skipped without a log entry.
        if (!canonical.isEmpty() && canonical.startsWith(base + QLatin1Char('/')))
            QFile::remove(canonical);
        else if (!canonical.isEmpty())
            writeLog(QStringLiteral("an evicted AI result names a file outside its folder, kept: ") + path);
    }
}

} // namespace

// Takes the outcome of one request, where resultCode 0 means success. It lowers the request
// counter, finds the page the result belongs to, and changes that page's history file. The model
// is changed as well only if that page is on screen. Types 0 and 1 add a row; types 2 and 3 update
// the row whose uuid the request carried.
void CAITaskScheduler::finishTask(int resultCode, const QVariantMap &result)
{
    bool ended = false;
    {
        // The end is decided under the lock but signalled after it is released, so a slot that
        // starts a new request can take the same mutex.
        QMutexLocker lock(&m_mutex);
        if (m_inFlight > 0)
            --m_inFlight;
        ended = m_inFlight == 0;
    }
    if (ended)
        emit notifyEndAIGeneratingContent();
    // Comes after the counting, so the busy state also ends for results that are ignored because
    // the scheduler no longer runs.
    if (!isRunning())
        return;
    const int type = result.value(QStringLiteral("taskRequestType")).toInt();
    const quint64 sessionId = result.value(QStringLiteral("taskSessionId")).toULongLong();
    const quint64 taskId = result.value(QStringLiteral("taskId")).toULongLong();
    IDocument *document = aipaint::currentDocument();
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    if (!page)
        return;
    QString docGUID = result.value(QStringLiteral("docGUID")).toString();
    QString pageGUID = result.value(QStringLiteral("pageGUID")).toString();
    // A result without its own GUIDs is taken to belong to the page that is current now.
    if (docGUID.isEmpty())
        docGUID = document->getGuid();
    if (pageGUID.isEmpty())
        pageGUID = page->getGuid();
    const bool onScreen = document->getGuid() == docGUID && page->getGuid() == pageGUID;
    const QString folder = getLocalCacheDir(docGUID, pageGUID);
    // Rows come from the file and not from the model, because the user may have moved to another
    // page since the request was sent.
    QVariantList rows = readTaskHistoryList(folder);
    const QString uuid = result.value(QStringLiteral("uuid")).toString();

    if (resultCode != 0) {
        // Only the large-image types have a row to mark as failed. A failed manual or real-time
        // request leaves no trace in the history.
        if (type == 2 || type == 3) {
            const int at = findTaskIndex(rows, QStringLiteral("uuid"), uuid);
            if (at >= 0) {
                QVariantMap row = rows.at(at).toMap();
                row.insert(QStringLiteral("taskRequestType"), type);
                row.insert(QStringLiteral("status"), type == 2 ? HistoryLargeImageFailedStatus
                                                               : HistoryLargeImageFailedStatusPro);
                rows[at] = row;
                // The index was found in the file's rows and is used for the model too, so both
                // must keep the same rows in the same order.
                if (onScreen && at < m_history->length()) {
                    m_history->modifyItem(at, row);
                }
                writeTaskHistoryList(folder, rows);
            }
        }
        // With an empty path postProcessResultImage passes on only "shareposter", so the poster
        // hears of the failure while the other actions do nothing.
        if (result.contains(QStringLiteral("action")))
            postProcessResultImage(result.value(QStringLiteral("action")).toString(), QString(), QString());
    } else {
        const QVariant picture = result.value(QStringLiteral("resultImage"));
        const QImage image = picture.canConvert<QImage>() ? picture.value<QImage>() : QImage();
        // The product is formed in 64 bits, as two int sides could overflow. The limit is
        // 67,108,864 pixels: 10000 x 6000 passes, 10000 x 7000 is refused.
        const bool tooLarge = qint64(image.width()) * image.height() > kMaxResultPixels;
        const QString path = image.isNull() || tooLarge
            ? QString()
            : aipaint::saveByContent(image, folder, prefixOf(type), QStringLiteral("_o.jpg"));
        if (path.isEmpty()) {
            writeLog(QStringLiteral("an AI result without a picture that could be stored was dropped"));
        } else if (type == 2 || type == 3) {
            const int at = findTaskIndex(rows, QStringLiteral("uuid"), uuid);
            if (at >= 0) {
                QVariantMap row = rows.at(at).toMap();
                row.insert(QStringLiteral("taskRequestType"), type);
                // Each type fills its own key and leaves the other one alone. A refined picture
                // therefore adds to the large one, and bestImagePath prefers it from then on.
                if (type == 2) {
                    row.insert(QStringLiteral("status"), HistoryLargeImageSuccessStatus);
                    row.insert(QStringLiteral("resultImageFilePath"), path);
                } else {
                    row.insert(QStringLiteral("status"), HistoryLargeImageSuccessStatusPro);
                    row.insert(QStringLiteral("resultImageFilePathPro"), path);
                }
                rows[at] = row;
                if (onScreen && at < m_history->length()) {
                    m_history->modifyItem(at, row);
                    // The action that prompted the request is carried out only while its page is
                    // still on screen; otherwise the picture is just stored for later.
                    if (result.contains(QStringLiteral("action")))
                        postProcessResultImage(result.value(QStringLiteral("action")).toString(), path, QString());
                }
                writeTaskHistoryList(folder, rows);
            }
        } else {
            // The row begins as a copy of the result, so values such as prompt, style and page
            // GUIDs stay available to fetchExtrasAIGCImage.
            QVariantMap row = result;
            row.insert(QStringLiteral("resultThumbnailFilePath"), path);
            // A manual result is already full size, so one file serves as both thumbnail and large
            // image. A real-time result gets only the thumbnail key, and the missing large key
            // later leads to a type 2 request.
            if (type == 0) {
                row.insert(QStringLiteral("resultImageFilePath"), path);
                row.insert(QStringLiteral("status"), HistoryLargeImageSuccessStatus);
            } else {
                row.insert(QStringLiteral("status"), HistoryPreviewImageSuccessStatus);
                row.insert(QStringLiteral("resultThumbnailWidth"), result.value(QStringLiteral("width")).toInt());
                row.insert(QStringLiteral("resultThumbnailHeight"), result.value(QStringLiteral("height")).toInt());
                row.insert(QStringLiteral("displayName"),
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")));
            }
            // A fresh uuid replaces one the result may carry. Later large-image requests send it
            // along, and finishTask finds the row by it.
            row.insert(QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces));
            row.insert(QStringLiteral("taskSessionId"), QVariant::fromValue<quint64>(sessionId));
            row.insert(QStringLiteral("taskId"), QVariant::fromValue<quint64>(taskId));
            row.insert(QStringLiteral("taskRequestType"), type);
            row.insert(QStringLiteral("bSelected"), false);
            // Keeps a page at 100 rows or fewer when adding: with 100 present, the oldest goes
            // together with its files, and the new row makes 100 again. The files must be removed
            // first, while the row still names them.
            if (rows.size() > 99) {
                removeRowFiles(rows.first().toMap(), folder);
                rows.removeFirst();
            }
            rows.append(row);
            // The model drops its oldest row at the same limit as the file, which keeps the
            // indexes of both in step. A result for another page goes to that page's file only and
            // appears when refreshSuccessTaskHistoryList next loads it.
            if (onScreen) {
                if (m_history->length() > 99)
                    m_history->remove(0, 1);
                m_history->append(row);
                m_history->update(m_history->length() - 1);
            } else {
                writeLog(QStringLiteral("其他文档或页面的数据,只写入存盘数据而不写入UI数据"));
            }
            writeTaskHistoryList(folder, rows);
        }
    }
    if (type < 2)
        writeLog(QStringLiteral("AIGC task: ") + QString::number(taskId) + QStringLiteral(" for session: ")
                 + QString::number(sessionId) + QStringLiteral(" has been finished!"));
}

QString CAITaskScheduler::bestImagePath(const QVariantMap &row)
{
    // The order is the ranking: refined image, large image, then thumbnail. The first path that is
    // not empty wins.
    for (const char *key : {"resultImageFilePathPro", "resultImageFilePath", "resultThumbnailFilePath"}) {
        const QString path = row.value(QLatin1String(key)).toString();
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

QString CAITaskScheduler::getResultImageFilePath(int index) const
{
    return bestImagePath(m_history->get(index));
}

// Carries out an action on a row with the best picture it has, or requests a better one and leaves
// the action to finishTask. A refined picture is final, and a large one suffices except for
// "preview". Otherwise isTimely decides between using the thumbnail now and sending a request.
void CAITaskScheduler::fetchExtrasAIGCImage(const QString &taskUUID, const QString &postProcessAction, bool isTimely)
{
    const int at = m_history->findIndex(QStringLiteral("uuid"), taskUUID);
    if (at < 0)
        return;
    QVariantMap row = m_history->get(at);
    const QString thumbnail = row.value(QStringLiteral("pageThumbnailFilePath")).toString();
    if (row.contains(QStringLiteral("resultImageFilePathPro"))) {
        postProcessResultImage(postProcessAction, row.value(QStringLiteral("resultImageFilePathPro")).toString(),
                               thumbnail);
        return;
    }
    const bool hasLarge = row.contains(QStringLiteral("resultImageFilePath"));
    // "preview" goes past an existing large image because it wants the refined one.
    if (hasLarge && postProcessAction != QLatin1String("preview")) {
        postProcessResultImage(postProcessAction, row.value(QStringLiteral("resultImageFilePath")).toString(), thumbnail);
        return;
    }
    if (isTimely) {
        postProcessResultImage(postProcessAction, row.value(QStringLiteral("resultThumbnailFilePath")).toString(),
                               thumbnail);
        return;
    }
    if (!aipaint::currentPage())
        return;
    const int status = row.value(QStringLiteral("status")).toInt();
    // The request goes one step up: a row without a large image asks for type 2, one that has it
    // asks for type 3.
    const int loading = hasLarge ? HistoryLargeImageLoadingStatusPro : HistoryLargeImageLoadingStatus;
    // The same step is already under way, so a repeated click sends no second request.
    if (status == loading)
        return;
    // Shows the row as loading in the model only; the history file is not written here.
    row.insert(QStringLiteral("status"), loading);
    m_history->modifyItem(at, row);
    QVariantMap request{{QStringLiteral("prompt"), row.value(QStringLiteral("prompt"))},
                        {QStringLiteral("style"), row.value(QStringLiteral("style"))},
                        {QStringLiteral("imgfile"), hasLarge ? row.value(QStringLiteral("resultImageFilePath"))
                                                             : row.value(QStringLiteral("resultThumbnailFilePath"))}};
    if (loading == HistoryLargeImageLoadingStatusPro) {
        // Reads the size of the page picture from its header to tell the request how large the
        // refined result should be. The longer side is limited to 3000: 6000 x 4000 becomes 3000 x
        // 2000. The products use 64 bits, and fractions are cut off.
        QImageReader reader(thumbnail);
        QSize size = reader.size();
        const int longer = qMax(size.width(), size.height());
        if (longer > 3000) {
            if (size.width() >= size.height())
                size = QSize(3000, int(qint64(size.height()) * 3000 / size.width()));
            else
                size = QSize(int(qint64(size.width()) * 3000 / size.height()), 3000);
        }
        request.insert(QStringLiteral("width"), size.width());
        request.insert(QStringLiteral("height"), size.height());
    }
    // finishTask reads these same keys from the result: the uuid finds the row, the GUIDs the
    // folder, the type the key to fill, and the action what to do next.
    request.insert(QStringLiteral("uuid"), taskUUID);
    request.insert(QStringLiteral("action"), postProcessAction);
    request.insert(QStringLiteral("taskSessionId"), row.value(QStringLiteral("taskSessionId")));
    request.insert(QStringLiteral("taskId"), row.value(QStringLiteral("taskId")));
    request.insert(QStringLiteral("taskRequestType"), loading == HistoryLargeImageLoadingStatus ? 2 : 3);
    request.insert(QStringLiteral("docGUID"), row.value(QStringLiteral("docGUID")));
    request.insert(QStringLiteral("pageGUID"), row.value(QStringLiteral("pageGUID")));
    {
        // Counted before the request is handed over, so an answer that comes at once finds the
        // counter raised. finishTask takes it down again.
        QMutexLocker lock(&m_mutex);
        ++m_inFlight;
    }
    emit notifyBeginAIGeneratingContent();
    if (m_aigc)
        m_aigc->doAIGCExtrasImg(request);
}

void CAITaskScheduler::postProcessResultImage(const QString &action, const QString &resultImageFilePath,
                                              const QString &requestImageFilePath)
{
    if (!m_host)
        return;
    // Handled before the test for an empty path, so the poster is notified even when the request
    // failed.
    if (action == QLatin1String("shareposter")) {
        emit notifyPaintPoster(QVariantMap{{QStringLiteral("reqImageFilePath"), requestImageFilePath},
                                           {QStringLiteral("resultImageFilePath"), resultImageFilePath}});
        return;
    }
    if (resultImageFilePath.isEmpty())
        return;
    // The two insert actions differ in the object kind given to the host. Preview, download and
    // upload are passed on by signal, and an unknown action does nothing.
    if (action == QLatin1String("insert"))
        m_host->loadImage(resultImageFilePath, QStringLiteral("imageForAIGC"));
    else if (action == QLatin1String("batchInsert"))
        m_host->loadImage(resultImageFilePath, QStringLiteral("imageForAIGCBatch"));
    else if (action == QLatin1String("preview") || action == QLatin1String("download")
             || action == QLatin1String("uploadcloudspace"))
        emit notifyResultImageFinished(action, resultImageFilePath);
}

// The per-page cache folders of AI painting, their history files and the
// history model of the current page.

#include "ai/AITaskScheduler.h"

#include "ai/AIPaintFiles.h"
#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

const QString kHistoryFile = QStringLiteral("taskHistoryList.json");
// A history file larger than this is no history of ours.
constexpr qint64 kMaxHistoryBytes = 16 * 1024 * 1024;

// The picture keys a row may name; each must lie in the row's own folder.
const char *const kPictureKeys[] = {"pageThumbnailFilePath", "resultThumbnailFilePath", "resultImageFilePath",
                                    "resultImageFilePathPro"};

// A GUID as a folder name: GUIDs come from documents read from disk, so one
// that is no plain name (a "..", a separator) is replaced by its digest.
QString folderName(const QString &guid)
{
    // Dots and separators are not in the accepted set, so ".." or "a/b" fails the match, while a
    // usual GUID with braces and hyphens is kept as it is.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9{}_-]+$"));
    if (plain.match(guid).hasMatch())
        return guid;
    // The digest is 40 hex digits and the same for the same GUID, so the document finds its folder
    // again next time.
    return QString::fromLatin1(QCryptographicHash::hash(guid.toUtf8(), QCryptographicHash::Sha1).toHex());
}

bool insideFolder(const QString &folder, const QString &path)
{
    // The closing slash makes the comparison end at a folder boundary; without it
    // "/tmp/page10/a.jpg" would count as inside "/tmp/page1". Both paths are cleaned by text
    // alone, so ".." is resolved but links are not followed, and the file need not exist.
    const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(base);
}

} // namespace

// With an empty pageGUID the answer is the document's own folder, the parent of its page folders.
// The path ends with a slash, and callers append file names to it directly.
QString CAITaskScheduler::getLocalCacheDir(const QString &docGUID, const QString &pageGUID)
{
    QString folder = CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("tmp/docPageThumbnailForAIGC/")
                     + folderName(docGUID) + QLatin1Char('/');
    if (!pageGUID.isEmpty())
        folder += folderName(pageGUID) + QLatin1Char('/');
    if (!QFileInfo(folder).isDir())
        qDebug() << (QDir().mkpath(folder) ? "Create folder success" : "Create folder fail");
    return folder;
}

QVariantList CAITaskScheduler::readTaskHistoryList(const QString &folder)
{
    // A missing, oversized or malformed file gives an empty list, so callers cannot tell these
    // cases from a page without history.
    QFile file(folder + kHistoryFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxHistoryBytes)
        return QVariantList();
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isArray())
        return QVariantList();
    QVariantList rows;
    for (const QJsonValue &value : document.array()) {
        if (!value.isObject())
            continue;
        const QVariantMap row = value.toObject().toVariantMap();
        bool contained = true;
        for (const char *key : kPictureKeys) {
            const QString path = row.value(QLatin1String(key)).toString();
            // An empty path is accepted, since a preview row has no large picture yet. One path
            // outside the folder drops the whole row, not just that key.
            if (!path.isEmpty() && !insideFolder(folder, path))
                contained = false;
        }
        if (contained)
            rows.append(row);
        else
            writeLog(QStringLiteral("a history row names a picture outside its folder and is left out: ") + folder);
    }
    return rows;
}

bool CAITaskScheduler::writeTaskHistoryList(const QString &folder, const QVariantList &rows)
{
    // The file is replaced as a whole, so callers must pass the complete list of rows, not just
    // the changed ones.
    QFile file(folder + kHistoryFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(QJsonDocument(QJsonArray::fromVariantList(rows)).toJson(QJsonDocument::Compact));
    file.close();
    return true;
}

// Compares values as text and answers the first match, or -1.
int CAITaskScheduler::findTaskIndex(const QVariantList &rows, const QString &key, const QString &text)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).toMap().value(key).toString() == text)
            return i;
    }
    return -1;
}

QVariantMap CAITaskScheduler::getCanvasSnapShotForAIGC(QSize *pCanvasSize, bool bHighQuality)
{
    IDocument *document = aipaint::currentDocument();
    IKvPage *page = document ? document->getPage(document->getCurrentPageIndex()) : nullptr;
    if (!page)
        return QVariantMap();
    const QSize full = page->getSize().toSize();
    if (full.isEmpty())
        return QVariantMap();
    QSize render = full;
    const int longer = qMax(full.width(), full.height());
    // The longer side is limited to 1280 and the other follows in proportion: 2560 x 1440 is
    // rendered as 1280 x 720. Smaller pages keep their size.
    if (longer > 1280)
        render = QSize(qRound(full.width() * 1280.0 / longer), qRound(full.height() * 1280.0 / longer));
    const QImage image = page->thumbnail(render, bHighQuality);
    const QString folder = getLocalCacheDir(document->getGuid(), page->getGuid());
    // An unchanged page renders to the same pixels and so to the same file name; repeated
    // snapshots then share one file.
    const QString path = aipaint::saveByContent(image, folder, QStringLiteral("canvasSnapShot_"), QStringLiteral("_o.jpg"));
    if (path.isEmpty())
        return QVariantMap();
    // The caller gets the page size before scaling, and only on success; on the earlier returns
    // its variable is left untouched.
    if (pCanvasSize)
        *pCanvasSize = full;
    return QVariantMap{{QStringLiteral("docGUID"), document->getGuid()},
                       {QStringLiteral("pageGUID"), page->getGuid()},
                       {QStringLiteral("filePath"), path}};
}

CObjectListModel *CAITaskScheduler::getSuccessTaskHistoryList() const
{
    return m_history;
}

// An unknown uuid gives an empty map.
QVariantMap CAITaskScheduler::getTaskInfoByUUID(const QString &uuid) const
{
    const int row = m_history->findIndex(QStringLiteral("uuid"), uuid);
    return row >= 0 ? m_history->get(row) : QVariantMap();
}

bool CAITaskScheduler::refreshSuccessTaskHistoryList()
{
    IDocument *document = aipaint::currentDocument();
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    if (!page)
        return false;
    // Without a current page the model is left as it was. Otherwise its content is replaced by the
    // page's file, so marks or changes not yet saved are lost.
    const QVariantList rows = readTaskHistoryList(getLocalCacheDir(document->getGuid(), page->getGuid()));
    m_history->clear();
    if (!rows.isEmpty())
        m_history->append(rows);
    m_history->updateAll();
    return true;
}

void CAITaskScheduler::saveTaskHistoryForDocument(IDocument *document)
{
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    if (!page)
        return;
    // Writes the model to the file of the document's current page. The model must therefore still
    // hold that page's rows; after a page change, refreshSuccessTaskHistoryList has to run before
    // this.
    QVariantList rows;
    for (int i = 0; i < m_history->length(); ++i)
        rows.append(m_history->get(i));
    writeTaskHistoryList(getLocalCacheDir(document->getGuid(), page->getGuid()), rows);
}

void CAITaskScheduler::clearLocalCacheDataForDocument(const QString &docGUID)
{
    if (docGUID.isEmpty())
        return;
    // The model is emptied along with the files, so no row stays listed whose pictures are about
    // to go.
    m_history->clear();
    m_history->updateAll();
    // Removes the document's folder with its page folders, their pictures and history files.
    QDir(getLocalCacheDir(docGUID, QString())).removeRecursively();
}

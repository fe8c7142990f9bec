/*
 * Keeps the list of recently used files: a JSON file on disk, two list models for QML and a folder
 * of PNG thumbnails. m_records holds the records oldest first, while the models show them newest
 * first, so additions append to the one and insert at the top of the other. Thumbnails are made by
 * a pool task that works on copied path lists and reports back through queued calls to
 * thumbnailMade. The shared state's mutexes and its one-token semaphore keep the task, the file
 * readers and the scheduler's destruction apart.
 */
#include "app/URSaveTaskScheduler.h"

#include "materials/PictureThumbnail.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRunnable>
#include <QSaveFile>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace {

constexpr int kShortLimit = 30;
constexpr int kFullLimit = 40;
// One more than the full model shows.
constexpr int kFileLimit = 41;
// A records file of 41 short records is a few kilobytes.
constexpr qint64 kMaxRecordsFile = 4 << 20;
// Hashed into each thumbnail's file name: changing it makes existing thumbnails unfindable.
const QString kThumbIdentifier = QStringLiteral("com.kestrova.user.recent.thumbnail");
const QString kUrlPrefix = QStringLiteral("image://CodeImg/UsageRecord?strKey=");

const QString kFile = QStringLiteral("file");
const QString kPath = QStringLiteral("path");

// A record names a file we may read: an absolute local path of a regular file.
bool usablePath(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)) || !QDir::isAbsolutePath(path))
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

} // namespace

// State a thumbnail task shares with its scheduler; it outlives the scheduler
// while a queued task still holds it.
struct CURSaveTaskScheduler::Shared
{
    // Guards the thumbnail files, which the pool task writes while the scheduler reads or removes
    // them.
    QMutex fileMutex;
    QMutex stopMutex;
    bool stop = false;
    // A single token: it keeps two tasks from running at once and lets stopTask wait for the
    // running one.
    QSemaphore run{1};

    bool stopped()
    {
        QMutexLocker lock(&stopMutex);
        return stop;
    }
};

// Makes missing or outdated thumbnails on a pool thread. The two lists run in parallel, index by
// index, and are copies, so the task does not read the models.
class CURSaveTaskScheduler::LoadThumbnailTask : public QRunnable
{
public:
    LoadThumbnailTask(CURSaveTaskScheduler *owner, std::shared_ptr<Shared> shared, QStringList paths,
                      QStringList thumbnails)
        : m_owner(owner)
        , m_shared(std::move(shared))
        , m_paths(std::move(paths))
        , m_thumbnails(std::move(thumbnails))
    {
    }

    void run() override
    {
        qDebug() << "load thumnail from thread" << QThread::currentThread();
        // The token is held for the whole run; stopTask takes it and never
        // gives it back, so a stopped (or destroyed) scheduler is never touched.
        if (!m_shared->run.tryAcquire())
            return;
        for (int i = 0; i < m_paths.size(); ++i) {
            // Checked before each picture, so stopTask waits for about one picture, not for the
            // rest of the list.
            if (m_shared->stopped())
                break;
            loadThumb(m_paths.at(i), m_thumbnails.at(i));
        }
        m_shared->run.release();
    }

private:
    void loadThumb(const QString &path, const QString &thumbnail)
    {
        {
            QMutexLocker lock(&m_shared->fileMutex);
            const QFileInfo source(path);
            const QFileInfo thumb(thumbnail);
            if (source.exists() && thumb.exists()) {
                const qint64 changed = source.lastModified().toMSecsSinceEpoch();
                // Where the file system keeps no creation time, the last change stands in.
                const QDateTime born = thumb.birthTime().isValid() ? thumb.birthTime() : thumb.lastModified();
                // Both times must be strictly later than the source's last change; a source
                // changed at 5000 ms with a thumbnail stamped 5000 ms is made again. A current
                // thumbnail needs no report, since its row already names the file.
                if (born.toMSecsSinceEpoch() > changed && thumb.lastModified().toMSecsSinceEpoch() > changed)
                    return;
            }
        }
        // Done outside the lock, so that a slow picture does not hold up hasThumbnail or
        // loadImage.
        const QImage image = usablePath(path) ? makeThumbnail(path) : QImage();
        // Asked again because making the picture may have taken long.
        if (m_shared->stopped())
            return;
        {
            QMutexLocker lock(&m_shared->fileMutex);
            if (!image.isNull())
                image.save(thumbnail, "PNG");
        }
        // Queued to the GUI thread; the scheduler is alive while this run holds the token.
        CURSaveTaskScheduler *owner = m_owner;
        // Must not block: the GUI thread may be waiting in stopTask for this run's token. The slot
        // is found by its name at run time, so renaming thumbnailMade means changing this string
        // too.
        QMetaObject::invokeMethod(owner, "thumbnailMade", Qt::QueuedConnection, Q_ARG(QString, path),
                                  Q_ARG(QString, thumbnail));
    }

    CURSaveTaskScheduler *m_owner;
    std::shared_ptr<Shared> m_shared;
    QStringList m_paths;
    QStringList m_thumbnails;
};

CURSaveTaskScheduler::CURSaveTaskScheduler(QObject *parent)
    : QObject(parent)
    , m_records30(new CObjectListModel(this))
    , m_records40(new CObjectListModel(this))
    , m_shared(std::make_shared<Shared>())
{
    qDebug("CURSaveTaskScheduler:CURSaveTaskScheduler()");
    qDebug() << "CURSaveTaskScheduler:" << QThread::currentThreadId();
    // QML reaches the models through getRecordsModel and getRecordsMoreModel.
    qRegisterMetaType<CObjectListModel *>("CObjectListModel*");
    m_records30->initRoles(QStringLiteral("file,path"));
    m_records40->initRoles(QStringLiteral("file,path,thum,time,timeSort,size,sizeSort,format,formatSort,url"));

    m_folder = CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("recent_projects/");
    QDir().mkpath(m_folder);

    QJsonArray records;
    QFile file(recordsFilePath());
    // A file that is absent, too large or not readable as JSON gives an empty list rather than an
    // error.
    if (file.exists() && file.size() <= kMaxRecordsFile && file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
        if (doc.isObject() && doc.object().value(QStringLiteral("list")).isArray())
            records = doc.object().value(QStringLiteral("list")).toArray();
    }
    // Start-up is also the time to remove thumbnails of records that get no row. The records
    // themselves stay in m_records, so a file that is unreachable now can be listed again at a
    // later load.
    onNotifyUpdateUserRecentModel(records);
    m_records = records;
    setLoaded();
}

CURSaveTaskScheduler::~CURSaveTaskScheduler()
{
    qDebug("CURSaveTaskScheduler:~CURSaveTaskScheduler()");
    // Must come before the members go, because a running task still uses this object.
    stopTask();
    qDebug("CURSaveTaskScheduler:~CURSaveTaskScheduler() exit");
}

void CURSaveTaskScheduler::setLoaded()
{
    // The signal is sent once at most; later loads change nothing here.
    if (m_loaded)
        return;
    m_loaded = true;
    emit recordsLoadedChanged();
}

QString CURSaveTaskScheduler::recordsFilePath() const
{
    return m_folder + QStringLiteral("recent.json");
}

QString CURSaveTaskScheduler::thumbnailPath(const QString &path) const
{
    // The name follows from the path alone, so a thumbnail can be found again without storing its
    // name in the records.
    const QByteArray digest =
        QCryptographicHash::hash((path + kThumbIdentifier).toUtf8(), QCryptographicHash::Md5).toHex();
    return m_folder + QString::fromLatin1(digest) + QStringLiteral(".png");
}

bool CURSaveTaskScheduler::hasThumbnail(const QString &path) const
{
    if (path.isEmpty())
        return false;
    QMutexLocker lock(&m_shared->fileMutex);
    return QFileInfo(thumbnailPath(path)).isFile();
}

CObjectListModel *CURSaveTaskScheduler::getRecordsModel() const
{
    return m_records30;
}

CObjectListModel *CURSaveTaskScheduler::getRecordsMoreModel() const
{
    return m_records40;
}

QString CURSaveTaskScheduler::formatTimeText(const QString &time, qint64 *sortValue)
{
    // An empty or unreadable time keeps 0 as its sort value, below any date after 1970.
    if (sortValue)
        *sortValue = 0;
    if (time.isEmpty())
        return QStringLiteral("---");
    const QDateTime when = QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (sortValue && when.isValid())
        *sortValue = when.toSecsSinceEpoch();
    // Today's records show the translated word and the time; others show the full date. An invalid
    // time gives an empty text.
    if (when.isValid() && when.date() == QDate::currentDate())
        return CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_LABEL_TODAY"), QStringLiteral("To day"))
               + when.toString(QStringLiteral(" hh:mm:ss"));
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString CURSaveTaskScheduler::formatSizeText(const QString &size, double *sortValue)
{
    // The sort value is the plain byte count, so sorting does not depend on the unit shown. For
    // example, 512 gives "512 B", 2048 gives "2 KB" and 1572864 gives "1.50 MB".
    const double bytes = size.toDouble();
    if (sortValue)
        *sortValue = bytes;
    if (size.isEmpty())
        return QStringLiteral("---");
    if (bytes < 1024)
        return QString::number(bytes, 'g', 6) + QStringLiteral(" B");
    if (bytes < 1048576)
        return QString::number(bytes / 1024, 'f', 0) + QStringLiteral(" KB");
    if (bytes < 1073741824)
        return QString::number(bytes / 1048576, 'f', 2) + QStringLiteral(" MB");
    return QString::number(bytes / 1073741824, 'f', 2) + QStringLiteral(" GB");
}

QVariantMap CURSaveTaskScheduler::buildRow(const QJsonObject &record) const
{
    const QString path = record.value(kFile).toString();
    QString name = record.value(QStringLiteral("name")).toString();
    // Records without a name show the file name taken from the path.
    if (name.isEmpty())
        name = QFileInfo(path).fileName();
    qint64 timeSort = 0;
    double sizeSort = 0;
    const QString time = formatTimeText(record.value(QStringLiteral("time")).toString(), &timeSort);
    const QString size = formatSizeText(record.value(QStringLiteral("size")).toString(), &sizeSort);
    const QString format = record.value(QStringLiteral("format")).toString();
    // The key "file" changes meaning here: in a record it holds the full path, in a row the name
    // to show, with the path under "path". A missing format shows dashes but sorts as "z", after
    // formats such as png or psd.
    return QVariantMap{
        {kFile, name},
        {kPath, path},
        {QStringLiteral("time"), time},
        {QStringLiteral("timeSort"), timeSort},
        {QStringLiteral("size"), size},
        {QStringLiteral("sizeSort"), sizeSort},
        {QStringLiteral("format"), format.isEmpty() ? QStringLiteral("---") : format},
        {QStringLiteral("formatSort"), format.isEmpty() ? QStringLiteral("z") : format},
        {QStringLiteral("url"), QString(kUrlPrefix + thumbnailPath(path) + QStringLiteral("&prviewId=0"))},
    };
}

void CURSaveTaskScheduler::rebuildModels(const QJsonArray &records, bool removeStaleThumbnails)
{
    m_records40->clear();
    m_records30->clear();
    int added = 0;
    // Runs from the newest record back. Only usable files count towards the limits: with 41 usable
    // records the newest 40 fill the full model, the first 30 of those also the short one, and the
    // oldest gets no row.
    for (int i = records.size() - 1; i >= 0; --i) {
        const QJsonObject record = records.at(i).toObject();
        const QString path = record.value(kFile).toString();
        if (usablePath(path) && added < kFullLimit) {
            const QVariantMap row = buildRow(record);
            if (added < kShortLimit)
                m_records30->append(QVariantMap{{kFile, row.value(kFile)}, {kPath, path}});
            m_records40->append(row);
            ++added;
        } else if (removeStaleThumbnails && !path.isEmpty()) {
            // Our own file name, derived from the path: nothing else is deleted.
            QMutexLocker lock(&m_shared->fileMutex);
            QFile::remove(thumbnailPath(path));
        }
    }
}

void CURSaveTaskScheduler::onNotifyUpdateUserRecentModel(const QJsonArray &records)
{
    rebuildModels(records, true);
}

void CURSaveTaskScheduler::loadRecords()
{
    QFile file(recordsFilePath());
    // A file that is missing or cannot be read or parsed leaves the present records and rows as
    // they are.
    if (!QDir(m_folder).exists() || !file.exists())
        return;
    if (file.size() > kMaxRecordsFile || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug("can't open error!");
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (doc.isNull() || !doc.isObject()) {
        qDebug() << "Json wrong format!" << error.error;
        return;
    }
    // A valid object without a "list" array gives an empty list, and so empties the models.
    m_records = doc.object().value(QStringLiteral("list")).toArray();
    // Thumbnails are kept on a reload; only the start-up pass removes them.
    rebuildModels(m_records, false);
    setLoaded();
}

namespace {

// Removes the row of the same path, else the last row when the model is full,
// then puts the row first.
void putRowFirst(CObjectListModel *model, const QVariantMap &row, int limit)
{
    // A new path in a full model of 30 drops the last row and the count stays 30. A path already
    // at row 7 moves to row 0 and no other row is lost.
    const int same = model->findIndex(kPath, row.value(kPath).toString());
    if (same >= 0)
        model->remove(same, 1);
    else if (model->length() >= limit)
        model->remove(model->length() - 1, 1);
    model->insert(0, row);
}

} // namespace

void CURSaveTaskScheduler::addRecord(const QString &given)
{
    QString path = given;
    // Paths are compared as strings, so one spelling of the separator is needed to recognise a
    // repeated file.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!usablePath(path))
        return;
    const QFileInfo info(path);
    const QJsonObject record{
        {kFile, path},
        {QStringLiteral("name"), info.fileName()},
        {QStringLiteral("size"), QString::number(float(info.size()), 'g', 6)},
        {QStringLiteral("format"), info.suffix().toLower()},
        {QStringLiteral("time"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
    };
    const QVariantMap row = buildRow(record);
    putRowFirst(m_records30, QVariantMap{{kFile, row.value(kFile)}, {kPath, path}}, kShortLimit);
    putRowFirst(m_records40, row, kFullLimit);

    // The old entry goes so that the file moves to the newest end instead of appearing twice.
    for (int i = 0; i < m_records.size(); ++i) {
        if (m_records.at(i).toObject().value(kFile).toString() == path) {
            m_records.removeAt(i);
            break;
        }
    }
    // At 41 records the oldest is dropped, leaving 40, and the new one makes 41 again.
    if (m_records.size() >= kFileLimit)
        m_records.removeFirst();
    m_records.append(record);
    saveRecords();
}

void CURSaveTaskScheduler::clearRecords()
{
    // Empties the records, the models and the file; the thumbnails stay in the folder.
    m_records = QJsonArray();
    m_records40->clear();
    m_records30->clear();
    saveRecords();
}

void CURSaveTaskScheduler::saveRecords()
{
    const QByteArray text =
        QJsonDocument(QJsonObject{{QStringLiteral("list"), m_records}}).toJson(QJsonDocument::Indented);
    // Written aside and renamed: a failed write keeps the previous records.
    QSaveFile file(recordsFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug("can't open!");
        return;
    }
    file.write(text);
    // QSaveFile remembers a failed write, so this one check covers the write above as well.
    if (!file.commit())
        qDebug("can't open!");
}

QImage CURSaveTaskScheduler::loadImage(const QString &key) const
{
    if (key.isEmpty())
        return QImage();
    // Only thumbnails of this scheduler are served, whatever the URL says.
    const QFileInfo info(key);
    const QString folder = QDir(m_folder).canonicalPath();
    // Canonical paths resolve links and "..", so a key that climbs out of the folder is compared
    // by where it really leads. An empty result means that the folder does not exist.
    if (folder.isEmpty() || info.absoluteDir().canonicalPath() != folder)
        return QImage();
    if (info.suffix() != QLatin1String("png") || !info.isFile())
        return QImage();
    // Keeps a reader from seeing a PNG that the task is still writing.
    QMutexLocker lock(&m_shared->fileMutex);
    return QImage(key, "PNG");
}

void CURSaveTaskScheduler::doLoadThumb()
{
    QStringList paths;
    QStringList thumbnails;
    for (int row = 0; row < m_records40->length(); ++row) {
        // Paths are copied out of the model here, before the task starts, so later changes to the
        // rows cannot disturb it.
        const QString path = m_records40->get(row, kPath).toString();
        paths << path;
        thumbnails << thumbnailPath(path);
    }
    auto *task = new LoadThumbnailTask(this, m_shared, paths, thumbnails);
    // The pool deletes the task after its run; nothing here keeps the pointer.
    task->setAutoDelete(true);
    QThreadPool::globalInstance()->start(task, 0);
}

void CURSaveTaskScheduler::thumbnailMade(const QString &path, const QString &thumbnail)
{
    // Rows may have moved or gone since the task began, so the row is looked up by path instead of
    // a remembered index.
    for (int row = 0; row < m_records40->length(); ++row) {
        if (m_records40->get(row, kPath).toString() != path)
            continue;
        // The file name stays the same when a thumbnail is remade, and QML caches images by URL. A
        // new number, say prviewId=1 after 0, makes the view load it again.
        ++m_previewId;
        const QString url = kUrlPrefix + thumbnail + QStringLiteral("&prviewId=") + QString::number(m_previewId);
        m_records40->setProperty(row, QStringLiteral("url"), url);
        emit notifUpdateThumb(row, url);
    }
}

void CURSaveTaskScheduler::stopTask()
{
    qDebug("CURSaveTaskScheduler:stopTask()");
    {
        QMutexLocker lock(&m_shared->stopMutex);
        // A second call must return here: the token was taken for good, and acquiring it again
        // would wait for ever.
        if (m_shared->stop)
            return;
        m_shared->stop = true;
    }
    // The flag is set first so that a running task ends early; this then waits until it has. Tasks
    // that start later find no token and return.
    m_shared->run.acquire();
    qDebug("CURSaveTaskScheduler:stopTask() exit");
}

// Called from loadThumb on a pool thread, so it must not touch the models.
QImage CURSaveTaskScheduler::makeThumbnail(const QString &path)
{
    return PictureThumbnail::recentRecordThumbnail(path);
}

/*
 * Loads the user record from one compressed file and saves it back on a worker thread. The owner's
 * accessors carry the data: loading runs on the caller's thread and merges through one, while the
 * writer takes pending changes through the other. m_waitMutex guards the run and wake flags that
 * recordChanged, stopManage and the writer loop share. Stopping clears the run flag, lets the
 * writer flush a final time and waits until the thread has ended.
 */
#include "util/UserRecordManage.h"

#include "util/KVAppSetting.h"
#include "util/UtilFunction.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

CUserRecordManage::CUserRecordManage(PendingRecordTaker takePending, RecordMerger merge, QObject *parent)
    : QThread(parent)
    , m_takePending(std::move(takePending))
    , m_merge(std::move(merge))
    // The settings store belongs to the GUI thread: the folder is read here, once.
    , m_dataFolder(CKVAppSetting::GetInstance()->getAppDataPath(false))
{
    qDebug() << "CUserRecordManage:CUserRecordManage()";
    qDebug() << "UserRecordThread:" << QThread::currentThreadId();
}

CUserRecordManage::~CUserRecordManage()
{
    qDebug() << "CUserRecordManage:~CUserRecordManage()";
    bool running;
    {
        QMutexLocker lock(&m_waitMutex);
        running = m_running;
    }
    // A writer that was never started is started by stopManage just for its final flush, so
    // pending merges are not skipped.
    if (running)
        stopManage();
    // A merge after the stop may have started a last short run.
    wait();
    qDebug() << "CUserRecordManage:~CUserRecordManage() exit";
}

void CUserRecordManage::mergeRecord(QVariantMap &record, const QVariantMap &changes)
{
    for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
        // toMap() gives a copy, empty for a missing group, so the result has to be inserted back.
        // With {a: {x: 1, y: 2}} and the change {a: {y: 3}} the record ends as {a: {x: 1, y: 3}}.
        QVariantMap group = record.value(change.key()).toMap();
        const QVariantMap fields = change.value().toMap();
        for (auto field = fields.cbegin(); field != fields.cend(); ++field)
            group.insert(field.key(), field.value());
        record.insert(change.key(), group);
    }
}

QString CUserRecordManage::recordFilePath(const QString &dataFolder)
{
    QString folder = dataFolder;
    // With the slash added first, "/d" and "/d/" give the same folder text and so the same digest.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    folder += QStringLiteral("user_record");
    QDir().mkpath(folder);
    // The name follows the folder, so a moved data folder starts a new record.
    const QByteArray digest = QCryptographicHash::hash(folder.toLatin1(), QCryptographicHash::Md5).toHex();
    return folder + QLatin1Char('/') + QString::fromLatin1(digest) + QStringLiteral(".ur");
}

QString CUserRecordManage::recordFilePath() const
{
    return recordFilePath(m_dataFolder);
}

void CUserRecordManage::loadUserRecord()
{
    QFile file(recordFilePath());
    if (!file.exists())
        return;

    QJsonObject stored;
    if (file.open(QIODevice::ReadOnly)) {
        // qUncompress answers empty bytes for damaged data, which the JSON parser then rejects, so
        // both kinds of damage end in the same branch.
        const QByteArray bytes = qUncompress(file.readAll());
        file.close();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        if (error.error == QJsonParseError::NoError && document.isObject())
            stored = document.object();
        else
            qDebug() << "user record unreadable, starting empty:" << file.fileName();
    }
    const QVariantMap record = stored.toVariantMap();
    if (!record.isEmpty() && m_merge)
        m_merge(record);
}

void CUserRecordManage::recordChanged()
{
    if (isRunning()) {
        // Noted under the lock, so a wake that comes before the writer waits is not lost.
        QMutexLocker lock(&m_waitMutex);
        m_wakePending = true;
        m_wake.wakeOne();
    } else {
        start(QThread::InheritPriority);
    }
}

void CUserRecordManage::stopManage()
{
    qDebug() << "CUserRecordManage:stopManage()";
    {
        QMutexLocker lock(&m_waitMutex);
        m_running = false;
        if (isRunning())
            m_wake.wakeOne();
        else
            start(QThread::InheritPriority);
    }
    // Released after the final flush; wait() then covers the rest of the thread's exit.
    m_finished.acquire();
    wait();
    qDebug() << "CUserRecordManage:stopManage() exit";
}

void CUserRecordManage::run()
{
    processCacheToDiskByEvent();
}

void CUserRecordManage::processCacheToDiskByEvent()
{
    const QString path = recordFilePath();
    {
        QMutexLocker lock(&m_waitMutex);
        while (m_running) {
            // A wake that arrived during the last flush left the flag set, so the wait is skipped.
            // A spurious wake-up costs only a flush that finds nothing pending.
            if (!m_wakePending)
                m_wake.wait(&m_waitMutex);
            m_wakePending = false;
            // Unlocked while saving, so recordChanged does not wait for the disk.
            lock.unlock();
            flush(path);
            lock.relock();
        }
    }
    // Covers a stop requested before the first wait.
    flush(path);
    qDebug() << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
             << "processCacheToDiskByEvent exit thread!!!";
    m_finished.release();
}

void CUserRecordManage::flush(const QString &path)
{
    QVariantMap record;
    if (!m_takePending || !m_takePending(record))
        return;
    saveCompressedJsonFile(path, QJsonObject::fromVariantMap(record));
}

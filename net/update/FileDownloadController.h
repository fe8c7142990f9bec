#pragma once

#include "net/update/FileDownloadControllerInterface.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QThreadPool>

#include <memory>

class DownloadTask;

// The download manager: downloads on a pool of at most eight threads, one task
// per target path, each finished download reported by downloadTest once per
// tag map that asked for it (on the pool thread). A failed or stopped download
// reports nothing and leaves its partial file for the next attempt.
class FileDownloadController : public QObject, public FileDownloadControllerInterface
{
    Q_OBJECT

public:
    static constexpr int kMaxThreads = 8;

    // The process's manager, made on the first call (on the GUI thread, by the
    // window, before any worker asks); shared by its holders.
    static std::shared_ptr<FileDownloadController> GetInstance();

    explicit FileDownloadController(QObject *parent = nullptr);
    ~FileDownloadController() override;

    void addDownloadTask(const QString &path, const QString &url, const QVariantMap &params) override;
    void stopDownloadTask(const QString &path) override;
    void setRawHeaders(const QMap<QString, QString> &headers) override;
    bool isDownloading(const QString &path) override;

    // Accepts nothing more; stops and drops every task, waiting for the pool.
    void stop();
    bool isStopped() const;
    int activeThreads() const { return m_pool.activeThreadCount(); }

signals:
    void downloadTest(QString fileName, QString objId, QString type, QString strId);

private:
    void onFinished(const QString &path);
    void onFailed(const QString &path);
    void onEnded(DownloadTask *task, const QString &path);

    QThreadPool m_pool;
    mutable QMutex m_mutex; // the fields below
    QMap<QString, QString> m_headers;
    QHash<QString, DownloadTask *> m_tasks;
    // Every task whose run has not been seen to end; they are deleted here.
    QHash<DownloadTask *, std::shared_ptr<DownloadTask>> m_live;
    bool m_accepting = true;
};

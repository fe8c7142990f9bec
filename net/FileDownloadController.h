#pragma once

#include <QObject>

#include <memory>

// The process-wide download controller (downloads on a pool of at most eight
// threads). Downloads come with the network client; until then nothing is
// queued, so downloadTest is never sent, and stop only refuses later work.
//
// Seam `FileDownloadController`, for Network client II: queues nothing, so `downloadTest` is never
// sent; `stop` refuses later work.
class FileDownloadController : public QObject
{
    Q_OBJECT

public:
    static std::shared_ptr<FileDownloadController> GetInstance();

    // Refuses new work and drops the queued tasks (there are none yet).
    void stop();
    bool isStopped() const;

signals:
    void downloadTest(QString strTag, const QString &strUrl, QString strFilePath, QString strResult);

private:
    FileDownloadController() = default;
    bool m_stopped = false;
};

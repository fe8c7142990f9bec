#pragma once

#include <QObject>
#include <QPointer>

// Downloads optional feature packages on demand ("packageDownload" in QML).
// Nothing is downloaded yet.
//
// Seam `CKVPackageDownloadController`, for Web services I: nothing is downloaded; it keeps
// the download controller and hears its results, `downloadVideoInfo` requests nothing.
class CKVPackageDownloadController : public QObject
{
    Q_OBJECT

public:
    explicit CKVPackageDownloadController(QObject *parent = nullptr);

    // The process-wide download controller (it emits `downloadTest` with each
    // finished download); kept, and its results routed to OnDownloadResult.
    void setMainWindow(QObject *downloadController);
    QObject *downloadController() const;
    // Asks for the video package description. No package service exists yet:
    // logged, nothing is requested and no result follows.
    void downloadVideoInfo();

public slots:
    void OnDownloadResult(QString strTag, const QString &strUrl, QString strFilePath, QString strResult);

private:
    QPointer<QObject> m_downloads;
};

#pragma once

#include <QMap>
#include <QString>
#include <QVariantMap>

// The download manager as its callers see it: queue a download of a web
// address into a local path with a map of tags handed back when it is done,
// stop one, set the raw request headers of later downloads, ask whether a
// path is being fetched. Callers may be on any thread.
class FileDownloadControllerInterface
{
public:
    virtual ~FileDownloadControllerInterface() = default;

    virtual void addDownloadTask(const QString &path, const QString &url, const QVariantMap &params) = 0;
    virtual void stopDownloadTask(const QString &path) = 0;
    virtual void setRawHeaders(const QMap<QString, QString> &headers) = 0;
    virtual bool isDownloading(const QString &path) = 0;
};

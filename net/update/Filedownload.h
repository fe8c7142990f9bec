#pragma once

#include <QFile>
#include <QMap>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <atomic>

class DownloadTask;
class QNetworkReply;

// One transfer, made and run on a pool thread by its task: the target path's
// partial file (path + ".tmp") is continued with a Range request and renamed
// to the target when the whole file is there. Only the body of a 206 whose
// Content-Range starts where the partial file ends is appended; a 200 starts
// the file over; the body of a redirect or an error page is never written.
// Redirects are followed five times at most, and only to https.
class Filedownload : public QObject
{
    Q_OBJECT

public:
    explicit Filedownload(QObject *parent = nullptr);
    ~Filedownload() override;

    void setFilePath(DownloadTask *task, const QString &path);
    void setUrl(const QUrl &url);
    void setRawHeaders(const QMap<QString, QString> &headers);

    // Blocks the calling (pool) thread until the transfer has ended.
    void startDownload();
    // From any thread: ends the transfer; no callback follows.
    void stopDownload();

signals:
    void signStop();

private slots:
    void downloadFinished();
    void httpReadyRead();
    void networkReplyProgress(qint64 bytesRead, qint64 totalBytes);

private:
    enum class Body { Undecided, Append, Discard };
    enum class Outcome { Running, Done, Failed, Redirect };

    void decideBody();
    void fail(int code, const QString &text);
    void finishWhole();

    QString m_path = QStringLiteral("tmp.bin");
    QString m_partPath = QStringLiteral("tmp.bin.tmp");
    QFile m_file;
    QNetworkAccessManager *m_manager = nullptr;
    QUrl m_url;
    QMap<QString, QString> m_headers;
    QNetworkReply *m_reply = nullptr;
    std::atomic<DownloadTask *> m_task{nullptr};
    std::atomic<bool> m_stopRequested{false};

    Body m_body = Body::Undecided;
    Outcome m_outcome = Outcome::Running;
    qint64 m_offset = 0;       // bytes of the partial file when the request went out
    qint64 m_expectedEnd = -1; // the file's size once this answer is complete, when known
    qint64 m_written = 0;      // bytes of this answer written
    qint64 m_byteCount = 0;
    int m_redirects = 0;
};

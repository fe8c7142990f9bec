#pragma once

#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class ITokenExpiryHost;
class QHttpMultiPart;
class QNetworkAccessManager;

// The fields of a stylize job as its form posts them.
struct StylizeParams
{
    QString image;
    int width = 0;
    int height = 0;
    int style_channels = 0;
    QString style_image;
    int style_image_width = 0;
    int style_image_height = 0;
    double style_ratio = 0.0;
    double color_ratio = 0.0;
    QString image_styled_type;
    QString saveDir;
};

// One HTTP request in flight. A request method makes a new item (its parent is
// the request layer), hands it the address, headers, body or form, a completion
// and a progress callback and a time-out; the item sends, restarts its
// inactivity timer on every progress report, calls the completion at most once
// (exactly once for every request it sent) and then deletes itself.
//
// The completion gets (transport error, empty body) for a failure,
// (TimeoutError, empty body) when a whole interval passed without progress, or
// (NoError, the whole body) when the transfer finished. HTTP error statuses
// reach it as Qt's error for them, never as a body.
class CHttpItem : public QObject
{
    Q_OBJECT

public:
    using Fields = QMap<QString, QString>;
    using Headers = QMap<QString, QString>;
    using Completion = std::function<void(QNetworkReply::NetworkError, QByteArray)>;
    using Progress = std::function<void(qint64, qint64)>;

    explicit CHttpItem(QObject *parent);
    ~CHttpItem() override;

    // Gated by the online mode; the address is sent over https.
    void sendRequest(const QString &url, const Headers &headers, bool post, const QString &contentType,
                     const QString &body, Completion done, Progress progress, int timeoutSeconds);
    // Gated; text parts in field order (sorted by name) as UTF-8, then "file".
    void postForm(const QString &url, const Headers &headers, const Fields &fields, const QString &filePath,
                  Completion done, Progress progress, int timeoutSeconds);
    // Gated; as postForm, then "maskfile".
    void postFormWithMask(const QString &url, const Headers &headers, const Fields &fields,
                          const QString &imagePath, const QString &maskPath, Completion done, Progress progress,
                          int timeoutSeconds);
    // The same form as postFormWithMask, sent whatever the online mode.
    void postFillingForm(const QString &url, const Headers &headers, const Fields &fields,
                         const QString &imagePath, const QString &maskPath, Completion done, Progress progress,
                         int timeoutSeconds);
    // The forms below are sent whatever the online mode; their named parts are Latin-1.
    void postSizedImageForm(const QString &url, const Headers &headers, const QString &imagePath, int width,
                            int height, uint size, Completion done, Progress progress, int timeoutSeconds);
    void uploadFile(const QString &url, const Headers &headers, const QString &filePath, const QString &name,
                    const QString &fileName, const QString &md5, uint size, Completion done, Progress progress,
                    int timeoutSeconds);
    void postTypedFileForm(const QString &url, const Headers &headers, const QString &filePath, Completion done,
                           Progress progress, int timeoutSeconds);
    void postSuperResolutionForm(const QString &url, const Headers &headers, const QString &filePath,
                                 const QString &mode, uint upscaleFactor, Completion done, Progress progress,
                                 int timeoutSeconds);
    void postStylizeForm(const QString &url, const Headers &headers, const StylizeParams &params,
                         Completion done, Progress progress, int timeoutSeconds);

    // Told of every finished reply whose "code" is 12, before its completion
    // runs. Process-wide, GUI thread; null for none.
    static void setTokenExpiryHost(ITokenExpiryHost *host);
    static ITokenExpiryHost *tokenExpiryHost();
    // How long one second of a time-out lasts, in milliseconds (1000; tests
    // shorten it).
    static void setSecondLength(int milliseconds);
    static int secondLength();

private slots:
    void onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void onUploadProgress(qint64 bytesSent, qint64 bytesTotal);
    void onError(QNetworkReply::NetworkError code);
    void onFinished();
    void onTimeout();

private:
    bool prepare(bool gated, Completion done, Progress progress, int timeoutSeconds);
    void sendForm(const QString &url, const Headers &headers, QHttpMultiPart *form);
    void attach(QNetworkReply *reply);
    void complete(QNetworkReply::NetworkError code, const QByteArray &body);
    void restartTimer();

    bool m_completed = false;
    QTimer m_timer;
    QNetworkReply *m_reply = nullptr;
    QNetworkAccessManager *m_manager = nullptr;
    Completion m_done;
    Progress m_progress;
};

#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class CStopSignal;
class QNetworkAccessManager;
class QNetworkReply;

// One answer of the update query. Texts are empty and numbers 0 unless the
// answer sets them with the right type.
struct UpdateQueryResult
{
    int code = 0;
    QString result;
    int httpStatus = 0;
    QString time;
    QString versionNum;
    QString versionMsg;
    QString EReadme;
    int update = 0;
    QString url;

    // false when the body is not a JSON object (no handler is called then).
    static bool read(const QByteArray &body, UpdateQueryResult *result);
};

class FileUpdateRequestControllerInterface
{
public:
    virtual ~FileUpdateRequestControllerInterface() = default;
    // Returns after the answer has been handled, or has failed.
    virtual void requestUpdate(const QString &address, const QString &version, const QString &platform,
                               const QString &source) = 0;
};

// Asks the back end whether a newer version exists: one GET, answered in a
// local event loop on the calling thread, the parsed answer handed to the
// result handler there. Redirects are followed five times at most, to https
// only; 45 "seconds" of silence (CHttpItem::secondLength) or a stop end it.
class FileUpdateRequestController : public QObject, public FileUpdateRequestControllerInterface
{
    Q_OBJECT

public:
    using ResultHandler = std::function<void(const UpdateQueryResult &)>;
    static constexpr int kInactivitySeconds = 45;

    explicit FileUpdateRequestController(QObject *parent = nullptr);
    ~FileUpdateRequestController() override;

    void setResultHandler(ResultHandler handler);
    void setStopSignal(CStopSignal *stop) { m_stop = stop; }

    void requestUpdate(const QString &address, const QString &version, const QString &platform,
                       const QString &source) override;

private:
    void sendRequest();
    void onReplyFinished(QNetworkReply *reply);
    void parseReply(const QByteArray &body);

    std::unique_ptr<QNetworkAccessManager> m_manager;
    QUrl m_url;
    ResultHandler m_handler;
    CStopSignal *m_stop = nullptr;
    int m_redirects = 0;
};

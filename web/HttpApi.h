#pragma once

#include <QEventLoop>
#include <QList>
#include <QMap>
#include <QPair>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QFile;
class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;

// The back-end calls the main window, the front-end controller and the usage
// upload send themselves, beside the endpoint client: the start-up operation
// report, the like list, the download and login records, the share, album and
// activity picture uploads, the feedback form and the upload of usage files.
//
// Every address is the back-end base followed by a path; the user's token (the
// logged-on user's, else the temporary one of the operation report) goes as
// the query item "token". Without a token nothing is sent and nothing is
// signalled. Nothing is sent while the online services are switched off.
class CHttpApi : public QObject
{
    Q_OBJECT

public:
    explicit CHttpApi(QObject *parent = nullptr);
    ~CHttpApi() override;

    // The start-up operation report; needs no token. A token in its answer
    // becomes the temporary token and is announced by notifyEndReportSysInfo.
    void reportSysInfo();
    // Each answers whether the request was handed to the network.
    bool getLikeList();
    bool reportDownload(QString id);
    bool reportTerminalCode(QString terminalCode, QString source);
    bool createShareLink(QString filePath, int period);
    bool uploadToAlbum(QString filePath, QString title, int albumId);
    // The user's albums with their photos; the reply comes as
    // notifyHttpPostEnd("getAlbumList", text).
    bool getAlbumList();
    bool upLocalPicture(QString filePath, QString activetyno, QString name);
    bool userFeedback(QString feedbackJson);
    // Posts one usage file and waits for the answer, on the calling thread:
    // true when the back end answered a JSON object whose "code" is 0 or
    // missing. A transfer that makes no progress for 45 s is given up (false).
    bool uploadData(QString url, QString filePath);

    // ---- reply readers (no network; fed straight by the fuzz harness) ----
    // The temporary token of an operation-report answer; empty unless the
    // answer is {"code":0,"data":{"token":"..."}}.
    static QString readSysInfoToken(const QByteArray &reply);
    // The liked ids of a like-list answer; ok is false unless "code" is 0.
    static QStringList readLikeList(const QByteArray &reply, bool *ok = nullptr);
    // The verdict of a usage upload's answer.
    static bool readUploadAccepted(const QByteArray &reply);
    // "code" of a logged answer: hasCode false when the answer has none.
    static int readLoggedCode(const QByteArray &reply, bool *hasCode);

    struct Feedback
    {
        QString questions;
        QString description;
        QString opinion;
        QString contact;
        int score = 0;
        QMap<QString, QString> files; // "fileKey" -> "filePath"
    };
    static Feedback readFeedback(const QString &feedbackJson);
    // "linux" here; the Windows build names the processor width.
    static QString systemKind();

signals:
    // apiType: "createShareLink", "uploadToAlbum", "getAlbumList" or "userFeedback".
    void notifyHttpPostEnd(QString apiType, QString strReply);
    void notifyLikePostEnd(QString mId, int status);
    void notifyGetLikeList();
    void notifyUpLocalPicture(QByteArray strjson);
    void notifyEndReportSysInfo();

private slots:
    bool onEndReportSysInfo(QNetworkReply *pReply);
    bool onEndCreateShareLink(QNetworkReply *pReply);
    bool onEndUploadToAlbum(QNetworkReply *pReply);
    bool onEndGetAlbumList(QNetworkReply *pReply);
    bool onEndUserFeedback(QNetworkReply *pReply);
    bool onEndGetLikeList(QNetworkReply *pReply);
    bool onEndReportTerminalCode(QNetworkReply *pReply);
    void onEndReportUpLocalPicture(QNetworkReply *pReply);

private:
    // base + path, with the token as the query item "token" when given.
    static QUrl address(const QString &path, const QString &token = QString());
    static bool sendingAllowed();
    // Posts through a manager made for this request alone; handler gets the
    // finished reply, then the manager, the body and the file go.
    void post(const QNetworkRequest &request, const QByteArray &body, bool (CHttpApi::*handler)(QNetworkReply *));
    void postForm(const QNetworkRequest &request, QHttpMultiPart *form, QFile *file,
                  std::function<void(QNetworkReply *)> handler);
    // A picture upload that needs the token: the file part (image/png) under
    // its fixed name, then the text parts in order.
    bool postPicture(const QString &path, const QString &filePath, const QByteArray &fileDisposition,
                     const QList<QPair<QByteArray, QByteArray>> &texts, std::function<void(QNetworkReply *)> handler);
    bool onEndReportDownload(QNetworkReply *pReply);
    void relayReply(const QString &apiType, QNetworkReply *pReply);

    QNetworkAccessManager *m_manager = nullptr;
    QEventLoop m_loop;
    QList<QFile *> m_feedbackFiles;
};

/*
 * Sets out what feature code can ask of the back end and the signals that bring the answers. The
 * request methods return nothing, so a caller connects to the matching signal before calling.
 * Several requests can be in flight and finish in any order, since each has its own CHttpItem and
 * the endpoint table is the one piece of state they share. Answers have no request number; a
 * completion can capture values of its request, such as a model group or a parameter map, for the
 * reader to put into the signal. Some replies hold just an address, which fetch() turns into bytes
 * first.
 */
#pragma once

#include "net/http/HttpItem.h"
#include "net/http/ServerUrlTable.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The typed request layer between the feature code and the back end. Each
// owner makes its own, with its own endpoint table; a request method sends
// one CHttpItem whose completion reads the reply envelope ("code", "data",
// "result") and emits one of the signals below. Codes in the signals: 0
// success, the back end's own non-zero code, -1 for every local failure
// (transport, time-out, a body that is not JSON, a result that could not be
// fetched or stored).
class CNetworkUtility : public QObject
{
    Q_OBJECT

public:
    // Takes no parent, so the object is not cleaned up by a QObject tree unless its owner sets
    // one; otherwise the owner deletes it.
    explicit CNetworkUtility(const CServerUrlTable &table);
    ~CNetworkUtility() override;

    // The reference points into this object and must not be kept beyond its lifetime.
    const CServerUrlTable &table() const { return m_table; }

    // Sets md5 to 32 lowercase hex digits and returns true. When the file cannot be opened it
    // returns false and leaves md5 as it was.
    static bool fileMd5(const QString &path, QString &md5);

    // AI generation.
    void doAIGCTxtGenerateImg(const QString &token, const QVariantMap &params);
    // The picture is read from the path under "imgfile" in params. The answer comes through
    // replyAIGCImgGenerateImg once the result has been downloaded, or with the failure.
    void doAIGCImgGenerateImg(const QString &token, const QVariantMap &params);
    // Uses "imgfile" for the picture. If "maskfile" names an existing file, the mask is sent too
    // and the request goes to a different endpoint; the signal is the same either way.
    void doAIGCImgGenerateImgByTurbo(const QString &token, const QVariantMap &params);
    // Chooses between a masked and a plain request by the same "maskfile" test as the turbo call,
    // with its own pair of endpoints.
    void doAIGCImgGenerateImgByPC(const QString &token, const QVariantMap &params);
    // "taskRequestType" in params must be 2 or 3. With any other value, or none, nothing is sent
    // and no signal follows, so a caller must not wait for one.
    void doAIGCExtrasImg(const QString &token, const QVariantMap &params);
    // Takes its picture from "file", not "imgfile", and its mask from "maskfile". Unlike the other
    // generation calls that send a form, it goes out whatever the online mode.
    void doAiRecognitionFilling(const QString &token, const QVariantMap &params);
    void doGetAIGCRandom(const QString &token);
    // An empty modelGroup leaves the filter out of the address altogether.
    void doGetAIGCStyleList(const QString &token, const QString &modelGroup);

    // Online image processing, face beauty and the transfer upload.
    void doFaceBeauty(const QString &token, const QString &imgFile, int sharp, int smooth, int white);
    void doFaceMakeup(const QString &token, const QString &imgFile, int resourceType, int strength,
                      int makeupType);
    void doFaceTidyup(const QString &token, const QString &imgFile, const QVariantList &param);
    void doLiquifyFace(const QString &token, const QString &imgFile, int slimDegree);
    void doRetouchSkin(const QString &token, const QString &imgFile, int retouchDegree, int whiteningDegree);
    void doFaceSeparate(const QString &token, const QString &image, int width, int height, int size,
                        const QString &saveDir);
    void doStylizeImage(const QString &token, const StylizeParams &params);
    void doOnlineCutout(const QString &token, const QString &image, int width, int height,
                        const QString &saveDir);
    void doOnlineSuperPoints(const QString &token, const QString &name, const QString &mode, int times,
                             const QString &saveDir);
    void doSplitTheSky(const QString &token, const QString &image, int width, int height,
                       const QString &saveDir);
    void doUpload(const QString &strTag, const QString &strFilename, const QString &strUploadFile,
                  const QString &strMD5);

    // Account, messages, parameters and spread addresses.
    void doLogin(const QString &account, const QString &password, const QString &source);
    void doGetUserInfo(const QString &token, const QString &source);
    void doGetUserMessageList(const QString &token, int id, const QString &source);
    void doViewUserMessage(const QString &token, int id, const QString &source);
    void doQueryParamByName(const QString &name, const QString &systype);
    void doGetHomePopUrl(const QVariantMap &params);
    void doGetUserShareUrl(const QString &token, const QVariantMap &params);

    // Materials, canvas information, favourites, puzzles and plain downloads.
    void getMaterialClassList(const QString &materialType);
    void getMaterialCatagoryList(const QString &materialType, int cid);
    void getMaterialItemList(const QString &materialType, int cid, int catagoryId, int currentPage,
                             int pageSize);
    void getMaterialItemBySearch(const QString &materialType, int cid, const QString &searchKey,
                                 int currentPage, int pageSize);
    void doDownloadImage(const QString &classType, const QString &id, const QString &filePath,
                         const QString &opType, const QString &baseName);
    void getCanvasJsonFile(const QString &type, const QString &id, const QString &source);
    void getUserFavoriteList();
    void getPuzzleParams(const QString &materialType, const QString &jsonPath);
    void getRemoteImage(const QString &url);
    void downloadFile(const QString &tag, const QString &url, const QString &path);

signals:
    void logined(bool bSuccess, int nCode, QString strNickName, QString strUid, QString strMsg);
    void getUserInfo(int nCode, QJsonObject infoObj);
    void uploadProgress(QString strTag, QString strFilename, QString strUploadFile, qint64 bytesSent,
                        qint64 bytesTotal);
    void uploadFinish(QString strTag, bool bSuccess, QString strFilename, QString strUploadFile, QString strUrl);
    void downloadProgress(QString strTag, QString strFilename, QString strDownloadPath, qint64 bytesReceived,
                          qint64 bytesTotal);
    void downloadFinish(QString strTag, bool bSuccess, QString strFilename, QString strDownloadPath);
    void faceSeparate(int nCode, QString strFilePath, QString strResultFile);
    void stylizeImage(int nCode, QString strFilePath, QString strResultFile);
    void onlineCutout(int nCode, QJsonObject jsonObj);
    void onlineSuperPoints(int nCode, QJsonObject jsonObj);
    void onSplitTheSky(int nCode, QJsonObject jsonObj);
    void getTextMaterialClassList(int retCode, QJsonArray infoObj);
    void getTextMaterialCatagoryList(int retCode, QJsonArray infoObj);
    void getTextMaterialItemList(int retCode, QJsonObject infoObj);
    void searchTextMaterialItemList(int retCode, QJsonObject infoObj);
    void downloadImage(int retCode, QJsonObject infoObj, QString classType, QString id);
    void queryParamByName(int retCode, QJsonArray arrParam);
    void getUserMessageList(int retCode, QJsonArray userMessageObj);
    void replyViewUserMessage(int retCode);
    void replyRetouchSkin(int nCode, QJsonObject jsonObj);
    // arrStyle is the "list" array of the reply's data, and is empty on a failure. jsonObj holds
    // "modelGroup" whenever the reply could be parsed, so a receiver can tell which group the list
    // belongs to.
    void replyAIGCStyleList(int retCode, QJsonObject jsonObj, QJsonArray arrStyle);
    // On -1 jsonObj is empty, without even a message; with a back end code it holds "message", and
    // on 0 it is the reply's data.
    void replyAIGCRandom(int retCode, QJsonObject jsonObj);
    // On 0 jsonObj is the reply's data plus "strResultFile", the local path of the downloaded
    // picture. On a failure it holds "message" and an empty "strResultFile".
    void replyAIGCTxtGenerateImg(int retCode, QJsonObject jsonObj);
    void replyAIGCImgGenerateImg(int retCode, QJsonObject jsonObj);
    // Code 0 does not promise a file: "strResultFile" is empty if the reply had no picture, or one
    // that could not be decoded or stored. Receivers must check it as well as the code.
    void replyAiRecognitionFilling(int retCode, QJsonObject jsonObj);
    void saveBoxLogin(QString userName, QString password);
    void boxLoginErr(int nCode);
    void replyPuzzleParams(QString strMaterialType, QString strJsonPath, int retCode, QJsonObject jsonObj);
    void replyCanvasJsonFile(int retCode, QJsonObject jsonObj);
    void replyUserFavoriteList(int retCode, QJsonArray arrUserFavorite);
    // Shares its name with a request method, so a connect() by member pointer has to pick the
    // overload, as in qOverload<QString, int, QJsonArray>(&CNetworkUtility::getMaterialClassList).
    // The same goes for the next two signals.
    void getMaterialClassList(QString strMaterialType, int retCode, QJsonArray infoObj);
    void getMaterialCatagoryList(QString strMaterialType, int retCode, QJsonArray infoObj);
    void getMaterialItemList(QString strMaterialType, int retCode, QJsonObject infoObj);
    void searchMaterialItemList(QString strMaterialType, int retCode, QJsonObject infoObj);
    // resultMap starts as the request's own parameters, so whatever the caller put in comes back
    // with the answer. A success adds "resultImage", a decoded QImage held in memory, and a "seed"
    // if the reply has one; a failure adds "message" and an empty "strResultFile".
    void replyAIGCImgGenerateImgByTurbo(int retCode, QVariantMap resultMap);
    void replyAIGCImgGenerateImgByExtras(int retCode, QVariantMap resultMap);
    // Has the same map as the turbo answer, except that no seed is taken from the reply.
    void replyAIGCImgGenerateImgByPC(int retCode, QVariantMap resultMap);
    void replyGetRemoteImage(bool bSuccess, QString strUrl, QString strFilePath);
    void replyGetHomePopUrl(int retCode, QVariantMap resultMap);
    void replyGetUserShareUrl(int retCode, QVariantMap resultMap);

public:
    // The reply readers, public so that the fuzz harness can feed them; each
    // takes its request's leading values, then the transport code and body.
    void onLogin(QNetworkReply::NetworkError error, const QByteArray &result);
    void onUserInfo(QNetworkReply::NetworkError error, const QByteArray &result);
    void onUserMessageList(QNetworkReply::NetworkError error, const QByteArray &result);
    void onQueryParamByName(const QString &name, const QString &systype, QNetworkReply::NetworkError error,
                            const QByteArray &result);
    // Here the request's value comes last, after the transport code and body, unlike in the other
    // readers.
    void onReplyAIGCStyleList(QNetworkReply::NetworkError error, const QByteArray &result,
                              const QString &modelGroup);
    // Judges by the body alone. A failed transfer arrives with an empty body, so it ends in the
    // same -1 as a body that is not JSON.
    void onReplyAIGCRandom(QNetworkReply::NetworkError error, const QByteArray &result);
    void onReplyPuzzleParams(const QString &strMaterialType, const QString &strJsonPath,
                             QNetworkReply::NetworkError error, const QByteArray &result);
    void onCanvasJsonFile(QNetworkReply::NetworkError error, const QByteArray &result);
    void onUserFavoriteList(QNetworkReply::NetworkError error, const QByteArray &result);
    void onMaterialClassList(const QString &strMaterialType, QNetworkReply::NetworkError error,
                             const QByteArray &result);
    void onMaterialCatagoryList(const QString &strMaterialType, QNetworkReply::NetworkError error,
                                const QByteArray &result);
    void onMaterialItemList(const QString &materialType, int classId, int catagoryId, const QString &strSearchKey,
                            int startSeq, int endSeq, QNetworkReply::NetworkError error, const QByteArray &result);
    void onDownloadImage(const QString &classType, const QString &id, const QString &strFilePath,
                         const QString &strOpType, const QString &strBaseName, QNetworkReply::NetworkError error,
                         const QByteArray &result);
    void onTextMaterialClassList(QNetworkReply::NetworkError error, const QByteArray &result);
    void onTextMaterialCatagoryList(QNetworkReply::NetworkError error, const QByteArray &result);
    void onTextMaterialItemList(const QString &materialType, int classId, int catagoryId,
                                const QString &strSearchKey, int startSeq, int endSeq,
                                QNetworkReply::NetworkError error, const QByteArray &result);

    // Readers of the requests that keep their parameters (also fed by the fuzz harness).
    void readAddressReply(bool textToImage, QNetworkReply::NetworkError error, const QByteArray &result);
    // which is 0 for turbo and 1 for PC; any other value is answered as extras. It selects the
    // signal and the reply field that holds the picture.
    void readPictureReply(int which, const QVariantMap &params, QNetworkReply::NetworkError error,
                          const QByteArray &result);
    // maskFile is not opened here; it is returned to the receiver as "maskFileUrl".
    void readFillingReply(const QString &maskFile, QNetworkReply::NetworkError error, const QByteArray &result);
    void readBeautyReply(const char *name, const QString &imgFile, QNetworkReply::NetworkError error,
                         const QByteArray &result);
    void readImageJobReply(int nType, const QString &image, const QString &saveDir,
                           QNetworkReply::NetworkError error, const QByteArray &result);
    void readUploadReply(const QString &strTag, const QString &strFilename, const QString &strUploadFile,
                         QNetworkReply::NetworkError error, const QByteArray &result);
    void readViewMessageReply(QNetworkReply::NetworkError error, const QByteArray &result);
    void readSpreadReply(bool share, const QVariantMap &params, QNetworkReply::NetworkError error,
                         const QByteArray &result);

private:
    // Makes one item for one request. The item deletes itself when done, so callers use the
    // pointer at once and do not store it.
    CHttpItem *newItem();
    // The time-out comes last so that most callers can leave it out; image generation passes 120
    // because the back end may stay silent for longer.
    void getJson(const QString &url, CHttpItem::Completion done, int timeoutSeconds = 45);
    void postJson(const QString &url, const QJsonObject &body, CHttpItem::Completion done,
                  int timeoutSeconds = 45);
    // A GET of a result address; done gets the bytes (or the failure).
    void fetch(const QString &url, CHttpItem::Completion done, CHttpItem::Progress progress = {});
    void emitImageJob(int nType, int code, const QString &image, const QString &resultFile);

    // Held by value and handed out just as a const reference, so request methods can read
    // endpoints without depending on the caller's copy.
    CServerUrlTable m_table;
};

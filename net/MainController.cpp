/*
 * Turns the application's calls into requests to CNetworkUtility and turns the answers into this
 * class's signals, keeping the account state up to date on the way. A request returns at once; its
 * answer comes later through the connections made in connectNetworkUtility, either signal to
 * signal or through a handler that first changes state or adds a job number. The login and
 * user-info answers set the account name and then call switchToUserFolders, which derives the
 * user's folders from it and opens the transfer history. That history and the relay socket use the
 * same name, so it has to be set before either is used.
 */
#include "net/MainController.h"

#include "net/http/NetworkUtility.h"
#include "net/http/ResultFile.h"
#include "net/transfer/IMClient.h"
#include "net/transfer/SendFileTask.h"
#include "util/KVLog.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

// The configuration and the table name the same endpoint differently in places, for example
// faceSegmentUrl goes under FaceSeparate and imageMattingUrl under Cutout. The pairing is made
// only here, so a new endpoint needs a line here as well as a configuration field.
CServerUrlTable tableFrom(const CMainControllerConfig &c)
{
    CServerUrlTable t;
    t.setUrl(CServerUrlTable::Login, c.loginUrl);
    t.setUrl(CServerUrlTable::UserInfo, c.userInfoUrl);
    t.setUrl(CServerUrlTable::Upload, c.uploadUrl);
    t.setUrl(CServerUrlTable::FaceSeparate, c.faceSegmentUrl);
    t.setUrl(CServerUrlTable::Stylize, c.faceStylizeUrl);
    t.setUrl(CServerUrlTable::Cutout, c.imageMattingUrl);
    t.setUrl(CServerUrlTable::SplitSky, c.segmentSkyUrl);
    t.setUrl(CServerUrlTable::SuperResolution, c.superResolutionUrl);
    t.setUrl(CServerUrlTable::QueryParam, c.queryParamUrl);
    t.setUrl(CServerUrlTable::PartnerLogin, c.partnerLoginUrl);
    t.setUrl(CServerUrlTable::MessageList, c.messageListUrl);
    t.setUrl(CServerUrlTable::ViewMessage, c.viewMessageUrl);
    t.setUrl(CServerUrlTable::RetouchSkin, c.retouchSkinUrl);
    t.setUrl(CServerUrlTable::LiquifyFace, c.liquifyFaceUrl);
    t.setUrl(CServerUrlTable::FaceBeauty, c.faceBeautyUrl);
    t.setUrl(CServerUrlTable::FaceTidyup, c.faceTidyupUrl);
    t.setUrl(CServerUrlTable::FaceMakeup, c.faceMakeupUrl);
    t.setUrl(CServerUrlTable::AIGCStyleList, c.aiStyleListUrl);
    t.setUrl(CServerUrlTable::AIGCRandom, c.aiRandomTemplateUrl);
    t.setUrl(CServerUrlTable::AIGCTxtGenerateImg, c.textToImageUrl);
    t.setUrl(CServerUrlTable::AIGCImgGenerateImg, c.imageToImageUrl);
    // Two PC addresses exist and are not interchangeable: imageToImagePcUrl goes under the PCMask
    // key, imageToImagePcUrl2 under the ByPC key further down.
    t.setUrl(CServerUrlTable::AIGCImgGenerateImgPCMask, c.imageToImagePcUrl);
    t.setUrl(CServerUrlTable::AIGCImgGenerateImgByTurbo, c.imageToImageTurboUrl);
    t.setUrl(CServerUrlTable::AIGCExtras, c.extrasUrl);
    t.setUrl(CServerUrlTable::AIGCExtrasFace, c.extrasFaceUrl);
    t.setUrl(CServerUrlTable::AIGCImgGenerateImgByPC, c.imageToImagePcUrl2);
    t.setUrl(CServerUrlTable::AIGCInpaintByTurbo, c.recognitionFillingUrl);
    t.setUrl(CServerUrlTable::HomePopUrl, c.homePopUrl);
    t.setUrl(CServerUrlTable::UserShareUrl, c.userShareUrl);
    return t;
}

// A relative picture path is resolved against the current working directory. The slash is added
// because absolutePath() normally ends without one: "C:/pics/a.png" gives "C:/pics/".
QString folderOf(const QString &picture)
{
    return QFileInfo(picture).absolutePath() + QStringLiteral("/");
}

// The presence of the key decides, not its content: a saveDir in the job is used exactly as
// written, with no slash added, and only a job without the key saves next to its picture.
QString saveDirOf(const QJsonObject &job, const QString &picture)
{
    return job.contains(QStringLiteral("saveDir")) ? job.value(QStringLiteral("saveDir")).toString()
                                                   : folderOf(picture);
}

// Malformed JSON and a top-level array both count as failure, since neither yields an object. job
// is written only on success; callers drop the request when this returns false.
bool parseJob(const QString &json, QJsonObject &job)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject())
        return false;
    job = doc.object();
    return true;
}

int number(const QJsonObject &job, const char *key)
{
    return job.value(QLatin1String(key)).toInt();
}

// Gives an empty string for a missing key and also for a value of another type, such as a bare
// number; nothing is converted.
QString text(const QJsonObject &job, const char *key)
{
    return job.value(QLatin1String(key)).toString();
}

} // namespace

// The order matters: the task list and the endpoint client exist before createTransfer opens the
// relay, and the terminal code is set by then too. The history stays closed until a login, so
// receiveFolder() returns the root folder for now.
CMainController::CMainController(const CMainControllerConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
{
    m_pSendFileTask = new CSendFileTask;
    if (!m_config.receiveFolder.isEmpty())
        QDir().mkpath(m_config.receiveFolder);
    CIMMessage::setOwnTerminalCode(m_config.terminalCode);
    m_pNetworkUtility = new CNetworkUtility(tableFrom(m_config));
    connectNetworkUtility();
    createTransfer();
    m_strUsername = QStringLiteral("anonymous");
    if (!m_config.receiveFolder.isEmpty()) {
        // The parts are joined as plain text, so receiveFolder has to end in a slash: "D:/recv/"
        // gives "D:/recv/anonymous/".
        m_strUserPath = m_config.receiveFolder + m_strUsername + QStringLiteral("/");
        QDir().mkpath(m_strUserPath);
    }
}

// Every sender is disconnected from the hub before anything is deleted. Deleting an open socket
// can emit signals, and those would otherwise call slots that use members already gone.
CMainController::~CMainController()
{
    m_pSendFileTask->clearTasks();
    m_pNetworkUtility->disconnect(this);
    m_pWebSocket->disconnect(this);
    m_pTcpServer->disconnect(this);
    // The direct connections this hub opened have no other owner; the
    // incoming ones go with the server.
    for (QTcpSocket *socket : m_peerFrames.keys()) {
        // keys() returns a copy, so the loop does not depend on the hash staying unchanged.
        // Incoming sockets have the server as parent and are skipped here, or they would be
        // deleted twice.
        socket->disconnect(this);
        if (!socket->parent())
            delete socket;
    }
    delete m_pSendFileTask;
    delete m_pNetworkUtility;
    delete m_pIMClient;
    delete m_pWebSocket;
    delete m_pTcpServer;
    m_registerTimer.stop();
}

// Called once from the constructor; a second call would double the connections and so every
// answer. Answers that touch the account, the transfers or the job numbers go to a slot of this
// class, the rest are tied straight to a signal of the hub.
void CMainController::connectNetworkUtility()
{
    CNetworkUtility *n = m_pNetworkUtility;
    connect(n, &CNetworkUtility::logined, this, &CMainController::onLogined);
    connect(n, &CNetworkUtility::getUserInfo, this, &CMainController::onGetUserInfo);
    connect(n, &CNetworkUtility::uploadProgress, this, &CMainController::onUploadProgress);
    connect(n, &CNetworkUtility::uploadFinish, this, &CMainController::onUploadFinish);
    connect(n, &CNetworkUtility::downloadProgress, this, &CMainController::onDownloadProgress);
    connect(n, &CNetworkUtility::downloadFinish, this, &CMainController::onDownloadFinish);
    connect(n, &CNetworkUtility::faceSeparate, this, &CMainController::onFaceSeparate);
    connect(n, &CNetworkUtility::stylizeImage, this, &CMainController::onStylizeImage);
    connect(n, &CNetworkUtility::onlineCutout, this, &CMainController::onOnlineCutout);
    connect(n, &CNetworkUtility::onSplitTheSky, this, &CMainController::onOnSplitTheSky);
    connect(n, &CNetworkUtility::onlineSuperPoints, this, &CMainController::onOnlineSuperPoints);
    // The answers that pass through unchanged.
    connect(n, &CNetworkUtility::getUserMessageList, this, &CMainController::userMessage);
    connect(n, &CNetworkUtility::replyViewUserMessage, this, &CMainController::replyViewUserMessage);
    connect(n, &CNetworkUtility::queryParamByName, this, &CMainController::queryParamByName);
    connect(n, &CNetworkUtility::replyRetouchSkin, this, &CMainController::replyRetouchSkin);
    connect(n, &CNetworkUtility::replyAIGCStyleList, this, &CMainController::replyAIGCStyleList);
    connect(n, &CNetworkUtility::replyAIGCRandom, this, &CMainController::replyAIGCRandom);
    connect(n, &CNetworkUtility::replyAIGCTxtGenerateImg, this, &CMainController::replyAIGCTxtGenerateImg);
    connect(n, &CNetworkUtility::replyAIGCImgGenerateImg, this, &CMainController::replyAIGCImgGenerateImg);
    connect(n, &CNetworkUtility::replyAiRecognitionFilling, this, &CMainController::replyAiRecognitionFilling);
    connect(n, &CNetworkUtility::saveBoxLogin, this, &CMainController::saveBoxLogin);
    connect(n, &CNetworkUtility::boxLoginErr, this, &CMainController::boxLoginErr);
    connect(n, &CNetworkUtility::replyAIGCImgGenerateImgByTurbo, this,
            &CMainController::replyAIGCImgGenerateImgByTurbo);
    connect(n, &CNetworkUtility::replyAIGCImgGenerateImgByExtras, this,
            &CMainController::replyAIGCImgGenerateImgByExtras);
    connect(n, &CNetworkUtility::replyAIGCImgGenerateImgByPC, this, &CMainController::replyAIGCImgGenerateImgByPC);
    connect(n, &CNetworkUtility::replyGetHomePopUrl, this, &CMainController::replyGetHomePopUrl);
    connect(n, &CNetworkUtility::replyGetUserShareUrl, this, &CMainController::replyGetUserShareUrl);
}

// Not just the start-up values: createTransfer replaces filePort with the port it got, and
// reconnectServer replaces the relay address and port.
const CMainControllerConfig &CMainController::config() const
{
    return m_config;
}

// m_strFilePath is empty before the first login and again after registerUser(false), which is when
// the root folder is returned.
QString CMainController::receiveFolder() const
{
    return m_strFilePath.isEmpty() ? m_config.receiveFolder : m_strFilePath;
}

// ---- account ----

void CMainController::loginUser(const QString &account, const QString &password, const QString &source)
{
    // The login answer does not carry the account, so it is kept here for onLogined to adopt as
    // the user name once the login succeeds.
    m_strAccount = account;
    m_pNetworkUtility->doLogin(account, password, source);
}

// The answer does more than pass data on: onGetUserInfo takes over the account name, the logged-on
// flag and the folders from it.
void CMainController::getUserInfo(const QString &token, const QString &source)
{
    m_pNetworkUtility->doGetUserInfo(token, source);
}

void CMainController::getUserMessageList(const QString &token, int id)
{
    m_pNetworkUtility->doGetUserMessageList(token, id, QStringLiteral("16"));
}

void CMainController::viewUserMessage(const QString &token, int id)
{
    m_pNetworkUtility->doViewUserMessage(token, id, QStringLiteral("16"));
}

void CMainController::doQueryParamByName(const QString &name, const QString &systype)
{
    m_pNetworkUtility->doQueryParamByName(name, systype);
}

void CMainController::doGetHomePopUrl(const QVariantMap &params)
{
    m_pNetworkUtility->doGetHomePopUrl(params);
}

void CMainController::doGetUserShareUrl(const QString &token, const QVariantMap &params)
{
    m_pNetworkUtility->doGetUserShareUrl(token, params);
}

// A failed login clears only the logged-on flag. The user name and token held before stay, and
// they are what the signal then carries.
void CMainController::onLogined(bool bSuccess, int nCode, QString strNickName, QString strToken, QString strMsg)
{
    if (bSuccess) {
        // The name has to be set before switchToUserFolders, which builds the folder from it.
        m_strUsername = m_strAccount;
        m_strToken = strToken;
        switchToUserFolders("onLogined");
    }
    // Set after the folders are switched, so a slot run directly by addSendFiles still sees the
    // previous flag.
    m_bLogined = bSuccess;
    // The message and the name change places between the two signals: the client sends the
    // nickname first, userLogin takes the message first. Without a nickname the account name is
    // shown.
    emit userLogin(bSuccess, nCode, strMsg, strNickName.isEmpty() ? m_strUsername : strNickName, m_strToken);
}

// Also the way in for the automatic login, which calls it with code 0. Only code 0 is success; any
// other code leaves the name and folders alone but clears the logged-on flag. The token is not
// touched here.
void CMainController::onGetUserInfo(int nCode, QJsonObject infoObj)
{
    if (nCode == 0) {
        m_strUsername = infoObj.value(QStringLiteral("account")).toString();
        switchToUserFolders("onGetUserInfo");
    }
    m_bLogined = nCode == 0;
    // updateUserInfo follows only on success and after the folder switch, because it carries the
    // folder for received files. Without a configured receive folder that path is empty.
    emit userInfo(nCode == 0, nCode, QString(), m_strUsername);
    if (nCode == 0)
        emit updateUserInfo(m_strUsername, true, m_strFilePath);
}

// The user folder follows the name on each call, but the file folder and the history are set up
// once per session. A login answer followed by a user-info answer for the same account therefore
// loads the history a single time.
void CMainController::switchToUserFolders(const char *from)
{
    if (m_config.receiveFolder.isEmpty())
        return;
    // The account name comes from the back end: it names one folder, never a path.
    m_strUserPath = m_config.receiveFolder + resultfile::safeComponent(m_strUsername) + QStringLiteral("/");
    QDir().mkpath(m_strUserPath);
    // registerUser(false) resets this flag, so it has to run before the history of another account
    // can be opened.
    if (m_bDBOpened)
        return;
    qDebug().noquote() << "open db" << from << "m_strUsername=" << m_strUsername;
    // Marks that opening was tried, not that it worked: after a failed openHistory there is no new
    // attempt until registerUser(false).
    m_bDBOpened = true;
    // With receive folder "D:/recv/" and an account "lee" that safeComponent leaves as it is,
    // files go to "D:/recv/lee/file/" and the history to "D:/recv/lee/db".
    m_strFilePath = m_strUserPath + QStringLiteral("file/");
    QDir().mkpath(m_strFilePath);
    QDir().mkpath(m_strUserPath + QStringLiteral("db/"));
    QList<HistoryRecord> records;
    if (m_pIMClient->openHistory(m_strUserPath + QStringLiteral("db"), records)) {
        QList<CSendFileItem> items;
        // The stored records become list entries and are announced in one addSendFiles signal
        // instead of one signal per transfer.
        m_pSendFileTask->setHistories(m_strUsername, records, items);
        emit addSendFiles(items);
    }
}

// ---- online image processing and beauty ----

void CMainController::doRetouchSkin(const QString &token, const QString &imgFile, int retouchDegree,
                                    int whiteningDegree)
{
    m_pNetworkUtility->doRetouchSkin(token, imgFile, retouchDegree, whiteningDegree);
}

// Like the other face tools, this passes the strengths on as given; the hub sets no range of its
// own.
void CMainController::doLiquifyFace(const QString &token, const QString &imgFile, int slimDegree)
{
    m_pNetworkUtility->doLiquifyFace(token, imgFile, slimDegree);
}

void CMainController::doFaceBeauty(const QString &token, const QString &imgFile, int sharp, int smooth, int white)
{
    m_pNetworkUtility->doFaceBeauty(token, imgFile, sharp, smooth, white);
}

void CMainController::doFaceTidyup(const QString &token, const QString &imgFile, const QVariantList &param)
{
    m_pNetworkUtility->doFaceTidyup(token, imgFile, param);
}

void CMainController::doFaceMakeup(const QString &token, const QString &imgFile, int resourceType, int strength,
                                   int makeupType)
{
    m_pNetworkUtility->doFaceMakeup(token, imgFile, resourceType, strength, makeupType);
}

// The job numbers are used twice, here to choose the request and in the answer handlers below to
// label the result, so both places must agree. An unknown type is ignored and no answer follows.
void CMainController::doOnlineImageProcess(int type, const QString &token, const QString &json)
{
    switch (type) {
    case 0: doFaceSeparate(token, json); break;
    case 1: doStylizeImage(token, json); break;
    case 2: doOnlineCutout(token, json); break;
    case 3: doOnlineSuperPoints(token, json); break;
    case 4: doSplitTheSky(token, json); break;
    default: break;
    }
}

// Not routed through sendPictureJob because this request takes a "size" value as well.
void CMainController::doFaceSeparate(const QString &token, const QString &json)
{
    QJsonObject job;
    if (!parseJob(json, job))
        return;
    const QString image = text(job, "image");
    m_pNetworkUtility->doFaceSeparate(token, image, number(job, "width"), number(job, "height"),
                                      number(job, "size"), saveDirOf(job, image));
}

void CMainController::doStylizeImage(const QString &token, const QString &json)
{
    QJsonObject job;
    if (!parseJob(json, job))
        return;
    StylizeParams p;
    p.image = text(job, "image");
    p.width = number(job, "width");
    p.height = number(job, "height");
    p.style_channels = number(job, "style_channels");
    p.style_image = text(job, "style_image");
    p.style_image_width = number(job, "style_image_width");
    p.style_image_height = number(job, "style_image_height");
    // The ratios are read as doubles: number() would turn 0.5 into 0.
    p.style_ratio = job.value(QStringLiteral("style_ratio")).toDouble();
    p.color_ratio = job.value(QStringLiteral("color_ratio")).toDouble();
    p.image_styled_type = text(job, "image_styled_type");
    p.saveDir = saveDirOf(job, p.image);
    m_pNetworkUtility->doStylizeImage(token, p);
}

void CMainController::doOnlineCutout(const QString &token, const QString &json)
{
    sendPictureJob(token, json, &CNetworkUtility::doOnlineCutout);
}

void CMainController::doOnlineSuperPoints(const QString &token, const QString &json)
{
    QJsonObject job;
    if (!parseJob(json, job))
        return;
    // This job names its picture under "name" where the others use "image", and the default save
    // folder is derived from that key.
    const QString name = text(job, "name");
    m_pNetworkUtility->doOnlineSuperPoints(token, name, text(job, "mode"), number(job, "times"),
                                           saveDirOf(job, name));
}

void CMainController::doSplitTheSky(const QString &token, const QString &json)
{
    sendPictureJob(token, json, &CNetworkUtility::doSplitTheSky);
}

// The request is a pointer to a CNetworkUtility method, so one body serves both jobs. A method can
// be passed only if it takes token, image, width, height and save folder in that order.
void CMainController::sendPictureJob(const QString &token, const QString &json, PictureJob request)
{
    QJsonObject job;
    if (!parseJob(json, job))
        return;
    const QString image = text(job, "image");
    (m_pNetworkUtility->*request)(token, image, number(job, "width"), number(job, "height"), saveDirOf(job, image));
}

// The answer does not say which job it belongs to; each handler supplies its number. Jobs 0 and 1
// report a result file.
void CMainController::onFaceSeparate(int nCode, QString strFilePath, QString strResultFile)
{
    emit onlineImageProcess(0, nCode, strFilePath, strResultFile);
}

void CMainController::onStylizeImage(int nCode, QString strFilePath, QString strResultFile)
{
    emit onlineImageProcess(1, nCode, strFilePath, strResultFile);
}

// Jobs 2 to 4 answer with a JSON object instead of a file path, hence the other signal.
void CMainController::onOnlineCutout(int nCode, QJsonObject cutoutObj)
{
    emit onlineUserImageProcess(2, nCode, cutoutObj);
}

void CMainController::onOnlineSuperPoints(int nCode, QJsonObject cutoutObj)
{
    emit onlineUserImageProcess(3, nCode, cutoutObj);
}

void CMainController::onOnSplitTheSky(int nCode, QJsonObject cutoutObj)
{
    emit onlineUserImageProcess(4, nCode, cutoutObj);
}

// The file name and upload path are dropped: listeners match progress to a transfer by the tag
// alone.
void CMainController::onUploadProgress(QString strTag, QString, QString, qint64 bytesSent, qint64 bytesTotal)
{
    emit uploadProgress(strTag, bytesSent, bytesTotal);
}

void CMainController::onDownloadProgress(QString strTag, QString, QString, qint64 bytesReceived, qint64 bytesTotal)
{
    qDebug().noquote() << "onDownloadProgress strTag=" << strTag << " ,bytesSent=" << bytesReceived
                       << " ,bytesTotal=" << bytesTotal;
    emit downloadProgress(strTag, bytesReceived, bytesTotal);
}

// ---- AI generation ----

void CMainController::doGetAIGCStyleList(const QString &token, const QString &modelGroup)
{
    m_pNetworkUtility->doGetAIGCStyleList(token, modelGroup);
}

void CMainController::doGetAIGCRandom(const QString &token)
{
    m_pNetworkUtility->doGetAIGCRandom(token);
}

// Here and in the requests below, the params map is handed on unread. Its keys are agreed between
// the caller and CNetworkUtility, so a new parameter needs no change in the hub.
void CMainController::doAIGCTxtGenerateImg(const QString &token, const QVariantMap &params)
{
    m_pNetworkUtility->doAIGCTxtGenerateImg(token, params);
}

void CMainController::doAIGCImgGenerateImg(const QString &token, const QVariantMap &params)
{
    m_pNetworkUtility->doAIGCImgGenerateImg(token, params);
}

void CMainController::doAIGCImgGenerateImgByTurbo(const QString &token, const QVariantMap &params)
{
    m_pNetworkUtility->doAIGCImgGenerateImgByTurbo(token, params);
}

void CMainController::doAIGCExtrasImg(const QString &token, const QVariantMap &params)
{
    m_pNetworkUtility->doAIGCExtrasImg(token, params);
}

void CMainController::doAIGCImgGenerateImgByPC(const QString &token, const QVariantMap &params)
{
    m_pNetworkUtility->doAIGCImgGenerateImgByPC(token, params);
}

void CMainController::doAiRecognitionFilling(const QString &token, const QVariantMap &params)
{
    m_pNetworkUtility->doAiRecognitionFilling(token, params);
}

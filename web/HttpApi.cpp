/*
 * Builds JSON and multipart POSTs for the back end and turns the answers into signals, stored
 * settings or log lines. A request first passes the online-mode test and, where it needs one, the
 * token test, before a file is opened or a body built. Requests sent through post or postForm get
 * a network manager of their own, while the feedback form and the usage upload share m_manager. A
 * finished reply goes to a handler, which reads it out and schedules its deletion. The usage
 * upload has no handler: it runs m_loop until its reply ends and returns the verdict to its
 * caller.
 */
#include "web/HttpApi.h"

#include "net/http/HttpItem.h"
#include "net/http/NetworkUtilityPrivate.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

// Seconds without progress after which a usage upload is given up.
constexpr int kUploadTimeoutSeconds = 45;

// An empty body, broken JSON and a top-level array all give an empty object, so readers meet
// absent keys, not a failure. parsed tells broken JSON from a valid document.
QJsonObject objectOf(const QByteArray &reply, bool *parsed = nullptr)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply, &error);
    if (parsed)
        *parsed = error.error == QJsonParseError::NoError;
    return doc.object();
}

// The form field's name travels inside disposition, so the caller passes the complete header
// value. With typed false the part goes out without a Content-Type header.
QHttpPart textPart(const QByteArray &disposition, const QByteArray &body, bool typed = true)
{
    QHttpPart part;
    if (typed)
        part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
    part.setRawHeader("Content-Disposition", disposition);
    part.setBody(body);
    return part;
}

// The part holds a pointer to the device, and the content is read while the request is being sent.
// The file must therefore stay open and alive until the reply has finished; the senders tie it to
// the form or keep it in m_feedbackFiles. A null contentType leaves that header out.
QHttpPart filePart(const QByteArray &disposition, QFile *file, const char *contentType)
{
    QHttpPart part;
    if (contentType)
        part.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(contentType));
    part.setRawHeader("Content-Disposition", disposition);
    part.setBodyDevice(file);
    return part;
}

// The file opened read-only, or null (and logged).
QFile *openedFile(const QString &path, QObject *owner)
{
    auto *file = new QFile(path, owner);
    if (file->open(QIODevice::ReadOnly))
        return file;
    writeLog(QStringLiteral("CHttpApi: cannot read the upload file ") + path);
    // Deleted at once because owner may be null, and with an owner the unopened file would stay
    // around until the owner goes.
    delete file;
    return nullptr;
}

// A value the enum does not name makes valueToKey return null, which becomes an empty string here.
QString errorName(QNetworkReply::NetworkError error)
{
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}

QNetworkRequest jsonRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    return request;
}

} // namespace

CHttpApi::CHttpApi(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
}

CHttpApi::~CHttpApi()
{
    m_loop.quit();
    // The manager goes before the files: its replies are its children, and an unanswered feedback
    // form hangs on such a reply with parts that still point at the files.
    delete m_manager;
    qDeleteAll(m_feedbackFiles);
}

QUrl CHttpApi::address(const QString &path, const QString &token)
{
    const QString url = CKVAppSetting::GetInstance()->getBackEndUrl() + path;
    // Strict mode leaves the whole URL invalid when it holds a malformed part, where the default
    // mode would try to repair it.
    return QUrl(token.isEmpty() ? url : netutil::withToken(url, token), QUrl::StrictMode);
}

bool CHttpApi::sendingAllowed()
{
    return CKVAppSetting::GetInstance()->isOnlineMode();
}

// The manager is a child of this object, so a request still open ends with it. The handler must
// schedule the reply's deletion itself; its bool result is dropped here.
void CHttpApi::post(const QNetworkRequest &request, const QByteArray &body, bool (CHttpApi::*handler)(QNetworkReply *))
{
    auto *manager = new QNetworkAccessManager(this);
    QNetworkReply *reply = manager->post(request, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, manager, handler] {
        (this->*handler)(reply);
        // Deferred because this runs inside a signal of the manager's own reply, and deleting the
        // manager now would destroy the sender during its signal.
        manager->deleteLater();
    });
}

// Takes over form and file. The file becomes a child of the form, the form of the reply, and the
// reply belongs to the manager, so deleting the manager frees the whole chain. The file must
// already be open and set as the body of one of the form's parts.
void CHttpApi::postForm(const QNetworkRequest &request, QHttpMultiPart *form, QFile *file,
                        std::function<void(QNetworkReply *)> handler)
{
    auto *manager = new QNetworkAccessManager(this);
    QNetworkReply *reply = manager->post(request, form);
    form->setParent(reply);
    file->setParent(form);
    connect(reply, &QNetworkReply::finished, this, [reply, manager, file, handler] {
        handler(reply);
        // The handlers only schedule the reply's deletion, so the file, which hangs below that
        // reply, still exists here.
        file->close();
        manager->deleteLater();
    });
}

// ---- requests ----

void CHttpApi::reportSysInfo()
{
    if (!sendingAllowed())
        return;
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const QJsonObject body{
        {QStringLiteral("appName"), QStringLiteral("brumelle")},
        {QStringLiteral("appVersion"), setting->getSoftWareVersion()},
        {QStringLiteral("channelCode"), setting->getChannelCode()},
        {QStringLiteral("osInfo"), setting->getSysInfo()},
        {QStringLiteral("terminalCode"), setting->getTerminalCode()},
        {QStringLiteral("localTime"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
    };
    // No token goes into the address: this is the call that fetches the temporary one.
    post(jsonRequest(address(QStringLiteral("/api/v1/common/operationInfo/report"))),
         QJsonDocument(body).toJson(QJsonDocument::Compact), &CHttpApi::onEndReportSysInfo);
}

bool CHttpApi::getLikeList()
{
    const QString token = CKVAppSetting::GetInstance()->getUserToken();
    if (token.isEmpty() || !sendingAllowed())
        return false;
    post(jsonRequest(address(QStringLiteral("/api/v1/materials/loveStatus"), token)), QByteArray(),
         &CHttpApi::onEndGetLikeList);
    return true;
}

bool CHttpApi::reportDownload(QString id)
{
    const QString token = CKVAppSetting::GetInstance()->getUserToken();
    if (token.isEmpty() || !sendingAllowed())
        return false;
    post(jsonRequest(address(QStringLiteral("/api/v1/materials/download"), token)),
         QJsonDocument(QJsonObject{{QStringLiteral("id"), id}}).toJson(QJsonDocument::Compact),
         &CHttpApi::onEndReportDownload);
    return true;
}

bool CHttpApi::reportTerminalCode(QString terminalCode, QString source)
{
    const QString token = CKVAppSetting::GetInstance()->getUserToken();
    if (token.isEmpty() || !sendingAllowed())
        return false;
    const QJsonObject body{{QStringLiteral("terminalCode"), terminalCode}, {QStringLiteral("source"), source}};
    post(jsonRequest(address(QStringLiteral("/api/v1/pc/saveloginrecord"), token)),
         QJsonDocument(body).toJson(QJsonDocument::Compact), &CHttpApi::onEndReportTerminalCode);
    return true;
}

// False means that nothing was sent: services off, no token, or an unreadable file. True only says
// that the request is under way; its outcome reaches handler later. The token is tested before the
// file is opened, so a refused call leaves nothing to clean up. The file belongs to this object
// only until postForm moves it below the form.
bool CHttpApi::postPicture(const QString &path, const QString &filePath, const QByteArray &fileDisposition,
                           const QList<QPair<QByteArray, QByteArray>> &texts,
                           std::function<void(QNetworkReply *)> handler)
{
    const QString token = CKVAppSetting::GetInstance()->getUserToken();
    if (token.isEmpty() || !sendingAllowed())
        return false;
    QFile *file = openedFile(filePath, this);
    if (!file)
        return false;
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    form->append(filePart(fileDisposition, file, "image/png"));
    for (const auto &text : texts)
        form->append(textPart(text.first, text.second));
    postForm(QNetworkRequest(address(path, token)), form, file, std::move(handler));
    return true;
}

// The local file's name is not sent, since the disposition fixes it as shareImage.png. A period of
// 7 travels as the text "7".
bool CHttpApi::createShareLink(QString filePath, int period)
{
    return postPicture(QStringLiteral("/api/v1/photo/shareLink"), filePath,
                "form-data; name=\"imageFile\";filename=\"shareImage.png\";",
                {{"form-data; name=\"period\"", QString::number(period).toLatin1()}},
                [this](QNetworkReply *reply) { onEndCreateShareLink(reply); });
}

// The title is encoded as UTF-8 because it can hold letters outside Latin-1; the album number is
// plain digits.
bool CHttpApi::uploadToAlbum(QString filePath, QString title, int albumId)
{
    return postPicture(QStringLiteral("/api/v1/album/uploadImage"), filePath,
                "form-data; name=\"file\";filename=\"albumPhoto.png\";",
                {{"form-data; name=\"albumId\"", QString::number(albumId).toLatin1()},
                 {"form-data; name=\"title\"", title.toUtf8()}},
                [this](QNetworkReply *reply) { onEndUploadToAlbum(reply); });
}

bool CHttpApi::getAlbumList()
{
    const QString token = CKVAppSetting::GetInstance()->getUserToken();
    if (token.isEmpty() || !sendingAllowed())
        return false;
    post(jsonRequest(address(QStringLiteral("/api/v1/album/list"), token)), QByteArray(), &CHttpApi::onEndGetAlbumList);
    return true;
}

bool CHttpApi::upLocalPicture(QString filePath, QString activetyno, QString name)
{
    return postPicture(QStringLiteral("/api/v1/pc/activety/photo/save"), filePath,
                "form-data; name=\"image\";filename=\"albumPhoto.png\";",
                {{"form-data; name=\"activetyno\"", activetyno.toUtf8()}, {"form-data; name=\"name\"", name.toUtf8()}},
                [this](QNetworkReply *reply) { onEndReportUpLocalPicture(reply); });
}

// Tolerates incomplete input: text that is not JSON gives a Feedback with empty fields and score
// 0, and a field of the wrong type is treated as if it were absent.
CHttpApi::Feedback CHttpApi::readFeedback(const QString &feedbackJson)
{
    Feedback feedback;
    const QJsonObject json = QJsonDocument::fromJson(feedbackJson.toUtf8()).object();
    const auto text = [&json](const char *key) {
        const QJsonValue value = json.value(QLatin1String(key));
        return value.isString() ? value.toString() : QString();
    };
    feedback.questions = text("questions");
    feedback.description = text("description");
    feedback.opinion = text("opinion");
    feedback.contact = text("contact");
    const QJsonValue score = json.value(QStringLiteral("score"));
    // toInt gives 0 for a number with a fraction, so 4 is kept as 4 but 4.5 becomes 0.
    if (score.isDouble())
        feedback.score = score.toInt();
    const QJsonValue files = json.value(QStringLiteral("files"));
    if (files.isArray()) {
        for (const QJsonValue &entry : files.toArray()) {
            if (!entry.isObject())
                continue;
            const QJsonObject item = entry.toObject();
            const QJsonValue key = item.value(QStringLiteral("fileKey"));
            const QJsonValue path = item.value(QStringLiteral("filePath"));
            // With a repeated fileKey the later path replaces the earlier one. An entry without a
            // textual key lands under the empty key, which userFeedback does not look up.
            feedback.files.insert(key.isString() ? key.toString() : QString(),
                                  path.isString() ? path.toString() : QString());
        }
    }
    return feedback;
}

QString CHttpApi::systemKind()
{
    return QStringLiteral("linux");
}

// Needs no token, unlike the picture uploads. A file that cannot be opened is left out and the
// rest of the form is still sent.
bool CHttpApi::userFeedback(QString feedbackJson)
{
    if (!sendingAllowed())
        return false;
    const Feedback feedback = readFeedback(feedbackJson);
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    form->append(textPart("form-data; name=\"version\"", CKVAppSetting::GetInstance()->getSoftWareVersion().toLatin1()));
    form->append(textPart("form-data; name=\"ostype\"", systemKind().toLatin1()));
    form->append(textPart("form-data; name=\"option\"", feedback.questions.toLatin1()));
    form->append(textPart("form-data; name=\"description\"", feedback.description.toUtf8()));
    form->append(textPart("form-data; name=\"score\"", QString::number(feedback.score).toLatin1()));
    form->append(textPart("form-data; name=\"opinion\"", feedback.opinion.toUtf8()));
    form->append(textPart("form-data; name=\"contact\"", feedback.contact.toUtf8()));
    // Keys are expected to run from file[0] without a gap, because the count bounds the search.
    // Two files under file[0] and file[1] are both found; under file[0] and file[2] the loop stops
    // after trying file[1].
    for (int i = 0; i < feedback.files.size(); ++i) {
        const QString key = QStringLiteral("file[%1]").arg(i);
        if (!feedback.files.contains(key))
            continue;
        QFile *file = openedFile(feedback.files.value(key), nullptr);
        if (!file)
            continue;
        form->append(filePart(QStringLiteral("form-data; name=\"file[%1]\";filename=\"file[%1].jpg\";").arg(i).toLatin1(),
                              file, "image/jpg"));
        // These files have no parent. The list owns them until onEndUserFeedback closes and
        // deletes them, or the destructor does.
        m_feedbackFiles.append(file);
    }
    QNetworkReply *reply = m_manager->post(QNetworkRequest(address(QStringLiteral("/api/v1/pc/feedback"))), form);
    form->setParent(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onEndUserFeedback(reply); });
    return true;
}

// The address is used exactly as given, with neither the back-end base nor a token added. While
// m_loop runs, other events of this thread are still handled, so other slots may be called before
// this method returns.
bool CHttpApi::uploadData(QString url, QString filePath)
{
    if (!sendingAllowed())
        return false;
    QFile *file = openedFile(filePath, nullptr);
    if (!file)
        return false;
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    form->append(textPart("form-data; name=\"source\"", "16", false));
    form->append(filePart(QStringLiteral("form-data; name=\"file\";filename=\"%1\";")
                              .arg(QFileInfo(filePath).fileName())
                              .toUtf8(),
                          file, nullptr));
    // From here the file hangs below the form and the form below the reply, so deleting the reply
    // at the end frees all three.
    file->setParent(form);
    QNetworkReply *reply = m_manager->post(QNetworkRequest(QUrl(url)), form);
    form->setParent(reply);

    // The wait ends with the reply, or when a whole interval passes without
    // progress either way, so a stalled server cannot hold the caller.
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(kUploadTimeoutSeconds * CHttpItem::secondLength());
    bool timedOut = false;
    // abort makes the reply emit finished, which ends the loop. The flag is set first so that the
    // code after the wait can tell this end from an ordinary one.
    connect(&idle, &QTimer::timeout, reply, [reply, &timedOut] {
        timedOut = true;
        reply->abort();
    });
    const auto restart = [&idle](qint64, qint64) { idle.start(); };
    connect(reply, &QNetworkReply::uploadProgress, &idle, restart);
    connect(reply, &QNetworkReply::downloadProgress, &idle, restart);
    connect(reply, &QNetworkReply::finished, &m_loop, &QEventLoop::quit);
    idle.start();
    // A reply that is already finished will not signal again, and the loop would then have nothing
    // to end it.
    if (!reply->isFinished())
        m_loop.exec();
    idle.stop();
    // m_loop is a member that later uploads run again, so this reply's link to it is cut.
    disconnect(reply, nullptr, &m_loop, nullptr);

    const QByteArray body = timedOut ? QByteArray() : reply->readAll();
    // All three must hold: an answer in time, no transfer error, and an accepting body.
    const bool ok = !timedOut && reply->error() == QNetworkReply::NoError && readUploadAccepted(body);
    if (timedOut)
        writeLog(QStringLiteral("CHttpApi: the upload of %1 made no progress and was given up").arg(filePath));
    file->close();
    delete reply;
    return ok;
}

// ---- reply readers ----

QString CHttpApi::readSysInfoToken(const QByteArray &reply)
{
    const QJsonObject json = objectOf(reply);
    const QJsonValue code = json.value(QStringLiteral("code"));
    // The type is tested first because toInt also gives 0 for a missing or textual code, which
    // would then pass as success.
    if (!code.isDouble() || code.toInt() != 0)
        return QString();
    const QJsonValue token = json.value(QStringLiteral("data")).toObject().value(QStringLiteral("token"));
    return token.isString() ? token.toString() : QString();
}

// Entries whose id is not a string are skipped. An answer of
// {"code":0,"data":[{"id":"a"},{"id":7}]} gives just "a". An empty result can mean no likes or a
// refusal; ok tells them apart.
QStringList CHttpApi::readLikeList(const QByteArray &reply, bool *ok)
{
    QStringList ids;
    const QJsonObject json = objectOf(reply);
    const QJsonValue code = json.value(QStringLiteral("code"));
    const bool accepted = code.isDouble() && code.toInt() == 0;
    if (ok)
        *ok = accepted;
    if (!accepted)
        return ids;
    for (const QJsonValue &entry : json.value(QStringLiteral("data")).toArray()) {
        const QJsonValue id = entry.toObject().value(QStringLiteral("id"));
        if (id.isString())
            ids.append(id.toString());
    }
    return ids;
}

bool CHttpApi::readUploadAccepted(const QByteArray &reply)
{
    bool parsed = false;
    const QJsonObject json = objectOf(reply, &parsed);
    // A missing code counts as 0. The parsed flag keeps an empty or broken body, which also yields
    // an object without a code, from being accepted.
    return parsed && json.value(QStringLiteral("code")).toInt(0) == 0;
}

int CHttpApi::readLoggedCode(const QByteArray &reply, bool *hasCode)
{
    const QJsonValue code = objectOf(reply).value(QStringLiteral("code"));
    *hasCode = !code.isUndefined();
    // Gives 0 when the code is missing or not a number, so callers must look at hasCode before
    // trusting a 0.
    return code.toInt();
}

// ---- replies ----

bool CHttpApi::onEndReportSysInfo(QNetworkReply *pReply)
{
    // A transfer that failed (an HTTP error status included) stores nothing.
    const QString token = pReply->error() == QNetworkReply::NoError ? readSysInfoToken(pReply->readAll()) : QString();
    pReply->deleteLater();
    // Without a token the stored temporary token stays as it was and no signal is sent.
    if (token.isEmpty())
        return false;
    CKVAppSetting::GetInstance()->setTempToken(token);
    emit notifyEndReportSysInfo();
    return true;
}

// The transfer's error state is not looked at, so a failed request is announced too, with whatever
// body arrived, possibly an empty one. Listeners have to judge the text themselves.
void CHttpApi::relayReply(const QString &apiType, QNetworkReply *pReply)
{
    const QByteArray body = pReply->readAll();
    pReply->deleteLater();
    emit notifyHttpPostEnd(apiType, QString::fromUtf8(body));
}

bool CHttpApi::onEndCreateShareLink(QNetworkReply *pReply)
{
    relayReply(QStringLiteral("createShareLink"), pReply);
    return true;
}

bool CHttpApi::onEndUploadToAlbum(QNetworkReply *pReply)
{
    relayReply(QStringLiteral("uploadToAlbum"), pReply);
    return true;
}

bool CHttpApi::onEndGetAlbumList(QNetworkReply *pReply)
{
    relayReply(QStringLiteral("getAlbumList"), pReply);
    return true;
}

bool CHttpApi::onEndUserFeedback(QNetworkReply *pReply)
{
    relayReply(QStringLiteral("userFeedback"), pReply);
    // The answer is in, so the parts no longer read from the files. Clearing the list afterwards
    // keeps the destructor from deleting them a second time.
    for (QFile *file : qAsConst(m_feedbackFiles))
        file->close();
    qDeleteAll(m_feedbackFiles);
    m_feedbackFiles.clear();
    return true;
}

bool CHttpApi::onEndGetLikeList(QNetworkReply *pReply)
{
    const QByteArray body = pReply->readAll();
    if (pReply->error() != QNetworkReply::NoError) {
        pReply->deleteLater();
        return false;
    }
    pReply->deleteLater();
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    // Ids are added to the settings and none is removed. The signal comes after the loop, so
    // listeners find the new likes already stored.
    for (const QString &id : readLikeList(body))
        setting->addLike(id);
    emit notifyGetLikeList();
    return true;
}

namespace {

// Code 0 is logged nowhere, another code is logged by number, and an answer without a code, such
// as the empty body of a broken connection, is logged by the name of the network error. Schedules
// the reply's deletion, so callers must not do so again.
void logReply(QNetworkReply *reply, const char *what)
{
    bool hasCode = false;
    const int code = CHttpApi::readLoggedCode(reply->readAll(), &hasCode);
    if (hasCode && code != 0)
        writeLog(QStringLiteral("report %1 post error, code = %2").arg(QLatin1String(what)).arg(code));
    else if (!hasCode)
        writeLog(QStringLiteral("report %1 post error:%2").arg(QLatin1String(what), errorName(reply->error())));
    reply->deleteLater();
}

} // namespace

bool CHttpApi::onEndReportDownload(QNetworkReply *pReply)
{
    logReply(pReply, "download");
    return true;
}

bool CHttpApi::onEndReportTerminalCode(QNetworkReply *pReply)
{
    logReply(pReply, "terminal code");
    return true;
}

// Passes the raw bytes on without looking at the transfer error, so the receiver must cope with an
// empty body.
void CHttpApi::onEndReportUpLocalPicture(QNetworkReply *pReply)
{
    const QByteArray body = pReply->readAll();
    pReply->deleteLater();
    emit notifyUpLocalPicture(body);
}

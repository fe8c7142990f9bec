/*
 * Runs the account and sharing commands on top of a host, which supplies the data folder, the REST
 * client, the dialogs and the pictures. A social login takes several steps: the modal page
 * delivers an answer, the answer waits in m_pendingLogin while the back end checks its token, and
 * the confirmed result is stored in the application settings. Uploads first turn the picture into
 * a form that can be sent, hand it to the shared client, and then remove temporary copies. Replies
 * come back later through httpPostEnd, so a true result from an upload is not yet the server's
 * answer.
 */
#include "web/AccountShareController.h"

#include "web/AccountShareHost.h"
#include "web/HttpApi.h"

#include "net/http/NetworkUtility.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/LocalFileCrypt.h"

#include <framework/IFramework.h>

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>

namespace {

const QChar kSeparator(0x16);
constexpr int kMostMessages = 10;
// A social login answer shorter than this is no user information.
constexpr int kShortestLogin = 11;

// Without a translator the fallback is shown as it stands, so callers can rely on getting a text.
QString translated(const char *key, const char *fallback)
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    const QString text = QString::fromUtf8(fallback);
    return translator ? translator->getString(QString::fromLatin1(key), text) : text;
}

// Pictures the share service cannot take as they are: read (with their stored
// orientation) and sent as PNG.
bool needsPngCopy(const QString &suffix)
{
    // Built once and compared exactly: the suffix must already be lower case, as createShareLink
    // makes it.
    static const QSet<QString> kinds{QStringLiteral("psd"), QStringLiteral("tif"), QStringLiteral("tiff"),
                                     QStringLiteral("pcx"), QStringLiteral("tga"), QStringLiteral("dds"),
                                     QStringLiteral("svg")};
    return kinds.contains(suffix);
}

bool isNativeDocument(const QString &suffix)
{
    return suffix == QLatin1String("qwd") || suffix == QLatin1String("qwt") || suffix == QLatin1String("qvd")
           || suffix == QLatin1String("qvt");
}

QImage readOriented(const QString &path)
{
    // The transform has to be switched on before read, or a photo stored sideways would be sent
    // sideways.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace

CAccountShareController::CAccountShareController(IAccountShareHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CAccountShareController::~CAccountShareController() = default;

// ---- social login ----

QString CAccountShareController::socialLoginUrl(const QString &connectBase, const QString &appId,
                                                const QString &backEnd)
{
    // The whole return address is percent-encoded because it travels as one query value: "a:/b"
    // becomes "a%3A%2Fb". Left plain, an "&" or "?" in it would be read as part of the outer
    // address.
    const QByteArray redirect = (backEnd + QStringLiteral("/api/v1/app/velmoracode/wxlogin")).toUtf8().toPercentEncoding();
    return connectBase + QStringLiteral("/connect/qrconnect?appid=") + appId + QStringLiteral("&redirect_uri=")
           + QString::fromLatin1(redirect) + QStringLiteral("&response_type=code&scope=snsapi_login&state=STATE");
}

void CAccountShareController::showWeChatLogin()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const QString base = setting->value(QStringLiteral("SocialLoginUrl"), QStringLiteral("https://open.social.example"))
                             .toString();
    const QString appId = setting->value(QStringLiteral("SocialLoginAppId"), QStringLiteral("sl3a1f60c2b5d9a417"))
                              .toString();
    QWidget *dialog = m_host->createSocialLoginDialog(socialLoginUrl(base, appId, setting->getBackEndUrl()),
                                                      translated("IDS_LOGIN_BY_WECHAT_TITLE", "WeChat login"));
    if (!dialog)
        return;
    // Set before exec, since exec runs its own event loop and the page's answer arrives inside it.
    // Set later, onWeChartLogin would find no dialog and refuse the login.
    m_socialDialog = dialog;
    // A completed login closes the page.
    connect(setting, &CKVAppSetting::afterUserLogin, dialog, &QWidget::close);
    if (auto *modal = qobject_cast<QDialog *>(dialog))
        modal->exec();
    // The handle goes with the dialog: a login answer that comes later finds none.
    m_socialDialog = nullptr;
    // Deleting the dialog also ends its afterUserLogin connection, so repeated logins do not pile
    // up connections.
    delete dialog;
}

void CAccountShareController::onWeChartLogin(const QString &jsonUserInfo, const QObject *view)
{
    QWidget *dialog = m_socialDialog;
    if (!dialog || !dialog->isVisible() || jsonUserInfo.size() < kShortestLogin)
        return;
    // The page, its view or the dialog itself: all of them belong to the dialog.
    bool fromDialog = false;
    // Climbs the parent chain from view until it meets the dialog or runs out of parents. A null
    // view never enters the loop and is refused below.
    for (const QObject *owner = view; owner && !fromDialog; owner = owner->parent())
        fromDialog = owner == dialog;
    if (!fromDialog) {
        writeLog(QStringLiteral("onWeChartLogin: refused, the answer did not come from the login page"));
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(jsonUserInfo.toUtf8());
    // Reading the token before the isObject test is harmless: a text that does not parse, or holds
    // an array, yields an empty object and so no string token.
    const QJsonValue token = doc.object().value(QStringLiteral("token"));
    if (!doc.isObject() || !token.isString() || token.toString().isEmpty()) {
        writeLog(QStringLiteral("onWeChartLogin: refused, the answer holds no token"));
        return;
    }
    // Made on the first accepted answer and then reused, so one reply calls onUserInfoConfirmed
    // once. As a child of the controller it is deleted with it.
    if (!m_userInfo) {
        CServerUrlTable table;
        table.setUrl(CServerUrlTable::UserInfo,
                     CKVAppSetting::GetInstance()->getBackEndUrl() + QStringLiteral("/api/v1/pc/getUserInfo"));
        m_userInfo = new CNetworkUtility(table);
        m_userInfo->setParent(this);
        connect(m_userInfo, &CNetworkUtility::getUserInfo, this, &CAccountShareController::onUserInfoConfirmed);
    }
    // The newest answer is the one confirmed.
    m_pendingLogin = doc.object();
    m_userInfo->doGetUserInfo(token.toString(), QStringLiteral("16"));
}

void CAccountShareController::onUserInfoConfirmed(int code, const QJsonObject &info)
{
    // Taken out and cleared before the code is looked at, so an answer serves one reply only.
    // After a refusal nothing is left that a later reply could complete, and a reply with nothing
    // pending is ignored.
    QJsonObject login = m_pendingLogin;
    m_pendingLogin = QJsonObject();
    if (login.isEmpty())
        return;
    if (code != 0) {
        writeLog(QStringLiteral("onWeChartLogin: the back end did not confirm the login, code ") + QString::number(code));
        return;
    }
    // What the back end says of the user stands over what the page said; the
    // token stays the one it confirmed.
    const QJsonValue token = login.value(QStringLiteral("token"));
    // Insert replaces equal keys: a page answer with name "a" and level 1, joined with a back-end
    // answer holding name "b", gives name "b" and level 1.
    for (auto it = info.begin(); it != info.end(); ++it)
        login.insert(it.key(), it.value());
    // Put back last, because the loop above may have overwritten it with a token field from the
    // back end's answer.
    login.insert(QStringLiteral("token"), token);
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    setting->setUserInfo(QString::fromUtf8(QJsonDocument(login).toJson(QJsonDocument::Compact)));
    if (CHttpApi *api = m_host->restClient())
        api->reportTerminalCode(setting->getTerminalCode(), QStringLiteral("16"));
}

// ---- remembered login ----

int CAccountShareController::saveUserPassword(const QString &userName, const QString &userPwd)
{
    const int result = CLocalFileCrypt().setAccountAndPwd(m_host->dataPath(), userName, userPwd);
    if (result != 0)
        qDebug("saveUserPassword err!");
    return result;
}

QVariantMap CAccountShareController::getUserNamePassword(int day, const QDate &today)
{
    return readRememberedLogin(CLocalFileCrypt().getUserNameAndPwd(m_host->dataPath()), day, today);
}

QVariantMap CAccountShareController::readRememberedLogin(const QString &record, int day, const QDate &today)
{
    if (record.isEmpty())
        return QVariantMap();
    // The first and last separators are used, so one inside the password stays part of it. For
    // "ann", separator, "pw", separator, "20240105" they stand at 3 and 6: the name is left(3),
    // the password mid(4, 2) and the date mid(7).
    const int first = record.indexOf(kSeparator);
    const int last = record.lastIndexOf(kSeparator);
    // Without separators the whole text stands for name and password, and the
    // date cannot be read.
    const QString name = first < 0 ? record : record.left(first);
    // With a single separator the length comes to -1, which mid takes as "up to the end".
    const QString password = first < 0 ? record : record.mid(first + 1, last - first - 1);
    const QString saved = first < 0 ? QString() : record.mid(last + 1);
    // An incomplete record gives only bTime, with no name or pwd key, while an empty record gives
    // an empty map. Callers can tell the two apart.
    if (name.isEmpty() || password.isEmpty())
        return QVariantMap{{QStringLiteral("bTime"), QStringLiteral("n")}};
    const QDate savedOn = QDate::fromString(saved, QStringLiteral("yyyyMMdd"));
    const QString fmt = QStringLiteral("yyyyMMdd");
    // Dates written as yyyyMMdd keep their order as numbers. Saved on 20240105 with day 7, the
    // limit is 20240112: on that day the result is still "y", on 20240113 it is "n". An unreadable
    // date gives "n", but name and password are returned all the same.
    const bool fresh = savedOn.isValid()
                       && savedOn.addDays(day).toString(fmt).toLongLong() >= today.toString(fmt).toLongLong();
    return QVariantMap{{QStringLiteral("name"), name},
                       {QStringLiteral("pwd"), password},
                       {QStringLiteral("bTime"), fresh ? QStringLiteral("y") : QStringLiteral("n")}};
}

// ---- messages ----

void CAccountShareController::mergeUserMessages(CObjectListModel &model, const QJsonArray &messages)
{
    const auto uidOf = [](const QVariant &value) { return value.toInt(); };
    // Only the first message and the top row are compared by uid, as each list is taken to belong
    // to one user. A different uid or an empty list empties the model, so one user's messages do
    // not stay among another's.
    if (model.length() > 0) {
        if (messages.isEmpty())
            model.clear();
        else if (messages.first().toObject().value(QStringLiteral("uid")).toVariant().toInt()
                 != uidOf(model.get(0, QStringLiteral("uid"))))
            model.clear();
    }
    // Ids grow with every message: the model stays newest first when each new
    // one goes above the first older row. A list that reaches further back
    // than the model (the back end may answer more than asked) puts its older
    // messages below, where the limit drops them, not on top.
    for (int i = messages.size() - 1; i >= 0; --i) {
        const QVariantMap row = messages.at(i).toObject().toVariantMap();
        const int id = row.value(QStringLiteral("id")).toInt();
        bool known = false;
        // Starts at the end and moves up to each row with a smaller id. With rows 9, 7, 4 and new
        // id 8 it goes 3, 2, 1, giving 9, 8, 7, 4. Id 2 finds no smaller row and stays at the
        // bottom.
        int place = model.length();
        for (int r = model.length() - 1; r >= 0 && !known; --r) {
            const int rowId = model.get(r, QStringLiteral("id")).toInt();
            known = rowId == id;
            if (rowId < id)
                place = r;
        }
        if (!known)
            model.insert(place, row);
    }
    // Trimmed only after the whole list is merged, when the oldest rows are last: with 12 rows,
    // rows 10 and 11 go.
    if (model.length() > kMostMessages)
        model.remove(kMostMessages, model.length() - kMostMessages);
}

// ---- sharing and uploads ----

void CAccountShareController::checkShareDir()
{
    QDir().mkpath(m_host->dataPath() + QStringLiteral("tmp/share"));
}

QString CAccountShareController::doPageMoreImageGetfileOne()
{
    return m_host->lastBatchImage();
}

CHttpApi *CAccountShareController::relayedClient()
{
    // Asked for anew on every command, because the host may have made another client meanwhile.
    // The unique connection keeps repeated commands on the same client from relaying each reply
    // several times.
    CHttpApi *api = m_host->restClient();
    if (api)
        connect(api, &CHttpApi::notifyHttpPostEnd, this, &CAccountShareController::httpPostEnd, Qt::UniqueConnection);
    return api;
}

bool CAccountShareController::isTemporaryShareFile(const QString &path) const
{
    // Canonical paths resolve links and "..", so a path that merely passes through "tmp" does not
    // count. They are empty for something that does not exist. Without the isEmpty test a missing
    // folder would leave just "/" as the prefix, which fits every absolute Unix path. The added
    // slash keeps a sibling such as "tmp2" out.
    const QString tmp = QFileInfo(m_host->dataPath() + QStringLiteral("tmp")).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !tmp.isEmpty() && file.startsWith(tmp + QLatin1Char('/'));
}

bool CAccountShareController::createShareLink(const QString &localFilePath, int nPeriod)
{
    // Lower case lets "PSD" and "psd" take the same branch. A suffix that fits none of the
    // branches leaves upload at the original file.
    const QString suffix = QFileInfo(localFilePath).suffix().toLower();
    // A private folder of our own holds the converted copy; it goes with it.
    QTemporaryDir temporary;
    if (!temporary.isValid())
        return false;
    const QString target = temporary.filePath(QStringLiteral("share.png"));

    QString upload = localFilePath;
    if (suffix == QLatin1String("eps")) {
        m_host->readEpsPicture(localFilePath).save(target, "PNG");
        upload = target;
    } else if (isNativeDocument(suffix)) {
        // The document's own preview, read from the archive in memory.
        QImage preview;
        if (QFileInfo::exists(localFilePath) && getBrumellePreviewImage(preview, localFilePath) && !preview.isNull())
            preview.save(target, "PNG");
        upload = target;
    } else if (needsPngCopy(suffix) || m_host->isRawImageFile(localFilePath)) {
        readOriented(localFilePath).save(target, "PNG");
        upload = target;
    }

    CHttpApi *api = relayedClient();
    const bool sent = api && api->createShareLink(upload, nPeriod);
    // The upload holds the file open: our own copies can go at once.
    if (upload == target || isTemporaryShareFile(upload))
        QFile::remove(upload);
    return sent;
}

bool CAccountShareController::uploadToAlbum(const QString &localFilePath, const QString &photoName, int albumId)
{
    CHttpApi *api = relayedClient();
    const bool sent = api && api->uploadToAlbum(localFilePath, photoName, albumId);
    // Runs whether or not the upload was started, so a failed call leaves no temporary picture
    // behind. A picture from elsewhere is the user's own and stays.
    if (isTemporaryShareFile(localFilePath))
        QFile::remove(localFilePath);
    return sent;
}

bool CAccountShareController::getAlbumList()
{
    CHttpApi *api = relayedClient();
    return api && api->getAlbumList();
}

bool CAccountShareController::userFeedback(const QString &feedbackJsonStr)
{
    CHttpApi *api = relayedClient();
    return api && api->userFeedback(feedbackJsonStr);
}

QString CAccountShareController::createCloudPrintFile()
{
    if (!m_host->hasDocument())
        return QString();
    const QString folder = m_host->dataPath() + QStringLiteral("tmp/cloudPrint/");
    // The folder is made first because saving an image does not create missing folders.
    QDir().mkpath(folder);
    // A page saved on 5 March 2024 at 14:07:09 becomes 20240305_140709.png.
    const QString path = folder + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"))
                         + QStringLiteral(".png");
    const QImage page = m_host->renderCurrentPage();
    if (page.isNull())
        return QString();
    return page.save(path, "PNG") ? path : QString();
}

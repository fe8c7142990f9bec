/*
 * Carries out what pages ask for: pictures of the editor, cloud-space transfers, print packets,
 * logins and downloads. Work on the window goes through m_host, which may be null, so the slots
 * test it before use. Printing takes two steps: getPrintInfo() loads the file and getPrintFile()
 * then serves it in packets from the stored text. Downloads run one at a time: startDownload()
 * sends the request, the reply's signals and the timer set m_bDownloadFailed or restart the wait,
 * and endDownload() writes the file, releases the reply and emits downloadEnded. The target path,
 * class type and base name are members because they must last until the reply has finished.
 */
#include "web/bridge/BridgeJS.h"

#include "net/http/NetworkUtility.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/PlatformAPI.h"
#include "util/UtilFunction.h"
#include "web/bridge/BridgeArgs.h"
#include "web/bridge/BridgeHost.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace {

QString ids(const char *key, const char *english)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QLatin1String(english));
}

// The page's own arguments are never written to the log: only that one did not parse.
void logBadJson(const char *slot, const QString &text)
{
    qDebug().noquote() << "String NULL:" << slot << "got" << text.size() << "characters that are not a JSON object";
}

// The name a picture of the current page goes out under: the document's name
// with one suffix, that of the picture sent. A document name may carry the
// suffix of the file it came from ("cloud.png", "holiday.jpg") or none, and
// dots of its own ("v1.2 draft"): only a suffix of a kind the program opens
// goes. A name that cannot be a plain file name gives "page".
QString pagePictureName(const QString &documentName, const QString &suffix)
{
    QString base = documentName;
    // "holiday.jpg" is cut to "holiday" and goes out as "holiday.png". In "v1.2 draft" the part
    // after the dot is not a picture suffix, so the name stays whole and becomes "v1.2 draft.png".
    if (UtilFunction::supportFileFormat(base))
        base.truncate(base.lastIndexOf(QLatin1Char('.')));
    const QString name = base + QLatin1Char('.') + suffix;
    // The name is tested with its new suffix, so the 255-byte limit covers the suffix too. The
    // empty base needs its own test because ".png" would pass as a plain name.
    return !base.isEmpty() && bridgeargs::isPlainFileName(name) ? name : QStringLiteral("page.") + suffix;
}

bool showsSomething(const QImage &image)
{
    if (image.isNull() || !image.hasAlphaChannel())
        return false;
    // In this format a pixel is one QRgb, so the rows can be read as such whatever format the
    // picture came in. The scan stops at the first pixel that is not fully transparent.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(row[x]) != 0)
                return true;
        }
    }
    return false;
}

// Encodes in memory; no file is written.
QString pngDataUrl(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Callers append a file name directly, so the path has to end with a slash.
QString tempFolder()
{
    return CKVAppSetting::GetInstance()->getTempCachePath(false);
}

// An upload description of the file: its name, size and bytes as a data URL.
QString describeFile(const QString &path, const QString &mime)
{
    // The file is read whole into memory. "size" counts the raw bytes, not the Base64 text: a file
    // of 3 bytes gives size 3 and 4 characters after the comma. A file that cannot be opened gives
    // an empty text, not "{}", and the log gets its name without the folder.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Failed to open file" << QFileInfo(path).fileName();
        return QString();
    }
    const QByteArray bytes = file.readAll();
    return bridgeargs::answer({{QStringLiteral("name"), QFileInfo(path).fileName()},
                               {QStringLiteral("size"), qint64(bytes.size())},
                               {QStringLiteral("url"), QString(QStringLiteral("data:%1;base64,").arg(mime)
                                                                   + QString::fromLatin1(bytes.toBase64()))}});
}

// Resolves links and ".." and gives an empty text for a folder that does not exist. The closing
// slash keeps a prefix test from taking "/data/tmpother" for a part of "/data/tmp".
QString canonicalFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical + QLatin1Char('/');
}

} // namespace

BridgeJS *BridgeJS::GetInstance()
{
    // Created on the first call and held by pointer, so no destructor runs for it when the
    // program's statics are torn down.
    static BridgeJS *bridge = new BridgeJS;
    return bridge;
}

BridgeJS::BridgeJS()
{
    connect(this, &BridgeJS::contentChanged, this, &BridgeJS::MystringChanged);
    // Single shot: it fires once after a silence, and the progress slots start it anew.
    m_downloadTimer.setSingleShot(true);
    connect(&m_downloadTimer, &QTimer::timeout, this, &BridgeJS::onTimeout);
    m_pNetwork = new QNetworkAccessManager(this);
    m_pPlatform = new CPlatformAPI(this);
}

BridgeJS::~BridgeJS() = default;

void BridgeJS::setContent(const QString &text)
{
    // An unchanged text emits nothing. Without this test a page that writes the content back on
    // contentChanged would cause an endless round.
    if (text == m_strContent)
        return;
    m_strContent = text;
    emit contentChanged(text);
}

void BridgeJS::MystringChanged(QString)
{
}

// Tells whether path is an existing file inside the download folder or the temp cache.
// upAigcFileCloudSpace() relies on it before it sends a file's bytes to a page.
bool BridgeJS::isProgramFile(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return false;
    // The canonical path is compared, so a link inside one of the folders is judged by the place
    // it points to, and ".." cannot lead out unnoticed.
    const QString file = info.canonicalFilePath();
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const QStringList folders{setting->getAppDataPath(false) + QStringLiteral("tmp/"), setting->getTempCachePath(false)};
    for (const QString &folder : folders) {
        const QString root = canonicalFolder(folder);
        // A missing folder gives an empty root. It must be skipped, since startsWith() is true for
        // an empty prefix and would accept files from everywhere.
        if (!root.isEmpty() && file.startsWith(root))
            return true;
    }
    return false;
}

// ---- pictures of the editor ----

QImage BridgeJS::capped(QImage image) const
{
    const int edge = bridgeargs::kLargestImageEdge;
    // A picture of 6000 x 4000 becomes 3000 x 2000; one with both edges at 3000 or less stays as
    // it is. A null picture passes through.
    if (!image.isNull() && (image.width() > edge || image.height() > edge))
        image = image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::FastTransformation);
    return image;
}

QImage BridgeJS::getDocToImage()
{
    return m_host ? capped(m_host->currentPageImage()) : QImage();
}

QImage BridgeJS::getSelectedObjsImage()
{
    if (!m_host)
        return QImage();
    // With nothing or several objects selected, the whole page stands in for the selection.
    if (m_host->selectedObjectsNumber() != 1)
        return getDocToImage();
    const QImage image = m_host->selectedObjectImage();
    // A fully transparent picture of the object would show the page nothing, so the whole page is
    // sent instead.
    if (!showsSomething(image))
        return getDocToImage();
    return capped(image);
}

// strData picks the members: "size" gives the canvas, "image" the selection, "all" both, and
// "activitie" the whole page whatever is selected. Other texts leave the map empty and answer
// "{}". A null picture just leaves its members out.
QString BridgeJS::getCanvasInfo(QString strData)
{
    if (!m_host)
        return QStringLiteral("{}");
    QVariantMap map;
    const bool size = strData == QLatin1String("size") || strData == QLatin1String("all");
    const bool image = strData == QLatin1String("image") || strData == QLatin1String("all");
    if (size) {
        const QSizeF canvas = m_host->canvasSize();
        map.insert(QStringLiteral("width"), canvas.width());
        map.insert(QStringLiteral("height"), canvas.height());
    }
    if (image) {
        const QImage picture = getSelectedObjsImage();
        if (!picture.isNull()) {
            // These are the sizes of the picture that is sent, after capped(), and can be smaller
            // than the object.
            map.insert(QStringLiteral("imageWidth"), picture.width());
            map.insert(QStringLiteral("imageHeight"), picture.height());
            map.insert(QStringLiteral("url"), pngDataUrl(picture));
        }
    }
    if (strData == QLatin1String("activitie")) {
        const QImage page = getDocToImage();
        if (!page.isNull())
            map.insert(QStringLiteral("url"), pngDataUrl(page));
    }
    return bridgeargs::answer(map);
}

// ---- cloud space ----

QString BridgeJS::upDocViewCloudSpace()
{
    if (!m_host)
        return QStringLiteral("{}");
    // Taken straight from the host and not through getDocToImage(), so an upload keeps the page's
    // full size.
    const QImage page = m_host->currentPageImage();
    if (page.isNull())
        return QString();
    const QString path = tempFolder() + pagePictureName(m_host->documentName(), QStringLiteral("png"));
    // Clears a file of the same name left behind earlier. save() is given no format and takes it
    // from the path, so the suffix chosen above decides that a PNG is written.
    QFile::remove(path);
    if (!page.save(path))
        return QStringLiteral("{}");
    const QString answer = describeFile(path, QStringLiteral("image/png"));
    // The answer already holds the bytes, so the file is no longer needed; removing it earlier
    // would leave describeFile() nothing to read.
    QFile::remove(path);
    return answer;
}

QString BridgeJS::upAigcFileCloudSpace(QString aigcFile)
{
    if (!m_host)
        return QStringLiteral("{}");
    // The path can come straight from a page through CBridgeFront, so it must name one of the
    // program's own files before its bytes are sent. A missing file is refused here as well.
    if (!isProgramFile(aigcFile)) {
        writeLog(QStringLiteral("bridge: an upload outside the program's folders was refused"));
        return QString();
    }
    return describeFile(aigcFile, QStringLiteral("image/jpeg"));
}

QString BridgeJS::upFileCloudSpace()
{
    if (!m_host)
        return QString();
    // The label the cloud space was opened with chooses the source: 0 the current page, 1 the AI
    // result it was opened for. Other labels upload nothing.
    switch (m_host->openCloudSpaceLabel()) {
    case 0:
        return upDocViewCloudSpace();
    case 1:
        return upAigcFileCloudSpace(m_host->cloudSpaceUploadFile());
    default:
        return QString();
    }
}

QString BridgeJS::multipleUpFileCloudSpace(int index)
{
    if (!m_host)
        return QString();
    // The same choice as in upFileCloudSpace(), but label 1 takes the AI result at index, so a
    // page can fetch several results one after another. Label 0 ignores the index.
    switch (m_host->openCloudSpaceLabel()) {
    case 0:
        return upDocViewCloudSpace();
    case 1:
        return upAigcFileCloudSpace(m_host->aiImageFileAt(index));
    default:
        return QString();
    }
}

// Stores a cloud-space file sent as Base64 in the temp folder and opens it as a document. The
// steps from the name test to the closed file run without a host too; only the opening needs one.
void BridgeJS::getOpenCloudSpaceData(QString jsonData)
{
    QJsonObject object;
    if (!bridgeargs::readObject(jsonData, &object)) {
        if (m_host)
            m_host->showCloudSpaceAnimation(false);
        return;
    }
    if (!bridgeargs::hasText(object, QStringLiteral("base64")))
        return;
    const QString name = bridgeargs::text(object, QStringLiteral("name"));
    // The name comes from the page and becomes part of a path, so a folder part such as "../x.png"
    // is refused before anything is created.
    if (!bridgeargs::isPlainFileName(name)) {
        writeLog(QStringLiteral("bridge: a cloud-space file without a plain name was refused"));
        if (m_host)
            m_host->showCloudSpaceAnimation(false);
        return;
    }
    const QString target = bridgeargs::freeFileName(tempFolder(), name);
    QFile file(target);
    // NewOnly makes the opening fail if the name was taken after freeFileName() looked, so an
    // existing file is not overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        qDebug() << "文件打开错误";
        if (m_host)
            m_host->showCloudSpaceAnimation(false);
        return;
    }
    file.write(bridgeargs::dataUrlBytes(bridgeargs::text(object, QStringLiteral("base64"))));
    // Must come before openDocument(): until the file is closed, part of its bytes may still sit
    // in the buffer.
    file.close();
    if (!m_host)
        return;
    m_host->showCloudSpaceAnimation(false);
    // The cloud space is hidden before the document opens, so that it does not cover the editor.
    m_host->closeCloudSpace();
    m_host->openDocument(target);
}

void BridgeJS::getAiCloudSpaceJsonData(QString jsonData)
{
    QJsonObject object;
    if (!bridgeargs::readObject(jsonData, &object) || !object.contains(QStringLiteral("aiImage")))
        return;
    // Decoding the bytes is also the test that they are a picture. Saving the decoded picture
    // below makes the file a real PNG whatever format was sent.
    const QImage image =
        QImage::fromData(bridgeargs::dataUrlBytes(bridgeargs::text(object, QStringLiteral("aiImage"))));
    if (image.isNull())
        return;
    const QString folder = tempFolder();
    int number = 0;
    // Takes the lowest free number: with AI_0.png and AI_2.png present the new file is AI_1.png.
    while (QFileInfo::exists(folder + QStringLiteral("AI_%1.png").arg(number)))
        ++number;
    const QString path = folder + QStringLiteral("AI_%1.png").arg(number);
    if (!image.save(path, "PNG")) {
        qDebug() << "strJson base64 data is : (not saved)";
        return;
    }
    // Success is announced only when the host reports the insertion as done. The saved file stays
    // in the temp folder either way.
    if (m_host && m_host->insertImage(path))
        m_host->showMessage(ids("IDS_SETUP_MSG_TITLE", "Message"),
                            ids("IDS_IMAGE_INPUT_DONE",
                               "The image has been successfully imported into the Ferrow image canvas."),
                            false);
}

// ---- cloud printing ----

QString BridgeJS::getPrintInfo(QString channelcode)
{
    QJsonObject object;
    // After a failure the object is empty, so the channel code below does not match and "{}" is
    // answered; no separate return is needed.
    if (!bridgeargs::readObject(channelcode, &object))
        logBadJson("getPrintInfo", channelcode);
    if (bridgeargs::text(object, QStringLiteral("channelcode")) != QLatin1String("kestrovaforzindle") || !m_host)
        return QStringLiteral("{}");
    const QString path = m_host->createCloudPrintFile();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("{}");
    // The state for getPrintFile() is replaced only once the new file is open, so a failed call
    // leaves the earlier print data in place. Clearing the Base64 text is what makes
    // getPrintFile() encode the new bytes; without it the old file would still be served.
    m_strPrintPath = path;
    m_printData = file.readAll();
    m_strPrintBase64.clear();
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    // "filesize" is the number of raw bytes. The packets carry Base64 text, which is about a third
    // longer.
    return bridgeargs::answer({{QStringLiteral("usenickname"), setting->getUserName()},
                               {QStringLiteral("useruionid"), QString::number(setting->getUserId())},
                               {QStringLiteral("filename"), QFileInfo(path).fileName()},
                               {QStringLiteral("filetype"), QStringLiteral("png")},
                               {QStringLiteral("filesize"), m_printData.size()}});
}

// Serves one packet of the file loaded by getPrintInfo(), which has to run first; without loaded
// data the answer has no data and a count of 0.
QString BridgeJS::getPrintFile(QString jsonPacketIndex)
{
    QJsonObject object;
    if (!bridgeargs::readObject(jsonPacketIndex, &object))
        logBadJson("getPrintFile", jsonPacketIndex);
    // A missing or non-numeric index reads as 0, so an argument that did not parse gets the first
    // packet.
    const int index = object.value(QStringLiteral("PacketIndex")).toInt();
    if (!m_strPrintPath.isEmpty() && QFileInfo::exists(m_strPrintPath) && m_strPrintBase64.isEmpty()
        && !m_printData.isEmpty()) {
        // Encoded once, at the first packet, and kept for the following ones, which then no longer
        // depend on the file. A file of 30,000,000 bytes gives 40,000,000 characters: two packets,
        // the last of 6,445,568.
        m_strPrintBase64 = QString::fromLatin1(m_printData.toBase64());
        m_iPrintDataSize = m_strPrintBase64.size();
        m_iLastPacketSize = m_iPrintDataSize % bridgeargs::kPrintPacketSize;
    }
    const bridgeargs::PrintPacket packet = bridgeargs::printPacket(m_strPrintBase64, index);
    m_iPacketCount = packet.count;
    return bridgeargs::answer({{QStringLiteral("PackageCurrIndex"), packet.nextIndex},
                               {QStringLiteral("PackageData"), packet.data},
                               {QStringLiteral("PackageNum"), packet.count}});
}

// Answers the same constant whatever the argument says.
QString BridgeJS::checkPrintInfo(QString)
{
    return bridgeargs::answer({{QStringLiteral("code"), 0}, {QStringLiteral("result"), QStringLiteral("test")}});
}

// ---- accounts ----

void BridgeJS::autoLogin(QString jsonUserInfo)
{
    QJsonObject object;
    if (!bridgeargs::readObject(jsonUserInfo, &object))
        logBadJson("autoLogin", jsonUserInfo);
    // An argument that did not parse left the object empty, so it ends in the branch for a missing
    // token.
    const QString token = bridgeargs::text(object, QStringLiteral("token"));
    if (token.isEmpty()) {
        writeLog(QStringLiteral("bridge: an automatic login without a token logs nobody in"));
        emit autoLoginFinished(false);
        return;
    }
    // The page's word is not enough: the back end must know the token.
    CServerUrlTable table;
    table.setUrl(CServerUrlTable::UserInfo,
                 CKVAppSetting::GetInstance()->getBackEndUrl() + QStringLiteral("/api/v1/pc/getUserInfo"));
    // Assigning a new request destroys one that is still waiting, and its connection goes with it,
    // so only the latest login gets an answer.
    m_pUserInfo = std::make_unique<CNetworkUtility>(table);
    // The object is captured by value because the lambda runs after autoLogin() has returned.
    connect(m_pUserInfo.get(), &CNetworkUtility::getUserInfo, this, [this, object](int code, const QJsonObject &) {
        // The lambda runs inside a signal of this very object, so it is given up here and deleted
        // later from the event loop. Destroying it at once would pull the sender away during its
        // own signal.
        m_pUserInfo.release()->deleteLater();
        if (code != 0) {
            writeLog(QStringLiteral("bridge: the back end did not confirm an automatic login (code %1)").arg(code));
            emit autoLoginFinished(false);
            return;
        }
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        // Copies a member into a setting only when it is a string, so a missing one keeps the
        // value already stored.
        const auto apply = [&object](const char *key, void (CKVAppSetting::*set)(QString), CKVAppSetting *s) {
            const QString name = QLatin1String(key);
            if (object.value(name).isString())
                (s->*set)(object.value(name).toString());
        };
        apply("headimgurl", &CKVAppSetting::setUserAvatar, setting);
        apply("nickName", &CKVAppSetting::setUserName, setting);
        apply("account", &CKVAppSetting::setAccountNo, setting);
        apply("createTime", &CKVAppSetting::setRegisterTime, setting);
        apply("token", &CKVAppSetting::setUserToken, setting);
        // Set after the token, since getUserToken() hands the token out as soon as this flag is
        // on. The signal comes last so that its receivers find the settings complete.
        setting->setUserLogon(true);
        emit autoLoginFinished(true);
    });
    m_pUserInfo->doGetUserInfo(token, QStringLiteral("16"));
}

void BridgeJS::pcAutoLoginDialog()
{
    if (m_host)
        m_host->partnerLoginDialog();
}

void BridgeJS::onWeChartLogin(QString jsonUserInfo, const QObject *view)
{
    if (m_host)
        m_host->socialLogin(jsonUserInfo, view);
}

QString BridgeJS::getBrexalToken()
{
    return m_host ? m_host->partnerToken() : QString();
}

QString BridgeJS::getUserToken()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    // The token is tied to the logon flag, so one that is still stored after a logout is not
    // handed out.
    return setting->getUserLogon() ? setting->getUserToken() : QString();
}

void BridgeJS::upMyUserInfo()
{
}

void BridgeJS::getEnterpriseAccountJsonData(QString jsonData)
{
    if (!m_host)
        return;
    QJsonObject object;
    // An unreadable answer still closes the dialog; the user would otherwise be left with a page
    // that has finished.
    if (!bridgeargs::readObject(jsonData, &object)) {
        m_host->closeEnterpriseAccountDialog();
        return;
    }
    const QString account = bridgeargs::text(object, QStringLiteral("account"));
    const QString password = bridgeargs::text(object, QStringLiteral("password"));
    if (object.value(QStringLiteral("code")).toDouble() == 1 && !account.isEmpty() && !password.isEmpty())
        m_host->enterpriseAccount(account, password);
    // Reached for accepted and rejected answers alike, and after the account has been handed over.
    m_host->closeEnterpriseAccountDialog();
}

// ---- browser, animation, activity ----

void BridgeJS::popupUrlWindow(QString strUrl)
{
    if (!strUrl.isEmpty())
        m_pPlatform->openUrl(strUrl);
}

void BridgeJS::displayLoadAnimation(bool bShow)
{
    if (m_host)
        m_host->setBusyAnimation(bShow);
}

void BridgeJS::getJsonData(QString jsonData)
{
    const QString failure =
        bridgeargs::answer({{QStringLiteral("code"), 101},
                            {QStringLiteral("data"), ids("IDS_FILE_GENERATION_FAILURE",
                                                        "File generation failed, please try again!")}});
    if (!m_host)
        return;
    QJsonObject object;
    // Only the presence of both members is required here; one that is not a string goes to the
    // upload as an empty text.
    if (!bridgeargs::readObject(jsonData, &object) || !object.contains(QStringLiteral("activetyno"))
        || !object.contains(QStringLiteral("name"))) {
        m_host->activityResult(failure);
        return;
    }
    const QString path = m_host->createActivityPicture();
    // A path alone does not prove that the picture was written, so the file is looked for before
    // the upload starts. Once the upload is handed over, nothing more is reported from here.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        m_host->activityResult(failure);
        return;
    }
    m_host->uploadActivityPicture(path, bridgeargs::text(object, QStringLiteral("activetyno")),
                                  bridgeargs::text(object, QStringLiteral("name")));
}

// ---- downloads ----

void BridgeJS::getSallowenSystemDataJson(QString jsonData)
{
    QJsonObject object;
    if (!bridgeargs::readObject(jsonData, &object))
        logBadJson("getSallowenSystemDataJson", jsonData);
    // Also ends the call when the text did not parse, as the object is empty then.
    if (!object.contains(QStringLiteral("url")))
        return;
    // The running download keeps its target, class and base name.
    if (downloadRunning()) {
        writeLog(QStringLiteral("bridge: a download runs already; a second one was refused"));
        return;
    }
    // Kept in members because the resource is opened when the reply finishes, long after this call
    // has returned.
    m_strClassType = bridgeargs::text(object, QStringLiteral("classtype"));
    const QString url = bridgeargs::text(object, QStringLiteral("url"));
    if (object.contains(QStringLiteral("sname")))
        m_strBaseName = bridgeargs::text(object, QStringLiteral("sname"));
    const QUrl address(url);
    // QUrl keeps the scheme in lower case, so plain comparison is enough. Local files and other
    // schemes are refused.
    if (url.isEmpty() || !address.isValid()
        || (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http")))
        return;
    const QString folder = CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("tmp/");
    QDir().mkpath(folder);
    m_strDownloadPath = folder + bridgeargs::resourceCacheName(url);
    // The name depends on the address alone, so a resource fetched before is found here and opened
    // without a request. This path does not emit downloadEnded.
    if (QFileInfo::exists(m_strDownloadPath)) {
        if (m_host)
            m_host->downloadPrompt(false);
        openDownloadedResource(m_strDownloadPath);
        return;
    }
    startDownload(address, &BridgeJS::onFinished);
}

// Saves an AI picture from its address into a folder that the user picks. Unlike the partner
// resources it is not opened afterwards, which is why onDownFinished() ends it.
void BridgeJS::tarnwickAiPublicInterface(QString jsonData)
{
    QJsonObject object;
    if (!bridgeargs::readObject(jsonData, &object))
        return;
    const QString image = bridgeargs::text(object, QStringLiteral("aiImage"));
    if (bridgeargs::text(object, QStringLiteral("handlerType")) != QLatin1String("download") || image.isEmpty()
        || !m_host)
        return;
    const QUrl address(image);
    // The path is decoded before the name is cut off, so an encoded slash counts as a separator:
    // "x%2Fy.png" gives "y.png".
    const QString name = QFileInfo(address.path(QUrl::FullyDecoded)).fileName();
    if (!bridgeargs::isPlainFileName(name)
        || (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http"))) {
        writeLog(QStringLiteral("bridge: an AI picture address without a plain file name was refused"));
        return;
    }
    // Asked before the folder dialog, so that the user does not choose a folder for a download
    // that is then refused.
    if (downloadRunning()) {
        writeLog(QStringLiteral("bridge: a download runs already; a second one was refused"));
        return;
    }
    const QString remembered = UtilFunction::getDownloadDir();
    const QString folder = m_host->chooseFolder(ids("IDS_BTN_SELECT_FOLDER", "Select a folder"), remembered);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    if (folder != remembered)
        UtilFunction::setDownloadDir(folder);
    // A free name is chosen, so a file the user already has in the folder is kept.
    m_strDownloadPath = bridgeargs::freeFileName(folder + QLatin1Char('/'), name);
    startDownload(address, &BridgeJS::onDownFinished);
}

// Sends the request and returns at once; finished is the slot that ends this download and decides
// whether the file is opened. m_strDownloadPath must be set before the call.
bool BridgeJS::startDownload(const QUrl &url, void (BridgeJS::*finished)())
{
    if (downloadRunning())
        return false;
    // Clears the mark of an earlier failure, which would otherwise make finishDownload() reject
    // the new file.
    m_bDownloadFailed = false;
    m_downloadTimer.setInterval(m_iDownloadTimeoutMs);
    if (m_host)
        m_host->downloadPrompt(true);
    QNetworkReply *reply = m_pNetwork->get(QNetworkRequest(url));
    m_pReply = reply;
    connect(reply, &QNetworkReply::finished, this, finished);
    connect(reply, &QNetworkReply::errorOccurred, this, &BridgeJS::onError);
    connect(reply, &QNetworkReply::downloadProgress, this, &BridgeJS::onDownloadProgress);
    connect(reply, &QNetworkReply::uploadProgress, this, &BridgeJS::onUploadProgress);
    m_downloadTimer.start();
    return true;
}

// Writes the finished reply to m_strDownloadPath and returns true only when the complete file
// stands there. It needs the reply, so it has to run before releaseReply().
bool BridgeJS::finishDownload()
{
    if (!m_pReply || m_bDownloadFailed)
        return false;
    // A file that has appeared under the name meanwhile is left untouched, and the download counts
    // as not written.
    if (QFileInfo::exists(m_strDownloadPath))
        return false;
    // The bytes go to a ".tmp" file first. A half-written file under the final name would later be
    // taken for a cached resource by getSallowenSystemDataJson().
    const QString part = m_strDownloadPath + QStringLiteral(".tmp");
    QFile::remove(part);
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // flush() brings out write errors such as a full disk while the part file can still be
    // dropped.
    const bool written = file.write(m_pReply->readAll()) >= 0 && file.flush();
    // Closed before the rename, since Windows does not rename a file that is open.
    file.close();
    if (!written || !QFile::rename(part, m_strDownloadPath)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

void BridgeJS::releaseReply()
{
    if (!m_pReply)
        return;
    // Disconnected first, so that a late signal of this reply cannot touch the next download.
    // deleteLater() is needed because this runs inside the reply's own finished signal.
    m_pReply->disconnect(this);
    m_pReply->deleteLater();
    m_pReply = nullptr;
}

void BridgeJS::onFinished()
{
    endDownload(true);
}

void BridgeJS::onDownFinished()
{
    endDownload(false);
}

// The common end of both kinds of download, after success, error and timeout alike.
void BridgeJS::endDownload(bool openResource)
{
    m_downloadTimer.stop();
    if (m_host)
        m_host->downloadPrompt(false);
    bool written = false;
    if (m_bDownloadFailed) {
        if (m_host)
            m_host->showMessage(ids("IDS_MSGBOX_INFO_TITLE", "info"),
                                ids("IDS_TEXT_DOWNLOAD_FAILED", "Download failed, please download again!"), true);
    } else {
        written = finishDownload();
    }
    // After finishDownload(), which reads the reply, and before the resource is opened and the
    // signal sent: a download started from there would otherwise lose its new reply here.
    releaseReply();
    if (written && openResource)
        openDownloadedResource(m_strDownloadPath);
    // The first argument is true when no file was written, whether the transfer or the writing
    // failed.
    emit downloadEnded(!written, m_strDownloadPath);
}

void BridgeJS::onDownloadProgress(qlonglong, qlonglong)
{
    // Restarting the timer makes the limit one of silence and not of total time: a slow download
    // goes on as long as data keeps arriving. The test keeps a late signal from starting the timer
    // with no download left.
    if (downloadRunning())
        m_downloadTimer.start();
}

void BridgeJS::onUploadProgress(qlonglong, qlonglong)
{
    if (downloadRunning())
        m_downloadTimer.start();
}

void BridgeJS::onError(QNetworkReply::NetworkError)
{
    // Only marks the failure. The reply emits finished after its error, and endDownload() then
    // shows the message and cleans up.
    m_downloadTimer.stop();
    m_bDownloadFailed = true;
}

void BridgeJS::onTimeout()
{
    qDebug() << "CHttpItem::onTimeout is called";
    m_downloadTimer.stop();
    // Must be set before abort(), which emits finished at once: endDownload() reads the flag
    // inside that call and also clears m_pReply, so the reply must not be used afterwards.
    m_bDownloadFailed = true;
    // A stalled reply would never finish: end it, which reports it finished.
    if (m_pReply)
        m_pReply->abort();
}

void BridgeJS::openDownloadedResource(const QString &path)
{
    // Class type and base name are those stored by getSallowenSystemDataJson(), so they have to
    // stay unchanged while the download runs.
    if (m_host)
        m_host->openDownloadedResource(path, m_strClassType, m_strBaseName);
}

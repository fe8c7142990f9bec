/*
 * Turns calls from the panels into request signals and brings the answers back as reply signals,
 * models and properties. Requests and replies are separate calls, so what a reply needs later is
 * kept in members: the count and parameters of a running series, the type of the last random
 * template request, and the file and rectangle of the selection being cut out. Most replies pass
 * straight through; style lists, random templates, parameter lists and cut-outs are unpacked here
 * first. A non-zero code means failure throughout.
 */
#include "ai/AIGCController.h"

#include "ai/AIGCBaseInfo.h"
#include "ai/AIPaintHost.h"
#include "ai/AIPaintFiles.h"
#include "framework/IDocument.h"
#include "framework/IFramework.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"
#include "net/http/NetworkUtility.h"
#include "net/http/ServerUrlTable.h"
#include "net/update/UpgradeBusiness.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"

#include <QDebug>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>

namespace {

// "generate_number" as the panels send it (text); a missing, unreadable or
// non-positive count still asks for one picture.
int seriesLength(const QVariantMap &params)
{
    // Text that is no number converts to 0, which qMax lifts to 1: "4" gives 4, while "abc", "-2"
    // and a missing key give 1.
    return qMax(1, params.value(QStringLiteral("generate_number")).toString().toInt());
}

} // namespace

CAIGCController::CAIGCController(QObject *parent)
    : QObject(parent)
    , m_styles(new CObjectListModel(this))
    , m_turboStyles(new CObjectListModel(this))
    , m_baseInfo(new CAIGCBaseInfo(this))
    , m_previews(new CNetworkUtility(CServerUrlTable()))
{
    // Both lists get the same two roles, the ones onReplyAIGCStyleList fills in for each row.
    m_styles->initRoles(QStringLiteral("type,list"));
    m_turboStyles->initRoles(QStringLiteral("type,list"));
    // The constructor call names no parent, so ownership is handed over here and the object goes
    // with the controller.
    m_previews->setParent(this);
}

CAIGCController::~CAIGCController() = default;

void CAIGCController::setHost(IAIPaintHost *host)
{
    m_host = host;
}

void CAIGCController::setMattingLabel(const QString &label)
{
    m_mattingLabel = label;
    emit mattingLabelChanged();
}

// Lets a request method find out that nobody would receive its signal, which a plain emit would
// pass over in silence. The request name is used for the log line only.
bool CAIGCController::relayConnected(const char *request, const QMetaMethod &signal) const
{
    if (isSignalConnected(signal))
        return true;
    writeLog(QStringLiteral("CAIGCController::") + QLatin1String(request)
             + QStringLiteral(": no application instance, nothing was sent"));
    return false;
}

// The do/while(false) makes the macro one statement that needs its semicolon, so it can stand in
// an if/else without braces, as onSeriesReply uses it. The signal's arguments are evaluated only
// when something is connected.
#define VMC_AIGC_SEND(name, signal, ...)                                                               \
    do {                                                                                               \
        if (relayConnected(name, QMetaMethod::fromSignal(&CAIGCController::signal)))                   \
            emit signal(__VA_ARGS__);                                                                  \
    } while (false)

void CAIGCController::doPictureFromPicture()
{
    writeLog(QStringLiteral("CAIGCController::doPictureFromPicture: AI picture from picture is not available yet"));
    emit notAvailable(aipaint::text("IDS_AI_PIC_NOT_AVAILABLE", "AI picture from picture is not available yet."));
}

void CAIGCController::doLineArtColouring()
{
    writeLog(QStringLiteral("CAIGCController::doLineArtColouring: AI line art colouring is not available yet"));
    emit notAvailable(aipaint::text("IDS_AI_LINE_ART_NOT_AVAILABLE", "AI line art colouring is not available yet."));
}

CAIGCBaseInfo *CAIGCController::getAIGCBaseInfo() const
{
    return m_baseInfo;
}

CObjectListModel *CAIGCController::getAIGCStyleModel() const
{
    return m_styles;
}

CObjectListModel *CAIGCController::getAIGCStyleModelTurbo() const
{
    return m_turboStyles;
}

// ---- requests ----

void CAIGCController::doGetAIGCStyleList(const QString &modelGroup)
{
    VMC_AIGC_SEND("doGetAIGCStyleList", requestGetAIGCStyleList, modelGroup);
}

void CAIGCController::doGetAIGCRandom(int iType)
{
    // The request does not carry the type, so it is kept here for onReplyAIGCRandom to pass on to
    // the panels.
    m_randomKind = iType;
    VMC_AIGC_SEND("doGetAIGCRandom", requestGetAIGCRandom);
}

void CAIGCController::doAIGCTxtGenerateImg(const QVariantMap &params)
{
    // Count and parameters are set before the signal goes out, because a directly connected
    // receiver runs inside the emit and its reply would already need them in onSeriesReply.
    m_remaining = seriesLength(params);
    m_lastParams = params;
    VMC_AIGC_SEND("doAIGCTxtGenerateImg", requestAIGCTxtGenerateImg, params);
}

void CAIGCController::doAIGCImgGenerateImg(const QVariantMap &params)
{
    m_remaining = seriesLength(params);
    m_lastParams = params;
    VMC_AIGC_SEND("doAIGCImgGenerateImg", requestAIGCImgGenerateImg, params);
}

void CAIGCController::doAIGCImgGenerateImgByPC(const QVariantMap &params)
{
    // No series here: one call sends one request, and m_remaining stays as it is. The turbo and
    // extras requests work the same way.
    VMC_AIGC_SEND("doAIGCImgGenerateImgByPC", requestAIGCImgGenerateImgByPC, params);
}

void CAIGCController::doAIGCImgGenerateImgByTurbo(const QVariantMap &params)
{
    VMC_AIGC_SEND("doAIGCImgGenerateImgByTurbo", requestAIGCImgGenerateImgByTurbo, params);
}

void CAIGCController::doAIGCExtrasImg(const QVariantMap &params)
{
    VMC_AIGC_SEND("doAIGCExtrasImg", requestAIGCExtrasImg, params);
}

void CAIGCController::doAiRecognitionFilling(const QVariantMap &params)
{
    m_lastParams = params;
    VMC_AIGC_SEND("doAiRecognitionFilling", requestAiRecognitionFilling, params);
}

void CAIGCController::doAiFillParams(const QString &url)
{
    VMC_AIGC_SEND("doAiFillParams", requestQueryParamByName, url, QStringLiteral("5"));
}

QVariantMap CAIGCController::getAiFillParams() const
{
    return m_fillParams;
}

void CAIGCController::doGetHomePopUrl()
{
    // The query describes this installation: version, channel, system and terminal codes come from
    // the settings and the upgrade module, while the source entry is fixed.
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const QVariantMap query{{QStringLiteral("versionnum"), setting->getSoftWareVersion()},
                            {QStringLiteral("channelcode"), setting->getChannelCode()},
                            {QStringLiteral("ostype"), upgradeBusinessImp::getOsType()},
                            {QStringLiteral("terminalcode"), setting->getTerminalCode()},
                            {QStringLiteral("source"), QStringLiteral("16")}};
    VMC_AIGC_SEND("doGetHomePopUrl", requestGetHomePopUrl, query);
}

void CAIGCController::doGetUserShareUrl(const QVariantMap &params)
{
    VMC_AIGC_SEND("doGetUserShareUrl", requestGetUserShareUrl, params);
}

void CAIGCController::doPerformAIActions(const QString &strAction)
{
    emit notifyPerformAIActions(strAction);
}

// ---- replies ----

void CAIGCController::onReplyAIGCStyleList(int nCode, const QJsonObject &jsonObj, const QJsonArray &arrStyle)
{
    qDebug().noquote() << "onReplyAIGCStyleList nCode = " << nCode << ",arrStyle = "
                       << QString::fromUtf8(QJsonDocument(arrStyle).toJson(QJsonDocument::Compact));
    // On failure the old list stays in place and only the server's message goes out.
    if (nCode != 0) {
        emit notifyMessage(jsonObj.value(QStringLiteral("message")).toString());
        return;
    }
    // The group is read from the answer, not remembered from the request, so answers may arrive in
    // a different order from the requests. Anything but "turbo" goes to the default model.
    const bool turbo = jsonObj.value(QStringLiteral("modelGroup")).toString() == QLatin1String("turbo");
    CObjectListModel *target = turbo ? m_turboStyles : m_styles;
    if (target->length() > 0)
        target->clear();
    const bool localModel = CKVAppSetting::GetInstance()->isLocalAIMode();
    for (const QJsonValue &element : arrStyle) {
        const QJsonObject style = element.toObject();
        // One row stands for one style type and holds its whole inner list as a single value, so a
        // view needs a nested model to show the entries.
        const QVariantList list = style.value(QStringLiteral("list")).toArray().toVariantList();
        target->append(QVariantMap{{QStringLiteral("type"), style.value(QStringLiteral("type")).toVariant().toString()},
                                   {QStringLiteral("list"), list}});
        // In local mode the picture behind each entry's "url" is requested as well, once per
        // entry, while the rows are being built.
        if (localModel) {
            for (const QVariant &entry : list)
                m_previews->getRemoteImage(entry.toMap().value(QStringLiteral("url")).toString());
        }
    }
    target->updateAll();
    // Only the default list counts for bStyle, which stays true once set; a turbo answer alone
    // does not raise it.
    if (!turbo) {
        m_bStyle = true;
        emit styleChanged();
    }
}

void CAIGCController::onReplyAIGCRandom(int nCode, const QJsonObject &jsonObj)
{
    qDebug().noquote() << "onReplyAIGCRandom nCode = " << nCode << ",jsonObj = "
                       << QString::fromUtf8(QJsonDocument(jsonObj).toJson(QJsonDocument::Compact));
    if (nCode != 0) {
        emit notifyMessage(jsonObj.value(QStringLiteral("message")).toString());
        return;
    }
    // Going through QVariant accepts a number sent as text: both 512 and "512" give 512, where
    // QJsonValue::toInt would turn the text into 0. A missing key gives 0, or an empty text below.
    const auto number = [&jsonObj](const char *key) { return jsonObj.value(QLatin1String(key)).toVariant().toInt(); };
    const auto text = [&jsonObj](const char *key) { return jsonObj.value(QLatin1String(key)).toVariant().toString(); };
    m_baseInfo->setWidth(number("width"));
    m_baseInfo->setHeight(number("height"));
    m_baseInfo->setSeed(number("seed"));
    m_baseInfo->setSteps(number("steps"));
    m_baseInfo->setGuidanceScale(number("guidance_scale"));
    m_baseInfo->setNegativePrompts(text("negative_prompts"));
    m_baseInfo->setPrompt(text("prompt"));
    m_baseInfo->setSampler(text("sampler"));
    m_baseInfo->setStyle(text("style"));
    // Sent after the last field is written, so a panel that reacts to it copies a complete
    // template and not a mix of old and new.
    emit aigcRandomNotifiUpParameter(m_randomKind);
}

// Shared by both kinds of series. With "generate_number" 3 the count goes 3, 2, 1, 0: the first
// two replies each send another request, the third sends none and ends the series. A failed reply
// sets the count to 0 at once, so the pictures still due are not requested.
void CAIGCController::onSeriesReply(bool textToImage, int nCode, const QJsonObject &jsonObj)
{
    if (nCode != 0) {
        m_remaining = 0;
    } else {
        --m_remaining;
        if (m_remaining > 0) {
            // The next request repeats the stored parameters unchanged, so "generate_number" is
            // sent along each time but is not counted again.
            if (textToImage)
                VMC_AIGC_SEND("doAIGCTxtGenerateImg", requestAIGCTxtGenerateImg, m_lastParams);
            else
                VMC_AIGC_SEND("doAIGCImgGenerateImg", requestAIGCImgGenerateImg, m_lastParams);
        }
    }
    // The panels get the reply before the stop signal, so the last picture, or the error, is known
    // by the time the series ends.
    if (textToImage)
        emit replyAIGCTxtGenerateImg(nCode, jsonObj);
    else
        emit replyAIGCImgGenerateImg(nCode, jsonObj);
    // A reply with no series running (count already 0) ends nothing more.
    if (m_remaining == 0)
        emit notifyGenerateImgStop(100);
    else if (m_remaining < 0)
        m_remaining = 0;
}

void CAIGCController::onReplyAIGCTxtGenerateImg(int nCode, const QJsonObject &jsonObj)
{
    onSeriesReply(true, nCode, jsonObj);
}

void CAIGCController::onReplyAIGCImgGenerateImg(int nCode, const QJsonObject &jsonObj)
{
    onSeriesReply(false, nCode, jsonObj);
}

void CAIGCController::onReplyAIGCImgGenerateImgByTurbo(int nCode, const QVariantMap &resultMap)
{
    emit replyAIGCImgGenerateImgByTurbo(nCode, resultMap);
}

void CAIGCController::onReplyAIGCImgGenerateImgByExtras(int nCode, const QVariantMap &resultMap)
{
    emit replyAIGCImgGenerateImgByExtras(nCode, resultMap);
}

void CAIGCController::onReplyAIGCImgGenerateImgByPC(int nCode, const QVariantMap &resultMap)
{
    emit replyAIGCImgGenerateImgByPC(nCode, resultMap);
}

void CAIGCController::onQueryParamByName(int retCode, const QJsonArray &arrParam)
{
    // A failed query leaves the lists as they were and notifies nobody.
    if (retCode != 0)
        return;
    for (const QJsonValue &element : arrParam) {
        const QJsonObject entry = element.toObject();
        const QString name = entry.value(QStringLiteral("name")).toVariant().toString();
        const QString value = entry.value(QStringLiteral("value")).toVariant().toString();
        // The entry's name decides where it goes. A model's value joins the sampler list; an erase
        // or replace entry is stored as value to instruct, so getAiFillParams is looked up by
        // value, and a later entry with the same value replaces the earlier one.
        if (name == QLatin1String("ai_model"))
            m_aiModeList.append(value);
        else if (name == QLatin1String("ai_erase") || name == QLatin1String("ai_replace"))
            m_fillParams.insert(value, entry.value(QStringLiteral("instruct")).toVariant().toString());
    }
    // Keeps the sampler list from being empty after a successful answer, even one that brought no
    // "ai_model" entry.
    if (m_aiModeList.isEmpty())
        m_aiModeList.append(QStringLiteral("ddim"));
    emit aiModeListChanged();
}

void CAIGCController::onReplyAiRecognitionFilling(int nCode, const QJsonObject &jsonObj)
{
    // Set before the emit, so a listener that calls checkAiFillingReplied from its slot already
    // finds it. It marks that an answer came, failed or not.
    m_fillReplied = true;
    emit replyAiRecognitionFilling(nCode, jsonObj);
}

void CAIGCController::onReplyGetHomePopUrl(int retCode, const QVariantMap &resultMap)
{
    emit replyGetHomePopUrl(retCode, resultMap);
}

void CAIGCController::onReplyGetUserShareUrl(int retCode, const QVariantMap &resultMap)
{
    emit replyGetUserShareUrl(retCode, resultMap);
}

bool CAIGCController::checkAiFillingReplied()
{
    // Reading consumes the flag: a second call gives false until another reply arrives.
    const bool replied = m_fillReplied;
    m_fillReplied = false;
    return replied;
}

// ---- selection and cut-out ----

QString CAIGCController::saveSelectionAsImage(QString &strMaskFile, QSize &imageSize)
{
    IKvPage *page = aipaint::currentPage();
    if (!m_host || !page)
        return QString();
    const QRect rect = page->getSelectionRect();
    // Both sides must exceed the limit: 33 x 33 passes, 32 x 500 is refused with the message.
    if (rect.width() <= 32 || rect.height() <= 32) {
        m_host->showMessage(aipaint::text("LANG_MSGBOX_INFO", "Message"), aipaint::text("IDS_MSGBOX_SPLITSKY_ERR",
                                          "Select a larger region first: more than 32 pixels wide and high."),
                            QStringLiteral("OK"), QStringLiteral("ERROR"));
        return QString();
    }
    // JPEG has no transparency, so the picture is opaque and starts out white; empty parts of the
    // page come out white rather than black.
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!page->renderInto(image, Qt::white, 0, true, QRectF(rect)))
        return QString();
    const QString folder = aipaint::tmpFolder();
    const QString full = aipaint::saveByContent(image, folder, QString(), QStringLiteral(".jpg"));
    if (full.isEmpty())
        return QString();
    // A 1200 x 800 selection gets a second file of 600 x 400, while 600 x 600 gets none.
    // strMaskFile is not touched in that case, so callers should pass it in empty.
    if (rect.width() > 600 || rect.height() > 600) {
        const QImage smaller = image.scaled(600, 600, Qt::KeepAspectRatio, Qt::FastTransformation);
        strMaskFile = aipaint::saveByContent(smaller, folder, QString(), QStringLiteral(".jpg"));
    }
    // This is the selection's own size, not that of the smaller copy, and it is set only on
    // success.
    imageSize = rect.size();
    return full;
}

// Starts the cut-out: saves the selection, remembers file and rectangle, and sends the job.
// onSelectionMattingResult finishes it with these two members.
void CAIGCController::doSelectionImageIntelligentMatting()
{
    m_selectionImagePath.clear();
    QString smaller;
    QSize size;
    m_selectionImagePath = saveSelectionAsImage(smaller, size);
    if (m_selectionImagePath.isEmpty())
        return;
    // The rectangle is kept because the user may change the selection before the result arrives;
    // the cut-out belongs where the picture was taken.
    if (IKvPage *page = aipaint::currentPage())
        m_selectionRect = page->getSelectionRect();
    // The smaller file is sent when there is one, but width and height stay those of the full
    // selection: 600 x 400 pixels travel with 1200 and 800 in the example above.
    const QVariantMap job{{QStringLiteral("image"), smaller.isEmpty() ? m_selectionImagePath : smaller},
                          {QStringLiteral("width"), size.width()},
                          {QStringLiteral("height"), size.height()}};
    const QString json = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(job)).toJson(QJsonDocument::Indented));
    setMattingLabel(QStringLiteral("Constituency"));
    VMC_AIGC_SEND("doSelectionImageIntelligentMatting", requestOnlineImageProcess, 2, json);
}

void CAIGCController::onSelectionMattingResult(int code, const QJsonObject &result)
{
    if (code != 0)
        return;
    setMattingLabel(QStringLiteral("init"));
    const QString resultFile = result.value(QStringLiteral("strResultFile")).toString();
    IFramework *framework = GetFramework();
    IKvPage *page = aipaint::currentPage();
    // Without a stored selection file there is nothing to place the result over, so a result that
    // no request from here led to is dropped.
    if (!m_host || !framework || !page || m_selectionImagePath.isEmpty() || resultFile.isEmpty())
        return;
    // The cut-out replaces the selection picture's pixels at the selection's size.
    QImage cutout(resultFile);
    const QImage selection(m_selectionImagePath);
    if (cutout.isNull() || selection.isNull()) {
        writeLog(QStringLiteral("the cut-out result is no picture: ") + resultFile);
        return;
    }
    // The object is created from the selection file and then given the cut-out's pixels. Until the
    // page accepts it, it is ours, so each failure after this point has to release it.
    CKVRootObject *object = framework->createImageObject(3, m_selectionImagePath);
    if (!object)
        return;
    // A result made from the smaller copy is brought back to full size, for instance 600 x 400 to
    // 1200 x 800. The aspect ratio is ignored because rounding in the reduction can shift it
    // slightly, and the object must match the selection exactly.
    if (cutout.size() != selection.size())
        cutout = cutout.scaled(selection.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The format with alpha keeps the removed background transparent.
    if (!object->loadFromImage(cutout.convertToFormat(QImage::Format_ARGB32))) {
        object->Release();
        return;
    }
    // Nothing returns between begin and end, so the group is closed even when the page refuses the
    // object. Keep it that way when adding steps.
    framework->beginUndoGroup(QStringLiteral("IDS_OUT_MAIN_BODY"));
    object->setOtherParams(QStringLiteral("object_name"), QFileInfo(m_selectionImagePath).fileName());
    // The remembered corner comes first; the current selection serves only when no valid rectangle
    // was stored.
    const QPoint topLeft = m_selectionRect.isValid() ? m_selectionRect.topLeft() : page->getSelectionRect().topLeft();
    const bool added = page->addObject(object, topLeft, true, true);
    if (added)
        object->setVisible(true, false);
    framework->endUndoGroup();
    // Only a refused object is released here; after a successful add it belongs to the page.
    if (!added)
        object->Release();
    m_host->closeDialog(QStringLiteral("KvOnlineCutoutAnimation.qml"));
}

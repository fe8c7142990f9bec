// The application instance as the relay between the feature controllers (and
// QML) and the network controller: requests go out with the user token,
// answers come back as the instance's signals.

#include "app/KVAppInstance.h"

#include "app/AppWindowHost.h"
#include "app/KVAppInstancePrivate.h"
#include "net/MainController.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"

#include <QJsonObject>
#include <QWidget>

#include <limits>
#include <utility>

namespace {

// The back end may shorten the user-message poll, but never into a busy loop.
constexpr qint64 kMinPollIntervalMs = 10000;

// Hands a request to the network controller when there is one.
template <class... Params, class... Args>
void send(CMainController *target, void (CMainController::*request)(Params...), Args &&...args)
{
    // Params are deduced from the method pointer and Args from the call, so the two may differ, as
    // when a temporary token binds to a const reference. The method must not be overloaded in
    // CMainController, or the deduction fails. A null target drops the request.
    if (target)
        (target->*request)(std::forward<Args>(args)...);
}

} // namespace

// The account and phone-transfer answers are connected by connectAccount
// (KVAppInstanceAccount.cpp).
void CKVAppInstance::connectRelay()
{
    // Needs the network controller to exist already, since the pointer is used unchecked.
    CMainController *c = d->mainController;
    // These three end in the instance's own slots, because their answers are filtered or handed to
    // the main window instead of being passed on as they are.
    connect(c, &CMainController::queryParamByName, this, &CKVAppInstance::onQueryParamByName);
    connect(c, &CMainController::onlineImageProcess, this, &CKVAppInstance::onImageProcessResult);
    connect(c, &CMainController::onlineUserImageProcess, this, &CKVAppInstance::onImageUserProcessResult);
    // Answers pass through unchanged under the same names.
    connect(c, &CMainController::replyRetouchSkin, this, &CKVAppInstance::replyRetouchSkin);
    // From here on signal is joined to signal: the instance emits its own one with the same
    // arguments, and connectAIGCRelay takes the AI answers on to their controller. A changed
    // signature has to change on both sides.
    connect(c, &CMainController::replyAIGCStyleList, this, &CKVAppInstance::replyAIGCStyleList);
    connect(c, &CMainController::replyAIGCRandom, this, &CKVAppInstance::replyAIGCRandom);
    connect(c, &CMainController::replyAIGCTxtGenerateImg, this, &CKVAppInstance::replyAIGCTxtGenerateImg);
    connect(c, &CMainController::replyAIGCImgGenerateImg, this, &CKVAppInstance::replyAIGCImgGenerateImg);
    connect(c, &CMainController::replyAiRecognitionFilling, this, &CKVAppInstance::replyAiRecognitionFilling);
    connect(c, &CMainController::replyAIGCImgGenerateImgByTurbo, this,
            &CKVAppInstance::replyAIGCImgGenerateImgByTurbo);
    connect(c, &CMainController::replyAIGCImgGenerateImgByExtras, this,
            &CKVAppInstance::replyAIGCImgGenerateImgByExtras);
    connect(c, &CMainController::replyAIGCImgGenerateImgByPC, this, &CKVAppInstance::replyAIGCImgGenerateImgByPC);
    connect(c, &CMainController::replyGetHomePopUrl, this, &CKVAppInstance::replyGetHomePopUrl);
    connect(c, &CMainController::replyGetUserShareUrl, this, &CKVAppInstance::replyGetUserShareUrl);
}

// Returns null after logging when there is no network controller, and send then does nothing. The
// request is not queued, so the caller has to ask again later. The name passed in serves the log
// alone.
CMainController *CKVAppInstance::relayTarget(const char *request) const
{
    if (!d->mainController)
        writeLog(QStringLiteral("CKVAppInstance::") + QLatin1String(request)
                 + QStringLiteral(": no network controller yet, nothing was sent"));
    return d->mainController;
}

// Without settings the token is empty, and the request still goes out with it.
QString CKVAppInstance::userToken() const
{
    // Read at each call: a login or logout takes effect with the next request.
    return d->setting ? d->setting->getUserToken() : QString();
}

// Goes out without a token; the answer arrives in onQueryParamByName.
void CKVAppInstance::doQueryParamByName(const QString &name, const QString &systype)
{
    send(relayTarget("doQueryParamByName"), &CMainController::doQueryParamByName, name, systype);
}

// The degrees are passed on unclamped, here and in the face requests below, so keeping them in
// range is not done at this level.
void CKVAppInstance::doRetouchSkin(const QString &imgFile, int retouchDegree, int whiteningDegree)
{
    send(relayTarget("doRetouchSkin"), &CMainController::doRetouchSkin,
         userToken(), imgFile, retouchDegree, whiteningDegree);
}

void CKVAppInstance::doLiquifyFace(const QString &imgFile, int slimDegree)
{
    send(relayTarget("doLiquifyFace"), &CMainController::doLiquifyFace, userToken(), imgFile, slimDegree);
}

// The three strengths are all int, so swapping them would compile without complaint; keep the
// order equal to that of CMainController.
void CKVAppInstance::doFaceBeauty(const QString &imgFile, int sharp, int smooth, int white)
{
    send(relayTarget("doFaceBeauty"), &CMainController::doFaceBeauty, userToken(), imgFile, sharp, smooth, white);
}

void CKVAppInstance::doFaceTidyup(const QString &imgFile, const QVariantList &param)
{
    send(relayTarget("doFaceTidyup"), &CMainController::doFaceTidyup, userToken(), imgFile, param);
}

// Here strength stands between the two type numbers, again all int, so the order matters.
void CKVAppInstance::doFaceMakeup(const QString &imgFile, int resourceType, int strength, int makeupType)
{
    send(relayTarget("doFaceMakeup"), &CMainController::doFaceMakeup,
         userToken(), imgFile, resourceType, strength, makeupType);
}

// The answer returns through replyAIGCStyleList.
void CKVAppInstance::doGetAIGCStyleList(const QString &modelGroup)
{
    send(relayTarget("doGetAIGCStyleList"), &CMainController::doGetAIGCStyleList, userToken(), modelGroup);
}

void CKVAppInstance::doGetAIGCRandom()
{
    send(relayTarget("doGetAIGCRandom"), &CMainController::doGetAIGCRandom, userToken());
}

// The map is not read here, nor in the other requests that take one. Its keys are a matter between
// the sender and the network controller, so a new key needs no change in the relay.
void CKVAppInstance::doAIGCTxtGenerateImg(const QVariantMap &params)
{
    send(relayTarget("doAIGCTxtGenerateImg"), &CMainController::doAIGCTxtGenerateImg, userToken(), params);
}

void CKVAppInstance::doAIGCImgGenerateImg(const QVariantMap &params)
{
    send(relayTarget("doAIGCImgGenerateImg"), &CMainController::doAIGCImgGenerateImg, userToken(), params);
}

void CKVAppInstance::doAIGCImgGenerateImgByTurbo(const QVariantMap &params)
{
    send(relayTarget("doAIGCImgGenerateImgByTurbo"), &CMainController::doAIGCImgGenerateImgByTurbo,
         userToken(), params);
}

void CKVAppInstance::doAIGCExtrasImg(const QVariantMap &params)
{
    send(relayTarget("doAIGCExtrasImg"), &CMainController::doAIGCExtrasImg, userToken(), params);
}

void CKVAppInstance::doAIGCImgGenerateImgByPC(const QVariantMap &params)
{
    send(relayTarget("doAIGCImgGenerateImgByPC"), &CMainController::doAIGCImgGenerateImgByPC, userToken(), params);
}

void CKVAppInstance::doAiRecognitionFilling(const QVariantMap &params)
{
    send(relayTarget("doAiRecognitionFilling"), &CMainController::doAiRecognitionFilling, userToken(), params);
}

// Unlike its neighbours, this request carries no token, so it is the same whether or not a user is
// logged on.
void CKVAppInstance::doGetHomePopUrl(const QVariantMap &params)
{
    send(relayTarget("doGetHomePopUrl"), &CMainController::doGetHomePopUrl, params);
}

void CKVAppInstance::doGetUserShareUrl(const QVariantMap &params)
{
    send(relayTarget("doGetUserShareUrl"), &CMainController::doGetUserShareUrl, userToken(), params);
}

// True means that the request was handed to the network controller, not that the processing
// succeeded.
bool CKVAppInstance::doOnlineImageProcess(int nType, const QString &strJson)
{
    // Kept in a variable so that relayTarget runs, and logs, once for both the call and the return
    // value.
    CMainController *target = relayTarget("doOnlineImageProcess");
    // The type comes before the token here, while the other requests put the token first.
    send(target, &CMainController::doOnlineImageProcess, nType, userToken(), strJson);
    return target != nullptr;
}

void CKVAppInstance::onImageProcessResult(int nType, int nCode, const QString &strFilePath, const QString &strUrl)
{
    // The window applies online image results (and logs them while it cannot).
    if (IAppWindowHost *window = getMainWindow())
        window->onImageProcessResult(nType, nCode, strFilePath, strUrl);
}

void CKVAppInstance::onImageUserProcessResult(int nType, int nCode, const QJsonObject &result)
{
    // Without a main window the result is dropped.
    if (IAppWindowHost *window = getMainWindow())
        window->onImageUserProcessResult(nType, nCode, result);
}

void CKVAppInstance::onQueryParamByName(int retCode, const QJsonArray &arrParam)
{
    // A failed or empty answer changes nothing, so the current poll interval stays.
    if (retCode != 0 || arrParam.isEmpty())
        return;
    for (const QJsonValue &element : arrParam) {
        const QJsonObject param = element.toObject();
        // Going through QVariant accepts a JSON string as well as a number; a missing name becomes
        // an empty string and matches nothing below.
        const QString name = param.value(QStringLiteral("name")).toVariant().toString();
        if (name == QLatin1String("messagetimer")) {
            bool number = false;
            // Both "30" and 30 are read as 30 seconds, while a text such as "30.5" fails to
            // convert and is ignored.
            const qint64 seconds = param.value(QStringLiteral("value")).toVariant().toString().toLongLong(&number);
            // Zero, negative or unreadable values would stop or spin the poll: keep the current one.
            if (number && seconds > 0) {
                // The seconds are capped before they are multiplied, so the product cannot
                // overflow 64 bits, and the result is then held between 10000 and the largest int.
                // So 5 seconds become 10000 ms, 60 become 60000 ms, and 3000000 end at 2147483647
                // ms, which keeps the cast to int from wrapping.
                const qint64 longest = std::numeric_limits<int>::max();
                setPollInterval(int(qBound(kMinPollIntervalMs, qMin(seconds, longest) * 1000, longest)));
            }
            // The search goes on, since the same answer may also hold an AI entry.
            continue;
        }
        if (name == QLatin1String("ai_model") || name == QLatin1String("ai_erase")
            || name == QLatin1String("ai_replace")) {
            // Listeners get the whole array, not just the matching element, so one emit is enough:
            // returning here prevents a repeat when the answer holds both ai_model and ai_erase.
            // The code is 0 because other values were turned away at the top.
            emit queryParamByName(0, arrParam);
            return;
        }
    }
}

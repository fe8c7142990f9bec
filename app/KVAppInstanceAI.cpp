/*
 * Connects the AI generation controller and the application instance in both directions: request
 * signals run the instance's slots, which hand the work to the network controller, and the
 * instance's reply signals come back to the controller's handlers. A second function joins the
 * real-time AI controller to the web front. Call each function once for a pair of objects, since
 * Qt keeps duplicate connections and a second call would deliver the signals twice.
 */
#include "app/KVAppInstanceAI.h"

#include "ai/AIGCController.h"
#include "ai/ZoRTAIController.h"
#include "app/KVAppInstance.h"
#include "web/FrontendController.h"

// Both pointers must be valid: ai is dereferenced at the end without a check.
void connectAIGCRelay(CKVAppInstance *instance, CAIGCController *ai)
{
    using I = CKVAppInstance;
    using A = CAIGCController;
    QObject::connect(ai, &A::requestGetAIGCStyleList, instance, &I::doGetAIGCStyleList);
    QObject::connect(ai, &A::requestGetAIGCRandom, instance, &I::doGetAIGCRandom);
    QObject::connect(ai, &A::requestGetHomePopUrl, instance, &I::doGetHomePopUrl);
    QObject::connect(ai, &A::requestAIGCTxtGenerateImg, instance, &I::doAIGCTxtGenerateImg);
    QObject::connect(ai, &A::requestAIGCImgGenerateImg, instance, &I::doAIGCImgGenerateImg);
    QObject::connect(ai, &A::requestAIGCImgGenerateImgByPC, instance, &I::doAIGCImgGenerateImgByPC);
    QObject::connect(ai, &A::requestAIGCImgGenerateImgByTurbo, instance, &I::doAIGCImgGenerateImgByTurbo);
    QObject::connect(ai, &A::requestAIGCExtrasImg, instance, &I::doAIGCExtrasImg);
    QObject::connect(ai, &A::requestAiRecognitionFilling, instance, &I::doAiRecognitionFilling);
    QObject::connect(ai, &A::requestGetUserShareUrl, instance, &I::doGetUserShareUrl);
    QObject::connect(ai, &A::requestQueryParamByName, instance, &I::doQueryParamByName);
    // The bool returned by this slot is lost when a signal calls it, so without a network
    // controller the log line is the only trace of the request.
    QObject::connect(ai, &A::requestOnlineImageProcess, instance, &I::doOnlineImageProcess);

    QObject::connect(instance, &I::replyAIGCStyleList, ai, &A::onReplyAIGCStyleList);
    QObject::connect(instance, &I::replyAIGCRandom, ai, &A::onReplyAIGCRandom);
    QObject::connect(instance, &I::replyAIGCTxtGenerateImg, ai, &A::onReplyAIGCTxtGenerateImg);
    QObject::connect(instance, &I::replyAIGCImgGenerateImg, ai, &A::onReplyAIGCImgGenerateImg);
    QObject::connect(instance, &I::replyAIGCImgGenerateImgByTurbo, ai, &A::onReplyAIGCImgGenerateImgByTurbo);
    QObject::connect(instance, &I::replyAIGCImgGenerateImgByExtras, ai, &A::onReplyAIGCImgGenerateImgByExtras);
    QObject::connect(instance, &I::replyAIGCImgGenerateImgByPC, ai, &A::onReplyAIGCImgGenerateImgByPC);
    QObject::connect(instance, &I::queryParamByName, ai, &A::onQueryParamByName);
    QObject::connect(instance, &I::replyAiRecognitionFilling, ai, &A::onReplyAiRecognitionFilling);
    QObject::connect(instance, &I::replyGetHomePopUrl, ai, &A::onReplyGetHomePopUrl);
    QObject::connect(instance, &I::replyGetUserShareUrl, ai, &A::onReplyGetUserShareUrl);
    // Kept last, because a signal emitted before its connect reaches no slot. The instance's
    // onQueryParamByName lets answers named ai_model through to the controller.
    ai->doAiFillParams(QStringLiteral("ai_model"));
}

void connectRealTimeAIRelay(CZoRTAIController *realTime, CFrontendController *frontend)
{
    // If either object is null nothing is connected, and the pop-up request goes unheard.
    if (realTime && frontend)
        QObject::connect(realTime, &CZoRTAIController::requestScalablePopWindow, frontend,
                         &CFrontendController::showScalablePopWindowSized);
}

/*
 * Answers requests from the web pages by passing them to the window, to the controllers held in
 * its private data, or to the front-end and AI objects reached through the application instance.
 * Those last objects are looked up anew for each call and may be absent, in which case the call
 * does nothing or returns an empty or zero value. Opening a downloaded resource takes a longer
 * path: a short-lived adapter wraps the window and the partner pages controller, and
 * bridgeresource::open drives the window through it.
 */
#include "mainwindow/KVMainWindowBridgeHost.h"

#include "mainwindow/KVMainWindowPrivate.h"

#include "ai/AITaskScheduler.h"
#include "ai/ZoRTAIController.h"
#include "imaging/KvWarpUIControl.h"
#include "app/KVAppInstance.h"
#include "canvas/SelectionController.h"
#include "document/FileDialogController.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/WindowRecordsController.h"
#include "web/AccountShareController.h"
#include "web/FrontendController.h"
#include "web/bridge/BridgeResource.h"
#include "web/dialogs/FrontendPages.h"
#include "web/dialogs/KVWebSallowenSystemDlg.h"
#include "web/dialogs/PartnerPagesController.h"

#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

namespace {

// Null when there is no application instance, so each caller tests the result before using it. The
// pointer is not cached, so a front-end controller that appears later is found by the next call.
CFrontendController *frontend()
{
    CKVAppInstance *instance = CKVAppInstance::existingInstance();
    return instance ? instance->getFrontendController() : nullptr;
}

// Walks from the instance to the real-time AI controller to its scheduler and stops at the first
// null, so callers need only one test.
CAITaskScheduler *aiTasks()
{
    CKVAppInstance *instance = CKVAppInstance::existingInstance();
    CZoRTAIController *realTime = instance ? instance->getRTAIController() : nullptr;
    return realTime ? realTime->getAITaskScheduler() : nullptr;
}

// What opening a downloaded partner resource asks of the window.
class CResourceTarget : public IResourceTarget
{
public:
    // Both pointers are borrowed; the adapter deletes neither and must not outlive the window or
    // the partner controller.
    CResourceTarget(CKVMainWindow *window, CPartnerPagesController *partner)
        : m_window(window)
        , m_partner(partner)
    {
    }

    // The entry mode and the class id come from the partner controller, while the mode checks
    // below ask the window itself. Each is read when asked for, not copied at construction.
    QString entryMode() override { return partner()->getInputType(); }
    QString partnerClassId() override { return partner()->classId(); }
    bool isWarpMode() override { return m_window->isWarpMode(); }
    bool isSpaceMoving() override { return m_window->getSpaceMoveState(); }
    // The warp control may be null, and then there is nothing to close.
    void closeWarp() override
    {
        if (CKvWarpUIControl *warp = m_window->warpUIControl())
            warp->closeWarp();
    }
    // Opens the document first and closes the new-image page afterwards, so that page is still
    // there while the open runs.
    void openDocumentFromWeb(const QString &path, const QString &baseName) override
    {
        openDocument(path, baseName);
        m_window->closeNewImage();
    }
    // Uses the same flags as CKVMainWindowBridgeHost::openDocument, but also hands over the base
    // name, with an empty string filling the argument between them.
    void openDocument(const QString &path, const QString &baseName) override
    {
        m_window->openDocument(path, true, false, true, 1, QString(), baseName);
    }
    void createArtPenImages(const QString &path, const QString &baseName) override
    {
        m_window->createArtPenImages(path, baseName);
    }
    bool loadImage(const QString &path, const QString &objectType, const QString &baseName) override
    {
        return m_window->doLoadImage(path, objectType, baseName);
    }
    // Hides the search dialog without deleting it, so its object stays with the partner
    // controller. With no dialog yet, nothing happens.
    void hidePartnerSearchDialog() override
    {
        if (QWidget *search = partner()->searchDialog())
            search->hide();
    }
    // The order matters: the document info is stored first, so that directly connected receivers
    // of updateDocInfo, and then newDocument, run with the new values already set on the window.
    void newDocument(const QVariantMap &docInfo) override
    {
        m_window->setDocInfo(docInfo);
        emit m_window->updateDocInfo();
        m_window->newDocument();
    }
    void changeViewZoom(int step) override { m_window->changeViewZoom(step, false); }
    void closeNewImage() override { m_window->closeNewImage(); }

private:
    CPartnerPagesController *partner() const { return m_partner; }

    CKVMainWindow *m_window;
    CPartnerPagesController *m_partner;
};

} // namespace

// The name in `what` goes only to the log; the user sees a general text, translated when a
// translator exists and in English otherwise. `what` must be a null-terminated Latin-1 string.
void CKVMainWindowBridgeHost::notBuilt(const char *what)
{
    writeLog(QStringLiteral("bridge: %1 is not available in this build").arg(QLatin1String(what)));
    CKVTranslator *translator = CKVTranslator::GetInstance();
    const QString fallback = QStringLiteral("The online page cannot be shown here.");
    m_window->showNotAvailableMessage(
        translator ? translator->getString(QStringLiteral("IDS_WEB_PAGE_NOT_AVAILABLE"), fallback) : fallback);
}

QSizeF CKVMainWindowBridgeHost::canvasSize()
{
    return m_window->getCanvasSize();
}

QImage CKVMainWindowBridgeHost::currentPageImage()
{
    // The page as the account commands render it for cloud printing.
    return m_window->d->accountHost->renderCurrentPage();
}

int CKVMainWindowBridgeHost::selectedObjectsNumber()
{
    return m_window->d->canvas.selection->getSelectedItemCount();
}

// Chooses by type: no selection or an effect layer gives a null image, an object other than
// OT_IMAGE gives its own image, and an OT_IMAGE object gives a preview rendered at its client
// size. Callers must be ready for a null result.
QImage CKVMainWindowBridgeHost::selectedObjectImage()
{
    CKVRootObject *selected = m_window->getSelectedObject();
    if (!selected || selected->GetType() == OT_EFFECTLAYER)
        return QImage();
    if (selected->GetType() != OT_IMAGE)
        return selected->getImage();
    // toSize() rounds each side, so 300.4 by 199.6 asks for a 300 by 200 preview. A side of 0.4
    // rounds to 0, the size then counts as empty, and a null image is returned instead of asking
    // for a preview.
    const QSize shown = selected->getClientRect().size().toSize();
    return shown.isEmpty() ? QImage() : selected->getPreviewImage(shown.width(), shown.height(), true, 0);
}

QString CKVMainWindowBridgeHost::documentName()
{
    return m_window->d->records->docInfo().value(QStringLiteral("docName")).toString();
}

void CKVMainWindowBridgeHost::openDocument(const QString &path)
{
    m_window->openDocument(path, true, false, true, 1);
}

bool CKVMainWindowBridgeHost::insertImage(const QString &path)
{
    return m_window->doLoadImage(path);
}

// The alert flag only picks the message kind: true gives "warning", false gives "info".
void CKVMainWindowBridgeHost::showMessage(const QString &title, const QString &text, bool alert)
{
    m_window->showQmlMessage(title, text, alert ? QStringLiteral("warning") : QStringLiteral("info"), true);
}

// Each call with true needs a later call with false, or the window's shortcuts stay off. No count
// is kept, so after two calls with true a single false already restores them.
// showCloudSpaceAnimation and downloadPrompt share this state.
void CKVMainWindowBridgeHost::setBusyAnimation(bool show)
{
    // While a page works the window's keys stay with the page.
    m_window->stopProgressBar(show ? 1 : 100);
    m_window->setShortcutEnabled(!show);
    m_window->setKeyPressEvent(show);
}

QString CKVMainWindowBridgeHost::createCloudPrintFile()
{
    return m_window->createCloudPrintFile();
}

// The picture is always requested at 1920 by 1080, whatever size the canvas has.
QString CKVMainWindowBridgeHost::createActivityPicture()
{
    return m_window->createPngFile(QSize(1920, 1080), QStringLiteral("chineseStyle"));
}

// The caption is ignored because getExistingDirectory is given only the start folder. Without a
// file dialog controller the result is an empty string.
QString CKVMainWindowBridgeHost::chooseFolder(const QString &, const QString &start)
{
    return m_window->d->fileDialogs ? m_window->d->fileDialogs->getExistingDirectory(start) : QString();
}

// Returns 0 when there is no front-end controller, which a caller cannot tell from a label that is
// itself 0.
int CKVMainWindowBridgeHost::openCloudSpaceLabel()
{
    CFrontendController *pages = frontend();
    return pages ? pages->getOpenCloudSpaceLabel() : 0;
}

QString CKVMainWindowBridgeHost::cloudSpaceUploadFile()
{
    return aiImageFileAt(0);
}

// value() returns an empty string when the index has no entry, so callers may count upwards until
// they get one. With two uploads pending, 0 and 1 give paths and 2 gives an empty string.
QString CKVMainWindowBridgeHost::aiImageFileAt(int index)
{
    CAITaskScheduler *tasks = aiTasks();
    return tasks ? tasks->pendingUploads().value(index) : QString();
}

void CKVMainWindowBridgeHost::showCloudSpaceAnimation(bool show)
{
    setBusyAnimation(show);
}

void CKVMainWindowBridgeHost::closeCloudSpace()
{
    if (CFrontendController *pages = frontend())
        pages->showOrHidCloudSpace(false);
}

void CKVMainWindowBridgeHost::uploadActivityPicture(const QString &path, const QString &activityNo,
                                                    const QString &name)
{
    if (CFrontendController *pages = frontend())
        pages->upLocalPictureToAlbum(path, activityNo, name);
}

// The controller takes bytes, so the text is encoded as UTF-8 before it is passed on.
void CKVMainWindowBridgeHost::activityResult(const QString &json)
{
    if (CFrontendController *pages = frontend())
        pages->onUpLocalPicture(json.toUtf8());
}

// Emits a signal of the front-end controller, not of the window, so receivers must be connected to
// that controller. Without one the call is dropped.
void CKVMainWindowBridgeHost::enterpriseAccount(const QString &account, const QString &password)
{
    if (CFrontendController *pages = frontend())
        emit pages->showEnterpriseAccountInfo(account, password);
}

void CKVMainWindowBridgeHost::closeEnterpriseAccountDialog()
{
    if (CFrontendController *pages = frontend())
        pages->closeGetEnterpriseAccountDialog();
}

void CKVMainWindowBridgeHost::socialLogin(const QString &text, const QObject *view)
{
    m_window->onWeChartLogin(text, view);
}

// The logon state is tested first: a logged-on user goes straight to the partner system, and
// others get the login page. Only when the login page is needed and there is no front-end host
// does the user see the not-available message.
void CKVMainWindowBridgeHost::partnerLoginDialog()
{
    if (CKVAppSetting::GetInstance()->getUserLogon())
        m_window->d->partner->onLoginSallowenSystem();
    else if (m_window->d->frontendHost)
        m_window->d->frontendHost->showLoginPage();
    else
        notBuilt("the login page");
}

QString CKVMainWindowBridgeHost::partnerToken()
{
    return CFrontendPages::userToken();
}

void CKVMainWindowBridgeHost::downloadPrompt(bool on)
{
    setBusyAnimation(on);
}

void CKVMainWindowBridgeHost::openDownloadedResource(const QString &path, const QString &classType,
                                                     const QString &baseName)
{
    // The target lives on the stack, so it is valid only until this method returns, and nothing
    // that runs later may keep a reference to it. The partner controller stays owned by the
    // window's private data; only its raw pointer is lent.
    CResourceTarget target(m_window, m_window->d->partner.get());
    bridgeresource::open(target, path, classType, baseName);
}

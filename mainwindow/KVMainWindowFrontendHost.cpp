/*
 * Lets the front-end controller's web pages act on the main window: login dialogs, shortcuts, key
 * lock and the real-time AI windows. The login calls share one dialog name, and loginGate()
 * differs from showLoginPage() by waiting for the answer. Application-wide objects are fetched on
 * each call, and the real-time AI calls do nothing while their controller is missing.
 */
#include "mainwindow/KVMainWindowFrontendHost.h"

#include "mainwindow/KVMainWindow.h"

#include "ai/FuncParamManage.h"
#include "ai/ZoRTAIController.h"
#include "app/KVAppInstance.h"
#include "util/KVAppSetting.h"

namespace {

// One constant for showing, waiting and showing again, because the dialog is found by this name;
// differing spellings would make the wait look for another dialog.
const QString kLoginPage = QStringLiteral("KvLoginDlg.qml");

} // namespace

QWidget *CKVMainWindowFrontendHost::mainWindow()
{
    return m_window;
}

bool CKVMainWindowFrontendHost::loginGate()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    m_window->doShowDialog(kLoginPage, QStringLiteral("Wait=YES"), true, 0, 0, setting->getScreenWidth(),
                           setting->getScreenHeight(), true);
    // The gate opens only if the dialog ended with "confirm" and the settings also report a
    // logged-on user. A confirmed dialog without a logon still gives false.
    return m_window->waitDialogResult(kLoginPage) == QLatin1String("confirm") && setting->getUserLogon();
}

void CKVMainWindowFrontendHost::showLoginPage()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    m_window->doShowDialog(kLoginPage, QString(), true, 0, 0, setting->getScreenWidth(), setting->getScreenHeight(),
                           true);
}

void CKVMainWindowFrontendHost::setShortcutsEnabled(bool enabled)
{
    m_window->setShortcutEnabled(enabled);
}

void CKVMainWindowFrontendHost::showRealTimeAIWindows(bool show)
{
    CKVAppInstance *instance = CKVAppInstance::existingInstance();
    CZoRTAIController *realTime = instance ? instance->getRTAIController() : nullptr;
    // Both showing and hiding are skipped unless the page index is 1.
    if (realTime && m_window->getPageIndex() == 1)
        realTime->showHideAigcAllDialg(show, false, false);
}

void CKVMainWindowFrontendHost::setWebKeyLock(bool locked)
{
    m_window->setKeyPressEvent(locked);
}

QString CKVMainWindowFrontendHost::materialType()
{
    // The window keeps no material list type yet: the painting page gets no
    // picture information on loading.
    return QString();
}

QString CKVMainWindowFrontendHost::activityAddress()
{
    return CFuncParamManage::GetInstance()->getFuncDetail(QStringLiteral("activitie"));
}

void CKVMainWindowFrontendHost::reshowLoginPage()
{
    CKVAppInstance *instance = CKVAppInstance::existingInstance();
    if (CZoRTAIController *realTime = instance ? instance->getRTAIController() : nullptr)
        realTime->showHideQmlDialg(true, kLoginPage);
}

/*
 * Links the window and the costume editor in both directions. The editor's requests for dialogs,
 * documents and signals go through the host to the window, while the window's own commands at the
 * end go to the editor's controller. An export runs through three calls in order: show the
 * progress, report percentages, finish. A new animated type goes to the controller first, and
 * announceAnimatedType() stores it and tells the listeners.
 */
#include "mainwindow/KVMainWindowAnimatedHost.h"

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "ui/DialogHost.h"
#include "util/KVAppSetting.h"
#include "util/WindowRecordsController.h"
#include "vpfront/KVAnimatedController.h"
#include "vpfront/KVVPController.h"

namespace {

// The kind handed to showProgressDialog(). It differs from the 6 that
// CKVMainWindowAIHost::cancelProgress() answers to, so cancelling an export does not stop the AI
// save batch.
constexpr int kGifExportProgress = 5;
const QLatin1String kAnimatedProgressPage("KvProgressDialog.qml");

CKVAnimatedController *costumeEditor()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    return instance ? instance->getAnimatedController() : nullptr;
}

} // namespace

// Creates the host at the first call and returns the same one afterwards. The window's private
// data owns it, so callers must not delete the pointer.
IAnimatedEditorHost *CKVMainWindow::costumeEditorHost()
{
    if (!d->costumeHost)
        d->costumeHost = std::make_unique<CKVMainWindowAnimatedHost>(this);
    return d->costumeHost.get();
}

QWidget *CKVMainWindowAnimatedHost::windowWidget()
{
    return m_window;
}

int CKVMainWindowAnimatedHost::showMsgBox(const QString &title, const QString &text, int buttons, int icon)
{
    return m_window->showMsgBox(title, text, buttons, icon);
}

QString CKVMainWindowAnimatedHost::chooseOpenFile(const QString &caption, const QString &folder, const QString &filter)
{
    return m_window->chooseFileName(false, caption, folder, filter);
}

QString CKVMainWindowAnimatedHost::curDirectory() const
{
    return m_window->curDirectory();
}

void CKVMainWindowAnimatedHost::setCurrentDir(const QString &folder)
{
    m_window->setCurDirectory(folder);
}

void CKVMainWindowAnimatedHost::initAnimatedPortraitDocument(const QImage &picture)
{
    m_window->initAnimatedPortraitDocument(picture);
}

void CKVMainWindowAnimatedHost::showHideMulti(bool show)
{
    m_window->showHideMulti(show);
}

void CKVMainWindowAnimatedHost::setPortraitEditTipsVisible(bool visible)
{
    m_window->setPortraitEditTipsVisible(visible);
}

void CKVMainWindowAnimatedHost::savePainter()
{
    m_window->savePainter();
}

bool CKVMainWindowAnimatedHost::saveCurrentDocument()
{
    return m_window->doSaveDocument();
}

int CKVMainWindowAnimatedHost::closeDocument(int index)
{
    return m_window->closeDocument(index, false);
}

void CKVMainWindowAnimatedHost::showDialog(const QString &qmlName)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    // Takes the screen's size from the settings, not the window's, so the dialog's extent does not
    // depend on how large the window is.
    m_window->doShowDialog(qmlName, QString(), true, 0, 0, setting->getScreenWidth(), setting->getScreenHeight(), true);
}

void CKVMainWindowAnimatedHost::costumeNamesChanged()
{
    if (CKVVPController *programs = CKVAppInstance::GetInstance()->getVPController())
        programs->notifyModelsChanged();
}

void CKVMainWindowAnimatedHost::setAppSaveDir(const QString &path)
{
    m_window->setAppSaveDir(path);
}

void CKVMainWindowAnimatedHost::closeDialog(const QString &qmlName)
{
    m_window->closeDialog(qmlName);
}

void CKVMainWindowAnimatedHost::showMessage(const QString &title, const QString &text)
{
    m_window->showQmlMessage(title, text, QStringLiteral("info"), true);
}

void CKVMainWindowAnimatedHost::showExportProgress(std::function<void()> cancel)
{
    // Stored before the page opens, so that the page is never on screen without its cancel action.
    // The callback stays set until exportProgressFinished() clears it.
    m_window->d->dialogHost->setProgressCancel(std::move(cancel));
    m_window->showProgressDialog(kGifExportProgress);
}

void CKVMainWindowAnimatedHost::reportExportProgress(int percent)
{
    CKVMainWindow::emitImageProcessProgress(m_window, percent);
}

void CKVMainWindowAnimatedHost::exportProgressFinished()
{
    CDialogHost *dialogs = m_window->d->dialogHost.get();
    // Clearing comes first, so that nothing reacting to the signal or to the closing page can
    // still cancel an export that has ended. It also releases whatever the callback had captured.
    dialogs->setProgressCancel({});
    emit m_window->notifyImageProcessFinished();
    // The page may be gone by now, for instance closed by the user, so it is closed only if still
    // visible.
    if (dialogs->isProgressDialogVisible())
        m_window->closeDialog(kAnimatedProgressPage);
}

CKVRootObject *CKVMainWindowAnimatedHost::currentObject()
{
    return m_window->currentObject();
}

IKvPage *CKVMainWindowAnimatedHost::currentPage()
{
    return m_window->getCurrentPage();
}

int CKVMainWindowAnimatedHost::animatedType() const
{
    return m_window->vpAnimatedType();
}

void CKVMainWindowAnimatedHost::announceAnimatedType(int type)
{
    // Stored before the signal is sent, so that directly connected slots already find the new type
    // in the records.
    m_window->d->records->storeVpAnimatedType(type);
    emit m_window->vpAnimatedTypeChanged();
}

void CKVMainWindowAnimatedHost::deleteBindings(const QList<CKVRootObject *> &objects)
{
    if (CKVVPController *programs = CKVAppInstance::GetInstance()->getVPController())
        programs->deleteBindings(objects);
}

void CKVMainWindowAnimatedHost::animatedSettingsChanged()
{
    // No selection changes here: the selection signal is reused, and its argument tells listeners
    // that the settings are meant.
    emit m_window->objectSelectionChanged(QStringLiteral("animatedSetting"));
}

// ---- pictures and animated images turned into each other ----

void CKVMainWindow::convertToAnimatedImage()
{
    if (CKVAnimatedController *costumes = costumeEditor())
        costumes->convertToAnimatedImage();
}

// Stores nothing itself. The value goes to the costume controller, and the window's record changes
// in announceAnimatedType(); without a controller the call has no effect.
void CKVMainWindow::setVpAnimatedType(int type)
{
    if (CKVAnimatedController *costumes = costumeEditor())
        costumes->setAnimatedType(type);
}


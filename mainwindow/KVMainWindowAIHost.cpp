/*
 * Ties the AI controllers to the main window, in both directions. attach() creates a host and
 * registers it with the generation controller, the RTAI controller and that controller's task
 * scheduler, whose requests the member functions then pass on to the window. The static functions
 * carry window events the other way and look the controllers up at each call, so they need no host
 * object. A missing controller turns a call into a no-op or a false result. The destructor takes
 * back the registrations made by attach().
 */
#include "mainwindow/KVMainWindowAIHost.h"

#include "ai/AIGCController.h"
#include "ai/AITaskScheduler.h"
#include "ai/ZoRTAIController.h"
#include "app/KVAppInstance.h"
#include "mainwindow/KVMainWindow.h"
#include "util/KVTranslator.h"
#include "web/FrontendController.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonObject>

CKVMainWindowAIHost::CKVMainWindowAIHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// The host is deleted by its parent window, while the controllers belong to the application
// instance and may live on. Resetting their host pointers here keeps them from calling into a
// deleted object. If the instance is already gone, there is nothing left to reset.
CKVMainWindowAIHost::~CKVMainWindowAIHost()
{
    CKVAppInstance *instance = CKVAppInstance::existingInstance();
    if (!instance)
        return;
    if (CAIGCController *ai = instance->getAIGCController())
        ai->setHost(nullptr);
    if (CZoRTAIController *rtai = instance->getRTAIController()) {
        rtai->setHost(nullptr);
        rtai->getAITaskScheduler()->setHost(nullptr);
    }
}

namespace {

// Returns null as soon as the instance or the RTAI controller is missing, so callers need to test
// just this one result.
CAITaskScheduler *scheduler()
{
    CKVAppInstance *instance = CKVAppInstance::existingInstance();
    CZoRTAIController *rtai = instance ? instance->getRTAIController() : nullptr;
    return rtai ? rtai->getAITaskScheduler() : nullptr;
}

} // namespace

// The window owns the new host through the QObject parent, so no pointer is kept here. Each call
// adds a further connection: after two calls, one notifyPerformAIActions signal runs
// onPerformAIAction() on both hosts.
void CKVMainWindowAIHost::attach(CKVMainWindow *window)
{
    auto *host = new CKVMainWindowAIHost(window);
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    if (CAIGCController *ai = instance->getAIGCController()) {
        ai->setHost(host);
        // With the host as receiver, Qt drops this connection by itself when the host is deleted.
        connect(ai, &CAIGCController::notifyPerformAIActions, host, &CKVMainWindowAIHost::onPerformAIAction);
    }
    if (CZoRTAIController *rtai = instance->getRTAIController()) {
        rtai->setHost(host);
        rtai->getAITaskScheduler()->setHost(host);
    }
}

void CKVMainWindowAIHost::clearDocumentCache(const QString &docGUID)
{
    if (CAITaskScheduler *tasks = scheduler())
        tasks->clearLocalCacheDataForDocument(docGUID);
}

// False also means that no scheduler exists; flag and dialog are then left untouched. On success
// this only raises the flag and closes the page, and the batch ends later, when it reads the flag.
bool CKVMainWindowAIHost::cancelProgress(CKVMainWindow *window, int kind)
{
    CAITaskScheduler *tasks = scheduler();
    if (kind != 6 || !tasks)
        return false;
    tasks->setCancelFlag(true);
    window->closeDialog(QStringLiteral("KvProgressDialog.qml"));
    return true;
}

void CKVMainWindowAIHost::canvasChanged()
{
    if (CAITaskScheduler *tasks = scheduler())
        tasks->onUndoRedoStatusChanged();
}

void CKVMainWindowAIHost::placeGeneratedImage(CKVMainWindow *window, int code, const QJsonObject &reply)
{
    if (code != 0) {
        window->showInformationBox(reply.value(QStringLiteral("message")).toString());
        return;
    }
    const QFileInfo file(reply.value(QStringLiteral("strResultFile")).toString());
    // A reply without "strResultFile" gives an empty path, which is no file either, so it ends
    // here without a message.
    if (!file.isFile())
        return;
    // suffix() comes without its dot, so the dot is put back, but only when there is a suffix:
    // "x.png" leads to "AI_0.png", plain "x" to "AI_0".
    const QString suffix = file.suffix().isEmpty() ? QString() : QStringLiteral(".") + file.suffix();
    QString target;
    // Counts up from 0 to the first free name: with AI_0.png and AI_1.png in the folder the target
    // is AI_2.png. An AI_0.jpg does not block AI_0.png, as the suffix is part of the test.
    for (int n = 0;; ++n) {
        target = file.absolutePath() + QStringLiteral("/AI_") + QString::number(n) + suffix;
        if (!QFileInfo::exists(target))
            break;
    }
    QString path = file.absoluteFilePath();
    // QFile::rename() does not overwrite an existing file. When it fails, path still holds the
    // original name, so the picture is loaded all the same.
    if (QFile::rename(path, target))
        path = target;
    else
        qDebug() << "Failed to rename file!";
    window->doLoadImage(path);
}

// The result is claimed only for kind 2 while the matting label reads "Constituency". A failed
// matting is claimed too: it sets the label back to "init", so that a later result is no longer
// taken for this selection, and still returns true.
bool CKVMainWindowAIHost::takeMattingResult(int kind, int code, const QJsonObject &result)
{
    CKVAppInstance *instance = CKVAppInstance::existingInstance();
    CAIGCController *ai = instance ? instance->getAIGCController() : nullptr;
    if (kind != 2 || !ai || ai->mattingLabel() != QLatin1String("Constituency"))
        return false;
    if (code != 0)
        ai->setMattingLabel(QStringLiteral("init"));
    else
        ai->onSelectionMattingResult(0, result);
    return true;
}

// Seam AI fill of the canvas menu (`AIIntelligentErasure`, `AISmartReplacement`), for AI painting II:
// the user is told that the AI fill panel is not there yet; nothing is sent.
void CKVMainWindowAIHost::onPerformAIAction(const QString &action)
{
    CAIGCController *ai = CKVAppInstance::GetInstance()->getAIGCController();
    if (!ai)
        return;
    if (action == QLatin1String("AIIntelligentMatting")) {
        // Has to run before the label is read, since the label shows whether the matting was
        // started and the waiting animation is wanted.
        ai->doSelectionImageIntelligentMatting();
        // Refused (no page, a selection too small): nothing to wait for.
        if (ai->mattingLabel() == QLatin1String("Constituency"))
            m_window->showDialog(QStringLiteral("KvOnlineCutoutAnimation.qml"), QString(), true, 0, 0,
                                 m_window->width(), m_window->height(), true);
        return;
    }
    CKVTranslator *translator = CKVTranslator::GetInstance();
    const QString text = QStringLiteral("The AI fill panel is not available yet: nothing was sent.");
    // The built-in English text serves when there is no translator, and is also handed to
    // getString() along with the string's key.
    m_window->showInformationBox(translator ? translator->getString(QStringLiteral("IDS_AI_FILL_NOT_AVAILABLE"), text)
                                            : text);
}

int CKVMainWindowAIHost::showMessage(const QString &title, const QString &text, const QString &buttons,
                                     const QString &icon)
{
    return m_window->showMessage(title, text, buttons, icon);
}

void CKVMainWindowAIHost::closeDialog(const QString &qmlName)
{
    m_window->closeDialog(qmlName);
}

bool CKVMainWindowAIHost::loadImage(const QString &path, const QString &objectType)
{
    return m_window->doLoadImage(path, objectType, QString());
}

void CKVMainWindowAIHost::showProgressDialog(int kind)
{
    m_window->showProgressDialog(kind);
}

void CKVMainWindowAIHost::waitDialogClosed(const QString &qmlName)
{
    m_window->waitDialogResult(qmlName);
}

void CKVMainWindowAIHost::reportProgress(int percent)
{
    CKVMainWindow::emitImageProcessProgress(m_window, percent);
}

void CKVMainWindowAIHost::createAIGCGroup(int count, bool shortcut)
{
    m_window->doCreateAIGCGroup(count, shortcut);
}

// The meaning is inverted on the way: an open dialog switches the window's shortcuts off, a closed
// one switches them on again.
void CKVMainWindowAIHost::setDialogOpen(bool open)
{
    m_window->setShortcutEnabled(!open);
}

void CKVMainWindowAIHost::showCloudSpaceDialog(int openLabel, int imageNumber)
{
    if (CFrontendController *frontend = CKVAppInstance::GetInstance()->getFrontendController())
        frontend->showCloudSpaceDialog(true, openLabel, imageNumber);
}

// The result is an empty string when the user cancels. With DontResolveSymlinks a chosen link
// keeps its own path instead of its target's.
QString CKVMainWindowAIHost::chooseFolder(const QString &caption, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(nullptr, caption, startFolder,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

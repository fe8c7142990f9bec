// The window's answers to the teaching-object controller.

#include "mainwindow/KVMainWindowEduHost.h"

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowSelectionHost.h"

#include "app/FrameworkNotifyController.h"
#include "app/KVAppInstance.h"
#include "canvas/SelectionController.h"
#include "objects/InsertController.h"
#include "objects/edu/EduObjectController.h"
#include "objects/edu/KVEduController.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "util/WindowRecordsController.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <QFileDialog>

// The selection host is built in the initialiser list, before the body registers this object as
// the formula controller's host. A call that arrives as soon as setHost runs therefore finds
// m_selection ready.
CKVMainWindowEduHost::CKVMainWindowEduHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
    , m_selection(std::make_unique<CKVMainWindowSelectionHost>(window))
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    // Without an application instance the pointer stays null and no registration takes place;
    // formulaController() then answers null as well.
    m_formulas = instance ? instance->getEduController() : nullptr;
    if (m_formulas)
        m_formulas->setHost(this);
}

// Withdraws only its own registration. If another host has since been set on the formula
// controller, clearing it here would cut that one off. The QPointer turns null when the controller
// is destroyed first, so a vanished controller is skipped.
CKVMainWindowEduHost::~CKVMainWindowEduHost()
{
    if (m_formulas && m_formulas->host() == this)
        m_formulas->setHost(nullptr);
}

// Wires the parts together and returns the controller; storing it is left to the caller. The host
// comes first because the controller's constructor takes a reference to it. The insert controller
// must already exist, since it is the sender of the last connection.
CEduObjectController *CKVMainWindowEduHost::attach(CKVMainWindow *window)
{
    auto *host = new CKVMainWindowEduHost(window);
    auto *edu = new CEduObjectController(*host, window);
    using E = CEduObjectController;
    using W = CKVMainWindow;
    QObject::connect(edu, &E::eduObjSettingListChanged, window, &W::eduObjSettingListChanged);
    QObject::connect(edu, &E::eduObjValueChanged, window, &W::eduObjValueChanged);
    QObject::connect(edu, &E::objectValueVPUpdate, window, &W::objectValueVPUpdate);
    QObject::connect(edu, &E::motionPanelToast, window, &W::motionPanelToast);
    QObject::connect(edu, &E::objectSelectionChanged, window, &W::objectSelectionChanged);
    // The one connection that runs towards the controller: a tile request from the insert
    // controller becomes an insertion here, while the connections above carry the controller's
    // signals out to the window.
    QObject::connect(window->d->insert, &CInsertController::eduObjectRequested, edu, &E::doInsertEduObject);
    return edu;
}

// More than a getter: the framework it fetches is also given to the window's notifier.
// CKVMainWindow::isCutterShown() reads its framework from there, so dropping the second step would
// leave that check working with whatever the notifier held before.
IFramework *CKVMainWindowEduHost::adoptFramework()
{
    IFramework *framework = GetFramework();
    m_window->d->notifier->setFramework(framework);
    return framework;
}

IKvPage *CKVMainWindowEduHost::currentPage()
{
    return m_window->getCurrentPage();
}

CKVRootObject *CKVMainWindowEduHost::selectedObject()
{
    return m_window->getSelectedObject();
}

CKVRootObject *CKVMainWindowEduHost::currentObject()
{
    return m_window->currentObject();
}

void CKVMainWindowEduHost::selectTool()
{
    m_window->doSelectObject();
}

void CKVMainWindowEduHost::afterToolChanged(int operation)
{
    m_window->doAfterToolChanged(operation);
}

void CKVMainWindowEduHost::refreshTextParams()
{
    m_window->getTextParam();
}

QPointF CKVMainWindowEduHost::nextInsertPoint()
{
    return m_window->nextInsertPoint();
}

// The stored point and the drag-open flag below live in the insert controller, not in this host,
// so what the teaching-object controller sets is what the insert controller itself sees.
QPointF CKVMainWindowEduHost::storedInsertPos()
{
    return m_window->d->insert->insertPos();
}

void CKVMainWindowEduHost::setStoredInsertPos(const QPointF &pos)
{
    m_window->d->insert->setInsertPos(pos);
}

bool CKVMainWindowEduHost::isDragOpen()
{
    return m_window->d->insert->isDragOpen();
}

void CKVMainWindowEduHost::setDragOpen(bool open)
{
    m_window->d->insert->setDragOpen(open);
}

// Writes the value into the records without emitting updateDocInfo. Several values can be set this
// way and then made known with a single announceDocInfo().
void CKVMainWindowEduHost::setDocInfoValue(const QString &key, const QVariant &value)
{
    m_window->d->records->setDocInfoValue(key, value);
}

void CKVMainWindowEduHost::announceDocInfo()
{
    emit m_window->updateDocInfo();
}

void CKVMainWindowEduHost::newDocument()
{
    m_window->newDocument();
}

bool CKVMainWindowEduHost::offerDialogPage(const QString &qmlName)
{
    return m_window->offerDialogPage(qmlName);
}

// Opens the page from the top left corner at the window's size at the time of the call; for a
// window of 1200 by 800 the dialog gets 0, 0, 1200, 800.
void CKVMainWindowEduHost::showWindowDialog(const QString &qmlName, const QString &pageData)
{
    m_window->showDialog(qmlName, pageData, true, 0, 0, m_window->width(), m_window->height(), true);
}

QString CKVMainWindowEduHost::commonSkinPath()
{
    return CKVAppSetting::GetInstance()->getCommonSkinPath();
}

QString CKVMainWindowEduHost::translate(const QString &key, const QString &fallback)
{
    return CKVTranslator::GetInstance()->getString(key, fallback);
}

// Goes through the window's QML message with the kind "toast"; the title is looked up by its key,
// but the text is shown as given, so the caller has to translate it.
void CKVMainWindowEduHost::showToast(const QString &text)
{
    m_window->showQmlMessage(translate(QStringLiteral("IDS_MSGBOX_WARN_TITLE"), QString()), text,
                             QStringLiteral("toast"), true);
}

// Hands out the records' own list and not a copy: rows the controller adds or removes change the
// window's records at once. The reference must not be kept beyond the life of the records.
QVariantList &CKVMainWindowEduHost::eduObjSettingList()
{
    return m_window->d->records->eduObjSettings();
}

// Also a live reference, this time to the rows held by the canvas selection controller, so edits
// here are seen on the selection's side without being copied back.
QVariantList &CKVMainWindowEduHost::motionSettingList()
{
    return m_window->d->canvas.selection->motionSettingRows();
}

QVariantList CKVMainWindowEduHost::motionPathList()
{
    // The motion paths come with the motion-path panel; until then no path is in use.
    return {};
}

void CKVMainWindowEduHost::setMotionTimerRunning(bool running)
{
    m_selection->setMotionTimerRunning(running);
}

void CKVMainWindowEduHost::feedFormulaPanel(int type, const QVariantMap &firstRow, CKVRootObject *obj)
{
    m_selection->feedFormulaPanel(type, firstRow, obj);
}

void CKVMainWindowEduHost::tellProgramsSelectionChanged()
{
    m_selection->tellProgramsSelectionChanged();
}

// Can be null, either because there was no application instance at construction or because the
// controller has been destroyed since. Callers have to check it.
CKVEduController *CKVMainWindowEduHost::formulaController()
{
    return m_formulas;
}

// Runs a modal file dialog over the window. Qt returns a null string when the user cancels, so an
// empty result means no file was chosen.
QString CKVMainWindowEduHost::chooseFile(bool save, const QString &caption, const QString &folder,
                                         const QString &filter)
{
    return save ? QFileDialog::getSaveFileName(m_window, caption, folder, filter)
                : QFileDialog::getOpenFileName(m_window, caption, folder, filter);
}

QString CKVMainWindowEduHost::appSaveDir()
{
    return m_window->getAppSaveDir();
}

void CKVMainWindowEduHost::setAppSaveDir(const QString &filePath)
{
    m_window->setAppSaveDir(filePath);
}

// Goes through the window's public method instead of calling the controller directly, so a formula
// from the panel takes the same road as any other caller of the window.
void CKVMainWindowEduHost::insertFormulaObject(const QString &settingsJson)
{
    m_window->insertFormulaObject(settingsJson);
}

void CKVMainWindowEduHost::setEduObjValue(const QString &id, const QString &value, const QString &tag)
{
    m_window->setEduObjValue(id, value, tag);
}

// Answers null for an empty key or when there is no current page; in both cases the page's lookup
// is not run.
CKVRootObject *CKVMainWindowEduHost::findObjectByKey(const QString &key)
{
    IKvPage *page = m_window->getCurrentPage();
    return page && !key.isEmpty() ? page->findObjectByKey(key) : nullptr;
}

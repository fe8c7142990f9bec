/*
 * Connects the framework notification controller to the main window in both directions. The
 * controller calls the window through three interfaces that one host object implements, and its
 * signals are re-emitted as the window's own through the connections made in makeController().
 * Calls go to the window's methods or to parts held in its private data, such as the records, the
 * work area, the programs and the dialog host. The host keeps only the window pointer, so the
 * window has to outlive it, and the private parts must be in place before the controller calls in.
 */
#include "mainwindow/KVMainWindowNotifyHost.h"

#include "mainwindow/KVMainWindowPrivate.h"

#include "app/FrameworkNotifyController.h"
#include "canvas/KVGraphicsView.h"
#include "imaging/KvAdjustLayerUIControl.h"
#include "imaging/KvWarpUIControl.h"
#include "ui/DialogHost.h"
#include "ui/ObjectListModel.h"
#include "vpfront/VPFullScreenWindow.h"
#include "vpfront/ProgramPanelController.h"
#include "canvas/WorkAreaController.h"

CKVMainWindowNotifyHost::CKVMainWindowNotifyHost(CKVMainWindow *window)
    : m_window(window)
{
}

CKVMainWindowNotifyHost::~CKVMainWindowNotifyHost() = default;

std::unique_ptr<CFrameworkNotifyController> CKVMainWindowNotifyHost::makeController(CLayerListController *layers)
{
    // The host passes itself three times, once for each interface it implements, followed by the
    // layer list controller. The returned pointer owns the controller but not the host, so the
    // host has to stay alive as long as the controller does.
    auto notifier = std::make_unique<CFrameworkNotifyController>(this, this, this, layers);
    using N = CFrameworkNotifyController;
    using W = CKVMainWindow;
    CKVMainWindow *w = m_window;
    // Each connection joins a signal of the controller to the signal of the same name on the
    // window, so listeners need to know only the window. Qt drops the connections when either
    // object is destroyed. A new controller signal stays unheard outside until it gets its line
    // here.
    QObject::connect(notifier.get(), &N::toolTypeChanged, w, &W::toolTypeChanged);
    QObject::connect(notifier.get(), &N::supportFillCanvasChanged, w, &W::supportFillCanvasChanged);
    QObject::connect(notifier.get(), &N::imageRecChanged, w, &W::imageRecChanged);
    QObject::connect(notifier.get(), &N::updateFocusBlurParas, w, &W::updateFocusBlurParas);
    QObject::connect(notifier.get(), &N::updateFocusBlurOffsetXY, w, &W::updateFocusBlurOffsetXY);
    QObject::connect(notifier.get(), &N::gmicBlurUpdate, w, &W::gmicBlurUpdate);
    QObject::connect(notifier.get(), &N::gmicCircleUpdate, w, &W::gmicCircleUpdate);
    QObject::connect(notifier.get(), &N::notifyImageProcessProgress, w, &W::notifyImageProcessProgress);
    QObject::connect(notifier.get(), &N::notifyImageProcessFinished, w, &W::notifyImageProcessFinished);
    QObject::connect(notifier.get(), &N::layerMaskEditStateChanged, w, &W::layerMaskEditStateChanged);
    QObject::connect(notifier.get(), &N::layerMaskTypeChanged, w, &W::layerMaskTypeChanged);
    QObject::connect(notifier.get(), &N::notifyUpdatePageScene, w, &W::notifyUpdatePageScene);
    QObject::connect(notifier.get(), &N::vpAnimatedTypeChanged, w, &W::vpAnimatedTypeChanged);
    QObject::connect(notifier.get(), &N::objectValueUpdate, w, &W::objectValueUpdate);
    QObject::connect(notifier.get(), &N::objectValueVPUpdate, w, &W::objectValueVPUpdate);
    QObject::connect(notifier.get(), &N::eduObjSettingListChanged, w, &W::eduObjSettingListChanged);
    QObject::connect(notifier.get(), &N::objectSelectionChanged, w, &W::objectSelectionChanged);
    QObject::connect(notifier.get(), &N::selectObjCountChanged, w, &W::selectObjCountChanged);
    QObject::connect(notifier.get(), &N::updateOpacity, w, &W::updateOpacity);
    QObject::connect(notifier.get(), &N::notifyEffectLayerParamChanged, w, &W::notifyEffectLayerParamChanged);
    QObject::connect(notifier.get(), &N::notifyHistoryShowThumbnail, w, &W::notifyHistoryShowThumbnail);
    return notifier;
}

// ---- IFrameworkNotifyHost ----

IFramework *CKVMainWindowNotifyHost::framework() const
{
    // The answer comes from the controller that makeController() returned. It works only after
    // that controller has been stored in d->notifier, so it must not be called while the
    // controller is still being constructed.
    return m_window->d->notifier->framework();
}

IKvPage *CKVMainWindowNotifyHost::currentPage()
{
    return m_window->getCurrentPage();
}

CKVRootObject *CKVMainWindowNotifyHost::getSelectedObject()
{
    return m_window->getSelectedObject();
}

CKVGraphicsView *CKVMainWindowNotifyHost::currentView() const
{
    // Taken from the work area, the same source that CKVMainWindow::currentView() uses, so the
    // controller and the window agree on the view.
    return m_window->d->workArea->currentView();
}

int CKVMainWindowNotifyHost::mainPageIndex() const
{
    return m_window->d->workArea->mainPageIndex();
}

CDrawPanel *CKVMainWindowNotifyHost::drawPanel()
{
    return m_window->getDrawPanel();
}

bool CKVMainWindowNotifyHost::isSvgType()
{
    return m_window->isSvgType();
}

bool CKVMainWindowNotifyHost::isPerspectiveWarp() const
{
    return m_window->isPerspectiveWarp();
}

QList<CKVRootObject *> CKVMainWindowNotifyHost::siblingObjects(CKVRootObject *obj)
{
    return m_window->getSiblingObjects(obj);
}

QVariantMap CKVMainWindowNotifyHost::docInfo() const
{
    // Returned by value: the controller gets a snapshot, and changing it does not alter the
    // window's records.
    return m_window->d->records->docInfo();
}

void CKVMainWindowNotifyHost::setToolCursor(const QString &name, int angle)
{
    m_window->setToolCursor(name, angle);
}

void CKVMainWindowNotifyHost::setArrowCursor()
{
    m_window->setCursor(Qt::ArrowCursor);
}

void CKVMainWindowNotifyHost::switchToPage(int index)
{
    m_window->switchToPage(index);
}

void CKVMainWindowNotifyHost::refreshViewZoom()
{
    m_window->refreshViewZoom();
}

void CKVMainWindowNotifyHost::fitPageInView()
{
    m_window->fitPageInView();
}

void CKVMainWindowNotifyHost::programPageSwitched()
{
    m_window->programPageSwitched();
}

void CKVMainWindowNotifyHost::followPageInRunWindow(int index)
{
    // A run window that is hidden or was never made is left alone. It does not catch up from here
    // when it is shown later.
    if (CVPFullScreenWindow *run = m_window->d->programs->fullScreenWindow(); run && run->isVisible())
        run->setCurrentPage(index);
}

void CKVMainWindowNotifyHost::setDocumentModified(bool modified)
{
    m_window->setDocumentModified(modified, nullptr);
}

bool CKVMainWindowNotifyHost::createPainterObject()
{
    return m_window->createPainterObject();
}

void CKVMainWindowNotifyHost::keyPressEvent(QKeyEvent *event)
{
    // Calls the window's handler directly. The event does not pass through Qt's delivery again, so
    // event filters do not see it a second time.
    m_window->keyPressEvent(event);
}

void CKVMainWindowNotifyHost::keyReleaseEvent(QKeyEvent *event)
{
    m_window->keyReleaseEvent(event);
}

// ---- IFrameworkNoticeTargets ----

void CKVMainWindowNotifyHost::clickAdjustLayer(bool newBlankCanvas)
{
    // The control may be absent, in which case the click is dropped without a message.
    if (CKvAdjustLayerUIControl *adjust = m_window->d->uiControls.adjustLayerControl)
        adjust->clickAdjustLayer(newBlankCanvas);
}

void CKVMainWindowNotifyHost::doDeleteObj()
{
    m_window->doDeleteObj();
}

void CKVMainWindowNotifyHost::doAfterToolChanged(int action)
{
    m_window->doAfterToolChanged(action);
}

void CKVMainWindowNotifyHost::appendMotionRow(const QVariantMap &row)
{
    // Adds to the same Motions model that CKVMainWindowMotionHost::motionList() hands to the
    // motion-path editor. The qml part must exist by now, as it is not tested here.
    m_window->d->qml->model(CMainViewController::Model::Motions)->append(row);
}

void CKVMainWindowNotifyHost::setMotionList(CKVRootObject *owner)
{
    m_window->setMotionList(owner);
}

void CKVMainWindowNotifyHost::setMotionTimerRunning(bool running)
{
    // Bound by reference, since a QTimer cannot be copied and the window's own timer is the one to
    // switch.
    QTimer &timer = m_window->d->services->motionTimer();
    // Calling start() on a timer that is already running begins its interval anew, so repeated
    // calls with true put off the next timeout.
    if (running)
        timer.start();
    else
        timer.stop();
}

void CKVMainWindowNotifyHost::notifyObjectPosition(CKVRootObject *obj)
{
    m_window->notifyObjectPosition(obj);
}

void CKVMainWindowNotifyHost::updateObjectInfo(CKVRootObject *obj)
{
    m_window->updateObjectInfo(obj);
}

void CKVMainWindowNotifyHost::onObjectPropertyChanged(int propertyCode, CKVRootObject *obj, int extra)
{
    m_window->onObjectPropertyChanged(propertyCode, obj, extra);
}

void CKVMainWindowNotifyHost::setActiveAction(int action, CKVRootObject *obj)
{
    m_window->setActiveAction(action, obj);
}

void CKVMainWindowNotifyHost::updateLayerOrChannelItem(CKVRootObject *obj, int flag)
{
    m_window->updateLayerOrChannelItem(obj, flag);
}

void CKVMainWindowNotifyHost::createOriginalThumbnail()
{
    m_window->createOriginalThumbnail();
}

void CKVMainWindowNotifyHost::setVpAnimatedType(int type)
{
    // Only stores the value. The matching vpAnimatedTypeChanged signal is the controller's to emit
    // and comes out through the connection in makeController(), so it should follow this call for
    // listeners to read the new type.
    m_window->d->records->storeVpAnimatedType(type);
}

QVariantList CKVMainWindowNotifyHost::setEduObjSettings(const QString &json)
{
    // The reference makes the parser fill the list kept in the records. The caller gets that list
    // by value, so later changes to the records do not show in what was returned.
    QVariantList &settings = m_window->d->records->eduObjSettings();
    m_window->parseSettingsJson(json, settings);
    return settings;
}

void CKVMainWindowNotifyHost::storeLayerMaskEditState(int state)
{
    // Stores without announcing, as storeLayerMaskType() does below. The change signals for both
    // are separate and come from the controller.
    m_window->d->records->storeLayerMaskEditState(state);
}

void CKVMainWindowNotifyHost::storeLayerMaskType(int type)
{
    m_window->d->records->storeLayerMaskType(type);
}

void CKVMainWindowNotifyHost::createPenCursor(int size, bool useLast)
{
    m_window->createPenCursor(size, useLast);
}

void CKVMainWindowNotifyHost::doPerspectiveWarp(int step)
{
    m_window->doPerspectiveWarp(step);
}

void CKVMainWindowNotifyHost::refreshSoundUndoRedoStatus()
{
    m_window->refreshSoundUndoRedoStatus();
}

bool CKVMainWindowNotifyHost::setParamForImageSelect(const QVariantMap &params)
{
    // The window's verdict is handed back, so the controller can tell whether the parameters were
    // taken.
    return m_window->setParamForImageSelect(params);
}

void CKVMainWindowNotifyHost::warpFrameworkNotify(const QString &action)
{
    // The warp control is optional. Without it this call and the three below do nothing, and the
    // controller gets no sign of that.
    if (CKvWarpUIControl *warp = m_window->d->uiControls.warpControl)
        warp->onFrameworkNotify(action);
}

void CKVMainWindowNotifyHost::updateWarpUndoRedoStatus()
{
    if (CKvWarpUIControl *warp = m_window->d->uiControls.warpControl)
        warp->updateUndoRedoStatus();
}

void CKVMainWindowNotifyHost::applyControlWarp(const QString &action)
{
    if (CKvWarpUIControl *warp = m_window->d->uiControls.warpControl)
        warp->applyControlWarp(action);
}

void CKVMainWindowNotifyHost::pushControlWarpStep()
{
    if (CKvWarpUIControl *warp = m_window->d->uiControls.warpControl)
        warp->pushControlWarpStep();
}

void CKVMainWindowNotifyHost::updateChannelModelData(const QVariantList &rows, bool withImages)
{
    // The rows replace or refresh the channel model as a list, while updateChannelListModel()
    // below takes a single row and a flag for appending it.
    m_window->updateChannelModelData(rows, withImages);
}

void CKVMainWindowNotifyHost::updateChannelListModel(const QVariantMap &row, bool append)
{
    m_window->updateChannelListModel(row, append);
}

// ---- IFrameworkProgressHost ----

void CKVMainWindowNotifyHost::showProgressDialog(int kind)
{
    // The page is shown by the window but polled through the dialog host below, so both have to
    // refer to the same progress page.
    m_window->showProgressDialog(kind);
}

void CKVMainWindowNotifyHost::pollProgressResults()
{
    m_window->d->dialogHost->pollProgressResults();
}

bool CKVMainWindowNotifyHost::isProgressShown() const
{
    // Lets the controller find out whether a page is still up before it asks for it to be closed.
    return m_window->d->dialogHost->isProgressShown();
}

QString CKVMainWindowNotifyHost::pollProgressDialogResult()
{
    // The result is plain text; "cancel" is the one that stops a running job.
    return m_window->pollProgressDialogResult();
}

void CKVMainWindowNotifyHost::closeDialog(const QString &qmlName, const QVariantMap &results)
{
    // The results map is handed over with the close request, so a page can be closed with an
    // answer, such as a "cancel", and not just taken down.
    m_window->closeDialog(qmlName, results);
}

int CKVMainWindowNotifyHost::showMessage(const QString &title, const QString &text, const QString &buttons,
                                         const QString &icon)
{
    // Goes through the window's own showMessage(), which forwards to the dialog host, and returns
    // that result code unchanged.
    return m_window->showMessage(title, text, buttons, icon);
}

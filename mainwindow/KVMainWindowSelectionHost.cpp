/*
 * Answers the selection controller on behalf of the window. attach() makes the host, then the
 * controller that calls it, and connects the controller's signals to the window's. After that,
 * control comes in through the ISelectionHost methods and goes on to the window, to the state
 * behind its private d pointer, or to a panel controller taken from the application instance.
 * Panels are looked up again on each call and may be absent; the request is then dropped or
 * answered with false. The host itself keeps just the window pointer, so shared state such as the
 * key registry stays with the window.
 */
#include "mainwindow/KVMainWindowSelectionHost.h"

#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/SelectionController.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "media/KVSoundController.h"
#include "media/KVVideoController.h"
#include "objects/edu/KVEduController.h"
#include "vpfront/KVAnimatedController.h"
#include "vpfront/KVVPController.h"
#include "app/FrameworkNotifyController.h"
#include "canvas/WorkAreaController.h"

#include <framework/KVRootObject.h>

namespace {

// Null when there is no application instance or when it has no such controller, so callers test
// the result before using it. Nothing is cached, which lets a panel appear or go between two
// calls.
CKVAnimatedController *costumePanel()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    return instance ? instance->getAnimatedController() : nullptr;
}

// Follows the same null rule as costumePanel().
CKVSoundController *soundPanel()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    return instance ? instance->getSoundController() : nullptr;
}

} // namespace

// The window becomes the QObject parent and so deletes the host; nobody else should.
CKVMainWindowSelectionHost::CKVMainWindowSelectionHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

CKVMainWindowSelectionHost::~CKVMainWindowSelectionHost() = default;

// Returns the controller without storing it. The caller has to put it in d->canvas.selection,
// because the window's forwarders and tabAddObject() below read it from there.
CSelectionController *CKVMainWindowSelectionHost::attach(CKVMainWindow *window)
{
    auto *host = new CKVMainWindowSelectionHost(window);
    // The host comes first because the controller takes it in its constructor. Anything the
    // controller emits while being constructed is not repeated by the window, as the connections
    // follow later.
    auto *selection = new CSelectionController(host, window);
    using S = CSelectionController;
    using W = CKVMainWindow;
    // These connect signal to signal, so the window re-emits with the same arguments and no slot
    // in between. A signal added to the controller stays unknown to the window's listeners until
    // it gets a line here.
    QObject::connect(selection, &S::objectSelectionChanged, window, &W::objectSelectionChanged);
    QObject::connect(selection, &S::selectObjCanDeleteChanged, window, &W::selectObjCanDeleteChanged);
    QObject::connect(selection, &S::supportCopyObjsChanged, window, &W::supportCopyObjsChanged);
    QObject::connect(selection, &S::toolOrObjectChanged, window, &W::toolOrObjectChanged);
    QObject::connect(selection, &S::updateIsEnableObjectMotionChanged, window, &W::updateIsEnableObjectMotionChanged);
    QObject::connect(selection, &S::selectionCountChanged, window, &W::selectionCountChanged);
    QObject::connect(selection, &S::vpAnimatedTypeChanged, window, &W::vpAnimatedTypeChanged);
    QObject::connect(selection, &S::eduObjSettingListChanged, window, &W::eduObjSettingListChanged);
    QObject::connect(selection, &S::motionSettingListChanged, window, &W::motionSettingListChanged);
    QObject::connect(selection, &S::updateOpacity, window, &W::updateOpacity);
    QObject::connect(selection, &S::notifyUpdateAdjustOrder, window, &W::notifyUpdateAdjustOrder);
    QObject::connect(selection, &S::objectPositionChanged, window, &W::objectPositionChanged);
    QObject::connect(selection, &S::vectorObjectChanged, window, &W::vectorObjectChanged);
    QObject::connect(selection, &S::selectObjCountChanged, window, &W::selectObjCountChanged);
    QObject::connect(selection, &S::notifyObjectSelectionChanged, window, &W::notifyObjectSelectionChanged);
    QObject::connect(selection, &S::supportFillCanvasChanged, window, &W::supportFillCanvasChanged);
    QObject::connect(selection, &S::svgElementSelectionChanged, window, &W::svgElementSelectionChanged);
    QObject::connect(selection, &S::switchToPenActionWhenDoubleClicked, window,
                     &W::switchToPenActionWhenDoubleClicked);
    QObject::connect(selection, &S::autoSwitchToSelectionAction, window, &W::autoSwitchToSelectionAction);
    return selection;
}

IFramework *CKVMainWindowSelectionHost::framework() const
{
    return m_window->d->notifier->framework();
}

IKvPage *CKVMainWindowSelectionHost::currentPage()
{
    return m_window->getCurrentPage();
}

CKVGraphicsView *CKVMainWindowSelectionHost::currentView() const
{
    return m_window->d->workArea->currentView();
}

CZoToolController *CKVMainWindowSelectionHost::toolController() const
{
    // The leading :: selects the free function. Without it the name would resolve to this member,
    // which would then call itself without end.
    return ::toolController();
}

CKVRootObject *CKVMainWindowSelectionHost::findObjectByKey(const QString &key)
{
    return m_window->findObjectByKey(key);
}

CKVRootObject *CKVMainWindowSelectionHost::layerListSelectedObject()
{
    CLayerListController *layers = m_window->d->layerList;
    // The rows of a page that went since the list's last refresh are not read.
    if (!layers->currentPage())
        return nullptr;
    // value(0) gives a null pointer when no row is selected, where at(0) would require a non-empty
    // list. With several rows selected, the first in the returned list is the answer.
    return layers->getLayerListModel()->getSelectedObjects(false).value(0);
}

int CKVMainWindowSelectionHost::layerRowOfObject(CKVRootObject *obj)
{
    return m_window->d->layerList->getLayerListModel()->rowOfObject(obj);
}

int CKVMainWindowSelectionHost::layerRowCount()
{
    return m_window->d->layerList->getLayerListModel()->rowCount();
}

// Goes straight to the layer list with a fixed second argument of 0. A caller that has a flag to
// pass uses updateLayerOrChannelItem(), which goes through the window instead.
void CKVMainWindowSelectionHost::updateLayerItem(CKVRootObject *obj)
{
    m_window->d->layerList->updateLayerItem(obj, 0);
}

void CKVMainWindowSelectionHost::updateLayerOrChannelItem(CKVRootObject *obj, int flag)
{
    m_window->updateLayerOrChannelItem(obj, flag);
}

void CKVMainWindowSelectionHost::refreshLayerList()
{
    m_window->refreshLayerList();
}

void CKVMainWindowSelectionHost::updateUndoRedoStatus()
{
    m_window->updateUndoRedoStatus();
}

void CKVMainWindowSelectionHost::refreshPageState()
{
    m_window->refreshPageState();
}

void CKVMainWindowSelectionHost::resetDefaultNameIndex()
{
    m_window->resetDefaultNameIndex();
}

bool CKVMainWindowSelectionHost::isPerspectiveWarp() const
{
    return m_window->isPerspectiveWarp();
}

bool CKVMainWindowSelectionHost::isBlurPreviewOpen() const
{
    return m_window->isDialogFlagSet(CKVMainWindow::DialogFlag::BlurPreview);
}

bool CKVMainWindowSelectionHost::isCreatingImage() const
{
    return m_window->d->notice.creatingImage;
}

// A round trip: the question goes back to the window's selection controller, the one attach()
// built around a host. It can be answered only after d->canvas.selection has been set, so not from
// within the controller's constructor.
bool CKVMainWindowSelectionHost::tabAddObject() const
{
    return m_window->d->canvas.selection->tabAddsObject();
}

int CKVMainWindowSelectionHost::layerMaskEditState() const
{
    return m_window->d->records->layerMaskEditState();
}

void CKVMainWindowSelectionHost::setCurrentObject(CKVRootObject *obj)
{
    m_window->d->notice.currentObject = obj;
}

void CKVMainWindowSelectionHost::registerObject(CKVRootObject *obj)
{
    // The object must not be null, since its key is read here. The key is taken once, at
    // registration; an entry does not follow a later change of the object's key.
    m_window->d->notice.keyRegistry.insert(obj->getObjectKey(), obj);
}

void CKVMainWindowSelectionHost::setObjectMotionEnabled(bool enabled)
{
    m_window->d->records->setEnableObjectMotion(enabled);
}

void CKVMainWindowSelectionHost::setMotionTimerRunning(bool running)
{
    // No interval is passed, so the timer runs with the one it already holds.
    if (running)
        m_window->d->services->motionTimer().start();
    else
        m_window->d->services->motionTimer().stop();
}

void CKVMainWindowSelectionHost::setVpAnimatedType(int type)
{
    m_window->d->records->storeVpAnimatedType(type);
}

// Hands out a reference to the list kept in the window's records, so the controller edits it in
// place. Nothing is emitted here; listeners learn of a change when the controller emits
// eduObjSettingListChanged, which attach() repeats.
QVariantList &CKVMainWindowSelectionHost::eduObjSettingList()
{
    return m_window->d->records->eduObjSettings();
}

// Returned by value, unlike eduObjSettingList(): changes to the result do not reach the records.
QVariantMap CKVMainWindowSelectionHost::docInfo() const
{
    return m_window->d->records->docInfo();
}

// The pointer is passed on as it is, null included. Without a costume panel the call does nothing.
void CKVMainWindowSelectionHost::setCostumeObject(CKVRootObject *obj)
{
    if (CKVAnimatedController *costumes = costumePanel())
        costumes->setRootObject(obj);
}

// A missing panel counts as not editing.
bool CKVMainWindowSelectionHost::isCostumeEditing() const
{
    CKVAnimatedController *costumes = costumePanel();
    return costumes && costumes->isVPEditing();
}

void CKVMainWindowSelectionHost::loadCostumePortraits()
{
    if (CKVAnimatedController *costumes = costumePanel())
        costumes->loadPortraitList();
}

void CKVMainWindowSelectionHost::loadCostumeSettings(const QString &json)
{
    if (CKVAnimatedController *costumes = costumePanel())
        costumes->loadObjectSettings(json);
}

void CKVMainWindowSelectionHost::setSoundObject(CKVRootObject *obj)
{
    if (CKVSoundController *sound = soundPanel())
        sound->setRootObject(obj);
}

void CKVMainWindowSelectionHost::feedSoundPanel(CKVRootObject *obj)
{
    QString json;
    // The panel is tested first, so the settings are not read when nobody would show them. If
    // GetSettingJson returns false, the panel keeps what it had. The object must not be null once
    // a panel exists.
    if (CKVSoundController *sound = soundPanel(); sound && obj->GetSettingJson(json))
        sound->loadObjectSettings(json);
}

void CKVMainWindowSelectionHost::feedVideoPanel(CKVRootObject *obj)
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    QString json;
    // The same order as for sound: instance, then panel, then settings. A null instance gives a
    // null panel, and the && then stops before the object is touched.
    if (CKVVideoController *video = instance ? instance->getVideoController() : nullptr;
        video && obj->GetSettingJson(json))
        video->loadObjectSettings(json);
}

// Unlike the sound and video feeds, this reads no JSON from the object; the caller supplies the
// type and settings along with it.
void CKVMainWindowSelectionHost::feedFormulaPanel(int type, const QVariantMap &setting, CKVRootObject *obj)
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    if (CKVEduController *formulas = instance ? instance->getEduController() : nullptr)
        formulas->updateFromObject(type, setting, obj);
}

void CKVMainWindowSelectionHost::tellProgramsSelectionChanged()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CKVVPController *vp = instance ? instance->getVPController() : nullptr;
    // Both conditions must hold: a controller that is not running but has a current program name
    // is not told, nor is one that runs with an empty name. The null test has to stay first, as
    // the other two calls go through the pointer.
    if (vp && !vp->isRunning() && vp->currentProgramName().isEmpty())
        vp->objectSelectChanged();
}

void CKVMainWindowSelectionHost::refreshShadowState(CKVRootObject *obj)
{
    m_window->refreshShadowState(obj);
}

QVariantMap CKVMainWindowSelectionHost::getTextParam()
{
    return m_window->getTextParam();
}

QVariantMap CKVMainWindowSelectionHost::getArttextParam()
{
    return m_window->getArttextParam();
}

QVariantMap CKVMainWindowSelectionHost::getShapeParam()
{
    return m_window->getShapeParam();
}

bool CKVMainWindowSelectionHost::doSelectLiquefyTool()
{
    return m_window->doSelectLiquefyTool();
}

void CKVMainWindowSelectionHost::applyToolParams(CKVRootObject *obj, const QVariantMap &params)
{
    m_window->applyToolParams(obj, params);
}

double CKVMainWindowSelectionHost::viewScale()
{
    return m_window->getViewScaleValue();
}

void CKVMainWindowSelectionHost::setToolCursor(const QString &name, int angle)
{
    m_window->setToolCursor(name, angle);
}

// The caller chooses silentAnswer here, while the slice and sound hosts always pass true to the
// same window method.
void CKVMainWindowSelectionHost::showQmlMessage(const QString &title, const QString &text, const QString &type,
                                                bool silentAnswer)
{
    m_window->showQmlMessage(title, text, type, silentAnswer);
}

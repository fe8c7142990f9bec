/*
 * Connects the pixel selection controller to the main window: attach builds the host and the
 * controller, repeats the controller's signals as the window's own and returns the controller.
 * Requests the controller makes of the host then go on to the window, or through its private data
 * to the painter, the layer list, the canvas input and other parts. The host keeps nothing but the
 * window pointer, so answers reflect the window's state at the time of the call.
 */
#include "mainwindow/KVMainWindowPixelSelectHost.h"

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowToolHost.h"

#include "canvas/PixelSelectionController.h"
#include "document/LayerListController.h"
#include "ai/AIGCController.h"
#include "app/FrameworkNotifyController.h"
#include "app/KVAppInstance.h"
#include "canvas/CanvasInputController.h"
#include "canvas/PainterController.h"

CKVMainWindowPixelSelectHost::CKVMainWindowPixelSelectHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

CKVMainWindowPixelSelectHost::~CKVMainWindowPixelSelectHost() = default;

// Unlike the pen host's attach, this one writes nothing into the window's private data. The caller
// has to keep the returned pointer where the rest of the window can find it.
CPixelSelectionController *CKVMainWindowPixelSelectHost::attach(CKVMainWindow *window)
{
    auto *host = new CKVMainWindowPixelSelectHost(window);
    auto *pixels = new CPixelSelectionController(host, window);
    using P = CPixelSelectionController;
    using W = CKVMainWindow;
    // The connections are made once the controller exists, so a signal sent from inside its
    // constructor would not reach the window.
    QObject::connect(pixels, &P::objectSelectionChanged, window, &W::objectSelectionChanged);
    QObject::connect(pixels, &P::notifySelectionOperateChanged, window, &W::notifySelectionOperateChanged);
    QObject::connect(pixels, &P::notifySelectionClicked, window, &W::notifySelectionClicked);
    QObject::connect(pixels, &P::notifySelectToolTypeClicked, window, &W::notifySelectToolTypeClicked);
    QObject::connect(pixels, &P::notifyObjectSelected, window, &W::notifyObjectSelected);
    QObject::connect(pixels, &P::toolTypeChanged, window, &W::toolTypeChanged);
    return pixels;
}

IFramework *CKVMainWindowPixelSelectHost::framework() const
{
    return m_window->d->notifier->framework();
}

IKvPage *CKVMainWindowPixelSelectHost::currentPage()
{
    return m_window->getCurrentPage();
}

CKVGraphicsView *CKVMainWindowPixelSelectHost::currentView() const
{
    return m_window->currentGraphicsView();
}

CKVRootObject *CKVMainWindowPixelSelectHost::getSelectedObject()
{
    return m_window->getSelectedObject();
}

IKvControllerApi *CKVMainWindowPixelSelectHost::brushController() const
{
    // The same engine the pen host hands out. It comes from d->painter, so
    // CKVMainWindowPenHost::attach must have run before this is asked.
    return m_window->d->painter->brushEngine();
}

void CKVMainWindowPixelSelectHost::showQmlMessage(const QString &title, const QString &text, const QString &type,
                                                  bool silentAnswer)
{
    // Nothing comes back from this call. A caller that has to act on the user's choice needs
    // showMessage below, which returns a result.
    m_window->showQmlMessage(title, text, type, silentAnswer);
}

int CKVMainWindowPixelSelectHost::showMessage(const QString &title, const QString &text, const QString &buttons,
                                              const QString &icon)
{
    return m_window->showMessage(title, text, buttons, icon);
}

double CKVMainWindowPixelSelectHost::viewScale()
{
    return m_window->getViewScaleValue();
}

void CKVMainWindowPixelSelectHost::setCursorName(const QString &name)
{
    m_window->d->canvas.input->setCursorName(name);
}

void CKVMainWindowPixelSelectHost::setToolCursor(const QString &name, int angle)
{
    m_window->setToolCursor(name, angle);
}

void CKVMainWindowPixelSelectHost::createPenCursor(int size, bool useLast)
{
    m_window->createPenCursor(size, useLast);
}

void CKVMainWindowPixelSelectHost::beginLayerCommand(IKvPage *page)
{
    // Gives the layer list the page as it is before a change, so it has to be called before the
    // first layer is touched. endLayerCommand must follow with the same page once the change is
    // done, or the before list is left without its after list.
    m_window->d->layerList->setBeforeCmdList(page);
}

void CKVMainWindowPixelSelectHost::endLayerCommand(IKvPage *page)
{
    m_window->d->layerList->setAfterCmdList(page);
}

bool CKVMainWindowPixelSelectHost::saveSelectionAsCustomMask()
{
    return m_window->selectCustomMask();
}

bool CKVMainWindowPixelSelectHost::copySelectionImage(bool toNewObject)
{
    return m_window->copySelectionImage(toNewObject);
}

bool CKVMainWindowPixelSelectHost::convertToImage()
{
    // The argument is fixed here, so the controller cannot choose another form of the conversion;
    // it only learns from the result how it went.
    return m_window->doMenuproConvertToImage(true);
}

void CKVMainWindowPixelSelectHost::activateImageEditing(bool activate)
{
    // The tool host may be null, and the request is then dropped without a sign to the caller.
    if (CKVMainWindowToolHost *tools = m_window->d->canvas.toolHost)
        tools->doActivateImageEditing(activate);
}

void CKVMainWindowPixelSelectHost::keepBrushParams(const QVariantMap &params)
{
    m_window->setSavedBrushParams(params);
}

bool CKVMainWindowPixelSelectHost::applyRetouchBrushParams(const QVariantMap &params, const QString &penType)
{
    // The window passes this on to its pen controller, so retouch parameters set from the pixel
    // selection and those set through the window end in the same place.
    return m_window->applyRetouchBrushParams(params, penType);
}

void CKVMainWindowPixelSelectHost::setPhantomAttribute(const QVariantMap &values)
{
    m_window->setPhantomAttribute(values);
}

QVariantMap CKVMainWindowPixelSelectHost::penAttribute() const
{
    // The caller gets a map of its own; edits to it do not reach the window.
    return m_window->penAttribute();
}

void CKVMainWindowPixelSelectHost::doAfterToolChanged(int operation)
{
    m_window->doAfterToolChanged(operation);
}

void CKVMainWindowPixelSelectHost::notifyCurrentToolChanged(const QString &toolName)
{
    m_window->notifyCurrentToolChanged(toolName);
}

CPopupTool *CKVMainWindowPixelSelectHost::popupTool() const
{
    return m_window->d->qml->popupTool();
}

bool CKVMainWindowPixelSelectHost::isProgramRunning() const
{
    return m_window->isProgramRunning();
}

int CKVMainWindowPixelSelectHost::pageIndex() const
{
    return m_window->getPageIndex();
}

QPoint CKVMainWindowPixelSelectHost::mapToGlobal(const QPoint &windowPos) const
{
    // Adds the screen position of the window's client area: if that starts at 100, 50, the point
    // 10, 20 becomes 110, 70. The point must be relative to the window, not to the canvas view.
    return m_window->mapToGlobal(windowPos);
}

QObject *CKVMainWindowPixelSelectHost::aiController() const
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    // Null when there is no instance, so callers test the result before use. The plain QObject
    // type spares them the AIGC controller's header, but they need a cast or Qt's meta-object
    // calls to reach its own methods.
    return instance ? instance->getAIGCController() : nullptr;
}

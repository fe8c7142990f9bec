/*
 * Answers the drawing controller's questions from the main window's state and passes its requests
 * on. Some calls go to the window's public functions, others straight to the parts behind d, such
 * as the selection, layer list and notice state. Apart from the window pointer nothing is stored
 * here, so each answer reflects the window at the moment of the call.
 */
#include "mainwindow/KVMainWindowDrawingHost.h"

#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/DrawingController.h"
#include "canvas/SelectionController.h"
#include "document/LayerListController.h"
#include "app/FrameworkNotifyController.h"

#include <framework/ObjectTypes.h>


CKVMainWindowDrawingHost::CKVMainWindowDrawingHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

CKVMainWindowDrawingHost::~CKVMainWindowDrawingHost() = default;

CDrawingController *CKVMainWindowDrawingHost::attach(CKVMainWindow *window)
{
    // The host comes first because the controller takes it as a constructor argument. Both receive
    // the window, and the connections below chain signal to signal, so listeners need to know only
    // the window.
    auto *host = new CKVMainWindowDrawingHost(window);
    auto *drawing = new CDrawingController(host, window);
    using D = CDrawingController;
    using W = CKVMainWindow;
    QObject::connect(drawing, &D::toolOrObjectChanged, window, &W::toolOrObjectChanged);
    QObject::connect(drawing, &D::objectSelectionChanged, window, &W::objectSelectionChanged);
    QObject::connect(drawing, &D::notifyUpdatePageScene, window, &W::notifyUpdatePageScene);
    return drawing;
}

IFramework *CKVMainWindowDrawingHost::framework() const
{
    return m_window->d->notifier->framework();
}

IKvPage *CKVMainWindowDrawingHost::currentPage()
{
    return m_window->getCurrentPage();
}

CZoToolController *CKVMainWindowDrawingHost::toolController() const
{
    // The leading :: is essential: without it the name would resolve to this member function,
    // which would then call itself without end.
    return ::toolController();
}

CKVRootObject *CKVMainWindowDrawingHost::getSelectedObject()
{
    return m_window->getSelectedObject();
}

// Reads the object recorded in the notice state, while getSelectedObject asks the window, so the
// two need not agree.
CKVRootObject *CKVMainWindowDrawingHost::currentObject() const
{
    return m_window->d->notice.currentObject;
}

void CKVMainWindowDrawingHost::setVectorObject(bool vector)
{
    m_window->d->canvas.selection->setVectorObject(vector);
}

void CKVMainWindowDrawingHost::setSignOrBezierpen(bool on)
{
    m_window->d->canvas.selection->setSignOrBezierpen(on);
}

void CKVMainWindowDrawingHost::setToolCursor(const QString &name, int angle)
{
    m_window->setToolCursor(name, angle);
}

void CKVMainWindowDrawingHost::notifyCurrentToolChanged(const QString &toolName)
{
    m_window->notifyCurrentToolChanged(toolName);
}

void CKVMainWindowDrawingHost::doSelectObject()
{
    m_window->doSelectObject();
}

void CKVMainWindowDrawingHost::setActiveAction(int action, CKVRootObject *obj)
{
    m_window->setActiveAction(action, obj);
}

void CKVMainWindowDrawingHost::applyToolParams(CKVRootObject *object, const QVariantMap &params)
{
    m_window->applyToolParams(object, params);
}

QVariantMap CKVMainWindowDrawingHost::getPenParameter()
{
    return m_window->getPenParameter();
}

void CKVMainWindowDrawingHost::setPenParameter(const QVariantMap &params)
{
    m_window->setPenParameter(params);
}

QVariantMap CKVMainWindowDrawingHost::getShapeParam()
{
    return m_window->getShapeParam();
}

void CKVMainWindowDrawingHost::setFillProperty(bool isPage, int fillType, const QVariantMap &params)
{
    m_window->setFillProperty(isPage, fillType, params);
}

QVariant CKVMainWindowDrawingHost::getToolColor(const QString &key) const
{
    return m_window->getToolColor(key);
}

QVariantMap CKVMainWindowDrawingHost::userOperRecord() const
{
    return m_window->d->records->userOperRecord();
}

// Opens a bracket that endLayerCommand closes. The change to the layers belongs between the two
// calls, in that order.
void CKVMainWindowDrawingHost::beginLayerCommand()
{
    m_window->d->layerList->setBeforeCmdList(false);
}

void CKVMainWindowDrawingHost::endLayerCommand()
{
    m_window->d->layerList->setAfterCmdList();
}

void CKVMainWindowDrawingHost::refreshLayerList()
{
    m_window->refreshLayerList();
}

void CKVMainWindowDrawingHost::refreshLayerThumbnail(CKVRootObject *obj)
{
    m_window->d->layerList->onObjectNotify(obj, PN_ROW_THUMBNAIL, QString());
}

QPointF CKVMainWindowDrawingHost::takeInsertPos()
{
    // Hands out the position once. With (120, 80) stored, the caller gets (120, 80) and the store
    // returns to (0, 0), so the next call yields (0, 0). isNull is true only when both coordinates
    // are zero: (0, 50) still counts as a position, but the exact origin cannot be told from none.
    const QPointF pos = m_window->d->insert->insertPos();
    if (!pos.isNull())
        m_window->d->insert->setInsertPos(QPointF(0, 0));
    return pos;
}

bool CKVMainWindowDrawingHost::isMotionPathPending() const
{
    return m_window->d->notice.motionPathPending;
}

void CKVMainWindowDrawingHost::startMotionPath(CKVRootObject *owner)
{
    // Flag and owner are set together, so code that finds a path pending also finds its owner. A
    // second start replaces the first owner.
    m_window->d->notice.motionPathPending = true;
    m_window->d->notice.motionPathOwner = owner;
}

bool CKVMainWindowDrawingHost::isMergingStrokes() const
{
    return m_window->d->notice.mergingStrokes;
}

void CKVMainWindowDrawingHost::setMergingStrokes(bool merging)
{
    // The flag lives in the window's notice state and stays true until it is set back, so each
    // true needs a matching false.
    m_window->d->notice.mergingStrokes = merging;
}

// The window's side of the slice tool.
#include "mainwindow/KVMainWindowSliceHost.h"

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "formats/KvColorspaceUIControl.h"
#include "slicing/SliceObjectController.h"
#include "util/KVAppSetting.h"
#include "util/LocalPath.h"

#include <framework/IDocument.h>
#include <qimageex/QImageEx.h>
#include <framework/IFramework.h>

#include <QCursor>

namespace {

// The operation code of the slice tool.
constexpr int kSliceHostOperation = 313;

} // namespace

CKVMainWindowSliceHost::CKVMainWindowSliceHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// Makes the controller on the first call and returns the same one afterwards, so callers need no
// null test and a window that never slices never builds it. Host and controller are both given the
// window as parent.
CSliceObjectController *CKVMainWindowSliceHost::controllerOf(CKVMainWindow *window)
{
    MainWindowLayerConcernState &state = window->d->layerConcerns;
    if (!state.slices) {
        auto *slices = new CSliceObjectController(new CKVMainWindowSliceHost(window), window);
        using S = CSliceObjectController;
        using W = CKVMainWindow;
        // Connecting inside the creation branch keeps it to one connection per signal; doing it on
        // each call would make the window emit several times for one change.
        QObject::connect(slices, &S::notifyShowSliceChanged, window, &W::notifyShowSliceChanged);
        QObject::connect(slices, &S::notifyShowAutoSliceChanged, window, &W::notifyShowAutoSliceChanged);
        QObject::connect(slices, &S::notifySliceSelectChanged, window, &W::notifySliceSelectChanged);
        QObject::connect(slices, &S::notifySliceInfoChanged, window, &W::notifySliceInfoChanged);
        QObject::connect(slices, &S::cutSliceChanged, window, &W::hasCutSliceChanged);
        // The selection controller feeds this same window signal, so a listener cannot tell from
        // it which of the two reported the change.
        QObject::connect(slices, &S::objectSelectionChanged, window, &W::objectSelectionChanged);
        // Stored last. A call to controllerOf() from the controller's constructor would still find
        // no controller and start making a second one.
        state.slices = slices;
    }
    return state.slices;
}

IKvPage *CKVMainWindowSliceHost::currentPage()
{
    return m_window->getCurrentPage();
}

void CKVMainWindowSliceHost::setToolCursor(const QString &name, int angle)
{
    m_window->setToolCursor(name, angle);
}

void CKVMainWindowSliceHost::setCustomCursor(const QString &name)
{
    m_window->setCustomCursor(name);
}

float CKVMainWindowSliceHost::viewZoom()
{
    IFramework *framework = GetFramework();
    const float z = framework ? framework->getZoom() : 1.0f;
    // The result is always above zero, so callers can divide by it. A zoom of 0.25 is returned as
    // 0.25, while 0 or a negative zoom becomes 1, as does a missing framework.
    return z > 0 ? z : 1.0f;
}

bool CKVMainWindowSliceHost::isSliceTool()
{
    // When there is a tool controller its answer is final, even if it is no. The framework's
    // operation code is compared only when there is none.
    if (CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController())
        return tools->isToolType(CZoToolController::CUT_SLICE);
    IFramework *framework = GetFramework();
    return framework && framework->getOperationCode() == kSliceHostOperation;
}

QPointF CKVMainWindowSliceHost::cursorScenePos()
{
    CKVGraphicsView *view = m_window->getCurrentDrawView();
    // With no view, a point far outside any usual page stands for "nowhere", so a hit test at the
    // cursor finds nothing.
    if (!view)
        return QPointF(-1e9, -1e9);
    // The cursor position is global and mapToScene expects viewport coordinates, so it goes
    // through the viewport; mapping through the view itself would be off by its frame.
    return view->mapToScene(view->viewport()->mapFromGlobal(QCursor::pos()));
}

float CKVMainWindowSliceHost::objectWidthRatio()
{
    return CKVAppSetting::GetInstance()->getObjectWidthRatio();
}

QString CKVMainWindowSliceHost::commonSkinFolder()
{
    QString folder = toLocalPath(CKVAppSetting::GetInstance()->getCommonSkinPath());
    // Ends the folder with exactly one added slash if it lacks one: "/skins/a" becomes
    // "/skins/a/". An empty path stays empty, as adding a slash would turn it into the file system
    // root.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString CKVMainWindowSliceHost::sliceSkinFolder()
{
    // Relies on the trailing slash from commonSkinFolder(): "/skins/a/" gives "/skins/a/cursor/".
    // If that folder is empty the result is the relative path "cursor/".
    return commonSkinFolder() + QStringLiteral("cursor/");
}

int CKVMainWindowSliceHost::showMessage(const QString &title, const QString &text, const QString &buttons,
                                        const QString &icon)
{
    return m_window->showMessage(title, text, buttons, icon);
}

void CKVMainWindowSliceHost::showQmlMessage(const QString &title, const QString &text, const QString &type)
{
    m_window->showQmlMessage(title, text, type, true);
}

QImage CKVMainWindowSliceHost::currentPageImage()
{
    return m_window->getCurImage();
}

QByteArray CKVMainWindowSliceHost::iccProfile(const QString &name)
{
    CKvColorspaceUIControl *colorspace = m_window->d->uiControls.colorspaceControl;
    // Without a colorspace control the profile is an empty array, so callers must accept empty
    // data.
    return colorspace ? colorspace->getIccData(name, QStringLiteral("RGB")) : QByteArray();
}

bool CKVMainWindowSliceHost::guides(QList<QVariantMap> &out)
{
    IDocument *document = m_window->getCurrentDocument();
    // With no document this returns false and leaves out untouched.
    return document && document->getGuides(out);
}

QWidget *CKVMainWindowSliceHost::windowWidget()
{
    return m_window;
}

void CKVMainWindowSliceHost::showSliceDialog(const QString &name)
{
    m_window->doShowDialog(name, QString(), true, 0, 0, m_window->width(), m_window->height(), true);
}

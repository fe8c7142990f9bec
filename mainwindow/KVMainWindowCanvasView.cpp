// The canvas views beyond their creation: the image-effect name table, live
// filter previews that follow the view, what the view asks for its menus and
// the steps that follow a release or a scroll on the canvas. The view list and
// the keyboard's temporary hand forward to the work-area controller.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowToolHost.h"

#include "canvas/CanvasInputController.h"
#include "canvas/CanvasViewBuilder.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "canvas/ZoToolController.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "app/KVAppInstance.h"
#include "vpfront/KVVPController.h"
#include "util/KVLog.h"
#include "util/ShortCutKeyManage.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaMethod>

int CKVMainWindow::addDocumentView(IDocument *document)
{
    return d->workArea->addDocumentView(document);
}

void CKVMainWindow::hideMyView()
{
    d->workArea->hideMyView();
}

void CKVMainWindow::initImageEffectMap()
{
    d->canvas.viewBuilder->initImageEffectMap();
}

int CKVMainWindow::getImageEffectType(const QString &name) const
{
    return d->canvas.viewBuilder->imageEffectType(name);
}

bool CKVMainWindow::getFilterState() const
{
    // Any one of the four states is enough, and the tests stop at the first that is true.
    return isDialogFlagSet(DialogFlag::BlurPreview) || isDialogFlagSet(DialogFlag::FilterDialog)
           || isPerspectiveWarp() || isWarpMode();
}

void CKVMainWindow::refreshFilterPreview()
{
    // With no filter preview or warp under way, no signal goes out, so this can be called after
    // any change of the view.
    if (!getFilterState())
        return;
    // Both signals are raised whichever of the four states holds, so a receiver may be told about
    // a preview that is not its own.
    emit updateFocusBlurOffsetXY(10, 10);
    emit gmicRecoryEffect();
}

bool CKVMainWindow::getSpacePressed() const
{
    return d->workArea->getSpacePressed();
}

bool CKVMainWindow::getSpaceMoveState() const
{
    return d->workArea->getSpaceMoveState();
}

void CKVMainWindow::setSpaceMoveState(bool moved)
{
    d->workArea->setSpaceMoveState(moved);
}

int CKVMainWindow::indexOfLayer(CKVRootObject *obj) const
{
    // A null object gives -1 without asking the model.
    return obj ? d->layerList->getLayerListModel()->rowOfObject(obj) : -1;
}

void CKVMainWindow::onViewMouseReleased()
{
    d->canvas.input->viewMouseReleased();
}

void CKVMainWindow::onViewScrolled()
{
    refreshRulers();
}

int CKVMainWindow::layerCount() const
{
    return d->layerList->getLayerListModel()->rowCount();
}

bool CKVMainWindow::layerFlag(const QString &name) const
{
    // The name is looked up as a Qt property of the layer list model. An unknown name gives an
    // invalid variant and so reads as false, which makes a misspelt name look like a cleared flag.
    // The temporary Latin-1 array lives until the end of the statement, long enough for the
    // lookup.
    return d->layerList->getLayerListModel()->property(name.toLatin1().constData()).toBool();
}

bool CKVMainWindow::isProgramRunning() const
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CKVVPController *vp = instance ? instance->getVPController() : nullptr;
    // Reads as not running when the application object or its controller is absent.
    return vp && vp->vpRunning();
}

QString CKVMainWindow::shortcutSuffix(const QString &function) const
{
    CShortCutKeyManage *keys = shortCutKeyManage();
    const int id = CShortCutKeyManage::getFunctionId(function);
    // An unknown function or one without a binding gives an empty string, so a caller can append
    // the result without testing it. The contains test is needed because value would return a
    // default binding for a missing id.
    if (!keys || id < 0 || !keys->bindings().contains(id))
        return QString();
    const ShortCutKey binding = keys->bindings().value(id);
    // Modifiers and key are combined into one key sequence: Ctrl with S gives " ( Ctrl+S )", with
    // a leading space that separates it from a menu text.
    return QStringLiteral(" ( ") + QKeySequence(binding.modifiers | binding.key).toString() + QStringLiteral(" )");
}

void CKVMainWindow::runCanvasMenuCommand(const QString &command)
{
    d->canvas.input->runMenuCommand(command);
}

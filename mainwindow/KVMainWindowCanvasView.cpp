// The canvas views beyond their creation: a view per added document, hiding
// them all, the image-effect name table, live filter previews that follow the
// view, the keyboard's temporary hand and the steps that follow a release or a
// scroll on the canvas.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowToolHost.h"

#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "app/KVAppInstance.h"
#include "vpfront/KVVPController.h"
#include "util/KVLog.h"
#include "util/ShortCutKeyManage.h"
#include "util/KVTranslator.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaMethod>

namespace {

struct ImageEffectName
{
    int code;
    const char *name;
};

const ImageEffectName kImageEffectNames[] = {
    {0, "Image_Effect_grey"},          {1, "Image_Effect_constrast"},      {2, "Image_Effect_brighness"},
    {3, "Image_Effect_blur"},          {4, "Image_Effect_sharp"},          {5, "Image_Effect_mask"},
    {6, "Image_Effect_frame"},         {7, "Image_Effect_replace_image"},  {8, "Image_Effect_filter"},
    {9, "Image_Effect_pencil"},        {10, "Image_Effect_negative"},      {11, "Image_Effect_glass"},
    {12, "Image_Effect_spreadimage"},  {13, "Image_Effect_ripple"},        {14, "Image_Effect_Spiral"},
    {15, "Image_Effect_rotate3d"},     {16, "Image_Effect_roll"},          {17, "Image_Effect_mosaic"},
    {18, "Image_Effect_original"},     {19, "Image_Effect_thumb"},         {20, "Image_Effect_custom"},
    {21, "Image_Effect_3DGray"},       {22, "Image_Effect_filter_filter"}, {23, "Image_Effect_Double"},
    {24, "Image_Effect_Diff"},         {25, "Image_Effect_Solarize"},      {26, "Image_Effect_HSL"},
    {27, "Image_Effect_blurmore"},     {28, "Image_Effect_USMsharpen"},    {29, "Image_Effect_Edgesharpen"},
    {30, "Image_Effect_Moresharpen"},  {31, "Image_Effect_gaussianblur"},  {32, "Image_Effect_ColorLevel"},
    {33, "Image_Effect_ColorLevel_Auto"}, {34, "Image_Effect_Binarization"}, {100, "Image_Effect_Stylize"},
    {101, "Image_Effect_Wind"},        {102, "Image_Effect_Shake"},        {103, "Image_Effect_Focus_Blur"},
    {106, "Image_Effect_Matting"},     {107, "Image_Effect_GMIC_Filter"},  {111, "Image_Effect_Perspective_Warp"},
};

} // namespace

int CKVMainWindow::addDocumentView(IDocument *document)
{
    if (CKVGraphicsView *current = d->services.currentView) {
        current->hide();
        current->saveViewState(currentTool());
        current->resetDocumentMode(0);
    }
    CKVGraphicsView *view = createGraphicsView(document);
    view->show();
    return d->canvas.views.indexOf(view);
}

void CKVMainWindow::hideMyView()
{
    for (const QPointer<CKVGraphicsView> &view : qAsConst(d->canvas.views)) {
        if (view)
            view->hide();
    }
    if (CKVGraphicsView *initial = d->services.initialView)
        initial->hide();
    setWindowTitle(CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_VELMORACODE_NAME"),
                                                           QStringLiteral("Velmora Code")));
}

void CKVMainWindow::initImageEffectMap()
{
    for (const ImageEffectName &entry : kImageEffectNames) {
        const QString name = QLatin1String(entry.name);
        if (!d->canvas.imageEffectMap.contains(name))
            d->canvas.imageEffectMap.insert(name, entry.code);
    }
}

int CKVMainWindow::getImageEffectType(const QString &name) const
{
    return d->canvas.imageEffectMap.value(name, -1);
}

bool CKVMainWindow::getFilterState() const
{
    return isDialogFlagSet(DialogFlag::BlurPreview) || isDialogFlagSet(DialogFlag::FilterDialog)
           || isPerspectiveWarp() || isWarpMode();
}

void CKVMainWindow::refreshFilterPreview()
{
    if (!getFilterState())
        return;
    emit updateFocusBlurOffsetXY(10, 10);
    emit gmicRecoryEffect();
}

bool CKVMainWindow::getSpacePressed() const
{
    return d->canvas.spacePressed;
}

bool CKVMainWindow::getSpaceMoveState() const
{
    return d->canvas.spaceMoveState;
}

void CKVMainWindow::setSpaceMoveState(bool moved)
{
    d->canvas.spaceMoveState = moved;
}

int CKVMainWindow::indexOfLayer(CKVRootObject *obj) const
{
    return obj ? d->layerList->getLayerListModel()->rowOfObject(obj) : -1;
}

void CKVMainWindow::upHomeSallowenSystem()
{
    writeLog(QStringLiteral("upHomeSallowenSystem: the partner home page is not available yet"));
}

void CKVMainWindow::onViewMouseReleased()
{
    CKVGraphicsView *view = d->services.currentView;
    IKvPage *page = getCurrentPage();
    IFramework *framework = d->services.framework;
    if (view && page && !view->getActivePainter()) {
        if (framework && framework->getCurrentDocument() && page->isCutterVisible()) {
            if (CKVRootObject *cutter = page->getCutterObject())
                notifyObjectPosition(cutter);
        } else if (!framework || framework->getOperationCode() != kOpSelection) {
            const QList<CKVRootObject *> selected = page->getSelectedObjects();
            if (!selected.isEmpty() && selected.first())
                notifyObjectPosition(selected.first());
        }
    }
    refreshRulers();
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
    return d->layerList->getLayerListModel()->property(name.toLatin1().constData()).toBool();
}

bool CKVMainWindow::isProgramRunning() const
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CKVVPController *vp = instance ? instance->getVPController() : nullptr;
    return vp && vp->vpRunning();
}

QString CKVMainWindow::shortcutSuffix(const QString &function) const
{
    CShortCutKeyManage *keys = d->construct.shortCutKeys.get();
    const int id = CShortCutKeyManage::getFunctionId(function);
    if (!keys || id < 0 || !keys->bindings().contains(id))
        return QString();
    const ShortCutKey binding = keys->bindings().value(id);
    return QStringLiteral(" ( ") + QKeySequence(binding.modifiers | binding.key).toString() + QStringLiteral(" )");
}

void CKVMainWindow::runCanvasMenuCommand(const QString &command)
{
    const QMetaObject *meta = metaObject();
    const QByteArray plain = command.toLatin1() + "()";
    const QByteArray withFlag = command.toLatin1() + "(bool)";
    if (meta->indexOfMethod(plain.constData()) >= 0) {
        QMetaObject::invokeMethod(this, command.toLatin1().constData(), Qt::DirectConnection);
    } else if (meta->indexOfMethod(withFlag.constData()) >= 0) {
        // Rasterising from the menu converts without asking first.
        QMetaObject::invokeMethod(this, command.toLatin1().constData(), Qt::DirectConnection, Q_ARG(bool, false));
    } else {
        writeLog(QStringLiteral("canvas menu: %1 is not available yet").arg(command));
    }
}

// Brush painting: switching the brush and the eraser on and off, choosing the
// picture that receives the strokes, the brush-size cursor, the pen-size
// preview and the adjust-pen list.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "canvas/KeyCommandController.h"

#include "canvas/KVGraphicsView.h"
#include "canvas/LocalCacheManage.h"
#include "canvas/ZoToolController.h"
#include "document/LayerListController.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "ui/KVMsgBox.h"
#include "ui/ObjectListModel.h"
#include "ui/PopupTool.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/UtilFunction.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <kvpainter/IKvControllerApi.h>

#include <QFileDialog>
#include <QImage>
#include <QtMath>

namespace {

constexpr int kOpBrush = 304;
constexpr int kOpEraser = 305;
// A blank painting layer holds at most this many pixels (8192 x 6000).
constexpr qint64 kMaxLayerPixels = qint64(8192) * 6000;
constexpr int kMinCursorSize = 18;

const QString kPainterBrushTools = QStringLiteral("painter_brush_tools");
const QString kPainterStatus = QStringLiteral("painter_status");

bool isPainterOperation(int code)
{
    return code == kOpBrush || code == kOpEraser;
}

// True when the selected object can take strokes itself.
bool paintsIntoItself(CKVRootObject *obj)
{
    return obj->isVisible() && (obj->isShowContent() || obj->bodyObject()) && !obj->groupLocked()
           && obj->GetType() == OT_IMAGE && obj->GetSubType() != 100;
}

struct AdjustPen
{
    const char *icon;
    const char *toolId;
    const char *toolText;
    const char *type;
    const char *key;
    const char *tipId;
    const char *tipText;
};

const AdjustPen kAdjustPens[] = {
    {"image_smear.svg", "IDS_SELECT_ACUPRESSSUREPEN", "acupressure pen", "graffito", "finger",
     "IDS_SELECT_ACUPRESSSURE", "acupressure"},
    {"active_graffiti_copy.svg", "IDS_SELECT_CLONEPEN", "clone pen", "graffito", "clone", "IDS_SELECT_CLONE", "clone"},
    {"active_graffiti_brighten.svg", "IDS_SELECT_BRIGHTENPEN", "bright pen", "graffito", "bright",
     "IDS_SELECT_BRIGHTEN", "bright"},
    {"active_graffiti_darken.svg", "IDS_SELECT_DARKENPEN", "darken pen", "graffito", "dark", "IDS_SELECT_DARKEN",
     "darken"},
    {"blur_2x.svg", "IDS_MODEL_EFFECT_BLUR_PEN", "blur pen", "graffito", "blur_filter", "IDS_MODEL_EFFECT_BLUR",
     "blur"},
    {"sharpen_2x.svg", "IDS_MODEL_EFFECT_SHARPEN_PEN", "sharpen brush", "graffito", "sharp_filter",
     "IDS_MODEL_EFFECT_SHARPEN", "sharp"},
    {"active_graffiti_eraser.svg", "IDS_SELECT_ERASERPEN", "erase pen", "graffito", "erase", "IDS_OBJECT_PHOTO_ERASER",
     "erase"},
    {"active_graffiti_restore.svg", "IDS_OBJECT_PHOTO_RECOVERY_PEN", "recovery pen", "erase", "restore",
     "IDS_OBJECT_PHOTO_RECOVERY", "recovery"},
    {"active_graffiti_clean.svg", "IDS_SELECT_CLEAN_PEN", "clean pen", "erase", "clean", "IDS_SELECT_CLEAN", "clean"},
};

QVariantList adjustPenRows()
{
    QVariantList rows;
    bool first = true;
    for (const AdjustPen &pen : kAdjustPens) {
        const QString icon = QLatin1String(pen.icon);
        rows.append(QVariantMap{{QStringLiteral("btnChecked"), first},
                                {QStringLiteral("activeicon"), icon},
                                {QStringLiteral("icon"), icon},
                                {QStringLiteral("tooltext"), trText(pen.toolId, pen.toolText)},
                                {QStringLiteral("type"), QLatin1String(pen.type)},
                                {QStringLiteral("erase_type"), QLatin1String(pen.key)},
                                {QStringLiteral("tiptext"), trText(pen.tipId, pen.tipText)}});
        first = false;
    }
    return rows;
}

} // namespace

// ---- switching the painter on and off ----

bool CKVMainWindow::doSelectBrush(bool erase)
{
    const bool before = d->notice.creatingImage;
    d->notice.creatingImage = true;
    const bool done = activeKvPainter(erase);
    d->notice.creatingImage = before;
    return done;
}

bool CKVMainWindow::activeKvPainter(bool erase)
{
    if (CKVGraphicsView *view = d->services.currentView)
        view->resetDocumentMode(0);
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return false;
    bool modeSignalled = false;
    if (erase != d->shell.eraseMode) {
        d->shell.eraseMode = erase;
        emit eraseModeChanged();
        modeSignalled = true;
    }
    emit painterSelectedChanged(1);
    d->shell.painterMode = 1;
    writeLog(QStringLiteral("CKVMainWindow::activeKvPainter erase:") + (erase ? QStringLiteral("true")
                                                                              : QStringLiteral("false")));
    IKvControllerApi *controller = d->services.brushController;
    if (!controller)
        return true;

    QVariantMap params{{QStringLiteral("eraserMode"), d->shell.eraseMode}};
    if (framework->getGlobalParam(kPainterBrushTools) == QLatin1String("false")) {
        // The brush comes back from an adjust pen that borrowed the engine.
        if (!modeSignalled)
            emit eraseModeChanged();
        framework->setGlobalParam(kPainterStatus, QStringLiteral("on"));
        const QVariantMap &saved = d->shell.savedBrushParams;
        for (const char *key : {"color", "disable_pressure"}) {
            if (saved.contains(QLatin1String(key)))
                params.insert(QLatin1String(key), saved.value(QLatin1String(key)));
        }
        if (saved.contains(QStringLiteral("kpp_file")))
            controller->brushCommand({{QStringLiteral("kpp_file"), saved.value(QStringLiteral("kpp_file"))}}, 0,
                                     QStringLiteral("load_kpp"));
        if (saved.contains(QStringLiteral("radius")))
            params.insert(QStringLiteral("radius"), saved.value(QStringLiteral("radius")));
        params.insert(QStringLiteral("compositeOp"), saved.value(QStringLiteral("compositeOp"), QStringLiteral("normal")));
        params.insert(QStringLiteral("preserve_alpha"), saved.value(QStringLiteral("preserve_alpha"), false));
    }
    framework->setGlobalParam(kPainterBrushTools, QStringLiteral("true"));
    if (CKVGraphicsView *view = d->services.currentView)
        view->syncPainterCanvas();
    controller->brushCommand(params, 0, QStringLiteral("set"));
    updatePainterRadius();
    if (IKvPage *page = document->getCurrentPage())
        page->updatePainterRect(QRect());
    return true;
}

bool CKVMainWindow::checkPaintErase()
{
    return activeKvPainter(true);
}

void CKVMainWindow::saveBrushParamsForPen()
{
    IFramework *framework = d->services.framework;
    IKvControllerApi *controller = d->services.brushController;
    if (!framework || !controller)
        return;
    if (framework->getGlobalParam(kPainterBrushTools) == QLatin1String("true"))
        d->shell.savedBrushParams = controller->getBrushParams();
    framework->setGlobalParam(QStringLiteral("painter_use_brush"), QStringLiteral("true"));
    framework->setGlobalParam(kPainterBrushTools, QStringLiteral("false"));
}

void CKVMainWindow::setSavedBrushParams(const QVariantMap &params)
{
    d->shell.savedBrushParams = params;
}

QVariantMap CKVMainWindow::savedBrushParams() const
{
    return d->shell.savedBrushParams;
}

bool CKVMainWindow::createPainterObject()
{
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvControllerApi *controller = d->services.brushController;
    if (!document || !controller)
        return false;
    IKvPage *page = getCurrentPage();
    if (!page || !d->services.painterResourceLoaded) {
        writeLog(QStringLiteral("createPainterObject m_painter_resouce_loaded = false"));
        return false;
    }
    page->preparePainterLayer(document);
    const QSizeF pageSize = page->getSize();

    CKVRootObject *target = getSelectedObject();
    if (!target && d->shell.eraseMode)
        return false; // nothing to erase
    if (!target || !paintsIntoItself(target)) {
        if (controller->needsExistingImage()) {
            showMsgBox(trText("IDS_MSGBOX_INFO_TITLE", "info"), trText("IDS_BUTTON_IMAGEEDIT_WARNING", "select a image"),
                       CKVMsgBox::ButtonConfirm, CKVMsgBox::IconAlert);
            return false;
        }
        d->layerList->setBeforeCmdList(false);
        page->clearSelection();
        QSizeF layerSize = pageSize;
        const bool scaled = layerSize.width() * layerSize.height() > double(kMaxLayerPixels);
        if (scaled)
            layerSize.scale(QSizeF(8192, 6000), Qt::KeepAspectRatio);
        QImage blank(int(layerSize.width()), int(layerSize.height()), QImage::Format_ARGB32);
        if (blank.isNull())
            return false;
        blank.fill(QColor(255, 255, 255, 0));
        CKVRootObject *layer = framework->createImageObject(OT_IMAGE, blank, -1, true, nullptr);
        if (!layer)
            return false;
        document->setCommandName(QStringLiteral("IDS_COMMAND_PAINTER"));
        page->addObject(layer, QPointF(0, 0), true, true);
        layer->setOtherParams(QStringLiteral("image_type"), QStringLiteral("kv_painter"));
        layer->setVisible(true, false);
        if (scaled)
            layer->setSize(pageSize, false, false);
        page->selectObject(layer);
        target = layer;
    }

    CKVGraphicsView *view = d->services.currentView;
    CKVRootObject *active = view ? view->getActivePainter() : document->getActivePainter();
    page->setEditingObject(target, true);
    if (target->SetSpecialProperty(SP_IMAGE_PAINTER_TRY, QByteArray(), false))
        return true;
    if (target == active) {
        if (target->SetSpecialProperty(SP_IMAGE_PAINTER_RESUME, QByteArray(), false)) {
            refreshBrushCursor();
            return true;
        }
    } else if (target->SetSpecialProperty(SP_IMAGE_PAINTER_ATTACH, QByteArray(), false)) {
        if (view)
            view->setActivePainter(target);
        else
            document->setActivePainter(target);
        const QString status = framework->getGlobalParam(kPainterStatus);
        if (status != QLatin1String("adjust") && status != QLatin1String("blur")) {
            emit painterSelectedChanged(1);
            d->shell.painterMode = 1;
        }
        refreshBrushCursor();
        return true;
    }
    objectOperation(nullptr, QLatin1String(ObjectOperationName::CloneBrushAltKey), QVariantMap());
    return false;
}

void CKVMainWindow::deactivatePainter(bool notify)
{
    IKvControllerApi *controller = d->services.brushController;
    if (controller && controller->isBusy())
        return;
    if (notify && d->shell.painterMode != 0) {
        emit painterSelectedChanged(0);
        d->shell.painterMode = 0;
    }
    CKVGraphicsView *view = d->services.currentView;
    if (view && view->getActivePainter())
        view->finishActivePainter();
    if (controller && view)
        view->releasePainterViewport();
}

void CKVMainWindow::onBrushPreview(const QImage &image, const QString &path)
{
    if (!path.isEmpty() && !image.save(path))
        writeLog(QStringLiteral("onBrushPreview: the preview did not save to ") + path);
    emit eraseModeChanged();
    int catalogue = -1;
    int index = -1;
    CKVAppSetting::GetInstance()->get_custom_painter_index(catalogue, index);
    if (catalogue >= 0 && index >= 0)
        switchPainterItem(catalogue, index);
}

void CKVMainWindow::switchPainterItem(int catalogue, int index)
{
    setUserOperRecord({{QStringLiteral("painter"),
                        QVariantMap{{QStringLiteral("catagory"), catalogue}, {QStringLiteral("item"), index}}}});
    CKVAppSetting::GetInstance()->set_painter_current_param(
        {{QStringLiteral("catalog"), catalogue}, {QStringLiteral("item"), index}}, false);
    CZoToolController *tools = toolController();
    if (tools && !tools->isToolType(CZoToolController::NEWGRAFFITI)) {
        CKVRootObject *selected = getSelectedObject();
        if (!selected || selected->GetType() != OT_IMAGE) {
            if (IKvPage *page = getCurrentPage())
                page->clearSelection();
        }
        if (tools->isToolType(CZoToolController::SIGN))
            setActiveActionAllSvgShape(0);
        tools->setToolType(CZoToolController::NEWGRAFFITI, QVariantMap(), true);
        activeKvPainter(false);
    }
    emit eraseModeChanged();
}

// ---- brush resources and custom brushes ----

void CKVMainWindow::showPainterResourceTip()
{
    setMessageAnswerHandler([](const QString &) {});
    showQmlMessage(trText("IDS_MSGBOX_INFO_TITLE", "tip"), trText("IDS_PAINTER_LOAD_RESOURCE", "loading resource"),
                   QStringLiteral("warning"), true);
    writeLog(QStringLiteral("handleBrightBrush faild,resource not loaded!"));
}

void CKVMainWindow::showPainterLoadingPrompt()
{
    showPainterResourceTip();
}

QString CKVMainWindow::customPainterFileFilter()
{
    const QString raw = QStringLiteral(
        "*.TIF *.CRW *.NEF *.RAF *.ORF *.MRW *.DCR *.MOS *.RAW *.PEF *.SRF *.DNG *.X3F *.CR2 *.ERF *.SR2 *.KDC "
        "*.MFW *.MEF *.ARW *.NRW *.RW2 *.RWL *.IIQ *.3FR *.FFF *.SRW *.DXO *.ARQ *.CR3");
    QString filter = QStringLiteral("%1 (*.jpg *.jpeg *.jfif *.bmp *.dib *.dds *.svg *.tga *.pcx *.tif *.tiff *.gif "
                                    "*.png *.psd *.psb *.webp *.eps *.epsi *.epsf %2)")
                         .arg(trText("IDS_IMAGE_FILE", "Image Files"), 0, QLatin1Char(' '))
                         .arg(raw, 0, QLatin1Char(' '));
    getImageFileFilter(filter);
    filter += QStringLiteral(";;%1(%2)")
                  .arg(trText("IDS_RAW_FILE", "RAW File"), 0, QLatin1Char(' '))
                  .arg(raw, 0, QLatin1Char(' '));
    return filter;
}

void CKVMainWindow::selectAddCustomPainter()
{
    const QString path = QFileDialog::getOpenFileName(this, trText("IDS_FILE_OPEN", "Open"), getAppSaveDir(),
                                                      customPainterFileFilter());
    if (path.isEmpty())
        return;
    if (CKVGraphicsView *view = d->services.currentView)
        view->doShowCustomPainterDlg(path);
}

void CKVMainWindow::doShowCustomPainterDlg()
{
    if (CKVGraphicsView *view = d->services.currentView)
        view->doShowCustomPainterDlg(QString());
}

void CKVMainWindow::savePainter()
{
    CKVGraphicsView *view = d->services.currentView;
    if (!view || !view->document() || !view->getActivePainter())
        return;
    IKvControllerApi *engine = d->services.brushController;
    if (engine && engine->isBusy())
        return;
    if (view->getActivePainter())
        view->finishActivePainter();
    if (engine)
        view->releasePainterViewport();
}

IBrushPreviewCallback *CKVMainWindow::customPainterPreviewCallback()
{
    return this;
}

void CKVMainWindow::notifyCustomPainterChanged()
{
    emit eraseModeChanged();
}

void CKVMainWindow::resetCustomPainterParams()
{
    resetPainterBlend();
}

void CKVMainWindow::showCustomPainterMessage(const QString &title, const QString &text)
{
    showMessage(title, text, QStringLiteral("OK"), QStringLiteral("INFO"));
}

void CKVMainWindow::insertDroppedImage(const QString &path, const QPoint &viewPos)
{
    setImgInsertPos(viewPos.x(), viewPos.y());
    doLoadImage(path, QStringLiteral("image"), QString());
}

// ---- the brush-size cursor and the pen-size preview ----

void CKVMainWindow::refreshBrushCursor()
{
    IKvControllerApi *controller = d->services.brushController;
    IFramework *framework = d->services.framework;
    if (!controller || !framework || !isPainterOperation(framework->getOperationCode()))
        return;
    const QVariantMap params = controller->getBrushParams();
    double radius = params.value(QStringLiteral("radius")).toDouble();
    // The chisel marker paints an eighth of its size.
    if (params.value(QStringLiteral("current_kpp_file")).toString().indexOf(QLatin1String("1.8.1.Marker_Chisel_Smooth.kpp"))
        > 0)
        radius *= 0.125;
    createPenCursor(int(radius), false);
}

void CKVMainWindow::createPenCursor(int size, bool useLast)
{
    CKVGraphicsView *view = d->services.currentView;
    CZoToolController *tools = toolController();
    if (!view || !tools
        || !(tools->isToolType(CZoToolController::ADJUSTPEN) || tools->isToolType(CZoToolController::ERASEBRUSH)
             || tools->isToolType(CZoToolController::GRAFFITI) || tools->isToolType(CZoToolController::NEWGRAFFITI)))
        return;
    if (useLast)
        size = d->shell.lastPenSize;
    else
        d->shell.lastPenSize = size;
    IFramework *framework = d->services.framework;
    const float zoom = framework ? framework->getZoom() : 1.0f;
    int diameter = int(float(size) * zoom);
    if (diameter > qMin(view->width(), view->height()))
        diameter = kMinCursorSize;
    const int operation = framework ? framework->getOperationCode() : 0;
    CKVRootObject *selected = getSelectedObject();
    if (!isPainterOperation(operation) && selected && selected->GetType() == OT_IMAGE) {
        // The brush size is in image pixels; the cursor shows it as the picture is shown.
        const QImage image = selected->getImage();
        if (image.width() >= 1)
            diameter = qMax(1, int(selected->getSize().width() * diameter / image.width()));
    }
    view->viewport()->setCursor(QCursor(UtilFunction::createCrossBrushCursor(diameter)));
    d->ui.cursorName = QStringLiteral("pen");
}

int CKVMainWindow::lastPenSize() const
{
    return d->shell.lastPenSize;
}

void CKVMainWindow::doPreviewPenSize(int iPenSize)
{
    CPenSizer *sizer = CPenSizer::instance(this);
    IFramework *framework = d->services.framework;
    const float zoom = framework ? framework->getZoom() : 1.0f;
    const int size = int(float(iPenSize) * zoom);
    const int side = qMax(size, kMinCursorSize);
    sizer->setPenSize(size);
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const int panel = setting->getWorkArea().value(QStringLiteral("rightPanelWidth"), 0).toInt();
    const int x = int(double(width()) - double(panel) * setting->getObjectWidthRatio() - side - 18);
    const int y = height() / 2 - side / 2;
    sizer->move(x, y);
    if (!d->shell.keys->isWidthByKey()) {
        sizer->show();
        sizer->raise();
    }
}

void CKVMainWindow::doHidePenSize()
{
    CPenSizer *sizer = CPenSizer::instance(this);
    if (sizer->isVisible())
        sizer->hide();
}

// ---- the adjust-pen list ----

void CKVMainWindow::initPenToolModels()
{
    if (CObjectListModel *model = d->qml.adjustPenList.get()) {
        model->clear();
        for (const QVariant &row : adjustPenRows())
            model->append(row.toMap());
    }
    emit adjustPenModelListChanged();
}

QVariantList CKVMainWindow::adjustPenModelList() const
{
    QVariantList rows;
    if (CObjectListModel *model = d->qml.adjustPenList.get()) {
        for (int i = 0; i < model->length(); ++i)
            rows.append(model->get(i));
    }
    return rows;
}

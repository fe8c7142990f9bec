/*
 * Turns brush and eraser requests into calls on the brush engine, the framework and the current
 * view. Switching a tool on records the mode and sends parameters; createPainterObject then picks
 * or makes the picture for the strokes, and the deactivate and save paths finish the active
 * painter once the engine is idle. Adjust pens share the same engine, so a framework parameter
 * tells whether the brush or a pen holds it, and the brush's settings are kept here meanwhile. The
 * cursor code scales pen sizes to what is seen on screen. The engine must be loaded before
 * painting and is let go by the framework before it is freed.
 */
#include "canvas/PainterController.h"

#include "canvas/KVGraphicsView.h"
#include "canvas/PainterHost.h"
#include "canvas/ZoToolController.h"
#include "ui/KVMsgBox.h"
#include "ui/ObjectListModel.h"
#include "ui/PopupTool.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/UtilFunction.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <kvpainter/IKvControllerApi.h>
#include <kvpainter/kvpainter.h>

#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QtMath>

namespace {

// Operation codes of the framework, compared with getOperationCode() to tell brush and eraser
// strokes from the work of other tools.
constexpr int kPcOpBrush = 304;
constexpr int kPcOpEraser = 305;
// A blank painting layer holds at most this many pixels (8192 x 6000).
constexpr qint64 kPcMaxLayerPixels = qint64(8192) * 6000;
// Smallest side used to place the pen-size preview, and also the cursor size that replaces one too
// large for the view.
constexpr int kPcMinCursorSize = 18;

// Framework parameter that says who holds the engine: "true" for the brush, "false" while an
// adjust pen has it. The values are strings, so compare them as text.
const QString kPcBrushTools = QStringLiteral("painter_brush_tools");
const QString kPcPainterStatus = QStringLiteral("painter_status");

QString painterText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

// The cursor code relies on this test: outside these two operations the pen size is converted from
// image pixels.
bool isPainterOperation(int code)
{
    return code == kPcOpBrush || code == kPcOpEraser;
}

// True when the selected object can take strokes itself.
bool paintsIntoItself(CKVRootObject *obj)
{
    // Every condition must hold. If one fails, for instance because the picture is hidden or its
    // group is locked, createPainterObject goes on to a new layer, or to a warning when the engine
    // needs an existing picture.
    return obj->isVisible() && (obj->isShowContent() || obj->bodyObject()) && !obj->groupLocked()
           && obj->GetType() == OT_IMAGE && obj->GetSubType() != 100;
}

// One row of the adjust-pen list. The text pointers come in pairs, a translation key and its
// default text; key ends up in the row as "erase_type". The strings are literals, so nothing here
// owns memory.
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

// The order here is the order of the list, and adjustPenRows checks the first entry, so a row put
// in front of "finger" would become the checked one.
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

} // namespace

CPainterController::CPainterController(IPainterHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CPainterController::~CPainterController() = default;

// ---- switching the painter on and off ----

bool CPainterController::doSelectBrush(bool erase)
{
    // The earlier value is put back rather than false, so a call made while the window already
    // counts as making a picture doesn't end that state.
    const bool before = m_host->isCreatingImage();
    m_host->setCreatingImage(true);
    const bool done = activeKvPainter(erase);
    m_host->setCreatingImage(before);
    return done;
}

bool CPainterController::activeKvPainter(bool erase)
{
    // The view's document mode is reset before the document check, so this happens even when the
    // call returns false.
    if (CKVGraphicsView *view = m_host->currentView())
        view->resetDocumentMode(0);
    IFramework *framework = m_host->framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return false;
    // Remembers that eraseModeChanged went out, so that the return from an adjust pen below
    // doesn't send it a second time.
    bool modeSignalled = false;
    if (erase != m_eraseMode) {
        m_eraseMode = erase;
        emit eraseModeChanged();
        modeSignalled = true;
    }
    // The signal goes out before m_painterMode changes, so a directly connected slot that reads
    // painterMode() still gets the old value.
    emit painterSelectedChanged(1);
    m_painterMode = 1;
    writeLog(QStringLiteral("CKVMainWindow::activeKvPainter erase:") + (erase ? QStringLiteral("true")
                                                                              : QStringLiteral("false")));
    IKvControllerApi *controller = m_host->brushEngine();
    // Without an engine the mode is still switched on and the result is true; only the parameters
    // are not sent.
    if (!controller)
        return true;

    // In the ordinary case eraserMode is the only parameter sent. The rest is added only when the
    // brush takes the engine back from a pen.
    QVariantMap params{{QStringLiteral("eraserMode"), m_eraseMode}};
    if (framework->getGlobalParam(kPcBrushTools) == QLatin1String("false")) {
        // The brush comes back from an adjust pen that borrowed the engine.
        if (!modeSignalled)
            emit eraseModeChanged();
        // Replaces a status such as "adjust" or "blur", for which createPainterObject would not
        // raise the painter mode when it attaches a picture.
        framework->setGlobalParam(kPcPainterStatus, QStringLiteral("on"));
        // Only keys that were really saved are copied, so a missing colour or radius is not sent
        // as an empty value. With {radius: 40} saved, the final "set" carries eraserMode, radius
        // 40, compositeOp "normal" and preserve_alpha false.
        const QVariantMap &saved = m_savedBrushParams;
        for (const char *key : {"color", "disable_pressure"}) {
            if (saved.contains(QLatin1String(key)))
                params.insert(QLatin1String(key), saved.value(QLatin1String(key)));
        }
        // The brush file is loaded by its own command, ahead of the "set" below, so the saved
        // radius and colour are applied on top of the loaded brush.
        if (saved.contains(QStringLiteral("kpp_file")))
            controller->brushCommand({{QStringLiteral("kpp_file"), saved.value(QStringLiteral("kpp_file"))}}, 0,
                                     QStringLiteral("load_kpp"));
        if (saved.contains(QStringLiteral("radius")))
            params.insert(QStringLiteral("radius"), saved.value(QStringLiteral("radius")));
        // These two are sent even when nothing was saved, with plain defaults, so the brush
        // doesn't depend on what the pen last used for them.
        params.insert(QStringLiteral("compositeOp"), saved.value(QStringLiteral("compositeOp"), QStringLiteral("normal")));
        params.insert(QStringLiteral("preserve_alpha"), saved.value(QStringLiteral("preserve_alpha"), false));
    }
    // Marks the brush as holder again. Later activations then skip the restore, and the next
    // saveBrushParamsForPen takes a fresh copy.
    framework->setGlobalParam(kPcBrushTools, QStringLiteral("true"));
    if (CKVGraphicsView *view = m_host->currentView())
        view->syncPainterCanvas();
    controller->brushCommand(params, 0, QStringLiteral("set"));
    m_host->updatePainterRadius();
    if (IKvPage *page = document->getCurrentPage())
        page->updatePainterRect(QRect());
    return true;
}

bool CPainterController::checkPaintErase()
{
    return activeKvPainter(true);
}

void CPainterController::saveBrushParamsForPen()
{
    IFramework *framework = m_host->framework();
    IKvControllerApi *controller = m_host->brushEngine();
    if (!framework || !controller)
        return;
    // Parameters are copied only while the brush holds the engine. Going from one pen to another
    // finds "false" here, so the first pen's settings can't overwrite the saved brush.
    if (framework->getGlobalParam(kPcBrushTools) == QLatin1String("true"))
        m_savedBrushParams = controller->getBrushParams();
    framework->setGlobalParam(QStringLiteral("painter_use_brush"), QStringLiteral("true"));
    framework->setGlobalParam(kPcBrushTools, QStringLiteral("false"));
}

void CPainterController::setSavedBrushParams(const QVariantMap &params)
{
    // Replaces the whole map. The values reach the engine only when activeKvPainter next finds the
    // brush tools parameter at "false".
    m_savedBrushParams = params;
}

QVariantMap CPainterController::savedBrushParams() const
{
    return m_savedBrushParams;
}

// Works in two stages: find or make a target picture, then connect the painter to it. The result
// is true only if one of the connection requests at the end succeeds.
bool CPainterController::createPainterObject()
{
    IFramework *framework = m_host->framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvControllerApi *controller = m_host->brushEngine();
    if (!document || !controller)
        return false;
    IKvPage *page = m_host->currentPage();
    if (!page || !m_host->isPainterResourceLoaded()) {
        writeLog(QStringLiteral("createPainterObject m_painter_resouce_loaded = false"));
        return false;
    }
    page->preparePainterLayer(document);
    const QSizeF pageSize = page->getSize();

    CKVRootObject *target = m_host->getSelectedObject();
    if (!target && m_eraseMode)
        return false; // nothing to erase
    if (!target || !paintsIntoItself(target)) {
        // Some brushes work on pixels that are already there, so an empty new layer is no use to
        // them and the user is asked to select a picture.
        if (controller->needsExistingImage()) {
            m_host->showMsgBox(painterText("IDS_MSGBOX_INFO_TITLE", "info"),
                               painterText("IDS_BUTTON_IMAGEEDIT_WARNING", "select a image"), CKVMsgBox::ButtonConfirm,
                               CKVMsgBox::IconAlert);
            return false;
        }
        m_host->setLayerBeforeCmdList(false);
        page->clearSelection();
        QSizeF layerSize = pageSize;
        // The limit is on area, not on the sides: 8192 x 6000 is 49,152,000 pixels. A 10000 x 8000
        // page exceeds it and is scaled by 0.75 to 7500 x 6000, while a 1000 x 40000 page keeps
        // its size.
        const bool scaled = layerSize.width() * layerSize.height() > double(kPcMaxLayerPixels);
        if (scaled)
            layerSize.scale(QSizeF(8192, 6000), Qt::KeepAspectRatio);
        // The image is null when a side truncates to 0 or the memory can't be had; the call then
        // stops before anything is added to the page.
        QImage blank(int(layerSize.width()), int(layerSize.height()), QImage::Format_ARGB32);
        if (blank.isNull())
            return false;
        // A new QImage holds uninitialised pixels, so it must be filled. Alpha 0 leaves the page
        // below visible until strokes are made.
        blank.fill(QColor(255, 255, 255, 0));
        CKVRootObject *layer = framework->createImageObject(OT_IMAGE, blank, -1, true, nullptr);
        if (!layer)
            return false;
        document->setCommandName(QStringLiteral("IDS_COMMAND_PAINTER"));
        page->addObject(layer, QPointF(0, 0), true, true);
        layer->setOtherParams(QStringLiteral("image_type"), QStringLiteral("kv_painter"));
        layer->setVisible(true, false);
        // A reduced layer is stretched back to the page size, so it still covers the whole page,
        // with fewer pixels per page unit.
        if (scaled)
            layer->setSize(pageSize, false, false);
        page->selectObject(layer);
        target = layer;
    }

    CKVGraphicsView *view = m_host->currentView();
    // The active painter is kept by the view when there is one, otherwise by the document. The
    // same choice is made below when a new one is set, and the two must agree.
    CKVRootObject *active = view ? view->getActivePainter() : document->getActivePainter();
    page->setEditingObject(target, true);
    // If this first request succeeds, nothing else is needed, and neither the mode nor the cursor
    // is touched. Otherwise the painter is resumed on the picture that already has it, or attached
    // to a different one.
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
        // While an adjust or blur pen is at work, attaching a picture must not announce the brush
        // as selected, so mode and signal are left alone.
        const QString status = framework->getGlobalParam(kPcPainterStatus);
        if (status != QLatin1String("adjust") && status != QLatin1String("blur")) {
            emit painterSelectedChanged(1);
            m_painterMode = 1;
        }
        refreshBrushCursor();
        return true;
    }
    // Reached only when the resume or attach request was refused as well.
    m_host->objectOperation(nullptr, QLatin1String(ObjectOperationName::CloneBrushAltKey), QVariantMap());
    return false;
}

void CPainterController::deactivatePainter(bool notify)
{
    IKvControllerApi *controller = m_host->brushEngine();
    // A busy engine stops everything here, including the mode change, so callers can't assume that
    // the painter is off afterwards.
    if (controller && controller->isBusy())
        return;
    // The signal is sent only if a mode was on. With notify false, m_painterMode keeps its value
    // although the painter is finished.
    if (notify && m_painterMode != 0) {
        emit painterSelectedChanged(0);
        m_painterMode = 0;
    }
    CKVGraphicsView *view = m_host->currentView();
    if (view && view->getActivePainter())
        view->finishActivePainter();
    // The viewport is released after the painter is finished, and also when there was no active
    // painter to finish.
    if (controller && view)
        view->releasePainterViewport();
}

// Unlike deactivatePainter, this leaves the painter mode alone and does nothing at all, not even
// release the viewport, when no painter is active.
void CPainterController::savePainter()
{
    CKVGraphicsView *view = m_host->currentView();
    if (!view || !view->document() || !view->getActivePainter())
        return;
    IKvControllerApi *engine = m_host->brushEngine();
    if (engine && engine->isBusy())
        return;
    if (view->getActivePainter())
        view->finishActivePainter();
    if (engine)
        view->releasePainterViewport();
}

int CPainterController::painterMode() const
{
    return m_painterMode;
}

void CPainterController::setPainterMode(int mode)
{
    // Sends no signal, unlike setEraseMode, so a caller that needs painterSelectedChanged must see
    // to it.
    m_painterMode = mode;
}

bool CPainterController::eraseMode() const
{
    return m_eraseMode;
}

void CPainterController::setEraseMode(bool erase)
{
    if (erase == m_eraseMode)
        return;
    m_eraseMode = erase;
    emit eraseModeChanged();
}

// ---- the brush catalogue ----

void CPainterController::onBrushPreview(const QImage &image, const QString &path)
{
    // A failed save is only logged; the signal and the brush change below still follow. An empty
    // path means there is nothing to save.
    if (!path.isEmpty() && !image.save(path))
        writeLog(QStringLiteral("onBrushPreview: the preview did not save to ") + path);
    emit eraseModeChanged();
    // Both start at -1, and both must be 0 or more before the brush is switched, so a pair the
    // settings leave unset changes nothing.
    int catalogue = -1;
    int index = -1;
    CKVAppSetting::GetInstance()->get_custom_painter_index(catalogue, index);
    if (catalogue >= 0 && index >= 0)
        switchPainterItem(catalogue, index);
}

void CPainterController::switchPainterItem(int catalogue, int index)
{
    const QVariantMap item{{QStringLiteral("catagory"), catalogue}, {QStringLiteral("item"), index}};
    m_host->setUserOperRecord({{QStringLiteral("painter"), item}});
    CKVAppSetting::GetInstance()->set_painter_current_param(
        {{QStringLiteral("catalog"), catalogue}, {QStringLiteral("item"), index}}, false);
    CZoToolController *tools = m_host->toolController();
    // When the brush tool is already chosen, only the record and the settings change. Tool,
    // selection and eraser mode stay as they are.
    if (tools && !tools->isToolType(CZoToolController::NEWGRAFFITI)) {
        CKVRootObject *selected = m_host->getSelectedObject();
        // A selected picture is kept so that strokes can go into it. Any other selection is
        // cleared, and createPainterObject then makes a layer for the brush.
        if (!selected || selected->GetType() != OT_IMAGE) {
            if (IKvPage *page = m_host->currentPage())
                page->clearSelection();
        }
        if (tools->isToolType(CZoToolController::SIGN))
            m_host->setActiveActionAllSvgShape(0);
        tools->setToolType(CZoToolController::NEWGRAFFITI, QVariantMap(), true);
        activeKvPainter(false);
    }
    // Sent even when the eraser mode is unchanged, so receivers can't take it as proof of a
    // change.
    emit eraseModeChanged();
}

void CPainterController::showPainterResourceTip()
{
    m_host->showWarningTip(painterText("IDS_MSGBOX_INFO_TITLE", "tip"),
                           painterText("IDS_PAINTER_LOAD_RESOURCE", "loading resource"));
    writeLog(QStringLiteral("handleBrightBrush faild,resource not loaded!"));
}

void CPainterController::selectAddCustomPainter()
{
    const QString path = m_host->chooseCustomPainterFile();
    // No file chosen means no dialog.
    if (path.isEmpty())
        return;
    if (CKVGraphicsView *view = m_host->currentView())
        view->doShowCustomPainterDlg(path);
}

void CPainterController::doShowCustomPainterDlg()
{
    if (CKVGraphicsView *view = m_host->currentView())
        view->doShowCustomPainterDlg(QString());
}

void CPainterController::showCustomPainterMessage(const QString &title, const QString &text)
{
    m_host->showInformation(title, text);
}

void CPainterController::insertDroppedImage(const QString &path, const QPoint &viewPos)
{
    m_host->insertImageAt(path, viewPos);
}

// ---- the brush-size cursor and the pen-size preview ----

void CPainterController::refreshBrushCursor()
{
    IKvControllerApi *controller = m_host->brushEngine();
    IFramework *framework = m_host->framework();
    // Other tools also use pen cursors, so the engine's radius is applied only while the framework
    // reports a brush or eraser operation.
    if (!controller || !framework || !isPainterOperation(framework->getOperationCode()))
        return;
    const QVariantMap params = controller->getBrushParams();
    // A missing radius reads as 0. With the chisel marker a radius of 100 becomes 12.5, which is
    // cut to 12 when passed on.
    double radius = params.value(QStringLiteral("radius")).toDouble();
    // The chisel marker paints an eighth of its size.
    if (params.value(QStringLiteral("current_kpp_file")).toString().indexOf(QLatin1String("1.8.1.Marker_Chisel_Smooth.kpp"))
        > 0)
        radius *= 0.125;
    createPenCursor(int(radius), false);
}

// Works for the four pen-like tools only; under any other tool neither the cursor nor the
// remembered size changes.
void CPainterController::createPenCursor(int size, bool useLast)
{
    CKVGraphicsView *view = m_host->currentView();
    CZoToolController *tools = m_host->toolController();
    if (!view || !tools
        || !(tools->isToolType(CZoToolController::ADJUSTPEN) || tools->isToolType(CZoToolController::ERASEBRUSH)
             || tools->isToolType(CZoToolController::GRAFFITI) || tools->isToolType(CZoToolController::NEWGRAFFITI)))
        return;
    // With useLast the size argument is ignored. This lets the cursor be rebuilt after a zoom,
    // since the size is remembered before zoom is applied.
    if (useLast)
        size = m_lastPenSize;
    else
        m_lastPenSize = size;
    IFramework *framework = m_host->framework();
    const float zoom = framework ? framework->getZoom() : 1.0f;
    // Size 40 at zoom 1.5 gives 60. If that exceeds the shorter side of the view, the small
    // fallback size is used instead.
    int diameter = int(float(size) * zoom);
    if (diameter > qMin(view->width(), view->height()))
        diameter = kPcMinCursorSize;
    const int operation = framework ? framework->getOperationCode() : 0;
    CKVRootObject *selected = m_host->getSelectedObject();
    if (!isPainterOperation(operation) && selected && selected->GetType() == OT_IMAGE) {
        // The brush size is in image pixels; the cursor shows it as the picture is shown.
        const QImage image = selected->getImage();
        // A picture 4000 pixels wide but shown 1000 wide turns a diameter of 60 into 15. The width
        // test avoids dividing by zero for an empty image, and the result is kept at 1 or more.
        if (image.width() >= 1)
            diameter = qMax(1, int(selected->getSize().width() * diameter / image.width()));
    }
    view->viewport()->setCursor(QCursor(UtilFunction::createCrossBrushCursor(diameter)));
    m_host->setCursorName(QStringLiteral("pen"));
}

int CPainterController::lastPenSize() const
{
    return m_lastPenSize;
}

void CPainterController::doPreviewPenSize(int penSize)
{
    QWidget *parent = m_host->penSizerParent();
    CPenSizer *sizer = CPenSizer::instance(parent);
    IFramework *framework = m_host->framework();
    const float zoom = framework ? framework->getZoom() : 1.0f;
    const int size = int(float(penSize) * zoom);
    // The minimum counts only for placing the preview; the sizer itself gets the real zoomed size,
    // which may be smaller.
    const int side = qMax(size, kPcMinCursorSize);
    sizer->setPenSize(size);
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const int panel = setting->getWorkArea().value(QStringLiteral("rightPanelWidth"), 0).toInt();
    const int width = parent ? parent->width() : 0;
    const int height = parent ? parent->height() : 0;
    // Puts the preview left of the right panel with a gap of 18. For a parent 1600 wide, a panel
    // of 300 at ratio 1 and a side of 40, x is 1600 - 300 - 40 - 18 = 1242.
    const int x = int(double(width) - double(panel) * setting->getObjectWidthRatio() - side - 18);
    const int y = height / 2 - side / 2;
    sizer->move(x, y);
    // When the host reports a width change by key, the sizer is updated and moved but not brought
    // up.
    if (!m_host->isWidthByKey()) {
        sizer->show();
        sizer->raise();
    }
}

void CPainterController::doHidePenSize()
{
    CPenSizer *sizer = CPenSizer::instance(m_host->penSizerParent());
    if (sizer->isVisible())
        sizer->hide();
}

// ---- the adjust-pen list ----

QVariantList CPainterController::adjustPenRows()
{
    // Texts are looked up on each call and not cached, and the same icon name fills both icon
    // entries.
    QVariantList rows;
    bool first = true;
    for (const AdjustPen &pen : kAdjustPens) {
        const QString icon = QLatin1String(pen.icon);
        rows.append(QVariantMap{{QStringLiteral("btnChecked"), first},
                                {QStringLiteral("activeicon"), icon},
                                {QStringLiteral("icon"), icon},
                                {QStringLiteral("tooltext"), painterText(pen.toolId, pen.toolText)},
                                {QStringLiteral("type"), QLatin1String(pen.type)},
                                {QStringLiteral("erase_type"), QLatin1String(pen.key)},
                                {QStringLiteral("tiptext"), painterText(pen.tipId, pen.tipText)}});
        first = false;
    }
    return rows;
}

void CPainterController::initPenToolModels()
{
    if (CObjectListModel *model = m_host->adjustPenListModel()) {
        // Clearing first keeps a repeated call from doubling the rows. It also puts the check mark
        // back on the first pen.
        model->clear();
        for (const QVariant &row : adjustPenRows())
            model->append(row.toMap());
    }
    emit adjustPenModelListChanged();
}

QVariantList CPainterController::adjustPenModelList() const
{
    QVariantList rows;
    if (CObjectListModel *model = m_host->adjustPenListModel()) {
        // Rows are read from the model, not from the table, so changes made to the model since it
        // was filled are included.
        for (int i = 0; i < model->length(); ++i)
            rows.append(model->get(i));
    }
    return rows;
}

void CPainterController::releaseBrushEngine(IFramework *framework)
{
    // After a release the engine pointer is null, so a second call returns here instead of waiting
    // for a semaphore count that the first call already took.
    if (!m_painterResourceLoaded || !m_brushEngine)
        return;
    m_brushResourceSemaphore.acquire();
    // The framework must not keep a controller that is about to be freed.
    if (framework && framework->getPainterEngine() == m_brushEngine)
        framework->setBrushController(nullptr);
    // The framework's pointer is cleared above only if it is this engine; a different controller
    // set there stays in place.
    m_brushEngine->release();
    m_brushEngine = nullptr;
}

void CPainterController::loadBrushEngine()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const QString folder = setting->getAppDataPath(false) + QStringLiteral("painter/");
    // The folder must exist before the engine is created over it.
    QDir().mkpath(folder);
    writeLog(QStringLiteral("load_painter_resource path=") + folder);
    // The pointer is set before the resources are read, so brushEngine() can return an engine
    // while painterResourceLoaded() is still false.
    m_brushEngine = create_kvcontroller_ex(folder, setting->getAppPath());
    if (!m_brushEngine)
        return;

    // Time stamps with milliseconds before and after let the loading time be read from the log.
    auto now = [] { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")); };
    writeLog(QStringLiteral("load_painter_resource_impl enter,") + now());
    const bool loaded = m_brushEngine->loadResources();
    // Released whether or not loading succeeded; otherwise releaseBrushEngine would wait forever
    // after a failed load.
    m_brushResourceSemaphore.release();
    if (!loaded)
        writeLog(QStringLiteral("load_painter_resource_impl: the brush resources did not load"));
    if (IFramework *framework = m_host->framework())
        framework->setBrushController(m_brushEngine);
    // Set after a failed load too, because releaseBrushEngine frees the engine only when this is
    // true. It comes before the signal, so slots already see the new value.
    m_painterResourceLoaded = true;
    emit painterResouceLoadFinish();
    writeLog(QStringLiteral("load_painter_resource_impl leave!") + now());
}

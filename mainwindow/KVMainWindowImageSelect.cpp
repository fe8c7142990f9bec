// Pixel selections: routing the tools' parameter maps to the page's selection
// object or the selected picture, the store of selection settings, the
// selection commands, the paint bucket and the pop-up of further selection
// shapes.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowToolHost.h"

#include "canvas/KVGraphicsView.h"
#include "document/LayerListController.h"
#include "ui/PopupTool.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/UtilFunction.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <kvpainter/IKvControllerApi.h>

#include <QDataStream>
#include <QTimer>

namespace {

constexpr int kIsToolParams = 203;
constexpr int kIsOpGraffito = 303;
constexpr int kIsOpSelection = 302;
constexpr int kIsDeferredShapeMs = 200;
constexpr int kIsSmallestMatting = 32;
constexpr int kIsLargestFilling = 4096;

// Seam image-selection steps of later subsystems (`logLaterFeature`), for canvas tools: each
// logs "not available yet" and answers false (the custom mask, converting to a picture), so
// "create_mask" shows its failure message.
void logLaterFeature(const char *operation, const QString &what)
{
    writeLog(QStringLiteral("%1: %2 is not available yet").arg(QLatin1String(operation), what));
}

QString isText(const char *key, const char *fallback)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(fallback));
}

} // namespace

// --- the parameter store -------------------------------------------------------------

void CKVMainWindow::mergeImageSelectParams(const QVariantMap &update)
{
    for (auto it = update.cbegin(); it != update.cend(); ++it) {
        QVariantMap merged = d->imageSelectStore.value(it.key()).toMap();
        const QVariantMap incoming = it.value().toMap();
        for (auto in = incoming.cbegin(); in != incoming.cend(); ++in)
            merged.insert(in.key(), in.value());
        d->imageSelectStore.insert(it.key(), merged);
    }
}

QVariantMap CKVMainWindow::imageSelectParams() const
{
    return d->imageSelectStore;
}

QVariantMap CKVMainWindow::lastImageSelectParams() const
{
    return d->lastImageSelectParams;
}

QString CKVMainWindow::getSelectionSubType()
{
    IFramework *framework = d->services.framework;
    return framework ? framework->getGlobalParam(QStringLiteral("key_selection")) : QString();
}

// --- routing ---------------------------------------------------------------------------

bool CKVMainWindow::setParamForImageSelect(const QVariantMap &params)
{
    d->lastImageSelectParams = params;
    const QString type = params.value(QStringLiteral("type")).toString();
    CKVRootObject *selected = getSelectedObject();
    IFramework *framework = d->services.framework;
    if (framework)
        framework->setToolParams(params, true);

    QString action;
    bool toObject = false;
    if (type == QLatin1String("select")) {
        action = params.value(QStringLiteral("action")).toString();
        static const QStringList kept{QStringLiteral("move"),       QStringLiteral("cancel"),
                                      QStringLiteral("reverse"),    QStringLiteral("canvs_crop"),
                                      QStringLiteral("inflate_selection"), QStringLiteral("feather_selection")};
        if (!action.isEmpty() && !kept.contains(action)) {
            if (action == QLatin1String("create_mask")) {
                const bool made = selectCustomMask();
                showQmlMessage(isText("IDS_MSGBOX_INFO_TITLE", "tip"),
                               made ? isText("IDS_CREATE_CUSTOM_MASK_SUCCESS", "successed for create custom mask")
                                    : isText("IDS_CREATE_CUSTOM_MASK_FAIL", "filed for create custom mask"),
                               params.contains(QStringLiteral("msgbox")) ? QStringLiteral("info")
                                                                         : QStringLiteral("toast"),
                               true);
                return true;
            }
            if (action == QLatin1String("union_copy") || (action == QLatin1String("duplicate") && !selected)) {
                CKVAppSetting *setting = CKVAppSetting::GetInstance();
                const bool addSelected = setting->getAddObjSelected();
                setting->setAddObjSelected(false, false);
                copySelectionImage(true);
                setting->setAddObjSelected(addSelected, false);
                return true;
            }
            toObject = true;
        }
        if (!toObject) {
            if (action == QLatin1String("move")) {
                if (framework)
                    framework->setGlobalParam(QStringLiteral("key_selection"), QStringLiteral("move"));
            } else {
                mergeImageSelectParams({{QStringLiteral("selection"), params}});
            }
            IKvPage *page = getCurrentPage();
            if (!page)
                return false;
            if (CKVRootObject *selection = page->getSelectionObject())
                applyToolParams(selection, params);
            return true;
        }
    } else if (type == QLatin1String("erase")) {
        if (CKVGraphicsView *view = currentGraphicsView())
            view->resetDocumentMode(0);
    } else if (type == QLatin1String("graffito")) {
        if (CKVGraphicsView *view = currentGraphicsView())
            view->resetDocumentMode(0);
        if (framework)
            framework->setOperationCode(kIsOpGraffito, false, 0);
        if (d->canvas.toolHost)
            d->canvas.toolHost->doActivateImageEditing(true);
        const QString penType = params.value(QStringLiteral("pen_type")).toString();
        if (isRetouchBrush(penType)) {
            if (framework) {
                // Kept where the brush reads them when it comes back.
                if (framework->getGlobalParam(QStringLiteral("painter_brush_tools")) == QLatin1String("true")
                    && d->services.brushController)
                    setSavedBrushParams(d->services.brushController->getBrushParams());
                framework->setGlobalParam(QStringLiteral("painter_use_brush"), QStringLiteral("true"));
                framework->setGlobalParam(QStringLiteral("painter_brush_tools"), QStringLiteral("false"));
            }
            applyRetouchBrushParams(params, penType);
            return true;
        }
        if (framework) {
            framework->setGlobalParam(QStringLiteral("painter_use_brush"), QStringLiteral("false"));
            if (framework->getOperationCode() != kIsOpGraffito)
                framework->setOperationCode(kIsOpGraffito, true, 0);
        }
    }

    if (selected && selected->GetType() == OT_IMAGE) {
        // Deleting and duplicating work on the picture's pixels under the
        // page's selection, which the selection object holds.
        IKvPage *page = getCurrentPage();
        CKVRootObject *selection = page ? page->getSelectionObject() : nullptr;
        if (selection && page->hasSelectionRegion()
            && (action == QLatin1String("delete") || action == QLatin1String("duplicate"))) {
            applyToolParams(selection, params);
            return true;
        }
        applyToolParams(selected, params);
        return true;
    }
    if (action == QLatin1String("delete")) {
        if (selected) {
            const int answer = showMessage(isText("IDS_MSGBOX_INFO_TITLE", "info"),
                                           isText("IDS_MSGINFO_CONVERTTOIMAGEOBJECT_WARNING", "convert to image"),
                                           QStringLiteral("YESNO"), QStringLiteral("QUESTION"));
            if (answer == 0)
                doMenuproConvertToImage(true);
        } else {
            showQmlMessage(isText("IDS_MSGBOX_WARN_TITLE", "Title"), isText("IDS_PLEASE_SELECT_IMAGE", "Please select one image"),
                           QStringLiteral("warning"), true);
        }
    }
    return false;
}

void CKVMainWindow::applyToolParams(CKVRootObject *object, const QVariantMap &params)
{
    if (!object)
        return;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << params;
    }
    const QString type = params.value(QStringLiteral("type")).toString();
    const int size = params.value(QStringLiteral("size")).toInt();
    if (type == QLatin1String("liquefy") && size > 0) {
        d->ui.cursorName = QStringLiteral("liquefy") + QString::number(size);
        const float scale = float(getViewScaleValue());
        const int diameter = int(2.0f * float(size) * scale);
        if (CKVGraphicsView *view = currentGraphicsView())
            view->viewport()->setCursor(QCursor(UtilFunction::createBrushCursor(diameter)));
    }
    int width = params.contains(QStringLiteral("erase_pen_size")) ? params.value(QStringLiteral("erase_pen_size")).toInt()
                                                                  : 0;
    if (params.contains(QStringLiteral("pen_width")))
        width = params.value(QStringLiteral("pen_width")).toInt();
    if ((type == QLatin1String("erase") || type == QLatin1String("graffito")) && width > 0)
        createPenCursor(width, false);
    const QString action = params.value(QStringLiteral("action")).toString();
    if (action == QLatin1String("move"))
        setToolCursor(QStringLiteral("moveshape"), 0);
    const bool duplicate = action == QLatin1String("duplicate");
    if (duplicate)
        d->layerList->setBeforeCmdList(getCurrentPage());
    object->SetSpecialProperty(kIsToolParams, bytes, false);
    if (duplicate)
        d->layerList->setAfterCmdList(getCurrentPage());
}

void CKVMainWindow::reapplySelectionParams()
{
    if (d->imageSelectStore.contains(QStringLiteral("selection"))) {
        QVariantMap p = d->imageSelectStore.value(QStringLiteral("selection")).toMap();
        if (getSelectionSubType() == QLatin1String("move")) {
            setParamForImageSelect({{QStringLiteral("type"), QStringLiteral("select")},
                                    {QStringLiteral("action"), QStringLiteral("move")}});
        } else {
            p.insert(QStringLiteral("action"), QString());
            if (p.value(QStringLiteral("mode")).toString() == QLatin1String("all"))
                p.insert(QStringLiteral("mode"), QStringLiteral("new"));
            setParamForImageSelect(p);
        }
    }
    emit notifySelectionOperateChanged();
}

void CKVMainWindow::invertCanvasSelection()
{
    IKvPage *page = getCurrentPage();
    if (CKVRootObject *selection = page ? page->getSelectionObject() : nullptr)
        applyToolParams(selection, {{QStringLiteral("type"), QStringLiteral("select")},
                                    {QStringLiteral("action"), QStringLiteral("selection_invert")}});
}

void CKVMainWindow::setParamForPhantomSelect(const QVariantMap &params)
{
    CKVRootObject *selected = getSelectedObject();
    if (!selected)
        return;
    setPhantomAttribute(params);
    selected->setAllAttributes(params, false);
}

bool CKVMainWindow::showEmptySelection()
{
    CKVRootObject *selected = getSelectedObject();
    if (!selected)
        return false;
    QImageEx image;
    QRect rect;
    const bool answered = selected->getObjectSelectionBouding(image, rect);
    if (selected->isEmpty() || (answered && image.isNull() && rect.isEmpty())) {
        showMessage(isText("IDS_MSGBOX_INFO_TITLE", "info"), isText("IDS_TEXT_SELECTION_IS_EMPTY", "selection is empty!"),
                    QStringLiteral("OK"), QStringLiteral("WARNING"));
        return true;
    }
    return false;
}

void CKVMainWindow::showMoreSelection(const QString &tooltype)
{
    CPopupTool *popup = d->construct.popupTool;
    if (!popup || isProgramRunning() || getPageIndex() == 0 || popup->isVisible())
        return;
    popup->setSelectionShape(tooltype);
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const float hr = setting->getObjectHeightRatio();
    const float wr = setting->getObjectWidthRatio();
    const int top = setting->getLayoutState().value(QStringLiteral("top"), 80).toInt();
    int offset = 0;
    if (tooltype == QLatin1String("SELECTION"))
        offset = int(hr * 40);
    else if (tooltype == QLatin1String("LASSO"))
        offset = int(hr * 84);
    else if (tooltype == QLatin1String("POLYGON"))
        offset = int(hr * 128);
    else if (tooltype == QLatin1String("ADJUSTPEN"))
        offset = int(hr * 60) * 6;
    else if (tooltype == QLatin1String("DEFORMTOOL"))
        offset = int(hr * 10 + int(hr * 48) * 11);
    const int x = int(wr * 50);
    int y = int(hr * 12 + int(hr * top)) + offset;
    if (CKVGraphicsView *view = currentGraphicsView()) {
        const QRect area = view->geometry();
        if (y + popup->height() > area.y() + area.height())
            y = area.y() + area.height() - popup->height();
    }
    popup->move(mapToGlobal(QPoint(x, y)));
    popup->show();
}

int CKVMainWindow::checkImageSelectionState(const QString &strLabel)
{
    IKvPage *page = getCurrentPage();
    if (!page)
        return -1;
    const QRect selection = page->getSelectionRect();
    if (selection.width() == 0 || selection.height() == 0)
        return 0;
    if (strLabel == QLatin1String("AIIntelligentMatting"))
        return selection.width() <= kIsSmallestMatting || selection.height() <= kIsSmallestMatting ? 4 : -1;
    const QList<CKVRootObject *> objects = page->getSelectedObjects();
    if (objects.size() != 1 || !objects.first() || objects.first()->GetType() != OT_IMAGE)
        return 1;
    CKVRootObject *image = objects.first();
    // The image's rotation is not baked into its pixels yet: its turned outline is used.
    const QRect bounds = image->getRotateObjPos().boundingRect().toAlignedRect();
    const QRect selectionInScene = selection.translated(page->getRect().topLeft().toPoint());
    if (!bounds.intersects(selectionInScene))
        return 2;
    if (strLabel == QLatin1String("AiRecognitionFilling")
        && (bounds.width() > kIsLargestFilling || bounds.height() > kIsLargestFilling))
        return 3;
    return -1;
}

// --- starting the tools ------------------------------------------------------------------

void CKVMainWindow::doInsertSelection(const QString &shapekey, bool generate_polygon, const QString &shapetype,
                                      bool offSignal)
{
    d->lastSelectionShapeKey = shapekey;
    if (shapekey.isEmpty())
        showMoreSelection(QStringLiteral("SELECTION"));
    CKVRootObject *selected = getSelectedObject();
    const bool imageSelected = selected && selected->GetType() == OT_IMAGE;
    IKvPage *page = getCurrentPage();
    if (!page)
        return;
    if (CKVRootObject *selection = page->getSelectionObject()) {
        if (!shapekey.isEmpty()) {
            QTimer::singleShot(kIsDeferredShapeMs, this, [this, shapekey, page, selection] {
                // Only while that page is current and keeps that selection object.
                if (getCurrentPage() == page && page->getSelectionObject() == selection)
                    applyToolParams(selection, {{QStringLiteral("type"), QStringLiteral("select")},
                                                {QStringLiteral("shape"), shapekey}});
            });
        }
    } else {
        page->onSelectionToolWithoutSelection();
        if (IFramework *framework = d->services.framework)
            framework->setOperationCode(kIsOpSelection, true, 0);
        doAfterToolChanged(kIsOpSelection);
        if (!shapekey.isEmpty())
            QTimer::singleShot(kIsDeferredShapeMs, this, [this, shapekey] { setSelectionShape(shapekey); });
    }
    if (IFramework *framework = d->services.framework) {
        if (framework->getOperationCode() != kIsOpSelection)
            framework->setOperationCode(kIsOpSelection, true, 0);
    }
    if (!generate_polygon && shapetype != QLatin1String("bezierpen")) {
        reapplySelectionParams();
        emit objectSelectionChanged(QStringLiteral("selection"));
        emit notifySelectionClicked(shapekey);
        emit notifyObjectSelected(imageSelected);
    }
    if (!shapetype.isEmpty() && !offSignal)
        emit notifySelectToolTypeClicked(shapetype, shapekey);
    notifyCurrentToolChanged(QStringLiteral("selection"));
    if (CKVGraphicsView *view = currentGraphicsView())
        view->setFocus(Qt::OtherFocusReason);
}

void CKVMainWindow::setSelectionShape(const QString &shapekey)
{
    IKvPage *page = getCurrentPage();
    if (!page || shapekey.isEmpty())
        return;
    if (!page->getSelectionObject())
        page->onSelectionToolWithoutSelection();
    CKVRootObject *selection = page->getSelectionObject();
    if (!selection)
        return;
    selection->setActionProperty(229, shapekey);
    if (IFramework *framework = d->services.framework) {
        framework->setGlobalParam(QStringLiteral("current_shape"), shapekey);
        if (framework->getOperationCode() != kIsOpSelection)
            framework->setOperationCode(kIsOpSelection, true, 0);
    }
}

bool CKVMainWindow::doPaintBucket()
{
    QTimer::singleShot(kIsDeferredShapeMs, this, [this] {
        setSelectionShape(QStringLiteral("bucket"));
        // The bucket pours the current fill colour.
        if (IKvPage *page = getCurrentPage()) {
            if (CKVRootObject *selection = page->getSelectionObject()) {
                const QColor colour = penAttribute().value(QStringLiteral("fill_color")).value<QColor>();
                if (colour.isValid())
                    applyToolParams(selection, {{QStringLiteral("type"), QStringLiteral("select")},
                                                {QStringLiteral("fill_color"), colour}});
            }
        }
    });
    emit objectSelectionChanged(QStringLiteral("paintbucket"));
    notifyCurrentToolChanged(QStringLiteral("paintbucket"));
    return true;
}

QColor CKVMainWindow::colorToCMYK(double c, double m, double y, double k)
{
    return QColor::fromCmykF(c, m, y, k, 1.0);
}

// --- later features ------------------------------------------------------------------------

bool CKVMainWindow::selectCustomMask()
{
    logLaterFeature("selectCustomMask", QStringLiteral("making a custom mask from the selection"));
    return false;
}



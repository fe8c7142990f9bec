// The effect-list entries that need a parameter dialog: the openers, focus
// blur with its on-canvas handles, the G'MIC filters with their painter, and
// stylize.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "canvas/ZoToolController.h"
#include "imaging/effects/ImageEffectCommand.h"
#include "imaging/effects/SpecialEffects.h"

#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <kvobjects/GmicFilter.h>

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/ToolParamBlock.h>

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QGraphicsScene>

#include <cmath>
#include <cstring>

namespace {

constexpr int kEffectPropertyId = 202;

CKVRootObject *firstSelected(IKvPage *page)
{
    if (!page)
        return nullptr;
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    return selected.isEmpty() ? nullptr : selected.first();
}

QString text(const char *key, const char *fallback)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(fallback));
}

void repaintScene(IKvPage *page)
{
    if (QGraphicsScene *scene = page ? page->scene() : nullptr)
        scene->update(QRectF());
}

} // namespace

double CKVMainWindow::effectPixelCount(CKVRootObject *target) const
{
    const double selected = d->records.selectionInfo.value(QStringLiteral("pixels")).toDouble();
    if (selected != 0)
        return selected;
    const QSizeF size = target ? target->getSize() : QSizeF();
    return size.width() * size.height();
}

void CKVMainWindow::showTooManyPixels()
{
    showMessage(text("IDS_SETUP_MSG_TITLE", "Message"),
                text("IDS_PHOTO_PIXELS_LARGE_INFO", "The image is too pixellate to apply the effect"),
                QStringLiteral("OK"), QStringLiteral("WARNING"));
}

// ---- openers ----------------------------------------------------------------------

bool CKVMainWindow::isEffectAvailable(QString strEid)
{
    const QString command = SpecialEffects::gmicCommandOf(strEid);
    return command.isEmpty() || GmicFilter::isCommandAvailable(command);
}

bool CKVMainWindow::refuseMissingEffect(const QString &eid)
{
    if (isEffectAvailable(eid))
        return false;
    showMessage(text("IDS_SETUP_MSG_TITLE", "Message"),
                text("IDS_MSG_FILTER_NOT_AVAILABLE", "This filter is not available in this installation."),
                QStringLiteral("OK"), QStringLiteral("INFO"));
    return true;
}

void CKVMainWindow::showSpecialEffectDialog(QString strEid)
{
    CKVRootObject *target = firstSelected(getCurrentPage());
    if (!target || !target->isVisible())
        return;
    const double pixels = effectPixelCount(target);
    if (pixels >= SpecialEffects::kTooManyPixels) {
        showTooManyPixels();
        return;
    }
    const SpecialEffects::DialogEntry entry = SpecialEffects::specialEffectDialog(strEid);
    if (entry.page.isEmpty() || refuseMissingEffect(strEid))
        return;
    if (entry.askThreshold > 0 && pixels >= double(entry.askThreshold)) {
        const int answer = showMessage(
            text("IDS_SETUP_MSG_TITLE", "Message"),
            text("IDS_MSG_TEXT_PIXELS_LARGE_INFO", "The picture pixel is high, and the loading speed will be "
                                                   "significantly affected. Continue processing? "),
            QStringLiteral("YESNO"), QStringLiteral("QUESTION"));
        if (answer != 0)
            return;
    }
    showDialog(entry.page, QString(), true, 0, 0, width(), height(), true);
    setShortcutEnabled(false);
}

void CKVMainWindow::showSpecialEffectWithAnchorPoint(QString strEid)
{
    IKvPage *page = getCurrentPage();
    CKVRootObject *target = firstSelected(page);
    if (!target)
        return;
    const bool anyObject = strEid == QLatin1String("e-d-7");
    if (!anyObject) {
        if (!target->isVisible())
            return;
        if (target->getRotate() != 0.0)
            mergeRotationBeforeEffect();
    }
    if (strEid != QLatin1String("e-d-3") && effectPixelCount(target) >= SpecialEffects::kTooManyPixels) {
        showTooManyPixels();
        return;
    }
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const SpecialEffects::PanelEntry panel = SpecialEffects::anchorPointPanel(
        strEid, width(), double(setting->getObjectWidthRatio()), double(setting->getObjectHeightRatio()));
    if (panel.page.isEmpty() || refuseMissingEffect(strEid))
        return;
    if (strEid == QLatin1String("e-d-3")) {
        if (CZoToolController *tools = toolController())
            tools->setToolType(CZoToolController::SELECT, QVariantMap(), true);
    }
    if (d->services.framework)
        d->services.framework->setGlobalParam(QStringLiteral("eventTransparent"), QStringLiteral("disable"));
    showDialog(panel.page, QString(), false, panel.geometry.x(), panel.geometry.y(), panel.geometry.width(),
               panel.geometry.height(), true);
    setShortcutEnabled(false);
}

// Seam rotation merge before an effect panel or a warp, for page objects: calls the window's
// `doMergeRotationAttribute` by name; without it logs that the rotation was not merged and
// works on the picture as it stands.
void CKVMainWindow::mergeRotationBeforeEffect()
{
    // The rotation merge comes with the picture operations; until then the
    // panel works on the picture as it stands.
    if (!QMetaObject::invokeMethod(this, "doMergeRotationAttribute", Qt::DirectConnection))
        writeLog(QStringLiteral("rotation not merged before the effect panel: no merge operation"));
}

void CKVMainWindow::doPreviewBlur(QString strEid)
{
    CKVRootObject *target = getSelectedObject();
    if (!target) {
        showMsgBox(text("IDS_MSGBOX_INFO_TITLE", "info"), text("IDS_BUTTON_IMAGEEDIT_WARNING", ""), 1, 4);
        return;
    }
    const QSize size = target->getImageSize();
    const QString pageData = QStringLiteral("eid=%1&imgWidth=%2&imgHeight=%3")
                                 .arg(strEid)
                                 .arg(size.width())
                                 .arg(size.height());
    showDialog(QStringLiteral("KvObjectBlurPreview.qml"), pageData, true, 0, 0, width(), height(), true);
    setShortcutEnabled(false);
}

// ---- focus blur -------------------------------------------------------------------

void CKVMainWindow::doFocusBlur(QVariantMap parameters)
{
    qDebug() << "CKVMainWindow::doFocusBlur()";
    IKvPage *page = getCurrentPage();
    CKVRootObject *target = firstSelected(page);
    if (!target || !target->isVisible() || target->GetType() != OT_IMAGE)
        return;
    QString action = parameters.value(QStringLiteral("doFlag")).toString();
    SpecialEffects::FocusBlurParams params;
    if (!SpecialEffects::readFocusBlurParams(parameters, params)) {
        writeLog(QStringLiteral("focus blur refused: a value is not a number or out of range"));
        if (action != QLatin1String("cancel"))
            return;
        // A cancel still removes the preview; its values do not matter.
        params = SpecialEffects::FocusBlurParams();
    }
    bool tooBig = false;
    if (action == QLatin1String("confirm")) {
        const QSize size = target->getImageSize();
        if (qint64(size.width()) * qint64(size.height()) > SpecialEffects::kFocusBlurMaxPixels) {
            action = QStringLiteral("cancel");
            tooBig = true;
        }
    }
    QByteArray bytes = SpecialEffects::focusBlurCommand(action, params);
    if (applySpecialProperty(target, kEffectPropertyId, bytes, true, action == QLatin1String("confirm")))
        repaintScene(page);
    if (tooBig)
        showInformationBox(text("IDS_BIGIMAGE_ISNOT_SUPPORTED", "Focus blur: Big image is not supported."));
    if (action == QLatin1String("preview")) {
        CObjectData *data = target->getObjectData();
        if (data) {
            if (!data->focusBlur) {
                data->focusBlur = new FocusBlurHandleRecord;
                std::memset(data->focusBlur, 0, sizeof(FocusBlurHandleRecord));
                data->focusBlur->frameworkFlag = 0;
            }
            const QSizeF size = target->getSize();
            const double w = std::isfinite(size.width()) ? qBound(0.0, size.width(), 1.0e9) : 0.0;
            const double h = std::isfinite(size.height()) ? qBound(0.0, size.height(), 1.0e9) : 0.0;
            SpecialEffects::computeFocusBlurHandles(int(w), int(h), params, *data->focusBlur);
        }
        repaintScene(page);
    } else if (d->services.framework) {
        d->services.framework->setGlobalParam(QStringLiteral("eventTransparent"), QStringLiteral("enable"));
    }
}

// ---- G'MIC filters and painter ----------------------------------------------------

void CKVMainWindow::doImageGmicFilter(QString gmicCommand, QString action, QString filter)
{
    if (!d->services.framework)
        return;
    passImageEffect(ImageEffectCommand::fullForm(107, filter, action).addString(gmicCommand).bytes(), action, true);
}

void CKVMainWindow::doGmicEffect(QVariantMap parameters)
{
    const QString name = parameters.value(QStringLiteral("gmicName")).toString();
    CKVRootObject *target = firstSelected(getCurrentPage());
    if (!target || !target->isVisible() || !d->services.framework)
        return;
    ToolParamBlock::GmicPainter &painter = d->services.framework->getToolParamBlock().gmic;
    const QPointF pos = target->getPos();
    const QSizeF size = target->getSize();
    painter.objPosX = pos.x();
    painter.objPosY = pos.y();
    painter.objW = qint32(qBound(0.0, size.width(), 2147483647.0));
    painter.objH = qint32(qBound(0.0, size.height(), 2147483647.0));
    const double w = painter.objW, h = painter.objH;
    auto percent = [&](const char *key) {
        const double v = parameters.value(QLatin1String(key)).toDouble();
        return std::isfinite(v) ? v : 0.0;
    };
    if (name == QLatin1String(SpecialEffects::kPainterAngularBlur)) {
        painter.name = name;
        painter.centreX = percent("centerX") * w / 100.0;
        painter.centreY = percent("centerY") * h / 100.0;
    } else if (name == QLatin1String(SpecialEffects::kPainterCircle)) {
        painter.name = name;
        painter.centreX = percent("centerX") * w / 100.0;
        painter.centreY = percent("centerY") * h / 100.0;
        painter.radiusPtX = percent("radiusX") * w / 100.0;
        painter.radiusPtY = percent("radiusY") * h / 100.0;
        painter.radius = std::hypot(painter.radiusPtX - painter.centreX, painter.radiusPtY - painter.centreY);
        update();
    }
}

void CKVMainWindow::closeGmicPainter()
{
    if (d->services.framework) {
        d->services.framework->setGlobalParam(QStringLiteral("eventTransparent"), QStringLiteral("enable"));
        // The picture draws the painter while the block names one.
        d->services.framework->getToolParamBlock().gmic.name.clear();
    }
    CKVRootObject *target = firstSelected(getCurrentPage());
    if (target && target->isVisible())
        target->setOtherParams(QStringLiteral("gmicName"), QString());
}

// ---- stylize ----------------------------------------------------------------------

void CKVMainWindow::doImageStylize(int stylizeType, bool isCustom, QString stylize, int stylizeMixedValue,
                                   int stylizeColorValue, QString action, bool bBackground, int nWidth, int nHeight)
{
    QString folder;
    const bool offline = image_enable_stylize(folder);
    if (!stylize.isEmpty() && !SpecialEffects::isReadablePicture(stylize)) {
        writeLog(QStringLiteral("stylize refused: the style picture cannot be read: ") + stylize);
        return;
    }
    const SpecialEffects::StylizeRoute route = SpecialEffects::stylizeRoute(
        stylizeType, stylize, action, CKVAppSetting::GetInstance()->isOnlineMode(), offline);
    switch (route) {
    case SpecialEffects::StylizeRoute::Ignore:
    case SpecialEffects::StylizeRoute::Nothing:
        return;
    case SpecialEffects::StylizeRoute::Online:
        doOnlineImageStylize({{QStringLiteral("style_channels"), stylizeType},
                              {QStringLiteral("style_image"), stylize},
                              {QStringLiteral("style_ratio"), stylizeMixedValue},
                              {QStringLiteral("color_ratio"), stylizeColorValue}});
        return;
    case SpecialEffects::StylizeRoute::Offline:
        break;
    }
    IKvPage *page = getCurrentPage();
    if (!page)
        return;
    const bool wait = action == QLatin1String("confirm");
    if (wait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    if (CKVRootObject *target = firstSelected(page)) {
        QByteArray bytes = SpecialEffects::stylizeCommand(action, stylizeType, isCustom, stylize, stylizeMixedValue,
                                                          stylizeColorValue, bBackground, nWidth, nHeight);
        if (applySpecialProperty(target, kEffectPropertyId, bytes, true, wait) && !stylize.isEmpty()) {
            setCurDirectory(QFileInfo(stylize).absolutePath());
            emit updateFolderInfo();
            setAppSaveDir(stylize);
        }
    }
    if (wait)
        QApplication::restoreOverrideCursor();
}

// Seam `CKVMainWindow::doOnlineImageStylize`, for web services front: logs, tells the user that
// online stylize is not available and uploads nothing.
void CKVMainWindow::doOnlineImageStylize(const QVariantMap &parameters)
{
    // The back end's stylize service comes with the web services; nothing is
    // uploaded until then.
    writeLog(QStringLiteral("online stylize not available in this build, style %1")
                 .arg(parameters.value(QStringLiteral("style_channels")).toInt()));
    showInformationBox(text("IDS_STYLIZE_ONLINE_UNAVAILABLE", "Online stylize is not available."));
}

QString CKVMainWindow::stylize_preview_path()
{
    QString folder;
    image_enable_stylize(folder);
    return QStringLiteral("file:///") + folder + QStringLiteral("/style_preview/");
}

void CKVMainWindow::buildStylizeModel()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const QString common = setting->getCommonSkinPath();
    const QStringList names = SpecialEffects::stylizeTemplateNames();
    const QStringList keys = SpecialEffects::stylizeTemplateLabelKeys();
    QVariantList list;
    for (int i = 0; i < names.size(); ++i) {
        QVariantMap entry;
        entry.insert(QStringLiteral("icon"), QString(common + QStringLiteral("style_preview/") + names[i] + QStringLiteral(".jpg")));
        entry.insert(QStringLiteral("label"), CKVTranslator::GetInstance()->getString(keys[i], names[i]));
        list.append(entry);
    }
    QVariantMap custom;
    custom.insert(QStringLiteral("icon"), QString(setting->getFullSkinPath() + QStringLiteral("top_icon/image_open.svg")));
    custom.insert(QStringLiteral("label"), text("IDS_MODEL_FILTER_CUSTOM", "custom"));
    list.append(custom);
    d->effects.iconModels = list;
    emit iconModelListChanged();
}

QVariantList CKVMainWindow::iconModelList() const
{
    return d->effects.iconModels;
}

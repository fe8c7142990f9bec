// Colours for the QML colour panels: colour-model conversions answered as
// signals, relays between panels, the paint bucket's fill, the colour
// selection dialog, the tool colour lookup and the gradient flags.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "util/KVAppSetting.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/PageBgProp.h>

namespace {

const char kPsColorDialog[] = "KvObjectPhotoColorSelectionDialog.qml";

} // namespace

void CKVMainWindow::getColorCmykValue(const QColor &rgb, double nRatioC, const QString &QmlType)
{
    const QColor cmyk = rgb.toCmyk();
    emit notifyUpCmykValue(cmyk.cyanF(), cmyk.magentaF(), cmyk.yellowF(), cmyk.blackF(), nRatioC, QmlType);
}

void CKVMainWindow::getColorHsvValue(const QColor &rgb, const QString &QmlType)
{
    const QColor hsv = rgb.toHsv();
    emit notifyUpHsvValue(double(hsv.hsvHue()), hsv.hsvSaturationF(), hsv.valueF(), QmlType);
}

void CKVMainWindow::notifyColorChanged(const QString &colorType)
{
    emit notifyUpColor(colorType);
}

void CKVMainWindow::notifyFillColorChanged()
{
    emit fillColorChanged();
}

void CKVMainWindow::notifyPaintbrushSyncColorChanged(const QColor &color)
{
    emit paintbrushSyncColor(color);
}

void CKVMainWindow::notifySignSvgSetting(const QVariantMap &attribute)
{
    emit updateSignSvgSetting(attribute);
}

QVariant CKVMainWindow::getToolColor(const QString &key) const
{
    const QVariantMap colours = d->records->colorInfo();
    if (!colours.contains(key))
        return QStringLiteral("red");
    QColor colour(colours.value(key).toMap().value(QStringLiteral("color")).toString());
    colour.setAlpha(255);
    return colour;
}

void CKVMainWindow::setPaintBucketColor(int fillType, const QVariantMap &params)
{
    IFramework *framework = d->services.framework;
    if (!framework || !getCurrentPage())
        return;
    CPageBgProp fill(nullptr);
    fill.setData(fillType, params);
    framework->setToolParams({{QStringLiteral("fill_data"), QVariant::fromValue(fill)}}, true);
}

void CKVMainWindow::showColorSelectionDialogQml(const QString &opkey, const QString &strParams)
{
    showColorSelectionDialogQml(opkey, strParams, false);
}

void CKVMainWindow::showColorSelectionDialogQml(const QString &opkey, const QString &strParams, bool bLeftStrawTool)
{
    const QString key = opkey.toLower();
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const double w = setting->getObjectWidthRatio();
    const double h = setting->getObjectHeightRatio();
    const double right = width() - 720 * w;
    double x = right;
    double y = 88 * h;
    bool eyedropper = false;
    if (key == QLatin1String("effectcolor")) {
        y = 408 * h;
    } else if (key == QLatin1String("binarycolor0") || key == QLatin1String("binarycolor1")) {
        y = 418 * h;
    } else if (key == QLatin1String("puzzlefillcanva")) {
        x = 388 * w;
        y = 300 * h;
    } else if (key == QLatin1String("backgroundcolor") || key == QLatin1String("foregroundcolor")) {
        x = 280 * w;
        y = (isBeMaximized() ? 688 : 448) * h;
        eyedropper = true;
    } else if (key == QLatin1String("bucketfillcolor")) {
        eyedropper = true;
    }
    d->ui.colorDialogFromEyedropper = bLeftStrawTool;
    if (bLeftStrawTool) {
        if (CZoToolController *tools = toolController())
            tools->setToolType(CZoToolController::STRAWTOOL, {{QStringLiteral("opkey"), opkey}}, eyedropper);
        const double height = (key == QLatin1String("effectcolor") ? 290 : 320) * h;
        showDialog(QLatin1String(kPsColorDialog), strParams, false, int(x), int(y), int(360 * w), int(height), true);
    } else {
        showDialog(QLatin1String(kPsColorDialog), strParams + QStringLiteral("&opSucker=strawTool"), false, 0, 0,
                   width(), this->height(), true);
    }
    setShortcutEnabled(false);
}

bool CKVMainWindow::isLeftStrawTool() const
{
    return d->ui.colorDialogFromEyedropper;
}

void CKVMainWindow::setGradientInit(bool gradientInit)
{
    d->ui.gradientInit = gradientInit;
}

bool CKVMainWindow::getGradientInit() const
{
    return d->ui.gradientInit;
}

void CKVMainWindow::setGradientRecord(bool gradientRecord)
{
    d->ui.gradientRecord = gradientRecord;
}

bool CKVMainWindow::getGradientRecord() const
{
    return d->ui.gradientRecord;
}

// Colours for the QML colour panels: colour-model conversions answered as
// signals, relays between panels, the paint bucket's fill, the colour
// selection dialog, the tool colour lookup and the gradient flags.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "ui/DialogPageController.h"
#include "app/FrameworkNotifyController.h"
#include "canvas/PenController.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/PageBgProp.h>

// The parts are sent as fractions from 0 to 1. Pure red, for example, gives cyan 0, magenta 1,
// yellow 1 and black 0. The ratio and the QML type are passed through unchanged, so a panel can
// recognise its own answer.
void CKVMainWindow::getColorCmykValue(const QColor &rgb, double nRatioC, const QString &QmlType)
{
    const QColor cmyk = rgb.toCmyk();
    emit notifyUpCmykValue(cmyk.cyanF(), cmyk.magentaF(), cmyk.yellowF(), cmyk.blackF(), nRatioC, QmlType);
}

// The hue is sent in degrees, 0 to 359, and the other two as fractions. Pure green gives 120, 1
// and 1; a grey has no hue, and Qt reports -1 for it, which the receiver must expect.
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

// The answer has one of two types: the string "red" for an unknown key, or a QColor for a known
// one.
QVariant CKVMainWindow::getToolColor(const QString &key) const
{
    const QVariantMap colours = d->records->colorInfo();
    if (!colours.contains(key))
        return QStringLiteral("red");
    QColor colour(colours.value(key).toMap().value(QStringLiteral("color")).toString());
    // Transparency is dropped here: a stored "#80ff0000" is read with alpha 128 and comes back as
    // opaque red.
    colour.setAlpha(255);
    return colour;
}

// Packs the fill into a CPageBgProp and hands it to the framework as the tool parameter
// "fill_data". Without a framework or a current page the call is ignored.
void CKVMainWindow::setPaintBucketColor(int fillType, const QVariantMap &params)
{
    IFramework *framework = d->notifier->framework();
    if (!framework || !getCurrentPage())
        return;
    CPageBgProp fill(nullptr);
    fill.setData(fillType, params);
    // The variant holds its own copy of the fill, so the local object may end with this function.
    framework->setToolParams({{QStringLiteral("fill_data"), QVariant::fromValue(fill)}}, true);
}

// The short form counts as a call that does not come from the eyedropper; isLeftStrawTool reads
// that state back from the dialog pages.
void CKVMainWindow::showColorSelectionDialogQml(const QString &opkey, const QString &strParams)
{
    showColorSelectionDialogQml(opkey, strParams, false);
}

void CKVMainWindow::showColorSelectionDialogQml(const QString &opkey, const QString &strParams, bool bLeftStrawTool)
{
    d->dialogPages->showColorSelectionDialog(opkey, strParams, bLeftStrawTool);
}

bool CKVMainWindow::isLeftStrawTool() const
{
    return d->dialogPages->isColorDialogFromEyedropper();
}

// The gradient flags are kept by the pen controller, so the window holds no second copy that could
// differ.
void CKVMainWindow::setGradientInit(bool gradientInit)
{
    d->pens->setGradientInit(gradientInit);
}

bool CKVMainWindow::getGradientInit() const
{
    return d->pens->gradientInit();
}

void CKVMainWindow::setGradientRecord(bool gradientRecord)
{
    d->pens->setGradientRecord(gradientRecord);
}

bool CKVMainWindow::getGradientRecord() const
{
    return d->pens->gradientRecord();
}

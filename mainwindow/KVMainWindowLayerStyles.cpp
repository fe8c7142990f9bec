// The window's layer-style commands: forwards to the layer-style controller
// (imaging/LayerStyleController.h).

#include "mainwindow/KVMainWindowPrivate.h"

#include "imaging/LayerStyleController.h"

void CKVMainWindow::connectLayerStyleHost(CKvLayerStyleUIControl *control)
{
    // As with the other forwards here, the controller is used without a null check, so
    // d->effects.layerStyles must be set before the first call.
    d->effects.layerStyles->connectLayerStyleHost(control);
}

void CKVMainWindow::showPsdLayerStyle(const QString &newIndex)
{
    // The controller gets back to the window through CKVMainWindowLayerStyleHost, whose
    // showLayerStylePage opens the QML page.
    d->effects.layerStyles->showPsdLayerStyle(newIndex);
}

CKvLayerStyleUIControl *CKVMainWindow::layerStyleUIControl() const
{
    // The one getter here that bypasses the controller: it reads the control from uiControls.
    // CKVMainWindowLayerStyleHost::layerStyleControl returns this same pointer, so a change of the
    // field reaches the layer-style code too.
    return d->uiControls.layerStyleControl;
}

void CKVMainWindow::doPsdLayerStyle(const QVariantMap &parameters, const QString &action)
{
    d->effects.layerStyles->doPsdLayerStyle(parameters, action);
}

void CKVMainWindow::releaseLayerStyleBase()
{
    d->effects.layerStyles->releaseLayerStyleBase();
}

QVariantMap CKVMainWindow::getLayerEffectsParameters()
{
    // The map comes back by value, so editing it leaves the controller's parameters alone; changes
    // have to go in through a call such as doPsdLayerStyle.
    return d->effects.layerStyles->getLayerEffectsParameters();
}

void CKVMainWindow::saveOrgLayerEffectsParams()
{
    d->effects.layerStyles->saveOrgLayerEffectsParams();
}

void CKVMainWindow::restoreOrgLayerEffectsParams()
{
    // Takes no arguments, so what is restored is whatever the controller itself holds; the window
    // keeps no copy of the saved parameters.
    d->effects.layerStyles->restoreOrgLayerEffectsParams();
}

void CKVMainWindow::doRasterLayerStyles()
{
    d->effects.layerStyles->doRasterLayerStyles();
}

void CKVMainWindow::setPsdLayerStyleCheckbox(const QVariantMap &parameters)
{
    d->effects.layerStyles->setPsdLayerStyleCheckbox(parameters);
}

QVariantMap CKVMainWindow::getPsdLayerStyleCheckbox()
{
    // A copy as well: a changed checkbox has to be handed back through setPsdLayerStyleCheckbox.
    return d->effects.layerStyles->getPsdLayerStyleCheckbox();
}

void CKVMainWindow::setPsdStyleColor(const QVariantMap &params)
{
    d->effects.layerStyles->setPsdStyleColor(params);
}

void CKVMainWindow::setPsdStyleGradientColor(const QString &opKey, const QVariantMap &params)
{
    d->effects.layerStyles->setPsdStyleGradientColor(opKey, params);
}

void CKVMainWindow::setPsdStyleTexture(const QString &opType, const QString &strFilePath)
{
    d->effects.layerStyles->setPsdStyleTexture(opType, strFilePath);
}

void CKVMainWindow::setTextureOpType(const QString &opType)
{
    d->effects.layerStyles->setTextureOpType(opType);
}

QString CKVMainWindow::getTextureOpType()
{
    // The window stores no operation type of its own, so setter and getter cannot drift apart
    // here.
    return d->effects.layerStyles->getTextureOpType();
}

void CKVMainWindow::psdLayerStyleModeChecked(const QString &mode, bool checked)
{
    d->effects.layerStyles->psdLayerStyleModeChecked(mode, checked);
}

void CKVMainWindow::checkLayerStyleInit()
{
    d->effects.layerStyles->checkLayerStyleInit();
}

// The effect-list entries that need a parameter dialog: forwards to the effect
// controller (imaging/ImageEffectController.h).

#include "mainwindow/KVMainWindowPrivate.h"

#include "imaging/ImageEffectController.h"

// The const covers the window alone: the call goes through pointers, so it does not promise that
// the controller stays unchanged. The controller must already be in d->effects.controller, as no
// forwarder here tests for it.
double CKVMainWindow::effectPixelCount(CKVRootObject *target) const
{
    return d->effects.controller->effectPixelCount(target);
}

void CKVMainWindow::showTooManyPixels()
{
    d->effects.controller->showTooManyPixels();
}

bool CKVMainWindow::isEffectAvailable(QString strEid)
{
    return d->effects.controller->isEffectAvailable(strEid);
}

bool CKVMainWindow::refuseMissingEffect(const QString &eid)
{
    return d->effects.controller->refuseMissingEffect(eid);
}

// A separate controller entry from showSpecialEffectWithAnchorPoint; the caller picks one, as
// nothing here chooses by effect id.
void CKVMainWindow::showSpecialEffectDialog(QString strEid)
{
    d->effects.controller->showSpecialEffectDialog(strEid);
}

void CKVMainWindow::showSpecialEffectWithAnchorPoint(QString strEid)
{
    d->effects.controller->showSpecialEffectWithAnchorPoint(strEid);
}

// Takes no target, so which object is affected is up to the controller.
void CKVMainWindow::mergeRotationBeforeEffect()
{
    d->effects.controller->mergeRotationBeforeEffect();
}

void CKVMainWindow::doPreviewBlur(QString strEid)
{
    d->effects.controller->doPreviewBlur(strEid);
}

void CKVMainWindow::doFocusBlur(QVariantMap parameters)
{
    d->effects.controller->doFocusBlur(parameters);
}

// All three arguments are strings, so a swapped pair still compiles; keep the order of command,
// action and filter.
void CKVMainWindow::doImageGmicFilter(QString gmicCommand, QString action, QString filter)
{
    d->effects.controller->doImageGmicFilter(gmicCommand, action, filter);
}

void CKVMainWindow::doGmicEffect(QVariantMap parameters)
{
    d->effects.controller->doGmicEffect(parameters);
}

void CKVMainWindow::closeGmicPainter()
{
    d->effects.controller->closeGmicPainter();
}

void CKVMainWindow::doImageStylize(int stylizeType, bool isCustom, QString stylize, int stylizeMixedValue,
                                   int stylizeColorValue, QString action, bool bBackground, int nWidth, int nHeight)
{
    // The order must match the controller's exactly. The mixed and color values are neighbouring
    // ints, as are width and height, and the compiler would not notice an exchange.
    d->effects.controller->doImageStylize(stylizeType, isCustom, stylize, stylizeMixedValue, stylizeColorValue, action,
                                          bBackground, nWidth, nHeight);
}

// The exception in this group: it goes to d->onlineImages, not to the effect controller, so a
// change to the local stylize path does not affect it.
void CKVMainWindow::doOnlineImageStylize(const QVariantMap &parameters)
{
    d->onlineImages->doOnlineImageStylize(parameters);
}

QString CKVMainWindow::stylize_preview_path()
{
    return d->effects.controller->stylize_preview_path();
}

void CKVMainWindow::buildStylizeModel()
{
    d->effects.controller->buildStylizeModel();
}

// The list is returned by value, so a caller that changes it does not alter the controller's
// model.
QVariantList CKVMainWindow::iconModelList() const
{
    return d->effects.controller->iconModelList();
}

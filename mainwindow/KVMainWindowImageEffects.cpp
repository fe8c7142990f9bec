// The image adjustments and effects of the window: forwards to the effect
// controller (imaging/ImageEffectController.h), which keeps the worker, the
// progress and the puzzle's picture jobs.

#include "mainwindow/KVMainWindowPrivate.h"

#include "imaging/ImageEffectController.h"
#include "imaging/KvToningUIControl.h"

// ---- the worker ------------------------------------------------------------------

void CKVMainWindow::setUpImageEffectWorker()
{
    // The controller supplies the image worker itself, and that value is fetched before
    // setUpWorker() runs with this window. The setup has to come before the lines below, which
    // read the controller's worker back.
    d->effects.controller->setUpWorker(this, d->effects.controller->imageWorker());
    // The toning control may not exist, and is then skipped. If it does, it gets the same worker
    // that imageEffectWorker() returns, so both work with one object.
    if (d->uiControls.toningControl)
        d->uiControls.toningControl->setEffectWorker(d->effects.controller->worker());
}

CImageEffectWorker *CKVMainWindow::imageEffectWorker() const
{
    // Returns the controller's own pointer; callers share the worker and do not take it over.
    return d->effects.controller->worker();
}

void CKVMainWindow::passImageEffect(const QByteArray &command, const QString &action, bool lazy)
{
    d->effects.controller->passImageEffect(command, action, lazy);
}

// The bytes are taken by non-const reference, so the controller can change the caller's array.
// Pass a copy if the original contents are still needed.
bool CKVMainWindow::applySpecialProperty(CKVRootObject *target, int propertyId, QByteArray &bytes, bool flag,
                                         bool confirm)
{
    return d->effects.controller->applySpecialProperty(target, propertyId, bytes, flag, confirm);
}

void CKVMainWindow::setEffectConfirm(bool on)
{
    // The confirm flag is stored by the controller and not in the window, so isEffectConfirm()
    // asks there too.
    d->effects.controller->setEffectConfirm(on);
}

bool CKVMainWindow::isEffectConfirm() const
{
    return d->effects.controller->isEffectConfirm();
}

void CKVMainWindow::closeEffectDialog(const QString &action, const QString &qmlName)
{
    // The action comes before the dialog name; both are strings, so a swap would compile.
    d->effects.controller->closeEffectDialog(action, qmlName);
}

// ---- the commands ----------------------------------------------------------------

void CKVMainWindow::doImageGrey()
{
    d->effects.controller->doImageGrey();
}

void CKVMainWindow::doImageColorBalana(int RedOffset, int GreenOffset, int BlueOffset, const QString &action)
{
    // Takes one offset for each of red, green and blue. It is a separate command from
    // doImageColorBalance() below, which has its own controller method and weighs midtones,
    // shadows and highlights apart.
    d->effects.controller->doImageColorBalana(RedOffset, GreenOffset, BlueOffset, action);
}

void CKVMainWindow::doImageBrightnessAndContrast(int iBrightness, double dContrast, const QString &action,
                                                 const QString &closeQmlName)
{
    // The dialog name is passed along with the values. The window closes nothing itself, so
    // dealing with that dialog is left to the controller.
    d->effects.controller->doImageBrightnessAndContrast(iBrightness, dContrast, action, closeQmlName);
}

void CKVMainWindow::doImageCurve(const QVector<QByteArray> &tables, const QString &action,
                                 const QString &closeQmlName)
{
    // The tables are passed on as they come; their number and length are not checked here.
    d->effects.controller->doImageCurve(tables, action, closeQmlName);
}

void CKVMainWindow::doImageBlur(const QString &color, int iDepth, int iSharpSeq, const QString &action,
                                const QString &closeQmlName)
{
    d->effects.controller->doImageBlur(color, iDepth, iSharpSeq, action, closeQmlName);
}

void CKVMainWindow::doImageOtherFilter(int nPara)
{
    // This command carries no action string, unlike most of the effects here, so the controller
    // gets just the number.
    d->effects.controller->doImageOtherFilter(nPara);
}

void CKVMainWindow::doImageFilter()
{
    d->effects.controller->doImageFilter();
}

void CKVMainWindow::doImageSharp()
{
    d->effects.controller->doImageSharp();
}

void CKVMainWindow::doImageEffect(const QString &strEffectId, int iPara, const QString &action,
                                  const QString &closeQmlName)
{
    // The effect is chosen by a string id with a single int parameter. Effects that need more
    // values have their own methods below.
    d->effects.controller->doImageEffect(strEffectId, iPara, action, closeQmlName);
}

void CKVMainWindow::doImageEffectForSpreadImage(int iPara, const QString &action)
{
    d->effects.controller->doImageEffectForSpreadImage(iPara, action);
}

void CKVMainWindow::doImageEffectForRippleImage(qlonglong lPhase, qlonglong lCycle, qlonglong lSwing, int nMode,
                                                const QString &action)
{
    // Phase, cycle and swing share one type and must keep this order, as the compiler cannot tell
    // them apart.
    d->effects.controller->doImageEffectForRippleImage(lPhase, lCycle, lSwing, nMode, action);
}

void CKVMainWindow::doImageEffectForSpiralImage(double mAngle, const QString &action)
{
    d->effects.controller->doImageEffectForSpiralImage(mAngle, action);
}

void CKVMainWindow::doImageEffectForRotate3DImage(double dAngle, qlonglong lThick, bool bHori, const QString &action)
{
    // The angle is a double and the thickness an integer, so swapped arguments would convert
    // silently and cut the angle's fraction.
    d->effects.controller->doImageEffectForRotate3DImage(dAngle, lThick, bHori, action);
}

void CKVMainWindow::doImageEffectForRollImage(int x_offset, int y_offset, const QString &action)
{
    d->effects.controller->doImageEffectForRollImage(x_offset, y_offset, action);
}

void CKVMainWindow::doImageEffectForMosaicImage(int nXDegree, int nYDegree, const QString &action)
{
    d->effects.controller->doImageEffectForMosaicImage(nXDegree, nYDegree, action);
}

void CKVMainWindow::doImageEffectForWind(int iWindPower, int iWindDirection, const QString &action)
{
    // Power comes first and direction second, both as ints.
    d->effects.controller->doImageEffectForWind(iWindPower, iWindDirection, action);
}

void CKVMainWindow::doImageEffectForShake(int iXOffset, int iYOffset, const QString &action)
{
    d->effects.controller->doImageEffectForShake(iXOffset, iYOffset, action);
}

void CKVMainWindow::doImageUSMsharpen(int radius, double amount, int threshold, const QString &action)
{
    // Radius and threshold are whole numbers around a fractional amount, whereas
    // doImageEdgesharpen() takes its radius as a double.
    d->effects.controller->doImageUSMsharpen(radius, amount, threshold, action);
}

void CKVMainWindow::doImageMoresharpen(int percent, const QString &action)
{
    d->effects.controller->doImageMoresharpen(percent, action);
}

void CKVMainWindow::doImageEdgesharpen(double radius, const QString &action)
{
    d->effects.controller->doImageEdgesharpen(radius, action);
}

void CKVMainWindow::doImageHSL(const QString &color, int iMode, int iRate, const QString &action)
{
    // Mode comes before rate; both are ints, so keep the order when adding a caller.
    d->effects.controller->doImageHSL(color, iMode, iRate, action);
}

void CKVMainWindow::doImageHSLAdjust(const QVariantList &hMinLeft, const QVariantList &hMaxLeft,
                                     const QVariantList &hMinRight, const QVariantList &hMaxRight,
                                     const QVariantList &hRate, const QVariantList &sRate, const QVariantList &lRate,
                                     bool colorize, const QString &action, const QString &closeQmlName)
{
    // Seven lists of the same type follow each other: the left limits as min and max, the right
    // limits as min and max, then the hue, saturation and lightness rates. A swapped pair would
    // compile, so compare the order with the signature on any change.
    d->effects.controller->doImageHSLAdjust(hMinLeft, hMaxLeft, hMinRight, hMaxRight, hRate, sRate, lRate, colorize,
                                            action, closeQmlName);
}

void CKVMainWindow::doImageColorBalance(int cyan_midtones, int magenta_midtones, int yellow_midtones,
                                        int cyan_shadows, int magenta_shadows, int yellow_shadows,
                                        int cyan_highlights, int magenta_highlights, int yellow_highlights,
                                        bool preserve_luminosity, const QString &action, const QString &closeQmlName)
{
    // Nine ints run in three groups, midtones, shadows and highlights, each in the order cyan,
    // magenta, yellow. Midtones come first, not shadows, which is easy to get wrong in a new
    // caller.
    d->effects.controller->doImageColorBalance(cyan_midtones, magenta_midtones, yellow_midtones, cyan_shadows,
                                               magenta_shadows, yellow_shadows, cyan_highlights, magenta_highlights,
                                               yellow_highlights, preserve_luminosity, action, closeQmlName);
}

// ---- progress ----------------------------------------------------------------------

int CKVMainWindow::progressNotice(int param, int percent, int type)
{
    // Another name for notifyProgressChanged(): both take the same three values and give the same
    // result, so a change there reaches callers of either.
    return notifyProgressChanged(param, percent, type);
}

int CKVMainWindow::notifyProgressChanged(int param, int percent, int type)
{
    // The int is the controller's answer and goes back to whoever reports the progress, so it must
    // not be dropped.
    return d->effects.controller->notifyProgressChanged(param, percent, type);
}

void CKVMainWindow::emitImageProcessProgress(CKVMainWindow *window, int percent)
{
    // The signal is sent on the window passed in, and a null window makes the report a no-op.
    // Unlike imageLoadProgressCallback(), this one has no answer to give.
    if (window)
        emit window->notifyImageProcessProgress(percent);
}

bool CKVMainWindow::imageLoadProgressCallback(CKVMainWindow *window, int percent)
{
    // The null test comes first so that d is not read through a null window; in that case the
    // answer is false. Otherwise the controller's loadProgress() decides.
    return window && window->d->effects.controller->loadProgress(percent);
}

void CKVMainWindow::slotImageProcessProgress(int percent)
{
    d->effects.controller->slotImageProcessProgress(percent);
}

// ---- thumbnails and blend modes ------------------------------------------------------

void CKVMainWindow::processThumbImage(QImage *out, const QString &id)
{
    // The result is delivered through the out pointer, so the image must stay alive for the length
    // of the call. The pointer is not tested here.
    d->effects.controller->processThumbImage(out, id);
}

QVariantList CKVMainWindow::getMixMode(bool isMixedOption)
{
    return d->effects.controller->getMixMode(isMixedOption);
}

QString CKVMainWindow::getblendmodeText(int index, bool isMixedOption)
{
    // Turns an index into text, and getblendmodeIndex() goes the other way. Both take
    // isMixedOption as getMixMode() does, so pass the same flag to all three when handling one
    // list.
    return d->effects.controller->getblendmodeText(index, isMixedOption);
}

int CKVMainWindow::getblendmodeIndex(const QString &blendName, bool isMixedOption)
{
    return d->effects.controller->getblendmodeIndex(blendName, isMixedOption);
}

// ---- puzzle pictures ---------------------------------------------------------------

void CKVMainWindow::insertImageTmpFile(const QString &path)
{
    d->effects.controller->insertImageTmpFile(path);
}

bool CKVMainWindow::scaleBigImageForPuzzle(const QString &sourceId, const QString &path)
{
    // The source id comes before the path, both strings. The bool is the controller's result and
    // is returned unchanged.
    return d->effects.controller->scaleBigImageForPuzzle(sourceId, path);
}

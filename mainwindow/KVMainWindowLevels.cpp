// Levels, threshold and binarization of the window: forwards to the levels
// controller (imaging/ImageLevelsController.h).

#include "mainwindow/KVMainWindowPrivate.h"

#include "imaging/ImageLevelsController.h"

void CKVMainWindow::showColorLevelDialog()
{
    // Every command here goes straight through d->effects.levels with no null check, so the
    // controller must exist before a page can call one.
    d->effects.levels->showColorLevelDialog();
}

void CKVMainWindow::doColorLevel(const QVariantMap &parameters)
{
    d->effects.levels->doColorLevel(parameters);
}

void CKVMainWindow::doAutoColorLevel()
{
    d->effects.levels->doAutoColorLevel();
}

void CKVMainWindow::updateColorLevelImage(int index)
{
    d->effects.levels->updateColorLevelImage(index);
}

void CKVMainWindow::updateColorLevelPercentage(int channel, int low, int gama, int high)
{
    // All four values are ints, so a wrong order compiles unnoticed: gama stands between low and
    // high, not after them.
    d->effects.levels->updateColorLevelPercentage(channel, low, gama, high);
}

QVariantMap CKVMainWindow::getAutoBrightContrastValue()
{
    // Returned by value; changing the map does not touch the image or the controller.
    return d->effects.levels->getAutoBrightContrastValue();
}

void CKVMainWindow::doAutoBinarization()
{
    d->effects.levels->doAutoBinarization();
}

void CKVMainWindow::doColorBinary(const QVariantMap &parameters)
{
    d->effects.levels->doColorBinary(parameters);
}

int CKVMainWindow::getImageDivideValue()
{
    return d->effects.levels->getImageDivideValue();
}

void CKVMainWindow::upBinarizationOutColor()
{
    d->effects.levels->upBinarizationOutColor();
}

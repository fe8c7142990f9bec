// Pixel selections on the window side: forwards to the pixel selection
// controller (parameter routing, the settings store, the selection commands,
// the paint bucket and the pop-up of further selection shapes).

#include "mainwindow/KVMainWindowPrivate.h"
#include "objects/CustomMaskController.h"

#include "canvas/PixelSelectionController.h"

// The selection calls below share the one controller in d->canvas.pixelSelection and keep no state
// in the window, so that field must be filled before any of them runs.
void CKVMainWindow::mergeImageSelectParams(const QVariantMap &update)
{
    d->canvas.pixelSelection->mergeImageSelectParams(update);
}

QVariantMap CKVMainWindow::imageSelectParams() const
{
    return d->canvas.pixelSelection->imageSelectParams();
}

QVariantMap CKVMainWindow::lastImageSelectParams() const
{
    return d->canvas.pixelSelection->lastImageSelectParams();
}

QString CKVMainWindow::getSelectionSubType()
{
    return d->canvas.pixelSelection->getSelectionSubType();
}

// The controller's result is passed back unchanged. CKVMainWindowInsertHost::resumeImageEditing()
// feeds this method the map from imageSelectParams() to send the current parameters through again.
bool CKVMainWindow::setParamForImageSelect(const QVariantMap &params)
{
    return d->canvas.pixelSelection->setParamForImageSelect(params);
}

void CKVMainWindow::applyToolParams(CKVRootObject *object, const QVariantMap &params)
{
    d->canvas.pixelSelection->applyToolParams(object, params);
}

void CKVMainWindow::reapplySelectionParams()
{
    d->canvas.pixelSelection->reapplySelectionParams();
}

void CKVMainWindow::invertCanvasSelection()
{
    d->canvas.pixelSelection->invertCanvasSelection();
}

void CKVMainWindow::setParamForPhantomSelect(const QVariantMap &params)
{
    d->canvas.pixelSelection->setParamForPhantomSelect(params);
}

bool CKVMainWindow::showEmptySelection()
{
    return d->canvas.pixelSelection->showEmptySelection();
}

void CKVMainWindow::showMoreSelection(const QString &tooltype)
{
    d->canvas.pixelSelection->showMoreSelection(tooltype);
}

int CKVMainWindow::checkImageSelectionState(const QString &strLabel)
{
    return d->canvas.pixelSelection->checkImageSelectionState(strLabel);
}

// shapekey and shapetype are both strings with a bool between them, so keep the order when
// changing a call: two swapped strings would still compile.
void CKVMainWindow::doInsertSelection(const QString &shapekey, bool generate_polygon, const QString &shapetype,
                                      bool offSignal)
{
    d->canvas.pixelSelection->doInsertSelection(shapekey, generate_polygon, shapetype, offSignal);
}

void CKVMainWindow::setSelectionShape(const QString &shapekey)
{
    d->canvas.pixelSelection->setSelectionShape(shapekey);
}

bool CKVMainWindow::doPaintBucket()
{
    return d->canvas.pixelSelection->doPaintBucket();
}

// A static function of the controller does the conversion, so no controller instance is needed.
// The four numbers go on unscaled, in the order c, m, y, k.
QColor CKVMainWindow::colorToCMYK(double c, double m, double y, double k)
{
    return CPixelSelectionController::colorToCMYK(c, m, y, k);
}

// Custom masks belong to a controller of their own, d->customMasks, which must exist separately
// from the pixel selection controller used above.
bool CKVMainWindow::selectCustomMask()
{
    return d->customMasks->selectCustomMask();
}

// Pens and painter parameters: forwards to the pen controller (canvas/).

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/PainterController.h"
#include "canvas/PenController.h"

// The forwards here need d->pens, and setPainterCursorSize needs d->painter.
// CKVMainWindowPenHost::attach fills both, so it has to run before any of them is called.
QVariantMap CKVMainWindow::getPenParameter()
{
    return d->pens->getPenParameter();
}

void CKVMainWindow::setPenParameter(const QVariantMap &params)
{
    d->pens->setPenParameter(params);
}

void CKVMainWindow::setPenColorParams(const QVariantMap &params, bool updateCursor)
{
    d->pens->setPenColorParams(params, updateCursor);
}

void CKVMainWindow::applyPenStyle(int style, bool setOperation)
{
    d->pens->applyPenStyle(style, setOperation);
}

void CKVMainWindow::setFreepaintBrushMode(int selector)
{
    d->pens->setFreepaintBrushMode(selector);
}

void CKVMainWindow::setPenOperation(int code)
{
    d->pens->setPenOperation(code);
}

int CKVMainWindow::penStyleIndex() const
{
    return d->pens->penStyleIndex();
}

QColor CKVMainWindow::currentPenColor() const
{
    return d->pens->currentPenColor();
}

int CKVMainWindow::currentPenWidth() const
{
    return d->pens->currentPenWidth();
}

QVariantMap CKVMainWindow::getParamForPainter()
{
    return d->pens->getParamForPainter();
}

// The first argument picks the overload: a string key leads here and sets a single value, a map
// leads to one of the two forms below.
void CKVMainWindow::setParamForPainter(const QString &key, const QVariant &value)
{
    d->pens->setParamForPainter(key, value);
}

void CKVMainWindow::setParamForPainter(const QVariantMap &params, const QString &action)
{
    d->pens->setParamForPainter(params, action);
}

void CKVMainWindow::setParamForPainter(const QVariantMap &params)
{
    // The empty action makes this the same call as the two-argument form, so both maps take one
    // route through the pen controller.
    d->pens->setParamForPainter(params, QString());
}

void CKVMainWindow::resetBrush()
{
    d->pens->resetBrush();
}

void CKVMainWindow::setPainterCursorSize()
{
    // Goes to the painter controller, unlike the other forwards here, which go to the pen
    // controller.
    d->painter->refreshBrushCursor();
}

void CKVMainWindow::resetPainterBlend()
{
    d->pens->resetPainterBlend();
}

QVariant CKVMainWindow::painterRadiusValue() const
{
    // As a QVariant the radius can also be invalid. Test it before converting, because an invalid
    // one turns into 0.
    return d->pens->painterRadiusValue();
}

QVariant CKVMainWindow::toolSizeValue() const
{
    return d->pens->toolSizeValue();
}

QVariantMap CKVMainWindow::retouchFilterSettings(const QString &brush) const
{
    return d->pens->retouchFilterSettings(brush);
}

bool CKVMainWindow::applyRetouchBrushParams(const QVariantMap &params, const QString &brush)
{
    // The pixel selection host ends up here too, so a change affects retouch parameters from both
    // sides. The pen controller's result is returned unchanged.
    return d->pens->applyRetouchBrushParams(params, brush);
}

QVariantMap CKVMainWindow::updateCacheParam(const QString &cacheKey, const QString &cacheSubKey,
                                            const QVariant &cacheValue)
{
    return d->pens->updateCacheParam(cacheKey, cacheSubKey, cacheValue);
}

QVariantMap CKVMainWindow::getPhantomParam()
{
    return d->pens->getPhantomParam();
}

QSize CKVMainWindow::getSizeCache(const QString &filePath)
{
    return d->pens->getSizeCache(filePath);
}

QColor CKVMainWindow::pickedColor() const
{
    return d->pens->pickedColor();
}

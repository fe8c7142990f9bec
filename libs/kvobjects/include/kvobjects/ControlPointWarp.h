#pragma once

#include "kvobjects/KvObjectsGlobal.h"

#include <framework/ImageKernels.h>

#include <QImage>
#include <QList>
#include <QPointF>

// The control-point (pin) warp of a picture: the points placed on the
// picture (`from`) are dragged to `to`, and the picture bends with them by a
// moving-least-squares affine map (inverse distance squared weights), so
// points moved by one affine map move the whole picture by that map.
namespace ControlPointWarp {

// Where the output pixel at `at` takes its colour from.
KVOBJECTS_EXPORT QPointF sourceOf(const QList<QPointF> &from, const QList<QPointF> &to, const QPointF &at);
// Bends `image` in place; false when stopped or the lists do not pair up.
// Unmoved points leave the pixels exactly as they were.
KVOBJECTS_EXPORT bool apply(QImage &image, const QList<QPointF> &from, const QList<QPointF> &to,
                            const ImageKernels::Control &control = ImageKernels::Control());

} // namespace ControlPointWarp

#pragma once

#include "kvobjects/KvObjectsGlobal.h"

#include <framework/ImageKernels.h>

#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QSize>
#include <QVector>

// The free (grid) warp of a picture: a grid of rows x columns cells whose
// (rows + 1) x (columns + 1) nodes start on the picture's regular grid and
// are dragged anywhere. Between the nodes the picture follows a smooth
// (cubic) surface through them, so nodes moved by one affine map move the
// whole picture by that map. Node coordinates are picture pixels, the
// picture's top-left corner at (0, 0); node (r, c) is nodes[r * (columns + 1) + c].
namespace MeshWarp {

constexpr int kMinCells = 1;
// The free warp's grid of at most 50 x 50 cells carries three points along
// each cell side (a net of 150 x 150 cells).
constexpr int kMaxCells = 150;

KVOBJECTS_EXPORT int clampCells(int cells);
// The regular grid of a picture of `size`.
KVOBJECTS_EXPORT QVector<QPointF> regularNodes(const QSize &size, int rows, int columns);
// True when `nodes` is a usable grid of rows x columns cells (finite values).
KVOBJECTS_EXPORT bool isUsable(const QVector<QPointF> &nodes, int rows, int columns);
// Where the picture's point `at` (picture pixels) goes.
KVOBJECTS_EXPORT QPointF targetOf(const QSize &size, int rows, int columns, const QVector<QPointF> &nodes,
                                  const QPointF &at);
// The grid's lines as they run over the bent picture: rows + 1 lines across,
// then columns + 1 lines down, `samples` points per cell.
KVOBJECTS_EXPORT QVector<QPolygonF> gridLines(const QSize &size, int rows, int columns, const QVector<QPointF> &nodes,
                                              int samples = 12);
// Draws `image` bent by the grid into a transparent picture of the same size;
// a regular grid leaves the pixels exactly as they are. False when stopped or
// the grid is not usable.
KVOBJECTS_EXPORT bool apply(QImage &image, int rows, int columns, const QVector<QPointF> &nodes,
                            const ImageKernels::Control &control = ImageKernels::Control());

} // namespace MeshWarp

#pragma once

#include <QByteArray>
#include <QRectF>
#include <QTransform>

class QImageEx;

// One text layer of an imported layered picture, as the text object's creator
// takes it: the text attributes JSON ("block" paragraphs and "fragment" runs)
// and the layer's geometry, transform and warp. Box text alone carries the
// two rectangles.
struct PsdTextLayerData
{
    QByteArray attributes;     // compact JSON
    QRectF textRect;           // the text information's integer rectangle
    bool boxText = false;      // the first shape is a box
    qint32 orientation = 1;    // 1 horizontal, 2 vertical
    double left = 0.0;         // the layer's edges
    double top = 0.0;
    QImageEx *image = nullptr; // the rendered layer, not owned
    QRectF boxRect;            // box text: the first shape's box
    QRectF boundsRect;         // box text: the text's bounds
    QTransform transform;
    qint32 warpStyle = 0;
    double warpValue = 0.0;
    double warpHorizontal = 0.0;
    double warpVertical = 0.0;
    qint32 warpOrientation = 1; // 1 horizontal, 2 vertical
};

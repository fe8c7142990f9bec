#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRect>
#include <QSizeF>

class CKVRootObject;
class IKvPage;

// What the page-adjust and canvas-rotation commands ask of the main window,
// which applies image size, canvas size, crops, rotations and the slices
// that follow them.
class ICanvasAdjustHost
{
public:
    virtual IKvPage *currentPage() = 0;
    virtual void adjustPageSize(double oldWidth, double oldHeight, int width, int height, int oldResolution,
                                int newResolution) = 0;
    virtual void adjustSliceObject(int width, int height) = 0;
    virtual void adjustSlicesToCanvas(bool keep, const QRect &canvas) = 0;
    virtual void adjustCanvasPosAndSizeImpl(int dx, int dy, double sx, double sy, int width, int height) = 0;
    virtual void doCutCanvasScale(int referenceWidth, int referenceHeight, int width, int height) = 0;
    virtual void doCutCanvasImpl(int dx, int dy, double sx, double sy, int width, int height) = 0;
    // An empty buffer leaves the slices as they are.
    virtual void restoreSliceObject(const QByteArray &slices) = 0;
    virtual void setSvgObjectGeometry(CKVRootObject *obj, bool redo, const QSizeF &size, const QPointF &centre,
                                      const QPointF &halfSize) = 0;
    virtual void rotateCanvasImpl(bool mirror, bool flip, int angle) = 0;

protected:
    virtual ~ICanvasAdjustHost() = default;
};

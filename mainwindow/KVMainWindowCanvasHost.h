#pragma once

#include "canvas/commands/CanvasAdjustHost.h"

#include <QObject>

class CKVMainWindow;

// The window's side of the page-adjust and canvas-rotation commands; a child
// of the window, so a command outliving it finds no window through it.
class CKVMainWindowCanvasHost : public QObject, public ICanvasAdjustHost
{
public:
    explicit CKVMainWindowCanvasHost(CKVMainWindow *window);

    IKvPage *currentPage() override;
    void adjustPageSize(double oldWidth, double oldHeight, int width, int height, int oldResolution,
                        int newResolution) override;
    void adjustSliceObject(int width, int height) override;
    void adjustSlicesToCanvas(bool keep, const QRect &canvas) override;
    void adjustCanvasPosAndSizeImpl(int dx, int dy, double sx, double sy, int width, int height) override;
    void doCutCanvasScale(int referenceWidth, int referenceHeight, int width, int height) override;
    void doCutCanvasImpl(int dx, int dy, double sx, double sy, int width, int height) override;
    void restoreSliceObject(const QByteArray &slices) override;
    void setSvgObjectGeometry(CKVRootObject *obj, bool redo, const QSizeF &size, const QPointF &centre,
                              const QPointF &halfSize) override;
    void rotateCanvasImpl(bool mirror, bool flip, int angle) override;

private:
    CKVMainWindow *m_window;
};

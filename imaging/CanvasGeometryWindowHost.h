#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

class CKVRootObject;
class QWidget;

// What the canvas-geometry controller asks of the window itself: its widget
// (the cutter's dim overlay covers it), the canvas view's coordinates, the
// cutter object, the selection and tool state and the window's notices to QML.
class ICanvasGeometryWindowHost
{
public:
    virtual QWidget *windowWidget() = 0;
    virtual bool hasCanvasView() = 0;
    // The canvas view's rectangle in the window's coordinates; false without a view.
    virtual bool canvasViewArea(QRect &inWindow) = 0;
    // The bounding box of a scene rectangle in the view's coordinates.
    virtual QRect viewFromScene(const QRectF &rect) = 0;
    virtual QPoint viewFromScene(const QPointF &point) = 0;
    virtual QPointF sceneFromView(const QPoint &point) = 0;

    // A new cutter object whose double click asks the window to cut.
    virtual CKVRootObject *makeCutter() = 0;
    // The cutter box fitted to a locked ratio.
    virtual QSizeF fitCutterSize(const QSizeF &box, bool lockRatio, int ratioWidth, int ratioHeight) = 0;
    // The real-time AI dialogs (nothing when the service is absent).
    virtual void showAigcDialogs(bool show, bool second, bool third) = 0;
    virtual void doSelectObject() = 0;
    virtual void switchToSelectTool() = 0;

    // The window's notices.
    virtual void updateCurPageSize(int width, int height) = 0;
    virtual void objectSelectionChanged(const QString &kind) = 0;
    virtual void selectObjCountChanged() = 0;
    virtual void notifyObjectSelectionChanged() = 0;
    virtual void notifyTabAddObjectShowHide() = 0;
    virtual void notifyCutCanvasSize(int width) = 0;
    virtual void notifyObjectPosition(CKVRootObject *obj) = 0;

protected:
    virtual ~ICanvasGeometryWindowHost() = default;
};

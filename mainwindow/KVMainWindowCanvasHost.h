/*
 * Connects undo commands and the canvas-geometry controller to the window. A change goes round in
 * a circle: the controller pushes a command through this object, the command calls back into it to
 * apply the change, and the call passes through the window to the controller again. The controller
 * also comes here for the page, its slices, coordinate mapping and the window's signals. Nothing
 * but the window pointer is stored, so answers follow the current page, document and view.
 */
#pragma once

#include "canvas/commands/CanvasAdjustHost.h"
#include "imaging/CanvasGeometryPageHost.h"
#include "imaging/CanvasGeometryWindowHost.h"

#include <QObject>

class CKVMainWindow;

// The window's side of the page-adjust and canvas-rotation commands and of
// the canvas-geometry controller; a child of the window, so a command
// outliving it finds no window through it.
class CKVMainWindowCanvasHost : public QObject,
                                public ICanvasAdjustHost,
                                public ICanvasGeometryPageHost,
                                public ICanvasGeometryWindowHost
{
public:
    // The class is a QObject for the sake of parent ownership and declares no signals or slots, so
    // it carries no Q_OBJECT macro; adding either would require it.
    explicit CKVMainWindowCanvasHost(CKVMainWindow *window);

    // ICanvasAdjustHost (and the current page for the controller)
    IKvPage *currentPage() override;
    void adjustPageSize(double oldWidth, double oldHeight, int width, int height, int oldResolution,
                        int newResolution) override;
    void adjustSliceObject(int width, int height) override;
    // Goes by way of the window to the controller, while fitSlicesToCanvas below works directly on
    // the slice object of the page it is given.
    void adjustSlicesToCanvas(bool keep, const QRect &canvas) override;
    void adjustCanvasPosAndSizeImpl(int dx, int dy, double sx, double sy, int width, int height) override;
    void doCutCanvasScale(int referenceWidth, int referenceHeight, int width, int height) override;
    void doCutCanvasImpl(int dx, int dy, double sx, double sy, int width, int height) override;
    void restoreSliceObject(const QByteArray &slices) override;
    void setSvgObjectGeometry(CKVRootObject *obj, bool redo, const QSizeF &size, const QPointF &centre,
                              const QPointF &halfSize) override;
    void rotateCanvasImpl(bool mirror, bool flip, int angle) override;

    // ICanvasGeometryPageHost
    IFramework *framework() override;
    IDocument *currentDocument() override;
    int docRatio() override;
    void setDocRatio(int ratio) override;
    void updateDocSize(int width, int height) override;
    // This and the four slice members after it accept a null page or one without slices: the
    // answer is then false or an empty array, and the others do nothing.
    bool hasSlices(IKvPage *page) override;
    QByteArray saveSlices(IKvPage *page) override;
    void scaleSlices(IKvPage *page, const QSizeF &size) override;
    void fitSlicesToCanvas(IKvPage *page, bool keep, const QRectF &canvas) override;
    void loadSlices(IKvPage *page, const QByteArray &slices) override;
    void pushPageAdjust(const CanvasGeometry::AdjustRecord &record, int kind, const QByteArray &slices,
                        const CanvasGeometry::AdjustObject *object) override;
    // Records a rotation as a command, whereas rotateCanvasImpl carries one out; calling the
    // latter alone leaves no undo step from this host.
    void pushCanvasRotation(bool mirror, bool flip, int angle, const QString &text) override;
    void scaleText(CKVRootObject *obj, int resolution, double sx, double sy) override;

    // ICanvasGeometryWindowHost
    QWidget *windowWidget() override;
    bool hasCanvasView() override;
    bool canvasViewArea(QRect &inWindow) override;
    QRect viewFromScene(const QRectF &rect) override;
    QPoint viewFromScene(const QPointF &point) override;
    QPointF sceneFromView(const QPoint &point) override;
    CKVRootObject *makeCutter() override;
    QSizeF fitCutterSize(const QSizeF &box, bool lockRatio, int ratioWidth, int ratioHeight) override;
    void showAigcDialogs(bool show, bool second, bool third) override;
    void doSelectObject() override;
    void switchToSelectTool() override;
    void updateCurPageSize(int width, int height) override;
    void objectSelectionChanged(const QString &kind) override;
    void selectObjCountChanged() override;
    void notifyObjectSelectionChanged() override;
    void notifyTabAddObjectShowHide() override;
    void notifyCutCanvasSize(int width) override;
    void notifyObjectPosition(CKVRootObject *obj) override;

private:
    // The members use it without a null test, so the constructor needs a real window.
    CKVMainWindow *m_window;
};

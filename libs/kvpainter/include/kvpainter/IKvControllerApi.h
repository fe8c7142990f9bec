#pragma once

#include <QPointF>
#include <QRect>
#include <QString>
#include <QVariantMap>

class IBrushPreviewCallback;
class IKvPaintTarget;
class QEvent;
class QGraphicsSceneMouseEvent;
class QGraphicsView;
class QImage;
class QWindow;

// Per-view record of the engine. Callers only store the pointer and pass it back.
struct KvCanvasHandle;

// The brush controller: current brush, input to strokes, one attached target.
// Every operation runs on the thread that created the controller; it is deleted
// only by release().
class IKvControllerApi
{
public:
    // Creates the brush-tip folder, reads the stored overrides and sets the default
    // brush. Idempotent; true when the engine is ready.
    virtual bool loadResources() = 0;
    // Commits a stroke in progress, lets go of target, views and preview callback,
    // writes the overrides. Afterwards only getBrushParams, getBrushTipFolder and
    // release do anything. Idempotent.
    virtual void shutdown() = 0;
    // shutdown() if needed, then deletes the controller. Call exactly once.
    virtual void release() = 0;

    // Actions "" / "set", "load_kpp", "custom_brush", "clone_interrupt",
    // "painter_save_md5". A non-zero flag marks a preset the user chose.
    virtual void brushCommand(const QVariantMap &params, int flag, const QString &action) = 0;
    // Clears `out` and fills it with the current brush.
    virtual void getBrushParams(QVariantMap &out) const = 0;
    QVariantMap getBrushParams() const
    {
        QVariantMap params;
        getBrushParams(params);
        return params;
    }
    // Drops the overrides of the preset in effect and reloads it.
    virtual void resetBrush() = 0;
    // True when the current brush cannot start on a blank transparent layer.
    virtual bool needsExistingImage() const = 0;
    // True while a stroke is in progress.
    virtual bool isBusy() const = 0;
    // The user's brush-tip folder, absolute, ending in "/".
    virtual QString getBrushTipFolder() const = 0;
    // Not owned; null clears.
    virtual void setBrushPreviewCallback(IBrushPreviewCallback *cb) = 0;

    // True when the engine used the event; false leaves it to the caller untouched.
    virtual bool handleInputEvent(QGraphicsView *view, QEvent *event) = 0;
    // true cancels a stroke in progress and refuses input until false.
    virtual void setPinching(bool pinching) = 0;
    virtual bool isCanvasMode() const = 0;
    virtual KvCanvasHandle *updateCanvas(QGraphicsView *view, KvCanvasHandle *previous,
                                         const QImage &pageImage, const QRect &pageRect,
                                         bool imageChanged, bool viewChanged, float zoom) = 0;
    virtual void leaveView(QGraphicsView *view) = 0;
    virtual void viewHidden(QGraphicsView *view) = 0;
    // Both commit a stroke in progress. Pass false / nullptr: a literal 0 is
    // ambiguous on purpose.
    virtual void focusLost(bool reserved) = 0;
    virtual void focusLost(QWindow *newFocus) = 0;
    // Scene mouse input at `scenePos` instead of the event's own position.
    virtual bool mouseInput(QGraphicsSceneMouseEvent *event, const QPointF &scenePos) = 0;

    virtual bool attachTarget(IKvPaintTarget *target) = 0;
    virtual void detachTarget(IKvPaintTarget *target) = 0;
    virtual IKvPaintTarget *currentTarget() const = 0;
    // Commits a stroke in progress now (before a target changes its pixels otherwise).
    virtual void finishStroke() = 0;

protected:
    virtual ~IKvControllerApi() = default;
};

#pragma once

#include "kvpainter/IKvControllerApi.h"
#include "overrides.h"
#include "params.h"
#include "preset.h"

#include <QString>

#include <memory>
#include <vector>

class QThread;

namespace kvp {

// The brush controller behind IKvControllerApi. It owns the brush state and the
// per-view records; every entry checks the calling thread and the lifecycle.
class KvController final : public IKvControllerApi
{
public:
    KvController(const QString &painterFolder, const QString &appFolder);

    bool loadResources() override;
    void shutdown() override;
    void release() override;
    void brushCommand(const QVariantMap &params, int flag, const QString &action) override;
    using IKvControllerApi::getBrushParams;
    void getBrushParams(QVariantMap &out) const override;
    void resetBrush() override;
    bool needsExistingImage() const override;
    bool isBusy() const override;
    QString getBrushTipFolder() const override;
    void setBrushPreviewCallback(IBrushPreviewCallback *cb) override;
    bool handleInputEvent(QGraphicsView *view, QEvent *event) override;
    void setPinching(bool pinching) override;
    bool isCanvasMode() const override;
    KvCanvasHandle *updateCanvas(QGraphicsView *view, KvCanvasHandle *previous, const QImage &pageImage,
                                 const QRect &pageRect, bool imageChanged, bool viewChanged, float zoom) override;
    void leaveView(QGraphicsView *view) override;
    void viewHidden(QGraphicsView *view) override;
    void focusLost(bool reserved) override;
    void focusLost(QWindow *newFocus) override;
    bool mouseInput(QGraphicsSceneMouseEvent *event, const QPointF &scenePos) override;
    bool attachTarget(IKvPaintTarget *target) override;
    void detachTarget(IKvPaintTarget *target) override;
    IKvPaintTarget *currentTarget() const override;
    void finishStroke() override;

    // "file:///" removed, cleaned, with a trailing "/".
    static QString folderPath(const QString &folder);

private:
    ~KvController() override;

    enum class Phase { Created, Ready, ShutDown };
    // What an operation needs before it may run; a refused call answers its default.
    enum class Needs { AnyPhase, NotShutDown, Ready };
    enum class StrokeEnd { Commit, Cancel };

    bool admit(const char *operation, Needs needs) const;
    // Every way a stroke can end (release, focus, views, commands, pinch, target
    // changes, shutdown) passes through here; `fromView` limits it to a stroke
    // coming from that view. A stroke starts only from input the engine took, and
    // it takes none while it places no dabs, so there is never one to end.
    void endStroke(StrokeEnd how, const QGraphicsView *fromView = nullptr);
    void loadPreset(const QVariantMap &params, bool userChoice);
    void saveOverrides(const QVariantMap &params);
    KvCanvasHandle *findView(const QGraphicsView *view) const;
    void forgetDeadViews();

    const QThread *m_thread;
    const QString m_painterFolder;
    const QString m_appFolder;
    Phase m_phase = Phase::Created;
    BrushParams m_params;
    KvPreset m_preset; // the preset in effect, when m_params.currentKppFile is set
    PresetOverrides m_overrides;
    IBrushPreviewCallback *m_previewCallback = nullptr;
    std::vector<std::unique_ptr<KvCanvasHandle>> m_views;
};

} // namespace kvp

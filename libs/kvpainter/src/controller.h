#pragma once

#include "input.h"
#include "kvpainter/IKvControllerApi.h"
#include "kvpainter/testing/KvTestHooks.h"
#include "overrides.h"
#include "pool.h"
#include "params.h"
#include "preset.h"
#include "tips.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QTransform>

#include <memory>
#include <vector>

class QGraphicsObject;
class QThread;

namespace kvp {

class Stroke;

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

    void setTestHooks(const KvTestHooks &hooks);
    void checkWatchdog();
    void flushNow();
    KvStrokeStats strokeStats() const;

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
    // `dragGoesOn`: the button is still down, so the rest of that drag is ignored.
    void endStroke(StrokeEnd how, const QGraphicsView *fromView = nullptr, bool dragGoesOn = true);
    bool processInput(const DecodedInput &in, QGraphicsView *view);
    bool startStroke(const DecodedInput &in, QGraphicsView *view);
    void continueStroke(const DecodedInput &in);
    // False (and the stroke dropped without a record) when the target died or its image went away.
    bool strokeTargetIntact();
    void dropStroke(const char *why);
    void resetStroke();
    void setTarget(IKvPaintTarget *target);
    bool targetAlive() const;
    qint64 now() const;
    static const char *formatName(int format);
    void loadPreset(const QVariantMap &params, bool userChoice);
    void saveOverrides(const QVariantMap &params);
    void buildCustomBrush(const QVariantMap &params);
    KvCanvasHandle *findView(const QGraphicsView *view) const;
    QStringList tipFolders() const;
    void forgetDeadViews();

    const QThread *m_thread;
    const QString m_painterFolder;
    const QString m_appFolder;
    Phase m_phase = Phase::Created;
    BrushParams m_params;
    KvPreset m_preset; // the preset in effect, when m_params.currentKppFile is set
    PresetOverrides m_overrides;
    TipFactory m_tips;
    QPointF m_cloneSource;     // scene point
    QPointF m_cloneOffset;     // scene: source - first dab
    bool m_cloneOffsetKept = false;
    IBrushPreviewCallback *m_previewCallback = nullptr;
    quint64 m_previewDelivery = 0; // the build whose preview may still be delivered
    std::vector<std::unique_ptr<KvCanvasHandle>> m_views;

    IKvPaintTarget *m_target = nullptr;
    QPointer<QGraphicsObject> m_targetItem;
    QMetaObject::Connection m_targetGone;
    bool m_pinching = false;

    // The stroke in progress.
    std::unique_ptr<Stroke> m_stroke;
    InputSource m_strokeSource = InputSource::None;
    QPointer<QGraphicsView> m_strokeView;
    QImage *m_strokeImage = nullptr;
    QImage m_strokeImageRef; // keeps the painted pixels alive if the target lets go of them
    const uchar *m_strokeBits = nullptr;
    QTransform m_sceneToImage;
    bool m_strokeErases = false;
    InputSource m_ignoreDrag = InputSource::None; // rest of a drag whose stroke was ended early
    qint64 m_lastInput = 0;
    quint32 m_strokeCounter = 0;
    KvStrokeStats m_lastStats;
    int m_flushes = 0;

    FlushPool m_pool;
    QTimer m_flushTimer;
    QTimer m_watchdog;
    KvTestHooks m_hooks;
};

} // namespace kvp

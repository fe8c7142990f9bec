/*
 * Turns decoded input into strokes on the attached paint target and keeps the brush settings
 * between them. processInput starts, continues or ends the one running stroke; a short timer
 * flushes its pending work into the image, and the target is told of the changed area and, at the
 * end, handed the stroke record. Entry points such as brushCommand and handleInputEvent pass
 * admit, which checks thread and phase: loadResources comes first, shutdown last. Commands and
 * target changes commit the running stroke first. The free functions at the end create the
 * controller, serve tests, and rewrite or preview presets without one.
 */
#include "controller.h"

#include "custom_brush.h"
#include "kvpainter/IBrushPreviewCallback.h"
#include "kvpainter/kvpainter.h"
#include "log.h"
#include "stroke.h"

#include <QDir>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <chrono>
#include <cmath>
#include <new>

Q_LOGGING_CATEGORY(lcKvPainter, "kvpainter")

// The engine's record of one view. Callers only hold the pointer; the engine
// looks it up in its table and never trusts one it did not hand out.
struct KvCanvasHandle
{
    // Turns null by itself when the view is destroyed; findView and forgetDeadViews rely on that.
    QPointer<QGraphicsView> view;
    QSize pageImageSize;
    QRect pageRect;
    bool imageChanged = false;
    bool viewChanged = false;
    float zoom = 1.0f;
};

namespace kvp {

namespace {

const QLatin1String kFileUrlPrefix("file:///");
constexpr int kFlushIntervalMs = 12;
constexpr int kWatchdogTickMs = 1000;
// With a check every second, an abandoned stroke ends roughly 10 to 11 s after its last input.
constexpr qint64 kWatchdogIdleMs = 10000;

// Workers besides the calling thread: min(8, cores) threads flush in all.
int defaultFlushThreads()
{
    // The calling thread is the one taken off: 4 cores give 3 workers, 16 give 7, and a single
    // core gives none.
    return qBound(1, QThread::idealThreadCount(), 8) - 1;
}

QString localPath(const QString &path)
{
    // Keep the third slash: "file:///home/x" is the absolute path "/home/x".
    return path.startsWith(kFileUrlPrefix) ? path.mid(kFileUrlPrefix.size() - 1) : path;
}

// Accepts a QUrl or a string, plain or with the file prefix. Another type, an empty string or a
// URL that is not local gives an empty path, which loadPreset refuses.
QString presetPathOf(const QVariant &value)
{
    if (value.userType() == QMetaType::QUrl)
        return QDir::cleanPath(value.toUrl().toLocalFile());
    if (value.userType() != QMetaType::QString || value.toString().isEmpty())
        return QString();
    return QDir::cleanPath(localPath(value.toString()));
}

} // namespace

QString KvController::folderPath(const QString &folder)
{
    if (folder.isEmpty())
        return folder;
    const QString path = QDir::cleanPath(localPath(folder));
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// The thread that constructs the controller becomes its thread, and admit refuses calls from
// others. painterFolder has to end in a slash. The overrides only get their path here;
// loadResources reads them.
KvController::KvController(const QString &painterFolder, const QString &appFolder)
    : m_thread(QThread::currentThread()),
      m_painterFolder(painterFolder),
      m_appFolder(appFolder),
      m_overrides(painterFolder + QLatin1String("preset_overrides.json")),
      m_pool(defaultFlushThreads())
{
    // Single-shot, so nothing ticks while no work is pending; continueStroke starts it again when
    // there is some.
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kFlushIntervalMs);
    m_flushTimer.callOnTimeout([this] { flushNow(); });
    m_watchdog.setInterval(kWatchdogTickMs);
    m_watchdog.callOnTimeout([this] { checkWatchdog(); });
}

KvController::~KvController()
{
    // The connected lambda uses this controller, so it must not outlive it when the item is
    // destroyed later.
    QObject::disconnect(m_targetGone);
    m_pool.stop();
}

bool KvController::admit(const char *operation, Needs needs) const
{
    // The thread is checked before m_phase is read, since reading it from another thread could
    // race with a change.
    if (QThread::currentThread() != m_thread) {
        qCWarning(lcKvPainter) << operation << "called from another thread than the controller's; refused";
        return false;
    }
    if (needs != Needs::AnyPhase && m_phase == Phase::ShutDown) {
        qCDebug(lcKvPainter) << operation << "after shutdown; ignored";
        return false;
    }
    if (needs == Needs::Ready && m_phase == Phase::Created) {
        qCWarning(lcKvPainter) << operation << "before loadResources; refused";
        return false;
    }
    return true;
}

qint64 KvController::now() const
{
    if (m_hooks.clock)
        return m_hooks.clock();
    // A steady clock, so that setting the system time cannot make the watchdog believe a stroke is
    // idle.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool KvController::targetAlive() const
{
    // The item pointer goes null when the item is destroyed, even if m_target has not been cleared
    // yet.
    return m_target != nullptr && !m_targetItem.isNull();
}

// Does not end a running stroke; shutdown, attachTarget and detachTarget commit it before they
// call this. Null clears the target.
void KvController::setTarget(IKvPaintTarget *target)
{
    // Without this, the end of the former item would clear the new target.
    QObject::disconnect(m_targetGone);
    m_target = target;
    m_targetItem = target != nullptr ? target->paintTargetItem() : nullptr;
    if (!m_targetItem.isNull()) {
        // By the time the item says it is going, the target part is gone: never call it again.
        m_targetGone = QObject::connect(m_targetItem.data(), &QObject::destroyed, &m_flushTimer, [this] {
            m_target = nullptr;
            if (m_stroke)
                dropStroke("the target was destroyed");
        });
    }
}

void KvController::resetStroke()
{
    // The figures are copied before the stroke is destroyed, so strokeStats can still report it
    // afterwards.
    if (m_stroke) {
        m_lastStats = {m_stroke->dabCount(), m_stroke->bytes(), m_stroke->touchedPixels(), m_flushes,
                       m_stroke->splitFlushes(), m_stroke->dabBounds()};
    }
    m_stroke.reset();
    m_strokeSource = InputSource::None;
    m_strokeView.clear();
    m_strokeImage = nullptr;
    // Gives up the shared hold on the pixels; otherwise the target's next write to its image would
    // have to copy them.
    m_strokeImageRef = QImage();
    m_strokeBits = nullptr;
    m_flushTimer.stop();
    m_watchdog.stop();
}

void KvController::dropStroke(const char *why)
{
    qCWarning(lcKvPainter) << "stroke dropped without an undo record:" << why;
    // Read before resetStroke clears it. The rest of this drag is then swallowed instead of
    // reaching the view as a drag without a press.
    m_ignoreDrag = m_strokeSource;
    resetStroke();
}

// Answers whether the stroke may still write. It can drop the stroke on the way, so callers must
// not touch m_stroke after a false answer.
bool KvController::strokeTargetIntact()
{
    if (!m_stroke)
        return false;
    if (!targetAlive()) {
        m_target = nullptr;
        dropStroke("the target was destroyed");
        return false;
    }
    // A target that replaced or rewrote its image broke the contract: the pixels
    // the stroke holds are no longer the target's, so nothing more is written.
    QImage *image = m_target->paintTargetImage();
    // The pointer is compared first, so a null or different image is not followed.
    if (image != m_strokeImage || image->constBits() != m_strokeBits || image->size() != m_strokeImageRef.size()
        || image->format() != m_strokeImageRef.format()) {
        dropStroke("the target's image changed during the stroke");
        return false;
    }
    return true;
}

// With fromView set, only a stroke begun in that view ends; null ends the stroke whatever its
// view. dragGoesOn says that the button or pen is still down, so the rest of the drag has to be
// swallowed.
void KvController::endStroke(StrokeEnd how, const QGraphicsView *fromView, bool dragGoesOn)
{
    if (!m_stroke)
        return;
    if (fromView != nullptr && m_strokeView != fromView)
        return;
    const InputSource source = m_strokeSource;
    if (!strokeTargetIntact())
        return;
    // Kept in a local because the target may attach another one from its first callback; the
    // stroke record still goes to the target that was painted.
    IKvPaintTarget *target = m_target;
    if (how == StrokeEnd::Cancel) {
        // Puts the original pixels back and reports the area to redraw, which is empty if nothing
        // had been written.
        const QRect restored = m_stroke->restore();
        resetStroke();
        if (!restored.isEmpty())
            target->paintTargetChanged(restored);
        return;
    }
    QRect changed;
    try {
        // Zero is a valid threshold for the hook; only a negative value means the default.
        changed = m_stroke->flush(&m_pool, m_hooks.parallelFlushPixels >= 0 ? m_hooks.parallelFlushPixels
                                                                            : kParallelFlushPixels);
    } catch (const std::bad_alloc &) {
        qCWarning(lcKvPainter) << "out of memory while finishing a stroke; stroke cancelled";
        // Work that cannot be finished is undone as a whole, so the image holds no change that
        // lacks a record.
        const QRect restored = m_stroke->restore();
        resetStroke();
        target->paintTargetChanged(restored);
        return;
    }
    ++m_flushes;
    // Taken after the last flush and before resetStroke destroys the stroke. The preset name and
    // the erase flag are added here from the controller's state.
    KvStrokeRecord record = m_stroke->takeRecord();
    record.presetName = m_params.presetName;
    record.erased = m_strokeErases;
    resetStroke();
    if (dragGoesOn)
        m_ignoreDrag = source;
    // Callbacks last: the target may call back into the engine.
    if (!changed.isEmpty())
        target->paintTargetChanged(changed);
    // A stroke that touched no pixel leaves no record, and so no empty undo step.
    if (!record.before.isEmpty())
        target->paintTargetStrokeDone(std::move(record));
}

// Runs from the flush timer and from the test function. It does not start the timer again;
// continueStroke does that with the next work. If memory runs out the stroke is cancelled and its
// pixels are restored.
void KvController::flushNow()
{
    if (!m_stroke || !m_stroke->hasPendingWork() || !strokeTargetIntact())
        return;
    QRect changed;
    try {
        changed = m_stroke->flush(&m_pool, m_hooks.parallelFlushPixels >= 0 ? m_hooks.parallelFlushPixels
                                                                            : kParallelFlushPixels);
    } catch (const std::bad_alloc &) {
        qCWarning(lcKvPainter) << "out of memory during a stroke; stroke cancelled";
        endStroke(StrokeEnd::Cancel);
        return;
    }
    ++m_flushes;
    if (!changed.isEmpty())
        m_target->paintTargetChanged(changed);
}

void KvController::checkWatchdog()
{
    if (!m_stroke)
        return;
    // Catches a release that never arrived. Idle time alone is not enough, since the user may be
    // holding the button still.
    if (now() - m_lastInput >= kWatchdogIdleMs && QGuiApplication::mouseButtons() == Qt::NoButton) {
        qCWarning(lcKvPainter) << "no input for" << kWatchdogIdleMs / 1000 << "s and no button down; stroke committed";
        endStroke(StrokeEnd::Commit);
    }
}

void KvController::setTestHooks(const KvTestHooks &hooks)
{
    m_hooks = hooks;
    // The hook counts the calling thread and the pool does not: 4 means 3 workers, and 1 means
    // that the caller works alone.
    m_pool.setThreadCount(hooks.flushThreads > 0 ? hooks.flushThreads - 1 : defaultFlushThreads());
}

// Reports the running stroke, or the last one that ended. m_flushes starts from zero at each
// stroke.
KvStrokeStats KvController::strokeStats() const
{
    if (m_stroke)
        return {m_stroke->dabCount(), m_stroke->bytes(), m_stroke->touchedPixels(), m_flushes, m_stroke->splitFlushes(),
                m_stroke->dabBounds()};
    return m_lastStats;
}

const char *KvController::formatName(int format)
{
    switch (format) {
    case QImage::Format_ARGB32: return "ARGB32";
    case QImage::Format_ARGB32_Premultiplied: return "ARGB32_Premultiplied";
    case QImage::Format_Grayscale8: return "Grayscale8";
    case QImage::Format_RGB32: return "RGB32";
    case QImage::Format_Invalid: return "none";
    default: return "unsupported";
    }
}

// Answers true when the event was used. Input goes first to the running stroke, then to the rest
// of a drag being ignored, and only a single-touch press with the left-button flag set can start
// something new.
bool KvController::processInput(const DecodedInput &in, QGraphicsView *view)
{
    // May drop the stroke, so m_stroke is tested again below; the event is then handled as part of
    // an ignored drag.
    if (m_stroke)
        strokeTargetIntact();
    if (m_stroke) {
        // One source per stroke: mouse events made from a pen or finger are swallowed.
        if (in.source != m_strokeSource)
            return true;
        // A second touch point undoes the stroke, and the false answer leaves the event free for
        // other uses.
        if (in.phase == InputPhase::Cancel || in.multiTouch) {
            endStroke(StrokeEnd::Cancel);
            return false;
        }
        switch (in.phase) {
        case InputPhase::Release:
            // The release of another mouse button does not end the stroke.
            if (in.source == InputSource::Mouse && !in.leftButton)
                return true;
            endStroke(StrokeEnd::Commit, nullptr, false);
            return true;
        case InputPhase::Press:
            return true;
        default:
            continueStroke(in);
            return true;
        }
    }
    // Swallows what is left of a drag whose stroke ended early. Its release ends the ignoring. A
    // new press, which means that the release was missed, also ends it and goes on to start a
    // stroke.
    if (m_ignoreDrag != InputSource::None && in.source == m_ignoreDrag) {
        if (in.phase == InputPhase::Move)
            return true;
        if (in.phase == InputPhase::Release) {
            if (in.source != InputSource::Mouse || in.leftButton)
                m_ignoreDrag = InputSource::None;
            return true;
        }
        m_ignoreDrag = InputSource::None;
        if (in.phase == InputPhase::Cancel)
            return false;
    }
    if (in.phase != InputPhase::Press || !in.leftButton || in.multiTouch)
        return false;
    return startStroke(in, view);
}

// Checks the press before it builds the stroke. False leaves the press to the view; true means it
// was taken, even if lack of memory or the byte cap ended the stroke at once.
bool KvController::startStroke(const DecodedInput &in, QGraphicsView *view)
{
    if (m_pinching || !targetAlive())
        return false;
    QGraphicsScene *scene = m_targetItem->scene();
    if (scene == nullptr || (in.scene != nullptr && in.scene != scene)
        || (view != nullptr && view->scene() != scene))
        return false;
    if (!std::isfinite(in.scenePos.x()) || !std::isfinite(in.scenePos.y()))
        return false;
    if (m_params.paintOp == QLatin1String("clone")) {
        if (in.alt) {
            // Alt picks the source and paints nothing.
            m_cloneSource = in.scenePos;
            m_params.cloneSource = true;
            // The next painting press works out a new offset from this source.
            m_cloneOffsetKept = false;
            m_ignoreDrag = in.source;
            return true;
        }
        if (!m_params.cloneSource) {
            qCWarning(lcKvPainter) << "the clone brush has no source yet; press refused";
            return false;
        }
    }
    QImage *image = m_target->paintTargetImage();
    // attachTarget made the same test, but the target may have put another image in place since
    // then.
    if (image == nullptr || image->isNull()
        || (image->format() != QImage::Format_ARGB32 && image->format() != QImage::Format_ARGB32_Premultiplied
            && image->format() != QImage::Format_Grayscale8)) {
        qCWarning(lcKvPainter) << "the target has no image in a paintable format:"
                               << formatName(image != nullptr ? int(image->format()) : 0) << "; press refused";
        return false;
    }
    // Qt applies the left factor first: image to item, then item to scene.
    const QTransform imageToScene = m_target->paintTargetImageToItem() * m_targetItem->sceneTransform();
    bool invertible = false;
    const QTransform sceneToImage = imageToScene.inverted(&invertible);
    // The factor by which areas grow from scene to image; its root is the number of image pixels
    // per scene unit. An image shown at half size has m11 = m22 = 2, so det is 4 and the scale 2.
    // Mirroring makes it negative, hence the fabs.
    const double det = sceneToImage.m11() * sceneToImage.m22() - sceneToImage.m12() * sceneToImage.m21();
    // A perspective transform is refused as well, because its scale differs from point to point
    // and one number could not describe it.
    if (!invertible || !std::isfinite(det) || std::fabs(det) < 1e-12 || imageToScene.type() == QTransform::TxProject) {
        qCWarning(lcKvPainter) << "the target's transform cannot be inverted; press refused";
        return false;
    }
    const QPointF at = sceneToImage.map(in.scenePos);
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()))
        return false;
    QImage clip;
    if (m_target->paintTargetClip(clip)) {
        if (clip.format() != QImage::Format_Grayscale8 || clip.size() != image->size()) {
            qCWarning(lcKvPainter) << "the target's clip mask is not a Grayscale8 image of its size; press refused";
            return false;
        }
    } else {
        // A null image stands for no clip, whatever the target may have put into it.
        clip = QImage();
    }

    const bool erases = m_params.eraserMode || in.eraser || m_params.compositeOp == QLatin1String("erase");
    StrokeSettings settings;
    ++m_strokeCounter;
    // The counter gives each stroke its own random pattern; tests fix the seed to get the same
    // pixels again.
    const quint32 seed = m_hooks.randomSeed >= 0 ? quint32(m_hooks.randomSeed) : m_strokeCounter;
    // The preset is passed only while one is in effect. The square root of the determinant turns
    // brush sizes into image pixels.
    brushStrokeSettings(m_params, m_params.currentKppFile.isEmpty() ? nullptr : &m_preset, m_tips, tipFolders(),
                        std::sqrt(std::fabs(det)), erases, image->format(), seed, settings);
    if (settings.kind == PaintKind::Clone) {
        // The offset is found at the first stroke after the source was set, and again
        // at every stroke when each one starts sampling at the source.
        if (m_params.cloneInterrupt || !m_cloneOffsetKept) {
            // Kept in scene units, so it still holds when the next image has another scale. With
            // the source at (100, 50) and a first press at (130, 50) the offset is (-30, 0), and a
            // later press at (200, 80) samples from (170, 80). With cloneInterrupt it would start
            // at (100, 50) again.
            m_cloneOffset = m_cloneSource - in.scenePos;
            m_cloneOffsetKept = true;
        }
        // The difference of two mapped points, so the translation of the transform cancels out.
        const QPointF offset = sceneToImage.map(in.scenePos + m_cloneOffset) - at;
        if (!std::isfinite(offset.x()) || !std::isfinite(offset.y()))
            return false;
        // Limited to a range that fits an int before the conversion; a tiny scale could otherwise
        // give a larger value.
        settings.cloneOffset = QPoint(int(std::lround(std::max(-1e9, std::min(1e9, offset.x())))),
                                      int(std::lround(std::max(-1e9, std::min(1e9, offset.y())))));
    }
    settings.tip.plainLoops = m_hooks.plainKernels;
    settings.byteCap = m_hooks.strokeByteCap > 0 ? m_hooks.strokeByteCap : kDefaultStrokeByteCap;

    m_flushes = 0;
    Stroke::Status status = Stroke::Status::Ok;
    try {
        // Detaches the pixels here, on this thread, before any raw pointer is taken.
        m_stroke = std::make_unique<Stroke>(image, settings, clip);
        m_strokeImage = image;
        // Shares the pixels for the length of the stroke. The memory stays valid if the target
        // replaces its image, and a write by the target through QImage has to detach, which
        // changes constBits and is noticed by strokeTargetIntact.
        m_strokeImageRef = *image;
        m_strokeBits = image->constBits();
        m_sceneToImage = sceneToImage;
        m_strokeSource = in.source;
        m_strokeView = view;
        m_strokeErases = erases;
        m_ignoreDrag = InputSource::None;
        // Set before the watchdog starts, or the time of an earlier stroke would count as idle
        // time.
        m_lastInput = now();
        status = m_stroke->begin(at, in.pressure);
    } catch (const std::bad_alloc &) {
        status = Stroke::Status::OutOfMemory;
    }
    if (status == Stroke::Status::OutOfMemory) {
        qCWarning(lcKvPainter) << "out of memory at the start of a stroke; stroke cancelled";
        // If the constructor threw there is no stroke to restore and only the fields need
        // clearing; if begin failed, its pixels have to be put back.
        if (m_stroke)
            endStroke(StrokeEnd::Cancel);
        else
            resetStroke();
        return true;
    }
    if (status == Stroke::Status::CapReached) {
        qCWarning(lcKvPainter) << "the stroke reached its memory cap; committed";
        endStroke(StrokeEnd::Commit);
        return true;
    }
    m_watchdog.start();
    // Started at the press, so work left pending by begin is shown even if no move follows.
    m_flushTimer.start();
    return true;
}

void KvController::continueStroke(const DecodedInput &in)
{
    if (!strokeTargetIntact())
        return;
    m_lastInput = now();
    // Uses the transform taken at the press; an item that moves or scales during the drag is not
    // followed.
    const QPointF at = m_sceneToImage.map(in.scenePos);
    if (!std::isfinite(at.x()) || !std::isfinite(at.y())) {
        qCWarning(lcKvPainter) << "input position is not finite; stroke committed";
        endStroke(StrokeEnd::Commit);
        return;
    }
    Stroke::Status status = Stroke::Status::Ok;
    try {
        status = m_stroke->moveTo(at, in.pressure);
    } catch (const std::bad_alloc &) {
        status = Stroke::Status::OutOfMemory;
    }
    if (status == Stroke::Status::OutOfMemory) {
        qCWarning(lcKvPainter) << "out of memory during a stroke; stroke cancelled";
        endStroke(StrokeEnd::Cancel);
        return;
    }
    if (status == Stroke::Status::CapReached) {
        qCWarning(lcKvPainter) << "the stroke reached its memory cap; committed";
        endStroke(StrokeEnd::Commit);
        return;
    }
    // Starting an active timer would restart it, and steady input could then put off the flush
    // again and again.
    if (m_stroke->hasPendingWork() && !m_flushTimer.isActive())
        m_flushTimer.start();
}

// Makes the controller ready to paint. A second call answers true without reading the overrides
// again.
bool KvController::loadResources()
{
    if (!admit("loadResources", Needs::NotShutDown))
        return false;
    if (m_phase == Phase::Ready)
        return true;
    // Painting needs no tip folder; only custom brushes do, and they report it then.
    if (!QDir().mkpath(getBrushTipFolder()))
        qCWarning(lcKvPainter) << "cannot create the brush-tip folder" << getBrushTipFolder();
    m_overrides.load();
    m_phase = Phase::Ready;
    return true;
}

// Commits while the target is still attached, then lets go of it. The phase changes last, so calls
// that the target makes from its callbacks are still admitted.
void KvController::shutdown()
{
    if (!admit("shutdown", Needs::NotShutDown))
        return;
    endStroke(StrokeEnd::Commit);
    if (targetAlive()) {
        IKvPaintTarget *target = m_target;
        // Cleared before the callback, so a target that asks finds itself already detached.
        setTarget(nullptr);
        target->paintTargetDetached();
    }
    setTarget(nullptr);
    m_flushTimer.stop();
    m_watchdog.stop();
    m_pool.stop();
    m_views.clear();
    m_previewCallback = nullptr;
    // Makes a preview that is still queued out of date, so it is not delivered.
    ++m_previewDelivery;
    m_overrides.save();
    m_phase = Phase::ShutDown;
}

// Shuts down if that has not happened yet and deletes the controller; the caller's pointer is
// invalid afterwards. A call from another thread is refused and the object stays alive.
void KvController::release()
{
    if (!admit("release", Needs::AnyPhase))
        return;
    if (m_phase != Phase::ShutDown)
        shutdown();
    delete this;
}

void KvController::brushCommand(const QVariantMap &params, int flag, const QString &action)
{
    if (!admit("brushCommand", Needs::Ready))
        return;
    // The running stroke was set up with the old brush, so it is finished before anything changes,
    // even if the action turns out to be unknown.
    endStroke(StrokeEnd::Commit);
    if (action.isEmpty() || action == QLatin1String("set")) {
        m_params.apply(params);
    } else if (action == QLatin1String("load_kpp")) {
        loadPreset(params, flag != 0);
    } else if (action == QLatin1String("clone_interrupt")) {
        const QString key = QStringLiteral("clone_interrupt");
        // Takes this one key and ignores the others sent along.
        if (params.contains(key))
            m_params.apply({{key, params.value(key)}});
    } else if (action == QLatin1String("painter_save_md5")) {
        saveOverrides(params);
    } else if (action == QLatin1String("custom_brush")) {
        buildCustomBrush(params);
    } else {
        qCWarning(lcKvPainter) << "unknown brush command" << action << "ignored";
    }
}

void KvController::loadPreset(const QVariantMap &params, bool userChoice)
{
    const QString path = presetPathOf(params.value(QStringLiteral("kpp_file")));
    if (path.isEmpty()) {
        qCWarning(lcKvPainter) << "load_kpp without a usable \"kpp_file\"; brush unchanged";
        return;
    }
    KvPreset preset;
    QString error;
    if (!readPresetFile(path, preset, error)) {
        qCWarning(lcKvPainter).noquote() << QStringLiteral("cannot load preset %1: %2; brush unchanged").arg(path, error);
        return;
    }
    // Works on a copy, and later layers win: current values, preset, stored overrides, then this
    // call. A value that is 40 in the preset, 25 in the overrides and 30 in the call ends as 30. A
    // failed read returns before this point and leaves the brush as it was.
    BrushParams next = m_params;
    preset.applyTo(next);
    next.apply(m_overrides.valuesFor(path));
    next.apply(params);
    // Set after the values of the call, so the cleaned path holds even if they contain one.
    // kppFile follows only when the user chose the preset.
    next.currentKppFile = path;
    if (userChoice)
        next.kppFile = path;
    m_params = next;
    m_preset = preset;
}

void KvController::buildCustomBrush(const QVariantMap &params)
{
    CustomBrushBuilder builder(m_painterFolder, getBrushTipFolder());
    QString error;
    if (!builder.build(params, m_tips, error)) {
        qCWarning(lcKvPainter).noquote() << "custom_brush: nothing written:" << error;
        return;
    }
    // The new brush is loaded like a preset the user picked, and so becomes the current one.
    loadPreset({{QStringLiteral("kpp_file"), builder.presetPath}}, true);
    // Delivered later on this thread, so the caller has listed the new brush by then; a
    // newer build or shutdown cancels it, and the callback is the one set at delivery.
    const quint64 delivery = ++m_previewDelivery;
    // Copied because the builder is gone by the time the queued call runs.
    const QImage preview = builder.preview;
    const QString path = builder.previewPath;
    // The timer serves as context object: it belongs to the controller, so a queued call is
    // discarded if the controller is deleted first.
    QMetaObject::invokeMethod(
        &m_flushTimer,
        [this, delivery, preview, path] {
            if (delivery != m_previewDelivery || m_phase != Phase::Ready || m_previewCallback == nullptr)
                return;
            m_previewCallback->onBrushPreview(preview, path);
        },
        Qt::QueuedConnection);
}

void KvController::saveOverrides(const QVariantMap &params)
{
    // Applied before the preset is looked for, so the values take effect even when there is
    // nowhere to keep them.
    const QStringList applied = m_params.apply(params);
    if (m_params.currentKppFile.isEmpty()) {
        qCWarning(lcKvPainter) << "painter_save_md5 without a preset in effect; values applied, nothing kept";
        return;
    }
    // Keep the values as the brush holds them (coerced and clamped), not as sent.
    const QVariantMap current = m_params.toMap();
    QVariantMap values;
    // Keys that PresetOverrides does not list take effect now but are not stored.
    for (const QString &key : applied) {
        if (PresetOverrides::keys().contains(key))
            values.insert(key, current.value(key));
    }
    m_overrides.merge(m_params.currentKppFile, values);
    m_overrides.save();
}

void KvController::getBrushParams(QVariantMap &out) const
{
    // Cleared before the check, so a refused call returns an empty map and not old values.
    out.clear();
    if (admit("getBrushParams", Needs::AnyPhase))
        out = m_params.toMap();
}

// Starts from default values and carries over only the fields copied below, such as the colour and
// the clone source. The stored overrides of the current preset are deleted for good, not just
// skipped this time.
void KvController::resetBrush()
{
    if (!admit("resetBrush", Needs::Ready))
        return;
    endStroke(StrokeEnd::Commit);
    BrushParams next;
    next.color = m_params.color;
    next.eraserMode = m_params.eraserMode;
    next.disablePressure = m_params.disablePressure;
    next.cloneSource = m_params.cloneSource;
    next.kppFile = m_params.kppFile;
    next.currentKppFile = m_params.currentKppFile;
    if (!next.currentKppFile.isEmpty()) {
        m_overrides.remove(next.currentKppFile);
        m_overrides.save();
        // The preset as it was read, so a reset works even if its file went away.
        m_preset.applyTo(next);
    }
    m_params = next;
}

bool KvController::needsExistingImage() const
{
    return admit("needsExistingImage", Needs::NotShutDown) && m_params.needsExistingImage();
}

bool KvController::isBusy() const
{
    // A stroke whose target died was dropped when the item went (see setTarget).
    return admit("isBusy", Needs::NotShutDown) && m_stroke != nullptr;
}

QStringList KvController::tipFolders() const
{
    QStringList folders{m_painterFolder + QLatin1String("brushtips/")};
    if (!m_appFolder.isEmpty())
        folders.append(m_appFolder + QLatin1String("share/kvpainter/tips/"));
    return folders;
}

// Works in any phase, because loadResources needs it before the controller is ready. From another
// thread it gives an empty string.
QString KvController::getBrushTipFolder() const
{
    if (!admit("getBrushTipFolder", Needs::AnyPhase))
        return QString();
    return m_painterFolder + QLatin1String("brushtips/");
}

// Kept as a plain pointer and read when a preview is delivered, so the caller has to pass null
// before the object goes away. Shutdown clears it.
void KvController::setBrushPreviewCallback(IBrushPreviewCallback *cb)
{
    if (admit("setBrushPreviewCallback", Needs::NotShutDown))
        m_previewCallback = cb;
}

bool KvController::handleInputEvent(QGraphicsView *view, QEvent *event)
{
    if (!admit("handleInputEvent", Needs::Ready))
        return false;
    DecodedInput in;
    if (!decodeInput(view, event, in))
        return false;
    const bool used = processInput(in, view);
    // Accepted only when used, so that events the brush does not want can go on to others.
    if (used)
        event->accept();
    return used;
}

bool KvController::mouseInput(QGraphicsSceneMouseEvent *event, const QPointF &scenePos)
{
    if (!admit("mouseInput", Needs::Ready) || event == nullptr)
        return false;
    DecodedInput in;
    if (!decodeSceneMouse(event, scenePos, nullptr, in))
        return false;
    // No view is known here, so leaveView and viewHidden do not end a stroke started this way.
    const bool used = processInput(in, nullptr);
    if (used)
        event->accept();
    return used;
}

// Presses are refused while a pinch is on. The stroke that its first finger may have begun is
// undone, not committed.
void KvController::setPinching(bool pinching)
{
    if (!admit("setPinching", Needs::NotShutDown))
        return;
    m_pinching = pinching;
    if (pinching)
        endStroke(StrokeEnd::Cancel);
}

bool KvController::isCanvasMode() const
{
    // The engine paints into the target image and the scene composes the page;
    // it never takes over a viewport.
    return false;
}

KvCanvasHandle *KvController::findView(const QGraphicsView *view) const
{
    for (const std::unique_ptr<KvCanvasHandle> &handle : m_views) {
        if (handle->view == view)
            return handle.get();
    }
    return nullptr;
}

// Frees the records of destroyed views; pointers to those records are invalid from then on.
void KvController::forgetDeadViews()
{
    m_views.erase(std::remove_if(m_views.begin(), m_views.end(),
                                 [](const std::unique_ptr<KvCanvasHandle> &handle) { return handle->view.isNull(); }),
                  m_views.end());
}

KvCanvasHandle *KvController::updateCanvas(QGraphicsView *view, KvCanvasHandle *previous, const QImage &pageImage,
                                           const QRect &pageRect, bool imageChanged, bool viewChanged, float zoom)
{
    // `previous` is only ever compared, never followed: the view's own record is the answer.
    Q_UNUSED(previous)
    if (!admit("updateCanvas", Needs::NotShutDown) || view == nullptr)
        return nullptr;
    forgetDeadViews();
    KvCanvasHandle *handle = findView(view);
    if (handle == nullptr) {
        // Each record has its own allocation, so pointers handed out stay valid when the list
        // grows.
        m_views.push_back(std::make_unique<KvCanvasHandle>());
        handle = m_views.back().get();
        handle->view = view;
    }
    // The size only: holding the page image would make the caller's next write copy it.
    handle->pageImageSize = pageImage.size();
    handle->pageRect = pageRect;
    handle->imageChanged = imageChanged;
    handle->viewChanged = viewChanged;
    handle->zoom = zoom;
    return handle;
}

// Commits a stroke only if it began in this view, then frees the view's record, so a handle from
// updateCanvas must not be used after this.
void KvController::leaveView(QGraphicsView *view)
{
    if (!admit("leaveView", Needs::NotShutDown) || view == nullptr)
        return;
    endStroke(StrokeEnd::Commit, view);
    forgetDeadViews();
    m_views.erase(std::remove_if(m_views.begin(), m_views.end(),
                                 [view](const std::unique_ptr<KvCanvasHandle> &handle) { return handle->view == view; }),
                  m_views.end());
}

// Ends the view's stroke but keeps its record, unlike leaveView.
void KvController::viewHidden(QGraphicsView *view)
{
    if (admit("viewHidden", Needs::NotShutDown) && view != nullptr)
        endStroke(StrokeEnd::Commit, view);
}

// Commits whatever view the stroke began in, since its release may now go to another window. Both
// overloads do the same and ignore their argument.
void KvController::focusLost(bool reserved)
{
    Q_UNUSED(reserved)
    if (admit("focusLost", Needs::NotShutDown))
        endStroke(StrokeEnd::Commit);
}

void KvController::focusLost(QWindow *newFocus)
{
    Q_UNUSED(newFocus)
    if (admit("focusLost", Needs::NotShutDown))
        endStroke(StrokeEnd::Commit);
}

// Tests the new target before it changes anything, so a refusal leaves the former target and its
// stroke as they were.
bool KvController::attachTarget(IKvPaintTarget *target)
{
    if (!admit("attachTarget", Needs::Ready) || target == nullptr)
        return false;
    if (target->paintTargetItem() == nullptr) {
        qCWarning(lcKvPainter) << "attachTarget: the target has no item; refused";
        return false;
    }
    const QImage *image = target->paintTargetImage();
    if (image == nullptr || image->isNull()
        || (image->format() != QImage::Format_ARGB32 && image->format() != QImage::Format_ARGB32_Premultiplied
            && image->format() != QImage::Format_Grayscale8)) {
        qCWarning(lcKvPainter) << "attachTarget: image format"
                               << formatName(image != nullptr ? int(image->format()) : 0) << "cannot be painted; refused";
        return false;
    }
    // With Alt held the target is let through, because the press that follows can set the missing
    // source.
    if (m_params.paintOp == QLatin1String("clone") && !m_params.cloneSource
        && !(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier)) {
        qCWarning(lcKvPainter) << "attachTarget: the clone brush has no source yet; refused";
        return false;
    }
    // Attaching the current target again changes nothing, and a running stroke goes on.
    if (target == m_target && targetAlive())
        return true;
    // Noted before the switch. The stroke is then committed to the old target, and that target is
    // told only once the new one is in place.
    IKvPaintTarget *previous = targetAlive() ? m_target : nullptr;
    endStroke(StrokeEnd::Commit);
    setTarget(target);
    if (previous != nullptr && previous != target)
        previous->paintTargetDetached();
    return true;
}

// Ignores a target that is not the current one, so a late call from a former target cannot remove
// its successor. The target gets its last stroke but no paintTargetDetached call.
void KvController::detachTarget(IKvPaintTarget *target)
{
    if (!admit("detachTarget", Needs::NotShutDown) || target == nullptr || target != m_target)
        return;
    endStroke(StrokeEnd::Commit);
    setTarget(nullptr);
}

IKvPaintTarget *KvController::currentTarget() const
{
    if (!admit("currentTarget", Needs::NotShutDown))
        return nullptr;
    return targetAlive() ? m_target : nullptr;
}

void KvController::finishStroke()
{
    if (admit("finishStroke", Needs::NotShutDown))
        endStroke(StrokeEnd::Commit);
}

} // namespace kvp

namespace {

// Gives null for a null pointer and for another implementation of the interface; the functions
// below then do nothing or return an empty result.
kvp::KvController *engineOf(IKvControllerApi *controller)
{
    return dynamic_cast<kvp::KvController *>(controller);
}

} // namespace

bool kvpainter_setTestHooks(IKvControllerApi *controller, const KvTestHooks &hooks)
{
    kvp::KvController *engine = engineOf(controller);
    if (engine != nullptr)
        engine->setTestHooks(hooks);
    return engine != nullptr;
}

void kvpainter_runWatchdog(IKvControllerApi *controller)
{
    if (kvp::KvController *engine = engineOf(controller))
        engine->checkWatchdog();
}

void kvpainter_flushNow(IKvControllerApi *controller)
{
    if (kvp::KvController *engine = engineOf(controller))
        engine->flushNow();
}

KvStrokeStats kvpainter_strokeStats(IKvControllerApi *controller)
{
    kvp::KvController *engine = engineOf(controller);
    return engine != nullptr ? engine->strokeStats() : KvStrokeStats();
}

// Reads a preset and writes it out again. If parsing fails, out is left untouched and error is
// passed to parsePreset to fill.
bool kvpainter_rewritePreset(const QByteArray &json, const QString &fallbackName, QByteArray &out, QString &error)
{
    kvp::KvPreset preset;
    if (!kvp::parsePreset(json, fallbackName, preset, error))
        return false;
    out = kvp::writePreset(preset);
    return true;
}

QImage kvpainter_renderPreview(const QString &presetPath, const QSize &size, const QString &tipFolder, QString &error)
{
    kvp::KvPreset preset;
    if (!kvp::readPresetFile(presetPath, preset, error))
        return QImage();
    kvp::TipFactory tips;
    // Each side is held between 16 and 1024, so a request for 4000 x 10 gives 1024 x 16.
    const QSize clamped(qBound(16, size.width(), 1024), qBound(16, size.height(), 1024));
    return kvp::renderPreview(preset, tips, {tipFolder}, clamped);
}

// Creates the controller on the calling thread, which it then belongs to; the caller ends it with
// release(). An empty or relative painter folder is replaced by one in the user's local
// application data. An empty appFolder is allowed and only leaves out the shared tip folder.
IKvControllerApi *create_kvcontroller_ex(const QString &painterFolder, const QString &appFolder)
{
    QString painter = kvp::KvController::folderPath(painterFolder);
    if (painter.isEmpty() || QDir::isRelativePath(painter)) {
        const QString fallback = kvp::KvController::folderPath(
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QLatin1String("/painter"));
        qCWarning(lcKvPainter) << "painter folder" << painterFolder << "is not an absolute path; using" << fallback;
        painter = fallback;
    }
    return new kvp::KvController(painter, kvp::KvController::folderPath(appFolder));
}

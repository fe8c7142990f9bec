#include "controller.h"

#include "kvpainter/kvpainter.h"
#include "log.h"

#include <QDir>
#include <QGraphicsView>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

Q_LOGGING_CATEGORY(lcKvPainter, "kvpainter")

// The engine's record of one view. Callers only hold the pointer; the engine
// looks it up in its table and never trusts one it did not hand out.
struct KvCanvasHandle
{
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

QString localPath(const QString &path)
{
    // Keep the third slash: "file:///home/x" is the absolute path "/home/x".
    return path.startsWith(kFileUrlPrefix) ? path.mid(kFileUrlPrefix.size() - 1) : path;
}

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

KvController::KvController(const QString &painterFolder, const QString &appFolder)
    : m_thread(QThread::currentThread()),
      m_painterFolder(painterFolder),
      m_appFolder(appFolder),
      m_overrides(painterFolder + QLatin1String("preset_overrides.json"))
{
}

KvController::~KvController() = default;

bool KvController::admit(const char *operation, Needs needs) const
{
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

void KvController::endStroke(StrokeEnd how, const QGraphicsView *fromView)
{
    Q_UNUSED(how)
    Q_UNUSED(fromView)
}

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

void KvController::shutdown()
{
    if (!admit("shutdown", Needs::NotShutDown))
        return;
    endStroke(StrokeEnd::Commit);
    m_views.clear();
    m_previewCallback = nullptr;
    m_overrides.save();
    m_phase = Phase::ShutDown;
}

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
    endStroke(StrokeEnd::Commit);
    if (action.isEmpty() || action == QLatin1String("set")) {
        m_params.apply(params);
    } else if (action == QLatin1String("load_kpp")) {
        loadPreset(params, flag != 0);
    } else if (action == QLatin1String("clone_interrupt")) {
        const QString key = QStringLiteral("clone_interrupt");
        if (params.contains(key))
            m_params.apply({{key, params.value(key)}});
    } else if (action == QLatin1String("painter_save_md5")) {
        saveOverrides(params);
    } else if (action == QLatin1String("custom_brush")) {
        // Building a brush needs the dab rasteriser for its preview; until the
        // engine paints, nothing is written and no preview is reported.
        qCWarning(lcKvPainter) << "custom_brush: this engine does not build custom brushes yet; nothing written";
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
    BrushParams next = m_params;
    preset.applyTo(next);
    next.apply(m_overrides.valuesFor(path));
    next.apply(params);
    next.currentKppFile = path;
    if (userChoice)
        next.kppFile = path;
    m_params = next;
    m_preset = preset;
}

void KvController::saveOverrides(const QVariantMap &params)
{
    const QStringList applied = m_params.apply(params);
    if (m_params.currentKppFile.isEmpty()) {
        qCWarning(lcKvPainter) << "painter_save_md5 without a preset in effect; values applied, nothing kept";
        return;
    }
    // Keep the values as the brush holds them (coerced and clamped), not as sent.
    const QVariantMap current = m_params.toMap();
    QVariantMap values;
    for (const QString &key : applied) {
        if (PresetOverrides::keys().contains(key))
            values.insert(key, current.value(key));
    }
    m_overrides.merge(m_params.currentKppFile, values);
    m_overrides.save();
}

void KvController::getBrushParams(QVariantMap &out) const
{
    out.clear();
    if (admit("getBrushParams", Needs::AnyPhase))
        out = m_params.toMap();
}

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
    // See endStroke: no stroke is ever in progress.
    admit("isBusy", Needs::NotShutDown);
    return false;
}

QString KvController::getBrushTipFolder() const
{
    if (!admit("getBrushTipFolder", Needs::AnyPhase))
        return QString();
    return m_painterFolder + QLatin1String("brushtips/");
}

void KvController::setBrushPreviewCallback(IBrushPreviewCallback *cb)
{
    if (admit("setBrushPreviewCallback", Needs::NotShutDown))
        m_previewCallback = cb;
}

bool KvController::handleInputEvent(QGraphicsView *view, QEvent *event)
{
    Q_UNUSED(view)
    Q_UNUSED(event)
    // No dabs are placed yet: the event stays with the caller, so the scene
    // handles it as usual and nothing pretends to have painted.
    admit("handleInputEvent", Needs::Ready);
    return false;
}

bool KvController::mouseInput(QGraphicsSceneMouseEvent *event, const QPointF &scenePos)
{
    Q_UNUSED(event)
    Q_UNUSED(scenePos)
    // As handleInputEvent: nothing is painted, so the input is not taken.
    admit("mouseInput", Needs::Ready);
    return false;
}

void KvController::setPinching(bool pinching)
{
    if (admit("setPinching", Needs::NotShutDown) && pinching)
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

void KvController::viewHidden(QGraphicsView *view)
{
    if (admit("viewHidden", Needs::NotShutDown) && view != nullptr)
        endStroke(StrokeEnd::Commit, view);
}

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

bool KvController::attachTarget(IKvPaintTarget *target)
{
    if (!admit("attachTarget", Needs::Ready) || target == nullptr)
        return false;
    // "The brush cannot start": attaching would promise strokes the engine does not paint yet.
    qCWarning(lcKvPainter) << "attachTarget: this engine does not paint strokes yet; target not attached";
    return false;
}

void KvController::detachTarget(IKvPaintTarget *target)
{
    Q_UNUSED(target)
    // attachTarget never holds a target, so there is none to let go.
    admit("detachTarget", Needs::NotShutDown);
}

IKvPaintTarget *KvController::currentTarget() const
{
    admit("currentTarget", Needs::NotShutDown);
    return nullptr;
}

void KvController::finishStroke()
{
    if (admit("finishStroke", Needs::NotShutDown))
        endStroke(StrokeEnd::Commit);
}

} // namespace kvp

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

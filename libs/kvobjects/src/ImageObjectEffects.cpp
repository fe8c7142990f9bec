// CImageObject: image-effect commands. A preview is computed from the current
// pixels into a buffer of its own (on any thread, under the picture's mutex)
// and shown in their place; a commit replaces the current pixels and puts one
// step on the page's undo stack that finds the picture again by its key.

#include "kvobjects/ImageObject.h"

#include "ImageEffectDecoder.h"
#include "ImageObject_p.h"
#include "commands/ImageEffectStep.h"

#include <framework/BoundedStream.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QThread>
#include <QUndoStack>

namespace PictureEffects {

// Commands carry at most a mask or a result picture.
constexpr qint64 kMaxCommandBytes = qint64(1) << 30;
// Pixels kept by "original_<key>" commands, at most.
constexpr int kMaxOriginals = 16;
constexpr int kMaxThumbnailSide = 4096;

// Counts a computation while it runs.
class Computing
{
public:
    explicit Computing(std::atomic<int> &count) : m_count(count) { m_count.fetch_add(1); }
    ~Computing() { m_count.fetch_sub(1); }
    Computing(const Computing &) = delete;
    Computing &operator=(const Computing &) = delete;

private:
    std::atomic<int> &m_count;
};

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace PictureEffects

bool CImageObject::SetSpecialProperty(int id, QDataStream &stream, bool flag)
{
    if (id == SP_IMAGE_EFFECT)
        return setImageEffectProperty(stream);
    if (id >= SP_IMAGE_PAINTER_ATTACH && id <= SP_IMAGE_PAINTER_TRY)
        return setPainterProperty(id);
    if (id == SP_IMAGE_PERSPECTIVE_STEP || id == SP_IMAGE_PERSPECTIVE_UNDO_REDO)
        return setPerspectiveProperty(id, stream);
    if (id == SP_IMAGE_TOOL_PARAMS)
        return setToolParams(stream, flag);
    return CBaseObject::SetSpecialProperty(id, stream, flag);
}

bool CImageObject::setToolParams(QDataStream &stream, bool flag)
{
    QIODevice *device = stream.device();
    if (device && !device->isSequential()) {
        const qint64 start = device->pos();
        QVariantMap params;
        if (BoundedStream::readVariantMap(stream, params) && stream.status() == QDataStream::Ok
            && params.value(QStringLiteral("type")).toString() == QLatin1String("select")
            && params.value(QStringLiteral("action")).toString() == QLatin1String("delete"))
            return clearSelectedPixels();
        device->seek(start);
        stream.resetStatus();
    }
    // The other tool parameters are the base object's.
    return CBaseObject::SetSpecialProperty(SP_IMAGE_TOOL_PARAMS, stream, flag);
}

bool CImageObject::clearSelectedPixels()
{
    // The page's marquee clears what it covers of the picture it works on
    // (the page's first selected object) as one undo step of the picture.
    IKvPage *page = getBelongPage();
    CKVRootObject *marquee = page ? page->getSelectionObject() : nullptr;
    if (!marquee || !page->hasSelectionRegion() || page->getSelectedObjects().value(0) != this)
        return false;
    needPixels();
    if (d->shownWait().standsIn() || d->current.isNull())
        return false;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QVariantMap{{QStringLiteral("type"), QStringLiteral("select")},
                           {QStringLiteral("action"), QStringLiteral("delete")}};
    }
    return marquee->SetSpecialProperty(SP_SELECTION_TOOL_PARAMS, bytes, false);
}

bool CImageObject::setImageEffectProperty(QDataStream &stream)
{
    QIODevice *device = stream.device();
    if (!device || device->isSequential())
        return false;
    const qint64 left = device->size() - device->pos();
    if (left <= 0 || left > PictureEffects::kMaxCommandBytes)
        return false;
    return applyImageEffect(device->read(left));
}

QVariant CImageObject::execCommand(const QString &name, const QVariantList &args)
{
    if (name == QLatin1String("stopimgprocess")) {
        d->effects.stop.store(args.isEmpty() || args.first().toBool());
        return true;
    }
    if (name == QLatin1String("free_warp_closed"))
        return endFreeWarp(args.isEmpty() || args.first().toBool());
    if (name == QLatin1String("imgprocessrunning"))
        return d->effects.computing.load() > 0;
    return CBaseObject::execCommand(name, args);
}

bool CImageObject::applyImageEffect(const QByteArray &command)
{
    QString perspectiveAction;
    if (isPerspectiveEndCommand(command, perspectiveAction))
        return PictureEffects::onGuiThread() && endPerspectiveWarp(perspectiveAction);
    ImageEffect effect;
    if (!ImageEffectDecoder::decodeFull(command, effect))
        return false;
    if (effect.action == QLatin1String("preview"))
        return previewImageEffect(effect);
    // Commits and cancels change what the scene shows: GUI thread only.
    if (!PictureEffects::onGuiThread())
        return false;
    if (effect.action == QLatin1String("cancel")) {
        {
            QMutexLocker lock(&d->effects.mutex);
            d->effects.computedPreview = QImage();
            d->effects.previewWaiting = false;
        }
        d->effects.shownPreview = QImage();
        update();
        return true;
    }
    return commitImageEffect(effect);
}

bool CImageObject::previewImageEffect(const ImageEffect &effect)
{
    if (effect.kind != ImageEffect::Compute)
        return false;
    const bool gui = PictureEffects::onGuiThread();
    if (gui)
        needPixels();
    else if (d->waiting())
        return false; // the picture is still being decoded for the GUI thread
    QMutexLocker lock(&d->effects.mutex);
    QImage work = d->current;
    if (work.isNull())
        return false;
    ImageKernels::Control control;
    control.stop = &d->effects.stop;
    const PictureEffects::Computing computing(d->effects.computing);
    if (!effect.run(work, control) || work.isNull())
        return false;
    d->effects.computedPreview = work;
    d->effects.previewWaiting = true;
    if (gui) {
        lock.unlock();
        showComputedPreview();
    } else {
        // Posted while the mutex is held: a picture being destroyed waits for
        // it, and its posted calls go with it.
        QMetaObject::invokeMethod(this, "showComputedPreview", Qt::QueuedConnection);
    }
    return true;
}

void CImageObject::showComputedPreview()
{
    {
        QMutexLocker lock(&d->effects.mutex);
        if (!d->effects.previewWaiting)
            return; // cancelled or committed meanwhile
        d->effects.shownPreview = d->effects.computedPreview;
        d->effects.computedPreview = QImage();
        d->effects.previewWaiting = false;
    }
    update();
}

bool CImageObject::commitImageEffect(const ImageEffect &effect)
{
    needPixels();
    if (d->shownWait().standsIn())
        return false;
    QMutexLocker lock(&d->effects.mutex); // waits for a preview still computing
    const QImage before = d->current;
    const bool beforeIsSource = d->currentIsSource;
    if (before.isNull())
        return false;
    if (effect.kind == ImageEffect::StoreOriginal) {
        if (d->effects.originals.size() >= PictureEffects::kMaxOriginals && !d->effects.originals.contains(effect.originalKey))
            return false;
        d->effects.originals.insert(effect.originalKey, before);
        return true;
    }

    QImage after = before;
    std::atomic<bool> halt{d->effects.stop.load()};
    ImageKernels::Control control;
    control.stop = &halt;
    IFramework *framework = GetFramework();
    if (framework) {
        framework->reportProgress(0, 0, PROGRESS_NOTICE_START);
        // A cancel answered to a report, or "stopimgprocess" sent meanwhile
        // (a progress dialog runs events), stops the commit.
        std::atomic<bool> &stop = d->effects.stop;
        control.progress = [framework, &halt, &stop](int percent) {
            if (framework->reportProgress(0, percent, PROGRESS_NOTICE_REPORT) == PROGRESS_STATE_CANCELLED
                || stop.load())
                halt.store(true);
        };
    }
    const PictureEffects::Computing computing(d->effects.computing);
    const bool computed = effect.run(after, control) && !after.isNull();
    if (framework)
        framework->reportProgress(0, 100, PROGRESS_NOTICE_END);
    if (!computed) {
        // The dialog is gone: a preview left on screen would show an effect
        // the picture does not have (and a save would not write).
        d->effects.computedPreview = QImage();
        d->effects.previewWaiting = false;
        lock.unlock();
        if (!d->effects.shownPreview.isNull()) {
            d->effects.shownPreview = QImage();
            update();
        }
        return false;
    }

    d->current = after;
    d->currentIsSource = false;
    d->currentRef.clear();
    d->currentWait = AwaitedPixels();
    d->effects.computedPreview = QImage();
    d->effects.previewWaiting = false;
    lock.unlock();
    d->effects.shownPreview = QImage();

    IKvPage *page = getBelongPage();
    CUndoRedo *undo = CUndoRedo::GetInstance();
    if (page && page->undoStack() && !undo->isUndoRedoRunning()) {
        auto *step = new ImageEffectStep(page, getObjectKey(), before, beforeIsSource, after);
        if (undo->stack() == page->undoStack())
            undo->push(step);
        else
            page->undoStack()->push(step);
    }
    update();
    if (PictureEffects::onGuiThread())
        ImagePixels::announceChanged(this);
    return true;
}

void CImageObject::restoreEffectPixels(const QImage &pixels, bool isSource)
{
    {
        QMutexLocker lock(&d->effects.mutex);
        d->current = isSource ? QImage(d->source) : pixels;
        d->currentIsSource = isSource;
        d->currentRef.clear();
        d->currentWait = AwaitedPixels();
        d->effects.computedPreview = QImage();
        d->effects.previewWaiting = false;
    }
    d->effects.shownPreview = QImage();
    update();
    if (PictureEffects::onGuiThread())
        ImagePixels::announceChanged(this);
}

QImage CImageObject::imageEffectThumbnail(int w, int h, bool keepAspect, const QByteArray &command)
{
    if (w <= 0 || h <= 0 || w > PictureEffects::kMaxThumbnailSide || h > PictureEffects::kMaxThumbnailSide)
        return QImage();
    ImageEffect effect;
    if (!ImageEffectDecoder::decodeShort(command, effect))
        return QImage();
    if (PictureEffects::onGuiThread())
        needPixels();
    else if (d->waiting())
        return QImage();
    QImage base;
    {
        QMutexLocker lock(&d->effects.mutex);
        base = d->current;
    }
    if (base.isNull())
        return QImage();
    QImage small = base.scaled(w, h, keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
    ImageKernels::Control control;
    control.stop = &d->effects.stop;
    control.workers = 0; // thumbnails come many at a time, each small
    const PictureEffects::Computing computing(d->effects.computing);
    if (!effect.run(small, control))
        return QImage();
    return small;
}

void CImageObject::stopImageEffects()
{
    d->effects.stop.store(true);
    QMutexLocker lock(&d->effects.mutex); // returns once a running computation has
}

// CImageObject as the brush engine's target: attaching, repainting the changed
// part only, and one undo step per stroke.

#include "kvobjects/ImageObject.h"

#include "ImageObject_p.h"
#include "commands/PaintStrokeCommand.h"

#include <framework/IFramework.h>
#include <framework/IFrameworkNotify.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>
#include <kvpainter/IKvControllerApi.h>

#include <QPainter>
#include <QPointer>
#include <QStyleOptionGraphicsItem>

namespace {

constexpr int kPaintingBusyAction = 231;

IKvControllerApi *painterEngine()
{
    IFramework *framework = GetFramework();
    return framework ? framework->getPainterEngine() : nullptr;
}

} // namespace

void ImagePixels::announceChanged(CImageObject *obj)
{
    IFramework *framework = GetFramework();
    // The pointer travels as void*, so it is cast to CKVRootObject first; a receiver has to cast
    // back to exactly that type, since another base of the object may lie at a different address.
    if (IFrameworkNotify *sink = framework ? framework->getNotifySink() : nullptr)
        sink->notify(NC_LAYER_ROW, 0, static_cast<CKVRootObject *>(obj), 0);
}

void CImageObject::Private::leavePainter()
{
    // Set before detaching: should the engine hand over a last stroke while it detaches,
    // paintTargetStrokeDone() sees the flag and pushes no undo step for an object that is going
    // away.
    dying = true;
    IKvControllerApi *engine = painterEngine();
    if (engine)
        engine->detachTarget(q);
}

// Draws `image` stretched over `objRect`, limited to `exposed`; a null `exposed` means the whole
// picture. Example: a 200 pixel wide image on x 0 to 100, mirrored, with x 10 to 30 exposed. The
// area moves to 70 to 90, which is pixels 140 to 180, widened to 139 to 181, and is drawn at x
// 69.5 with width 21.
void CImageObject::Private::drawShown(QPainter *painter, const QImage &image, const QRectF &objRect, bool mirror,
                                      bool flip) const
{
    // An empty rectangle must leave here as well, because its width and height are divisors below.
    if (exposed.isNull() || exposed.contains(objRect) || objRect.isEmpty()) {
        painter->drawImage(objRect, image);
        return;
    }
    // The painter is turned about the centre for mirror and flip: the exposed
    // part of the item lies mirrored in the painter's coordinates.
    QRectF area = exposed;
    const QPointF centre = objRect.center();
    if (mirror)
        area.moveLeft(2 * centre.x() - area.right());
    if (flip)
        area.moveTop(2 * centre.y() - area.bottom());
    area &= objRect;
    if (area.isEmpty())
        return;
    const double sx = image.width() / objRect.width();
    const double sy = image.height() / objRect.height();
    const QRectF wanted((area.left() - objRect.left()) * sx, (area.top() - objRect.top()) * sy, area.width() * sx,
                        area.height() * sy);
    // Whole pixels, one more on each side for smooth scaling at the edges.
    const QRect source = wanted.toAlignedRect().adjusted(-1, -1, 1, 1) & image.rect();
    if (source.isEmpty())
        return;
    // Computed back from the whole-pixel source rather than from `area`, so that a partial repaint
    // has the same scale and pixel positions as a full one.
    const QRectF target(objRect.left() + source.left() / sx, objRect.top() + source.top() / sy, source.width() / sx,
                        source.height() / sy);
    painter->drawImage(target, image, QRectF(source));
}

void CImageObject::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // Qt narrows exposedRect to the part really exposed only for items with this flag. The value
    // holds for this one call and is reset afterwards, so that drawShown() called outside a paint
    // draws everything.
    d->exposed = option && (flags() & ItemUsesExtendedStyleOption) ? option->exposedRect : QRectF();
    CBaseObject::paint(painter, option, widget);
    d->exposed = QRectF();
}

bool CImageObject::setPainterProperty(int id)
{
    switch (id) {
    case SP_IMAGE_PAINTER_ATTACH:
    case SP_IMAGE_PAINTER_RESUME: {
        IKvControllerApi *engine = painterEngine();
        if (!engine)
            return false;
        // Pixels may still be waiting to be decoded. Attaching is refused when there are none
        // afterwards or when something else still stands in for them.
        needPixels();
        if (d->current.isNull() || d->shownWait().standsIn())
            return false;
        const QImage::Format format = d->current.format();
        if (format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied
            && format != QImage::Format_Grayscale8) {
            // The engine paints 32-bit pixels with alpha; RGB32 and the rest look the same converted.
            d->current = d->current.convertToFormat(QImage::Format_ARGB32);
            // The reference describes the pixels before conversion, so it is dropped and save()
            // writes them anew. While the current pixels count as the source, save() writes only
            // the source, which this conversion leaves alone.
            if (!d->currentIsSource)
                d->currentRef.clear();
        }
        // Repaints of a stroke draw only the part a view asks for.
        setFlag(ItemUsesExtendedStyleOption, true);
        return engine->attachTarget(this);
    }
    case SP_IMAGE_PAINTER_END:
        if (IKvControllerApi *engine = painterEngine())
            engine->detachTarget(this);
        return true;
    default:
        // 1104: nothing to try before attaching.
        return false;
    }
}

QVariant CImageObject::getActionProperty(int id, int a, int b)
{
    if (id == kPaintingBusyAction) {
        IKvControllerApi *engine = painterEngine();
        // Busy counts only when the engine works on this very picture; a stroke on another one
        // gives false.
        return engine && engine->isBusy() && engine->currentTarget() == static_cast<IKvPaintTarget *>(this);
    }
    return CBaseObject::getActionProperty(id, a, b);
}

QGraphicsObject *CImageObject::paintTargetItem()
{
    return this;
}

QImage *CImageObject::paintTargetImage()
{
    // This points at the member itself, not at a copy, so strokes change the object's own pixels.
    // Null tells the caller that there are none.
    return d->current.isNull() ? nullptr : &d->current;
}

// Maps image pixels to item coordinates: scale, move to the rectangle, then mirror or flip about
// its centre. Example: for a mirrored 200 x 100 image on a rectangle at (10, 20) sized 100 x 50,
// pixel (0, 0) goes to (10, 20) and then, about centre x 60, to (110, 20). Without pixels or area
// it is the identity.
QTransform CImageObject::paintTargetImageToItem()
{
    const QSize size = d->current.size();
    if (size.isEmpty() || m_objRect.isEmpty())
        return QTransform();
    QTransform transform = QTransform::fromScale(m_objRect.width() / size.width(), m_objRect.height() / size.height())
                           * QTransform::fromTranslate(m_objRect.left(), m_objRect.top());
    if (m_bMirror || m_bFlip) {
        const QPointF centre = m_objRect.center();
        transform *= QTransform::fromTranslate(-centre.x(), -centre.y())
                     * QTransform::fromScale(m_bMirror ? -1 : 1, m_bFlip ? -1 : 1)
                     * QTransform::fromTranslate(centre.x(), centre.y());
    }
    return transform;
}

void CImageObject::paintTargetChanged(const QRect &imageRect)
{
    if (imageRect.isEmpty())
        return;
    // A smoothly scaled picture spreads a pixel a little further.
    update(paintTargetImageToItem().mapRect(QRectF(imageRect)).adjusted(-1, -1, 1, 1));
}

// Called with the tiles as they were before the stroke; the pixels already hold the result. An
// empty record changes nothing, so the picture still counts as its unchanged source.
void CImageObject::paintTargetStrokeDone(KvStrokeRecord &&record)
{
    if (record.before.isEmpty())
        return;
    // The pixels differ from the source now: a save writes them.
    d->currentIsSource = false;
    d->currentRef.clear();
    if (d->dying)
        return;
    // The same tiles are captured again for redo. This has to come before `record.before` is moved
    // into the command.
    QVector<KvTileBackup> after = record.capture(d->current);
    auto *command = new CPaintStrokeCommand(this, std::move(record.before), std::move(after));
    if (CUndoRedo *stack = undoStack())
        stack->push(command);
    else
        delete command;
    ImagePixels::announceChanged(this);
}

void CImageObject::paintTargetDetached()
{
    // The engine went on to another picture: nothing of ours to release.
}

void CImageObject::writePaintedTiles(const QVector<KvTileBackup> &tiles)
{
    IKvControllerApi *engine = painterEngine();
    // A stroke still running here is finished first, so that it is recorded before the tiles
    // overwrite its pixels.
    if (engine && engine->currentTarget() == static_cast<IKvPaintTarget *>(this))
        engine->finishStroke();
    needPixels();
    if (d->current.isNull())
        return;
    KvStrokeRecord record;
    // restore() writes back the `before` list, so the given tiles go there whichever state of the
    // picture they hold.
    record.before = tiles;
    record.restore(d->current);
    d->currentIsSource = false;
    d->currentRef.clear();
    // Starts null and grows to the rectangle around all tiles; with no tiles it stays empty and
    // nothing is repainted.
    QRect changed;
    for (const KvTileBackup &tile : tiles)
        changed |= tile.rect;
    paintTargetChanged(changed);
    ImagePixels::announceChanged(this);
}

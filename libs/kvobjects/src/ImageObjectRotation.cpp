// A turned picture made upright: the turn goes into the pixels.

#include "kvobjects/ImageObject.h"

#include "commands/UprightStep.h"

#include <framework/IKvPage.h>
#include <framework/UndoRedo.h>

#include <QDataStream>
#include <QTransform>

namespace {

constexpr int kActionMergeRotation = 246;
constexpr int kMaxUprightSide = 30000;

// The whole object as save() writes it, used as one side of the undo step. Empty means that saving
// failed, and the caller then records no step.
QByteArray pictureRecord(CImageObject *picture)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    if (!picture->save(out) || out.status() != QDataStream::Ok)
        bytes.clear();
    return bytes;
}

} // namespace

bool CImageObject::setActionProperty(int id, QDataStream *stream, int flag)
{
    if (id != kActionMergeRotation)
        return CBaseObject::setActionProperty(id, stream, flag);
    // Everything that can refuse the action is checked before setRotate(), so a false return
    // leaves the picture untouched.
    const double turn = getRotate();
    const QImage pixels = getImage();
    const QRectF shown = getClientRect();
    if (pixels.isNull() || shown.isEmpty() || !qIsFinite(turn))
        return false;
    // The picture as drawn: its shown size, then the turn.
    const QTransform drawn = QTransform::fromScale(shown.width() / pixels.width(), shown.height() / pixels.height())
        * QTransform().rotate(turn);
    // Example: 400 x 200 pixels shown at 200 x 100 and turned by 90 degrees are halved, then
    // turned, giving 100 x 200. The limit is checked before the turned image is allocated.
    const QRect target = drawn.mapRect(QRectF(pixels.rect())).toAlignedRect();
    if (target.width() > kMaxUprightSide || target.height() > kMaxUprightSide)
        return false;
    const QImage upright =
        pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied).transformed(drawn, Qt::SmoothTransformation);
    if (upright.isNull())
        return false;

    // The record and the scene centre must be taken while the turn is still set.
    const QByteArray before = pictureRecord(this);
    const QPointF centre = mapToScene(shown.center());
    setRotate(0);
    loadFromImage(upright);
    const QPointF moved = centre - mapToScene(getClientRect().center());
    // pos() is in the parent's coordinates. Mapping the offset and the origin and subtracting them
    // leaves the pure shift, without the parent's own position.
    setPos(pos() + (parentItem() ? parentItem()->mapFromScene(moved) - parentItem()->mapFromScene(QPointF()) : moved));
    update();

    IKvPage *page = getBelongPage();
    CUndoRedo *undo = CUndoRedo::GetInstance();
    const QByteArray after = pictureRecord(this);
    // When a condition fails, the picture stays upright but no step is recorded, and the action
    // still succeeds.
    if (page && page->undoStack() && !undo->isUndoRedoRunning() && !before.isEmpty() && !after.isEmpty()) {
        auto *step = new UprightStep(page, getObjectKey(), before, after);
        if (undo->stack() == page->undoStack())
            undo->push(step);
        else
            page->undoStack()->push(step);
    }
    return true;
}

// A turned picture made upright: the turn goes into the pixels.

#include "kvobjects/ImageObject.h"

#include <framework/IKvPage.h>
#include <framework/UndoRedo.h>

#include <QDataStream>
#include <QTransform>

namespace {

constexpr int kActionMergeRotation = 246;
constexpr int kMaxUprightSide = 30000;

QByteArray pictureRecord(CImageObject *picture)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    if (!picture->save(out) || out.status() != QDataStream::Ok)
        bytes.clear();
    return bytes;
}

// The picture's record before and after; found by key on every undo and redo.
class UprightStep : public CWbUndoCmd
{
public:
    UprightStep(IKvPage *page, const QString &key, const QByteArray &before, const QByteArray &after)
        : m_page(page), m_key(key), m_before(before), m_after(after)
    {
        setText(QStringLiteral("IDS_COMMAND_ROTATE"));
    }
    void undo() override { apply(m_before); }
    void redo() override
    {
        if (m_pushed) {
            m_pushed = false;
            return;
        }
        apply(m_after);
    }

private:
    void apply(const QByteArray &record)
    {
        auto *picture = dynamic_cast<CImageObject *>(m_page->findObjectByKey(m_key));
        if (!picture)
            return;
        QDataStream in(record);
        in.setVersion(QDataStream::Qt_5_15);
        picture->load(in);
        picture->update();
    }

    IKvPage *m_page;       // owns the stack holding this step
    QString m_key;
    QByteArray m_before;
    QByteArray m_after;
    bool m_pushed = true;
};

} // namespace

bool CImageObject::setActionProperty(int id, QDataStream *stream, int flag)
{
    if (id != kActionMergeRotation)
        return CBaseObject::setActionProperty(id, stream, flag);
    const double turn = getRotate();
    const QImage pixels = getImage();
    const QRectF shown = getClientRect();
    if (pixels.isNull() || shown.isEmpty() || !qIsFinite(turn))
        return false;
    // The picture as drawn: its shown size, then the turn.
    const QTransform drawn = QTransform::fromScale(shown.width() / pixels.width(), shown.height() / pixels.height())
        * QTransform().rotate(turn);
    const QRect target = drawn.mapRect(QRectF(pixels.rect())).toAlignedRect();
    if (target.width() > kMaxUprightSide || target.height() > kMaxUprightSide)
        return false;
    const QImage upright =
        pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied).transformed(drawn, Qt::SmoothTransformation);
    if (upright.isNull())
        return false;

    const QByteArray before = pictureRecord(this);
    const QPointF centre = mapToScene(shown.center());
    setRotate(0);
    loadFromImage(upright);
    const QPointF moved = centre - mapToScene(getClientRect().center());
    setPos(pos() + (parentItem() ? parentItem()->mapFromScene(moved) - parentItem()->mapFromScene(QPointF()) : moved));
    update();

    IKvPage *page = getBelongPage();
    CUndoRedo *undo = CUndoRedo::GetInstance();
    const QByteArray after = pictureRecord(this);
    if (page && page->undoStack() && !undo->isUndoRedoRunning() && !before.isEmpty() && !after.isEmpty()) {
        auto *step = new UprightStep(page, getObjectKey(), before, after);
        if (undo->stack() == page->undoStack())
            undo->push(step);
        else
            page->undoStack()->push(step);
    }
    return true;
}

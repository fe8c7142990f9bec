// CPage: input the page acts on itself: the press that creates an object under
// a creating tool, and the arrow keys that nudge the selection.

#include "Page_p.h"

#include "commands/MoveObjectsCommand.h"

#include "framework/BlockEngine.h"
#include "framework/IAppSetting.h"
#include "framework/IFramework.h"
#include "framework/IKvCallback.h"
#include "framework/KVRootObject.h"

#include <QBuffer>
#include <QDataStream>
#include <QGraphicsItem>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>

namespace {

constexpr char kNudgeText[] = "IDS_ITEM_MOVE";
constexpr qreal kNudgeStep = 1;
constexpr qreal kNudgeShiftStep = 10;

// The kind a press creates under a tool and the kind number handed to the
// factory; OT_NO_OBJECT when the press creates nothing.
struct PressKind
{
    int type = OT_NO_OBJECT;
    int kind = -1;
    int penTool = 0;   // whose pen colour and width the new object takes
};

PressKind pressKindFor(IFramework *framework, int code)
{
    PressKind press;
    press.penTool = code;
    switch (code) {
    case OP_TEXT:
        // The factory's tool table answers a stroke for the text tool; the text
        // object is asked for by its own type.
        press.type = OT_TEXT;
        return press;
    case OP_FREE_PAINT_BRUSH_1:
    case OP_FREE_PAINT_BRUSH_2:
    case OP_FREE_PAINT_BRUSH_3:
        press.type = OT_FREE_PAINT;
        press.penTool = OP_FREE_PAINT;
        return press;
    case OP_SELECTION:
    case OP_BRUSH:
    case OP_ERASER:
        return press; // the framework's own tools: selection object, brush engine
    default:
        break;
    }
    if (IKvCallback *callback = framework->getObjectCallback())
        press.type = callback->toolToObjectType(code);
    if (code == OP_ART_PEN || code == OP_FIXED_STROKE || code == OP_STROKE)
        press.kind = code; // the stroke's subtype
    if (code == OP_SHAPES) {
        if (IAppSetting *setting = framework->getAppSetting())
            press.kind = setting->getShapeType();
    }
    return press;
}

bool isTextKind(CKVRootObject *obj)
{
    return obj && (obj->GetType() == OT_TEXT || obj->GetType() == OT_ART_TEXT);
}

// The object's active action (attribute 0): 4 while a path is drawn.
int activeActionOf(CKVRootObject *obj)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QDataStream query(&buffer);
    if (!obj || !obj->GetAttribute(ATTR_ACTIVE_ACTION, query))
        return 0;
    buffer.seek(0);
    QDataStream answer(&buffer);
    qint32 action = 0;
    answer >> action;
    return answer.status() == QDataStream::Ok ? action : 0;
}

bool isArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

// --- press creation ---------------------------------------------------------------------

bool CPage::createAtPress(QGraphicsSceneMouseEvent *event)
{
    IFramework *framework = GetFramework();
    if (!framework || !event || event->button() != Qt::LeftButton || !framework->isEnabled())
        return false;
    const int code = framework->getOperationCode();
    const PressKind press = pressKindFor(framework, code);
    if (press.type == OT_NO_OBJECT || press.type <= 0)
        return false;
    const QPointF at = event->scenePos();
    // The text tool edits the text it lands on instead of starting another.
    if (press.type == OT_TEXT && isTextKind(objectsAt(at).value(0, nullptr)))
        return false;

    // A path still being drawn takes the press as its next point.
    if (CKVRootObject *drawing = findObjectByKey(d->drawingKey)) {
        QGraphicsItem *item = itemOf(drawing);
        if (item && d->drawingTool == code && activeActionOf(drawing) == 4) {
            d->creatingKey = d->drawingKey;
            item->grabMouse();
            event->setPos(item->mapFromScene(at));
            event->setButtonDownPos(Qt::LeftButton, item->mapFromScene(event->buttonDownScenePos(Qt::LeftButton)));
            d->scene->sendEvent(item, event);
            return true;
        }
    }
    d->drawingKey.clear();

    CKVRootObject *obj = framework->createObject(press.type, press.kind, true, this);
    QGraphicsItem *item = itemOf(obj);
    if (!item) {
        if (obj)
            obj->Release();
        return false;
    }
    const QColor colour = framework->getPenColor(press.penTool);
    if (colour.isValid())
        obj->setMyPenColor(colour);
    if (const int width = framework->getPenWidth(press.penTool))
        obj->setMyPenWidth(width);
    const QList<QImage> stamps = framework->getArtPenImages();
    if (press.type == OT_BASE_SCRIBBLE && press.kind == ST_STROKE_IMAGE_STAMP && !stamps.isEmpty()) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << stamps;
        obj->SetSpecialProperty(SP_STAMP_IMAGES, bytes, false);
    }
    if (!addObject(obj, at, true, false))
        return false; // the add step owns the object

    // The object takes the press and, as the mouse grabber, the drag that follows.
    d->creatingKey = obj->getObjectKey();
    d->drawingKey = d->creatingKey;
    d->drawingTool = code;
    item->grabMouse();
    event->setPos(item->mapFromScene(at));
    event->setButtonDownPos(Qt::LeftButton, item->mapFromScene(event->buttonDownScenePos(Qt::LeftButton)));
    d->scene->sendEvent(item, event);
    return true;
}

void CPage::endCreationDrag()
{
    CKVRootObject *obj = creatingObject();
    d->creatingKey.clear();
    QGraphicsItem *item = itemOf(obj);
    if (item && d->scene->mouseGrabberItem() == item)
        item->ungrabMouse();
}

CKVRootObject *CPage::creatingObject()
{
    return findObjectByKey(d->creatingKey);
}

// --- arrow keys ---------------------------------------------------------------------------

bool CPage::keyNudgePress(QKeyEvent *event, bool b)
{
    if (routeSelectionKey(event, true))
        return true;
    if (!event || !isArrowKey(event->key()) || d->selection.isEmpty())
        return false;
    const qreal step = event->modifiers() & Qt::ShiftModifier ? kNudgeShiftStep : kNudgeStep;
    QPointF delta;
    switch (event->key()) {
    case Qt::Key_Left: delta.setX(-step); break;
    case Qt::Key_Right: delta.setX(step); break;
    case Qt::Key_Up: delta.setY(-step); break;
    default: delta.setY(step); break;
    }
    NoticeHold batch(this, NoticeHold::Batch);
    for (CKVRootObject *obj : qAsConst(d->selection)) {
        if (obj->isLocked() || !obj->canDo(CD_MOVE))
            continue;
        const QString key = obj->getObjectKey();
        // A run of presses is one step: its start is where the first press found them.
        if (!d->nudgeStart.contains(key))
            d->nudgeStart.insert(key, obj->getPos());
        obj->setPos(obj->getPos() + delta, false);
        queueGeometryChanged(obj, true);
    }
    return true;
}

bool CPage::keyNudgeRelease(QKeyEvent *event, bool b)
{
    if (routeSelectionKey(event, false))
        return true;
    if (!event || !isArrowKey(event->key()))
        return false;
    if (event->isAutoRepeat() || d->nudgeStart.isEmpty())
        return !d->nudgeStart.isEmpty();
    QList<CMoveObjectsCommand::Move> moves;
    for (auto it = d->nudgeStart.cbegin(); it != d->nudgeStart.cend(); ++it) {
        CKVRootObject *obj = findObjectByKey(it.key());
        if (obj && obj->getPos() != it.value())
            moves.append({it.key(), it.value(), obj->getPos()});
    }
    d->nudgeStart.clear();
    if (!moves.isEmpty()) {
        NoticeHold batch(this, NoticeHold::Batch);
        pushCommand(new CMoveObjectsCommand(this, moves, QString::fromLatin1(kNudgeText)), false);
    }
    return true;
}

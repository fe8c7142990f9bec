#pragma once

#include "framework/KVRootObject.h"
#include "framework/ObjectTypes.h"

#include <QByteArray>
#include <memory>
#include <QImage>
#include <QGraphicsItem>
#include <QList>
#include <QLoggingCategory>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QTransform>
#include <QVariantMap>

#include <functional>

class CBaseObject;
class CKVRootObject;
class IFrameworkNotify;
class IKvPage;

// Reading and writing object records (base data, framed records).
Q_DECLARE_LOGGING_CATEGORY(lcObjectRecords)

// Another selected object moved along with the one under the pointer.
struct MoveCompanion
{
    QPointer<CBaseObject> obj;
    QPointF startPos;
    QByteArray before;
};

// A handle drag from press to release.
struct HandleDrag
{
    int action = CObjAction::ACT_NONE;
    QPointF pressScenePos;
    QTransform startToScene;   // item -> scene at the press
    QTransform startToParent;  // item -> parent at the press
    QPointF startPos;
    QRectF startRect;
    double startRotation = 0;
    QByteArray before;         // the object's record before the first change (undo)
    bool changed = false;      // a change was applied and reported
    QList<MoveCompanion> companions;
};

// State of CBaseObject that kinds do not share by name.
struct LayerStyleCache;

class CBaseObjectPrivate
{
public:
    // The parsed layer style and its last rendering (null until first painted).
    std::shared_ptr<LayerStyleCache> layerStyle;
    int objectType = 0;
    QString guid;
    qint64 objId = 0;
    IKvPage *page = nullptr;   // the owning page outlives its objects

    bool locked = false;
    bool showContent = true;

    int vpRotateType = VP_ROTATE_ALL_AROUND;
    double vpRotateDegree = 90.0;
    QString vpResizeAlign = QStringLiteral("center");
    bool vpDraggable = false;

    QString motionJson;
    QVariantMap tempValues;

    QSet<int> disabledHandles;
    int currentAction = CObjAction::ACT_NONE;
    int maskSelectState = MASK_SELECT_BODY;
    MaskItem masks[2];         // pixel and vector mask records (BaseObjectMasks.cpp)
    int paintDepth = 0;        // beginPaint / endPaint nesting
    bool pageClipped = false;  // the content being drawn is cut at the page's edge

    // Keys of a newer writer's base data, written back unchanged.
    QVariantMap unknownBaseKeys;
    QVariantMap unknownObjectDataKeys;
    QByteArray actionLog;      // playback log ("actions")

    // SetAttribute(2804) keeps one record; 2805 loads it back.
    QByteArray snapshot;
    bool hasSnapshot = false;

    bool showHandles = true;
    double handleScale = 1.0;  // item units per screen pixel, fixed between recalculations
    QList<int> offeredHandles; // handle codes in hit-test order (recalHandlePosData)
    HandleDrag drag;

    quint64 contentSerial = 0; // bumped by every update call
    bool opacityPreview = false;
    QByteArray opacityBefore;  // record before the first preview step
};

// Masks (BaseObjectMasks.cpp): whether one is in force, and the drawn
// content of `rect` (the object's coordinates) masked by them in place.
bool hasActiveMask(CBaseObject *obj);
void applyMasks(CBaseObject *obj, QImage &drawn, const QRectF &rect);
// A body's masks go with it.
void releaseObjectMasks(CBaseObjectPrivate *priv);
// A clip mask drawn only where its clip source below it shows (PageMasks.cpp):
// `drawn` covers `rect` of the object's coordinates.
void applyClipSource(CBaseObject *obj, QImage &drawn, const QRectF &rect);

// Next process-unique object id (thread-safe, never reused).
qint64 nextObjectId();
// A new persistent identity: brace-less lower-case UUID text.
QString newObjectGuid();

// Where the handles sit and what they show, shared by painting, hit tests and
// the bounding rectangle. Sizes are screen pixels, multiplied by the scale.
namespace ObjectHandles {
constexpr double kSize = 8;            // drawn square
constexpr double kHitSize = 12;        // hit-test square
constexpr double kRotateDistance = 24; // rotation handle above the top edge

// Centre of a handle (ACT_Def code) for the client rectangle.
QPointF position(int code, const QRectF &rect, double scale);
// The IFrameworkNotify::resizeFeedback handle of a resize code (0 for others).
int feedbackHandle(int code);
// The cursor the window shows over a handle ("" for none).
QString cursorName(int code, bool stretchMode);
// Extra room the handles need around the client rectangle.
QRectF bounds(const QRectF &rect, double scale);
} // namespace ObjectHandles

// Names (text keys) of the undo steps objects record themselves.
namespace UndoText {
constexpr char Move[] = "IDS_COMMAND_MOVE";
constexpr char Resize[] = "IDS_COMMAND_RESIZE";
constexpr char Rotate[] = "IDS_COMMAND_ROTATE";
constexpr char Property[] = "IDS_COMMAND_PROPERTY";
} // namespace UndoText

// The position `item` has once its transform origin moves to `origin` without
// moving what it shows.
inline QPointF positionWithOrigin(const QGraphicsItem *item, const QPointF &origin)
{
    const QPointF old = item->transformOriginPoint();
    const QTransform turn = QTransform().rotate(item->rotation());
    return item->pos() + (old - turn.map(old)) - (origin - turn.map(origin));
}

// The notification sink, or null.
IFrameworkNotify *frameworkSink();
// The object's record as save() writes it (empty when saving fails).
QByteArray objectStateBytes(CKVRootObject *obj);
// Pushes one undo step taking the object from `before` to its present record;
// nothing when the record did not change.
void recordObjectChange(CBaseObject *obj, const QByteArray &before, const char *textKey);
// Whether an edit of `obj` asked with undo is recorded as a step now: not while
// a step is undone or redone (the edit is part of it), nor while the object's
// document runs a program (its moves are no steps).
bool recordsUndoSteps(CBaseObject *obj);
// Runs `change` as one undo step.
void recordUndoable(CBaseObject *obj, const char *textKey, const std::function<void()> &change);
// Runs `change`; with undo, as one undo step. Where no step is recorded (no
// undo asked, a program's moves, clones being made) the change runs at once,
// with nothing built around it.
template<typename Change>
inline void applyUndoable(CBaseObject *obj, bool undo, const char *textKey, Change &&change)
{
    if (!undo || !obj || !recordsUndoSteps(obj)) {
        change();
        return;
    }
    recordUndoable(obj, textKey, change);
}

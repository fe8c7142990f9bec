/*
 * Implements an object whose rectangle and contents come from its members. Changes of size, mirror
 * and flip are passed down to the members, and fitToMembers() then makes the group's rectangle
 * their bounds, with its top left at the local origin. Fits are put off to the event loop when
 * members change, and the geometry getters carry them out first, so reading the geometry can move
 * the group's origin. Opacity and blend mode are applied to the members as one layer through a
 * graphics effect that applyComposition() sets or removes. Undo is recorded per object and
 * bundled, so a group change is one step.
 */
#include "GroupObject.h"

#include "BaseObject_p.h"
#include "framework/IFramework.h"
#include "framework/UndoRedo.h"

#include "BlendModes.h"

#include "framework/BoundedStream.h"
#include "framework/ILocalize.h"
#include "framework/ObjectTypes.h"

#include <QDataStream>
#include <QGraphicsEffect>
#include <QGraphicsScene>
#include <QPainter>
#include <QTimer>
#include <QtMath>

namespace {

// load() accepts exactly this number, so a change to what follows the base data needs a new value
// and a reader for the old one.
constexpr quint16 kGroupRecordVersion = 1;

// Differences below this many page pixels are rounding, not geometry.
constexpr double kGeometryNoise = 1e-6;

// Compares the four edges, not the size. Left edges of 100 and 100.0000005 count as equal, 100 and
// 100.00001 do not.
bool nearlyEqual(const QRectF &a, const QRectF &b)
{
    return qAbs(a.left() - b.left()) <= kGeometryNoise && qAbs(a.top() - b.top()) <= kGeometryNoise
        && qAbs(a.right() - b.right()) <= kGeometryNoise && qAbs(a.bottom() - b.bottom()) <= kGeometryNoise;
}

// Composes the group's members, drawn together, onto what lies below: with the
// group's opacity (the group fades as one layer, overlaps included) and its
// blend mode. Modes Qt lacks are computed from the pixels below, which only a
// render into a picture offers; on screen they draw as "SourceOver".
class CGroupCompositionEffect : public QGraphicsEffect
{
public:
    CGroupCompositionEffect(QGraphicsItem *group, const QString &blendName)
        : m_group(group), m_blendName(blendName)
    {
    }

    // Lets applyComposition() see whether the installed effect still fits or has to be replaced.
    QString blendName() const { return m_blendName; }

protected:
    // Takes the members as one device-sized picture and either lets Qt compose it or blends it by
    // hand with the pixels of the target image.
    void draw(QPainter *painter) override
    {
        QPoint offset;
        const QPixmap pixels = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixels.isNull())
            return;
        // Includes the opacity of the group's ancestors. It is read at each draw, so a change of
        // opacity needs no new effect.
        const qreal opacity = m_group->effectiveOpacity();
        painter->save();
        // The picture and its offset are already in device pixels; the scene transform would apply
        // zoom and rotation a second time.
        painter->setWorldTransform(QTransform());
        QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
        QPaintDevice *device = painter->device();
        // Manual blending needs a mode Qt lacks and a target whose pixels can be read, which here
        // means a QImage.
        if (BlendModes::compositionMode(m_blendName, mode) || !device
            || device->devType() != QInternal::Image) {
            painter->setOpacity(opacity);
            painter->setCompositionMode(mode);
            painter->drawPixmap(offset, pixels);
        } else {
            const QImage *target = static_cast<QImage *>(device);
            // The part of the members that lies on the target. With offset (-10, 5), a 50 x 50
            // picture and a 100 x 100 target this is (0, 5), 40 x 50, and in the members' own
            // picture that is the part at (10, 0).
            const QRect area = QRect(offset, pixels.size()).intersected(target->rect());
            if (!area.isEmpty()) {
                QImage below = target->copy(area).convertToFormat(QImage::Format_ARGB32_Premultiplied);
                QImage members = pixels.toImage()
                                     .copy(area.translated(-offset))
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
                // DestinationIn multiplies the members by the alpha of the fill. Opacity 0.5 gives
                // alpha 128, which keeps about half of each pixel's colour and alpha.
                if (opacity < 1) {
                    QPainter fade(&members);
                    fade.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                    fade.fillRect(members.rect(), QColor(0, 0, 0, qRound(opacity * 255)));
                }
                BlendModes::blendOnto(m_blendName, below, members);
                // The result already contains the pixels below, so it has to replace them. Drawn
                // over them, translucent areas would count twice.
                painter->setCompositionMode(QPainter::CompositionMode_Source);
                painter->drawImage(area.topLeft(), below);
            }
        }
        painter->restore();
    }

private:
    QGraphicsItem *m_group; // owns this effect
    QString m_blendName;
};

// Paints an object's members, back to front, in the object's coordinates.
void paintMembers(QPainter *painter, CKVRootObject *obj)
{
    const QList<CKVRootObject *> members = obj->getChildObjects(3);
    for (CKVRootObject *member : members) {
        QGraphicsItem *item = member->GetGraphicsItemPtr();
        // Visibility is asked relative to the parent, so members hidden themselves are skipped
        // while a hidden group can still be rendered.
        if (!item || !item->isVisibleTo(item->parentItem()))
            continue;
        painter->save();
        // Combined with the present transform, so nested groups add up level by level. The opacity
        // multiplies in the same way: 0.5 in a nested group and 0.4 on its member give 0.2.
        painter->setTransform(item->itemTransform(item->parentItem()), true);
        painter->setOpacity(painter->opacity() * item->opacity());
        // An object that does not show its content also hides its own members, since the recursion
        // is inside this branch.
        if (member->isShowContent()) {
            const QRectF rect = member->getClientRect();
            // Reflects about the centre of the member's rectangle: with the centre at x 50, a
            // point at 30 lands at 70. The reflection stays on the painter for the member's own
            // members too.
            if (member->isMirror() || member->isFlip()) {
                painter->translate(rect.center());
                painter->scale(member->isMirror() ? -1 : 1, member->isFlip() ? -1 : 1);
                painter->translate(-rect.center());
            }
            member->beginPaint();
            member->OnQPainterDraw(painter);
            member->endPaint();
            paintMembers(painter, member);
        }
        painter->restore();
    }
}

} // namespace

CGroupObject::CGroupObject(int kind, bool isNew) : CBaseObject(kind, isNew)
{
    setObjectType(OT_GROUP);
    m_strObjName = QStringLiteral("Group Object");
    // A group is complete as made: it has no creation drag.
    m_bCreateFinished = true;
    // The group's opacity is applied once to its composed members (see applyComposition).
    setFlag(ItemDoesntPropagateOpacityToChildren, true);
}

CGroupObject::~CGroupObject() = default;

// Answers one key itself. The English word serves as both the lookup id and the fallback text.
QString CGroupObject::getLocalDisplayInfo(const QString &key, ILocalize *localize)
{
    if (key != QLatin1String("typename"))
        return CBaseObject::getLocalDisplayInfo(key, localize);
    const QString name = QStringLiteral("Group");
    return localize ? localize->getString(name, name) : name;
}

bool CGroupObject::canDo(int op)
{
    switch (op) {
    default:
        return CBaseObject::canDo(op);
    }
}

// The requested value is not used: every call reflects the members once more, so a second call
// turns them back.
void CGroupObject::setMirror(bool, bool undo)
{
    reflectMembers(true, undo);
}

void CGroupObject::setFlip(bool, bool undo)
{
    reflectMembers(false, undo);
}

// Moves each member's centre to the other side of the group's centre line, reverses its rotation
// and toggles its own mirror or flip. Nested groups pass the reflection on to their members
// instead.
void CGroupObject::reflectMembers(bool horizontal, bool undo)
{
    const QList<CKVRootObject *> members = getChildObjects(3);
    if (members.isEmpty())
        return;
    // getClientRect() may fit the group and shift the members, so it has to run before any member
    // position is read.
    const QPointF centre = getClientRect().center();
    IFramework *framework = GetFramework();
    const bool grouped = undo && framework;
    if (grouped)
        framework->beginUndoGroup(QString::fromLatin1(UndoText::Property));
    for (CKVRootObject *member : members) {
        auto *item = dynamic_cast<CBaseObject *>(member);
        if (!item)
            continue;
        // Taken before the first change to the member, because the undo record compares with this
        // state.
        const QByteArray before = undo ? objectStateBytes(item) : QByteArray();
        const QPointF inner = member->getClientRect().center();
        const QPointF was = item->mapToParent(inner);
        // With the centre line at x 100, a member centred at x 30 goes to 170 and keeps its y.
        const QPointF goal = horizontal ? QPointF(2 * centre.x() - was.x(), was.y())
                                        : QPointF(was.x(), 2 * centre.y() - was.y());
        // A reflection turns the other way.
        item->setRotation(-item->rotation());
        // The new rotation may have moved the member's centre, so the way to the goal is measured
        // again and not taken from the old position.
        item->moveBy(goal.x() - item->mapToParent(inner).x(), goal.y() - item->mapToParent(inner).y());
        const bool nested = member->GetType() == OT_GROUP;
        if (!nested) {
            // The base version is called by name to change just the flag, without a subclass
            // override. Its undo is off because the whole change is recorded below.
            if (horizontal)
                item->CBaseObject::setMirror(!item->isMirror(), false);
            else
                item->CBaseObject::setFlip(!item->isFlip(), false);
        }
        // For a nested group this records its own move and rotation. Its members record themselves
        // in the call that follows.
        if (undo)
            recordObjectChange(item, before, UndoText::Property);
        if (nested)
            horizontal ? member->setMirror(true, undo) : member->setFlip(true, undo);
    }
    if (grouped)
        framework->endUndoGroup();
    scheduleFit();
    update();
}

// Takes the state of the members before a resize. The guarded pointers let the caller skip a
// member that is deleted before its change is recorded.
QList<QPair<QPointer<CBaseObject>, QByteArray>> CGroupObject::memberRecords()
{
    QList<QPair<QPointer<CBaseObject>, QByteArray>> records;
    for (CKVRootObject *member : getChildObjects(2)) {
        if (auto *item = dynamic_cast<CBaseObject *>(member))
            records.append({item, objectStateBytes(item)});
    }
    return records;
}

// Scales sizes and distances from the corner, which stays in place. With the corner at 0 and sx 2,
// a member 20 wide centred at x 30 becomes 40 wide and centred at 60. Rotations are kept.
void CGroupObject::scaleMembers(double sx, double sy, const QPointF &corner)
{
    for (CKVRootObject *member : getChildObjects(3)) {
        auto *item = dynamic_cast<CBaseObject *>(member);
        if (!item)
            continue;
        const QPointF inner = member->getClientRect().center();
        const QPointF was = item->mapToParent(inner);
        const QPointF goal = corner + QPointF((was.x() - corner.x()) * sx, (was.y() - corner.y()) * sy);
        const QSizeF size = member->getSize();
        member->setSize(QSizeF(size.width() * sx, size.height() * sy), false, false);
        // Resizing may shift the centre in the parent, so it is read again before the member is
        // moved to its goal.
        const QPointF now = item->mapToParent(member->getClientRect().center());
        item->moveBy(goal.x() - now.x(), goal.y() - now.y());
    }
}

// Resizes the members in proportion, then the group. Undo is recorded at once when asked for;
// during a handle drag the members' old state is kept for mouseReleaseEvent().
void CGroupObject::setSize(const QSizeF &size, bool undo, bool notify)
{
    fitToMembers();
    const QRectF old = m_objRect;
    // The old size is a divisor below, so a group without extent cannot be scaled.
    if (!qIsFinite(size.width()) || !qIsFinite(size.height()) || size.width() <= 0 || size.height() <= 0
        || old.width() <= 0 || old.height() <= 0)
        return;
    // A group of 200 x 100 set to 300 x 100 gives sx 1.5 and sy 1.
    const double sx = size.width() / old.width();
    const double sy = size.height() / old.height();
    // Undo and redo may resize the group themselves, and recording then would add new steps during
    // the replay.
    const bool recording = undo && !CUndoRedo::GetInstance()->isUndoRedoRunning();
    IFramework *framework = recording ? GetFramework() : nullptr;
    QList<QPair<QPointer<CBaseObject>, QByteArray>> before;
    QByteArray ownBefore;
    if (recording) {
        before = memberRecords();
        ownBefore = objectStateBytes(this);
    } else if (m_resizeBefore.isEmpty() && isActionResize()) {
        // A handle drag: the step is recorded when it ends.
        m_resizeBefore = memberRecords();
    }
    if (framework)
        framework->beginUndoGroup(QString::fromLatin1(UndoText::Resize));
    // Members are scaled while the old rectangle is still valid, as its corner is the fixed point.
    scaleMembers(sx, sy, old.topLeft());
    CBaseObject::setSize(size, false, notify);
    if (recording) {
        recordObjectChange(this, ownBefore, UndoText::Resize);
        for (const auto &entry : qAsConst(before)) {
            if (entry.first)
                recordObjectChange(entry.first, entry.second, UndoText::Resize);
        }
    }
    if (framework)
        framework->endUndoGroup();
    // A rotated member scaled unevenly need not fill the requested size, so the rectangle settles
    // on the real bounds afterwards.
    scheduleFit();
}

void CGroupObject::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // Emptying the list here lets the next drag store a fresh state. An empty list means no member
    // was resized by a drag, and the release is an ordinary one.
    const QList<QPair<QPointer<CBaseObject>, QByteArray>> before = std::exchange(m_resizeBefore, {});
    if (before.isEmpty()) {
        CBaseObject::mouseReleaseEvent(event);
        return;
    }
    // The drag's own step (the group) and the members' records together.
    CUndoRedo *undo = CUndoRedo::GetInstance();
    undo->beginMacro(QString::fromLatin1(UndoText::Resize));
    CBaseObject::mouseReleaseEvent(event);
    for (const auto &entry : before) {
        if (entry.first)
            recordObjectChange(entry.first, entry.second, UndoText::Resize);
    }
    undo->endMacro();
}

bool CGroupObject::isEmpty()
{
    return getChildObjects(3).isEmpty();
}

// --- geometry --------------------------------------------------------------------------------

QPointF CGroupObject::getPos()
{
    // A fit can move the group's origin, so a pending one has to be done before the position is
    // read.
    fitToMembers();
    return CBaseObject::getPos();
}

QSizeF CGroupObject::getSize()
{
    fitToMembers();
    return CBaseObject::getSize();
}

QRectF CGroupObject::getClientRect()
{
    fitToMembers();
    return CBaseObject::getClientRect();
}

QPolygonF CGroupObject::getRotateObjPos()
{
    fitToMembers();
    return CBaseObject::getRotateObjPos();
}

void CGroupObject::updateRectChanged()
{
    fitToMembers();
    CBaseObject::updateRectChanged();
}

// A change of opacity decides whether the composition effect is needed at all, hence the check
// here. Every change still goes on to the base class.
QVariant CGroupObject::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Members join and leave before their place in the group is set: fit afterwards.
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange)
        scheduleFit();
    else if (change == ItemOpacityHasChanged)
        applyComposition();
    return CBaseObject::itemChange(change, value);
}

// Merges many requests into one fit: adding ten members in a row starts one timer.
void CGroupObject::scheduleFit()
{
    if (m_fitScheduled)
        return;
    m_fitScheduled = true;
    // Runs when control returns to the event loop. With the group as context object, the call is
    // dropped if the group is deleted first.
    QTimer::singleShot(0, this, [this] { fitToMembers(); });
}

// Makes the rectangle the union of the members' bounds and moves the local origin to its top left
// corner. Bounds at (10, 20) of 100 x 50 shift the members by (-10, -20) and leave the rectangle
// (0, 0), 100 x 50.
void CGroupObject::fitToMembers()
{
    // Cleared first, so changes made from here on can schedule another fit.
    m_fitScheduled = false;
    QRectF bounds;
    const QList<CKVRootObject *> members = getChildObjects(3);
    for (CKVRootObject *member : members) {
        if (QGraphicsItem *item = member->GetGraphicsItemPtr())
            bounds |= item->mapRectToParent(member->getClientRect());
    }
    // Without members, or with unusable bounds, the group shrinks to an empty rectangle and keeps
    // its position.
    if (!bounds.isValid() || !qIsFinite(bounds.width()) || !qIsFinite(bounds.height()))
        bounds = QRectF();
    // Members' bounds come back from a record with rounding in their last bits;
    // such noise must not move anything (a reloaded group saves as it was read).
    if (nearlyEqual(bounds, m_objRect))
        return;
    const QPointF corner = bounds.topLeft();
    if (qAbs(corner.x()) > kGeometryNoise || qAbs(corner.y()) > kGeometryNoise) {
        // Members shift by -corner and the group by the same step in its parent:
        // nothing moves on the page.
        const QPointF step = mapToParent(corner) - mapToParent(QPointF(0, 0));
        for (CKVRootObject *member : members) {
            if (QGraphicsItem *item = member->GetGraphicsItemPtr())
                item->setPos(item->pos() - corner);
        }
        // The step was mapped through the group's transform before anything moved. In a group
        // rotated by 90 degrees, a corner at (10, 0) moves the group by (0, 10) in its parent.
        QGraphicsTextItem::setPos(pos() + step);
        bounds.translate(-corner);
    } else {
        // Drops the remaining noise, so the rectangle starts at exactly (0, 0).
        bounds.moveTopLeft(QPointF(0, 0));
    }
    // Qt needs this call before the bounds change, or the scene keeps looking for the item in its
    // old place. The rectangle is then stored before the update, so a getter called from there
    // finds equal bounds and does not fit again.
    prepareGeometryChange();
    m_objRect = bounds;
    updateAfterObjRectChanged(this, true);
}

// --- blend mode ------------------------------------------------------------------------------

QString CGroupObject::blendMode()
{
    const QString name = m_otherParams.value(QLatin1String(OtherParam::OrgBlendMode)).toString();
    return name.isEmpty() ? QString::fromLatin1(kBlendModeNames[0]) : name;
}

// Installs the effect when the group blends or is translucent and removes it otherwise. A plain
// group at opacity 0.5 gets the effect with the default mode; the same group at opacity 1 gets
// none.
void CGroupObject::applyComposition()
{
    const QString name = blendMode();
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    const bool qtMode = BlendModes::compositionMode(name, mode);
    const bool blends = (qtMode && mode != QPainter::CompositionMode_SourceOver) || BlendModes::isComputed(name);
    if (!blends && opacity() >= 1) {
        // Opaque, and "SourceOver", "PassThrough" or an unknown name: members draw as they are.
        setGraphicsEffect(nullptr);
        return;
    }
    const QString effectBlend = blends ? name : QString::fromLatin1(kBlendModeNames[0]);
    // An effect with the right name is kept. Setting a new one deletes the old, which would be
    // wasted work on each opacity change.
    auto *current = dynamic_cast<CGroupCompositionEffect *>(graphicsEffect());
    if (!current || current->blendName() != effectBlend)
        setGraphicsEffect(new CGroupCompositionEffect(this, effectBlend)); // the item owns it
}

void CGroupObject::setOtherParams(const QString &key, const QVariant &value)
{
    // The value has to be stored first, because applyComposition() reads the mode back through
    // blendMode().
    CBaseObject::setOtherParams(key, value);
    if (key == QLatin1String(OtherParam::OrgBlendMode))
        applyComposition();
}

void CGroupObject::setOtherParams(const QVariantMap &params, bool undo)
{
    CBaseObject::setOtherParams(params, undo);
    if (params.contains(QLatin1String(OtherParam::OrgBlendMode)))
        applyComposition();
}

// --- record and renders ----------------------------------------------------------------------

bool CGroupObject::save(QDataStream &stream)
{
    // A fit still pending (members just moved in) goes into the record, so the
    // record and its members' records describe the same placement.
    fitToMembers();
    // The group's version follows the base data. load() relies on this order to find it.
    if (!SaveBaseData(stream))
        return false;
    stream << kGroupRecordVersion;
    return stream.status() == QDataStream::Ok;
}

// Reads the record twice: first past the base data to check the group's version, then from the
// start to apply it. A record that fails the check leaves the object unchanged.
bool CGroupObject::load(QDataStream &stream)
{
    QIODevice *device = stream.device();
    // The second pass needs to seek back, which a sequential device cannot do.
    if (!device || device->isSequential())
        return false;
    // The group's own part is checked before base data changes anything.
    const qint64 start = device->pos();
    quint16 baseVersion = 0;
    QByteArray baseData;
    quint16 version = 0;
    stream >> baseVersion;
    if (!BoundedStream::readBytes(stream, baseData))
        return false;
    stream >> version;
    if (stream.status() != QDataStream::Ok || version != kGroupRecordVersion)
        return false;
    const qint64 end = device->pos();
    device->seek(start);
    if (!LoadBaseData(stream))
        return false;
    // LoadBaseData() does not read the group's version, so the position is set behind it for
    // whatever comes next in the stream.
    device->seek(end);
    // Depends on the blend mode and opacity of the object, so it follows the base data.
    applyComposition();
    updateAfterObjRectChanged(this, true);
    setAfterLoad(true);
    return true;
}

bool CGroupObject::getImageCache(QImage &out, const QRectF &rect, int flags, double scale)
{
    // The base sizes and clears the picture; the members are painted into it.
    if (!CBaseObject::getImageCache(out, rect, flags, scale))
        return false;
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The later call acts first on the points: with rect starting at (10, 10) and scale 2, the
    // point (15, 20) becomes (5, 10) and then pixel (10, 20).
    painter.scale(scale, scale);
    painter.translate(-rect.topLeft());
    paintMembers(&painter, this);
    return true;
}

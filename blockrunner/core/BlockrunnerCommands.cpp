// The command interpreter: blocks emit command maps, carried out at once on the
// owner object, the page or the document.

#include "blockrunner/core/Blockrunner.h"

#include "blockrunner/core/BlockrunnerPrivate.h"

#include "blockrunner/core/BlockCommandTable.h"
#include "blockrunner/core/SvgGeometry.h"
#include "blockrunner/core/VPResponseWidgets.h"
#include "blockrunner/core/VPChatDialogWidget.h"

#include "framework/BaseObject.h"
#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"

#include <QDataStream>
#include <QGraphicsItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QTransform>

#include <cmath>

namespace {

// The kType values are compared with the owner's GetType(); the kCostume values are ids that
// sendProperty() hands to SetSpecialProperty().
constexpr int kTypeImage = 3;
constexpr int kTypeAnimated = 11300;
constexpr int kTypeSvg = 11500;
constexpr int kCostumeNext = 5001;
constexpr int kCostumePrevious = 5002;
constexpr int kCostumeIndex = 5003;
constexpr int kCostumeName = 5004;
// Restacking more steps than any page has objects changes nothing more.
constexpr int kMaxLayerSteps = 100000;

// Both bounds are excluded, so straight down and straight up count as not left: a turn from 80 to
// 90 changes no side, one from 80 to 100 does. Callers compare the answer before and after a turn
// to decide on mirroring.
bool facesLeft(double direction)
{
    return direction > 90 && direction < 270;
}

// Program values are outside input: positions and sizes must be finite.
bool finiteValue(double value)
{
    return std::isfinite(value);
}

// The object as a CBaseObject, or null: its item answers by its meta-object
// (the item is the object itself for every CBaseObject), checked to be this
// object, without a cast across the object's bases.
const CBaseObject *baseObjectOf(const CKVRootObject *object, QGraphicsItem *item)
{
    if (QGraphicsObject *graphics = item ? item->toGraphicsObject() : nullptr) {
        const auto *base = qobject_cast<const CBaseObject *>(graphics);
        // The upcast adjusts the pointer to the CKVRootObject base, so the comparison is between
        // like addresses; an item that belongs to some other object fails it and falls through to
        // the cast below.
        if (base && static_cast<const CKVRootObject *>(base) == object)
            return base;
    }
    return dynamic_cast<const CBaseObject *>(object);
}

// Streams one value into a byte buffer and gives the object a stream to read it back from, so the
// reader must take the same type: qint32 for the costume index, QString for the costume name. With
// a null value the stream is empty and the id alone carries the request; T must then be named by
// the caller, as nullptr gives nothing to deduce it from.
template <typename T>
void sendProperty(CKVRootObject *object, int id, const T *value)
{
    QByteArray bytes;
    if (value) {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << *value;
    }
    QDataStream in(bytes);
    object->SetSpecialProperty(id, in, false);
}

} // namespace

// A map without a name is dropped here, and run()'s answer is ignored, so an unknown command has
// no effect and gives the sender no sign of it.
void CBlockrunner::onRecvCommand(QVariantMap command)
{
    const QString name = command.value(QStringLiteral("command")).toString();
    if (!name.isEmpty())
        CBlockCommandTable::run(*this, name, command);
}

const CBlockCommandTable::Table &CBlockCommandTable::table()
{
    // Built on the first command and then shared by every engine, so handlers keep no state of
    // their own and get the engine as an argument.
    static const Table commands = [] {
        Table made;
        addObjectCommands(made);
        addPopupCommands(made);
        addDataCommands(made);
        return made;
    }();
    return commands;
}

// Returns whether the name is known, not whether anything was done: an object command on a page
// engine is skipped and still gives true.
bool CBlockCommandTable::run(CBlockrunner &engine, const QString &name, const QVariantMap &command)
{
    const Table &commands = table();
    const auto it = commands.constFind(name);
    if (it == commands.cend())
        return false;
    // Handlers entered with onObject set rely on this test and use m_pRootObject without a null
    // check. A new handler entered with the flag off has to check for itself, as the pop-up
    // handlers do.
    if (it->onObject && (engine.m_bPageEngine || !engine.m_pRootObject))
        return true;
    // Every other command reads or changes the object where the scene has it.
    engine.settleMove();
    // A motion command that comes this way starts from a settled object, yet may leave a new move
    // pending when moves are being held.
    it->handler(engine, name, command);
    return true;
}

// Gives where the scene has the object now, leaving a pending move out of account; movedCentre()
// is the one that includes it. The caller must make sure there is an owner. Without a graphics
// item the local centre is returned unmapped.
QPointF CBlockCommandTable::sceneCentre(const CBlockrunner &e)
{
    const QPointF local = e.m_pRootObject->getClientRect().center();
    QGraphicsItem *item = e.m_pRootObject->GetGraphicsItemPtr();
    return item ? item->mapToScene(local) : local;
}

// Except for kTypeImage this flips the current state, so two calls cancel out. Call it once, and
// only when the side the object faces has really changed.
void CBlockCommandTable::mirrorTurn(CBlockrunner &e)
{
    if (e.m_pRootObject->GetType() == kTypeImage)
        e.m_pRootObject->setMirror(true, false);
    else
        e.m_pRootObject->setMirror(!e.m_pRootObject->isMirror(), false);
}

// Lets moves build on one another without touching the scene: with the object at x 100 and a
// pending centre at x 110, a further 10 steps to the right lead to 120, not back to 110.
QPointF CBlockCommandTable::movedCentre(const CBlockrunner &e)
{
    return e.m_move.pending() ? e.m_move.centre() : sceneCentre(e);
}

// Works out the shape's scene bounds as they will be after the pending move, without settling it
// where that is possible. It reads m_pRootObject directly because getRootObj() would settle the
// move.
QRectF CBlockCommandTable::movedShapeBounds(CBlockrunner &e)
{
    CKVRootObject *object = e.m_pRootObject;
    QGraphicsItem *item = object->GetGraphicsItemPtr();
    // No parent item between the object and the scene, and nothing but the
    // turn about the centre in the item's own transform: the pending move
    // turns the shape about its centre in the scene and carries it along.
    if (e.m_move.pending() && item && !item->parentItem() && item->transform().isIdentity() &&
        item->scale() == 1) {
        const QPointF from = sceneCentre(e);
        const QPointF to = e.m_move.centre();
        // The scene transform used below already holds the item's present rotation, so only the
        // difference is added: an item at 30 with a pending angle of 45 is turned by 15 more.
        const double turn = e.m_move.angle() - item->rotation();
        // Without a turn the bounds merely shift: from (100, 50) to (130, 50) moves them 30 to the
        // right, and no shape has to be mapped.
        if (turn == 0)
            return object->getShapeSceneBounds().translated(to - from);
        // QTransform products apply from left to right: item to scene, old centre to the origin,
        // turn, then out to the new centre. Another order would turn the shape about the scene's
        // origin and throw it off its place.
        const QTransform moved = item->sceneTransform() * QTransform::fromTranslate(-from.x(), -from.y()) *
                                 QTransform().rotate(turn) * QTransform::fromTranslate(to.x(), to.y());
        if (const CBaseObject *base = baseObjectOf(object, item))
            return base->shapeBoundsUnder(moved);
        return moved.map(item->shape()).boundingRect();
    }
    // Reached when nothing is pending or when the item has a parent, a scale or a transform of its
    // own; the move is then put on the object first and the object asked.
    e.settleMove();
    return object->getShapeSceneBounds();
}

// The angle counterpart of movedCentre(): a direction set by pointTowards() in style 2 already
// steers the next moveSteps(), though the object has not been redrawn yet.
double CBlockCommandTable::movedRotation(const CBlockrunner &e)
{
    return e.m_move.pending() ? e.m_move.angle() : e.m_pRootObject->getRotate();
}

// Says whether a move may stay pending. When it may not, the caller has to settle the earlier move
// before placing the object directly, or the older centre would later overwrite the newer one.
bool CBlockCommandTable::movesWait(const CBlockrunner &e)
{
    return e.m_move.holding() && !e.m_bBGAnimated && e.m_pRootObject->GetType() != kTypeSvg;
}

void CBlockCommandTable::afterMove(CBlockrunner &e)
{
    // The trail is extended on each move, also while the move is pending. Several moves may end in
    // a single placing of the object, and a line drawn only then would cut the corners between
    // them.
    if (e.m_pen.down && e.m_pPage)
        e.m_pPage->extendTrail(e.m_pRootObject, movedCentre(e));
    afterResize(e);
}

void CBlockCommandTable::afterResize(CBlockrunner &e)
{
    CKVRootObject *bubble = e.talkThinkObject();
    // Only a visible bubble forces the settling, so an object that says nothing keeps the gain of
    // waiting moves.
    if (bubble && bubble->isVisible()) {
        e.settleMove(); // the bubble follows the object where the scene has it
        CBlockrunnerPrivate::updateTalkThinkPos(e);
    }
}

// Checks the engine, the owner and the number itself, so it does not depend on run() having done
// so; goTo() and pointTowards() do the same.
void CBlockCommandTable::moveSteps(CBlockrunner &e, double steps)
{
    CKVRootObject *object = e.m_pRootObject;
    if (e.m_bPageEngine || !object || !finiteValue(steps))
        return;
    // Whether the move waits for the frame, asked once: settling changes
    // none of what it depends on.
    const bool wait = movesWait(e);
    if (!wait)
        e.settleMove();
    // Here the steps go along x whatever the direction, and the return skips afterMove(), so
    // neither the pen trail nor the bubble is touched.
    if (e.m_bBGAnimated) {
        QPointF p = e.getObjectPos();
        p.rx() += steps;
        object->setPos(p, false);
        return;
    }
    // The centre travels STEPS along the facing direction; only in style 2
    // does the object stay drawn rotated.
    const bool rotated = object->getVPRotateType() == 2;
    // Style 2 keeps its direction in the drawn rotation; the other styles keep it in the stored VP
    // degree and are drawn at angle 0.
    const double direction = rotated ? movedRotation(e) : object->getVPRotateDegree();
    const double radians = direction * M_PI / 180;
    // Direction 0 points right and, as y grows downwards in the scene, angles run clockwise: 10
    // steps at 90 take a centre at (100, 100) to (100, 110).
    const QPointF centre = movedCentre(e) + QPointF(steps * std::cos(radians),
                                                     steps * std::sin(radians));
    if (wait)
        e.m_move.set(centre, rotated ? direction : 0);
    else
        object->setCenterPos(centre, object->getClientRect().size(), rotated ? direction : 0, true);
    afterMove(e);
}

// X and Y name the object's centre in the scene, except with m_bBGAnimated, where they go to
// setPos() as they are. In style 2 the current or pending angle is passed along, as placing the
// object always sets an angle too.
void CBlockCommandTable::goTo(CBlockrunner &e, double x, double y)
{
    CKVRootObject *object = e.m_pRootObject;
    if (e.m_bPageEngine || !object || !finiteValue(x) || !finiteValue(y))
        return;
    const bool wait = movesWait(e);
    if (!wait)
        e.settleMove();
    if (e.m_bBGAnimated) {
        object->setPos(QPointF(x, y), false);
        return;
    }
    const double angle = object->getVPRotateType() == 2 ? movedRotation(e) : 0;
    if (wait)
        e.m_move.set(QPointF(x, y), angle);
    else
        object->setCenterPos(QPointF(x, y), object->getClientRect().size(), angle, true);
    afterMove(e);
}

void CBlockCommandTable::pointTowards(CBlockrunner &e, double direction)
{
    CKVRootObject *object = e.m_pRootObject;
    if (e.m_bPageEngine || !object || !finiteValue(direction))
        return;
    const bool wait = movesWait(e);
    if (!wait)
        e.settleMove();
    if (e.m_bBGAnimated) {
        object->rotateObj(direction, false);
        return;
    }
    const int style = object->getVPRotateType();
    // In style 2 the direction is the drawn angle, so pointing means placing the object again at
    // its own centre with a new angle.
    if (style == 2) {
        if (wait) {
            e.m_move.set(movedCentre(e), direction);
        } else {
            QPointF centre;
            QSizeF size(-1, -1);
            if (object->GetType() == kTypeSvg) {
                double angle = 0;
                svgCentreSize(object, centre, size, angle);
            } else {
                centre = sceneCentre(e);
                size = object->getClientRect().size();
            }
            object->setCenterPos(centre, size, direction, true);
        }
    } else {
        // The old direction must be read before it is overwritten, as the mirroring depends on the
        // change: in style 0, 80 to 100 mirrors the object and 100 to 170 does not. The remaining
        // styles just store the direction for later steps.
        const double old = object->getVPRotateDegree();
        object->setVPRotateDegree(direction);
        if (style == 0 && facesLeft(old) != facesLeft(direction))
            mirrorTurn(e);
    }
    afterMove(e);
}

// A pending move holds a centre and an angle but no size; the size is read from the object at this
// moment. Without an owner the move is not taken at all, since the null test comes first.
void CBlockrunner::settleMove() const
{
    QPointF centre;
    double angle = 0;
    if (m_pRootObject && m_move.take(centre, angle))
        m_pRootObject->setCenterPos(centre, m_pRootObject->getClientRect().size(), angle, true);
}

// Everything added through this helper is marked as an object command, which is why the handlers
// below use the owner unchecked.
void CBlockCommandTable::addObjectCommands(Table &table)
{
    auto add = [&table](const char *name, Handler handler) {
        table.insert(QLatin1String(name), Entry{handler, true});
    };
    add("motion_movesteps", [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        moveSteps(e, command.value(QStringLiteral("STEPS")).toDouble());
    });
    add("motion_goto", [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        goTo(e, command.value(QStringLiteral("X")).toDouble(),
             command.value(QStringLiteral("Y")).toDouble());
    });
    add("motion_pointtowards", [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        pointTowards(e, command.value(QStringLiteral("DIRECTION")).toDouble());
    });
    add("motion_setrotationstyle", [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        CKVRootObject *object = e.m_pRootObject;
        const int style = command.value(QStringLiteral("STYLE")).toInt();
        const int old = object->getVPRotateType();
        object->setVPRotateType(style);
        if (style == old)
            return;
        // Leaving style 2 moves the direction from the drawn rotation to the stored degree, which
        // must happen before the object is set back to angle 0. An object turned to 135 that goes
        // to style 0 stores 135, is mirrored and is drawn upright.
        if (old == 2) {
            const double angle = object->getRotate();
            object->setVPRotateDegree(angle);
            if (style == 0 && facesLeft(angle))
                mirrorTurn(e);
            object->setCenterPos(sceneCentre(e), object->getClientRect().size(), 0, true);
        } else {
            const double direction = object->getVPRotateDegree();
            // Entering style 2 is the reverse: the stored direction becomes the drawn angle.
            // Between the other styles nothing is placed anew.
            if (style == 2)
                object->setCenterPos(sceneCentre(e), object->getClientRect().size(), direction, true);
            else if (style == 0 && facesLeft(direction))
                mirrorTurn(e);
        }
    });
    add("sensing_setdragmode", [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        e.m_pRootObject->setVPDraggable(command.value(QStringLiteral("value")).toBool());
    });
    // Handlers receive the command's name so that one can serve several commands; here it decides
    // between play and stop. Objects of other types ignore both.
    const Handler animate = [](CBlockrunner &e, const QString &name, const QVariantMap &) {
        if (e.m_pRootObject->GetType() == kTypeAnimated)
            setBoolValue(e.m_pRootObject, QStringLiteral("idImagePlay"),
                           name == QLatin1String("motion_startanimated"));
    };
    add("motion_startanimated", animate);
    add("motion_stopanimated", animate);
    add("looks_resizemode", [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        e.m_bResizeMode = command.value(QStringLiteral("VALUE")).toBool();
    });
    add("looks_resizealign", [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        e.m_pRootObject->setVPResizeAlign(command.value(QStringLiteral("value")).toString());
    });
    const Handler resize = [](CBlockrunner &e, const QString &name, const QVariantMap &command) {
        resizeTo(e, name, command);
    };
    add("looks_setwidthto", resize);
    add("looks_setheightto", resize);
    add("looks_changewidthby", resize);
    add("looks_changeheightby", resize);
    add("looks_show", [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        CKVRootObject *object = e.m_pRootObject;
        QGraphicsItem *item = object->GetGraphicsItemPtr();
        object->setShowContent(command.value(QStringLiteral("VALUE")).toBool(), false, false, true);
        // The item may be rotated, so its mapped rectangle is a polygon, and the area to repaint
        // is the upright rectangle around it.
        if (item && e.m_pPage && e.m_pPage->getScene())
            e.m_pPage->getScene()->update(item->mapToScene(item->boundingRect()).boundingRect());
    });
    add("looks_gotofrontback", [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        QGraphicsItem *item = e.m_pRootObject->GetGraphicsItemPtr();
        if (item && e.m_pPage) {
            if (command.value(QStringLiteral("VALUE")).toBool())
                e.m_pPage->bringToFront(item);
            else
                e.m_pPage->sendToBack(item);
        }
    });
    add("looks_goforwardbackwardlayers", [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        moveLayers(e, command.value(QStringLiteral("VALUE")).toBool(),
                     command.value(QStringLiteral("NUM")).toInt());
    });
    const Handler sayThink = [](CBlockrunner &e, const QString &name, const QVariantMap &command) {
        // A missing VALUE reads as false, so a map without it hides the bubble just as STOP_EXEC
        // does.
        if (command.value(QStringLiteral("STOP_EXEC")).toBool() ||
            !command.value(QStringLiteral("VALUE")).toBool())
            e.hideTalkThinkObj();
        else
            CBlockrunnerPrivate::setTalkThink(e, name == QLatin1String("looks_say") ? 0 : 1,
                                              command.value(QStringLiteral("MESSAGE")).toString());
    };
    add("looks_say", sayThink);
    add("looks_think", sayThink);
    add("looks_hide_saythink",
        [](CBlockrunner &e, const QString &, const QVariantMap &) { e.hideTalkThinkObj(); });
    add("looks_nextcostume", [](CBlockrunner &e, const QString &, const QVariantMap &) {
        sendProperty<qint32>(e.m_pRootObject, kCostumeNext, nullptr);
    });
    add("looks_prevcostume", [](CBlockrunner &e, const QString &, const QVariantMap &) {
        sendProperty<qint32>(e.m_pRootObject, kCostumePrevious, nullptr);
    });
    add("looks_switchcostumetoindex", [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        const int value = command.value(QStringLiteral("VALUE")).toInt();
        // Costumes are counted from 1 in programs and from 0 in the property: 3 becomes 2, while
        // 1, 0 and negative numbers all give the first. There is no upper limit here.
        const qint32 index = value > 1 ? qint32(value - 1) : 0;
        sendProperty(e.m_pRootObject, kCostumeIndex, &index);
    });
    add("looks_switchcostumeto", [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        const QString costume = command.value(QStringLiteral("VALUE")).toString();
        sendProperty(e.m_pRootObject, kCostumeName, &costume);
    });
    const Handler fade = [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        CKVRootObject *object = e.m_pRootObject;
        const double value = command.value(QStringLiteral("VALUE")).toDouble();
        if (!object->isShowContent())
            object->setShowContent(true, false, false, true);
        // VALUE is a fraction of full opacity, held between 0 and 100 percent; a value that is not
        // finite gives 0. The conversion to int cuts off the rest, so 0.999 gives 99.
        const double percent = finiteValue(value) ? std::max(0.0, std::min(100.0, value * 100)) : 0;
        object->setOpacity(int(percent));
    };
    add("looks_fadeinsec", fade);
    add("looks_fadeoutsec", fade);
    addCloneAndPenCommands(table);
}

// Serves the four size commands: finds the new width and height, then the centre that keeps the
// anchor in place, and sets both together with the angle the object already has.
void CBlockCommandTable::resizeTo(CBlockrunner &e, const QString &name, const QVariantMap &command)
{
    CKVRootObject *object = e.m_pRootObject;
    QSizeF size = object->getSize();
    double angle = object->getVPRotateType() == 2 ? object->getRotate() : 0;
    const bool svgHeight =
        name == QLatin1String("looks_changeheightby") && object->GetType() == kTypeSvg;
    if (svgHeight) {
        QPointF centre;
        double svgAngle = 0;
        if (svgCentreSize(object, centre, size, svgAngle) && object->getVPRotateType() == 2)
            angle = svgAngle;
    }
    const double w = size.width();
    const double h = size.height();
    double nw = w;
    double nh = h;
    if (name == QLatin1String("looks_setwidthto")) {
        nw = command.value(QStringLiteral("WIDTH")).toDouble();
        // With m_bResizeMode on, the other side follows in proportion: 200 by 100 set to width 300
        // becomes 300 by 150. With it off the height stays 100.
        if (e.m_bResizeMode && w != 0)
            nh = h * nw / w;
    } else if (name == QLatin1String("looks_setheightto")) {
        nh = command.value(QStringLiteral("HEIGHT")).toDouble();
        if (e.m_bResizeMode && h != 0)
            nw = w * nh / h;
    } else if (name == QLatin1String("looks_changewidthby")) {
        nw = w + command.value(QStringLiteral("DWIDTH")).toDouble();
        if (e.m_bResizeMode && w != 0)
            nh = nw * h / w;
    } else {
        nh = h + command.value(QStringLiteral("DHEIGHT")).toDouble();
        if (e.m_bResizeMode && h != 0)
            nw = nh * w / h;
    }
    // A side of 0 has no proportion: only the side asked for changes then.
    if (!finiteValue(nw) || !finiteValue(nh))
        return;
    QSizeF newSize(nw, nh);
    // Must come before the object is changed, because it measures from the old client rectangle.
    const QPointF centre = calculatePosAfterResize(e, newSize);
    object->setCenterPos(centre, newSize, angle, true);
    afterResize(e);
}

// Keeps the edge or corner named by the anchor fixed and moves the opposite edges. For a rectangle
// of 200 by 100 at the origin that grows to 300 by 150, "topleft" gives the centre (150, 75).
// "left" moves only the right edge, giving (150, 50), so the height grows equally up and down. A
// name not listed here keeps the old centre.
QPointF CBlockCommandTable::calculatePosAfterResize(CBlockrunner &e, QSizeF &size)
{
    QRectF r = e.m_pRootObject->getClientRect();
    const QString anchor = e.m_pRootObject->getVPResizeAlign();
    auto is = [&anchor](std::initializer_list<const char *> names) {
        for (const char *n : names) {
            if (anchor == QLatin1String(n))
                return true;
        }
        return false;
    };
    const QRectF old = r;
    if (is({"topleft", "left", "bottomleft"}))
        r.setRight(old.left() + size.width());
    if (is({"topright", "right", "bottomright"}))
        r.setLeft(old.right() - size.width());
    if (is({"topleft", "top", "topright"}))
        r.setBottom(old.top() + size.height());
    if (is({"bottomleft", "bottom", "bottomright"}))
        r.setTop(old.bottom() - size.height());
    QGraphicsItem *item = e.m_pRootObject->GetGraphicsItemPtr();
    // Mapping through the item's present transform carries its rotation along, so the anchor also
    // holds for a turned object.
    return item ? item->mapToScene(r.center()) : r.center();
}

// Gives the objects the owner is stacked among: its parent's children, or the page's objects that
// have no parent. moveLayers() reads the list from back to front.
QList<CKVRootObject *> CBlockCommandTable::getBrotherObjects(CBlockrunner &e)
{
    if (CKVRootObject *parent = e.m_pRootObject->parentObject())
        return parent->getChildObjects(3);
    if (!e.m_pPage)
        return {};
    QList<CKVRootObject *> result;
    for (CKVRootObject *object : e.m_pPage->getAllObjects(false, false)) {
        if (!object->parentObject())
            result.append(object);
    }
    return result;
}

void CBlockCommandTable::moveLayers(CBlockrunner &e, bool forward, int steps)
{
    if (steps <= 0 || !e.m_pPage)
        return;
    steps = std::min(steps, kMaxLayerSteps);
    CKVRootObject *target = nullptr;
    for (int step = 0; step < steps; ++step) {
        // Each step changes the order, so the list and the owner's place in it are fetched again.
        const QList<CKVRootObject *> brothers = getBrotherObjects(e);
        const int i = brothers.indexOf(e.m_pRootObject);
        const int n = brothers.size();
        if (forward) {
            if (i == n - 1)
                return;
            // Below the one two places up, or on top when nothing stands there.
            target = i >= 0 && i + 2 <= n - 1 ? brothers.at(i + 2) : nullptr;
        } else {
            // The target outlives the step. In A, B, C, moving C back puts it below B, then below
            // A; on a third step its index is 0 and the target still names A, so the index test
            // below, not the null test, ends the loop.
            if (i > 0 && i < n)
                target = brothers.at(i - 1);
            if (!target)
                return;
            if (i <= 0)
                return; // already at the back: nothing changes however often asked
        }
        e.m_pPage->moveObjectsInStack(e.m_pRootObject->parentObject(), target, {e.m_pRootObject}, false,
                                    QString(), true);
    }
}

void CBlockCommandTable::setValue(CKVRootObject *object, QString id, QString value)
{
    object->SetSettingJson(CBlockrunner::settingJson(id, value), false, false);
}

void CBlockCommandTable::setBoolValue(CKVRootObject *object, QString id, bool value)
{
    setValue(object, id, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void CBlockCommandTable::setIntValue(CKVRootObject *object, QString id, int value)
{
    setValue(object, id, QString::number(value));
}

void CBlockCommandTable::addPopupCommands(Table &table)
{
    // A stop starting on an object engine hides the owner's bubble and passes the same map to the
    // page engine, which comes through this handler again and hides the pop-up it holds. Asking
    // needs an owner, whose GUID names the asker.
    const Handler ask = [](CBlockrunner &e, const QString &name, const QVariantMap &command) {
        const bool options = name == QLatin1String("looks_askandchoose");
        if (command.value(QStringLiteral("STOP_EXEC")).toBool()) {
            if (e.m_bPageEngine) {
                QGraphicsProxyWidget *item = options ? e.m_popups.optionItem.data() : e.m_popups.textItem.data();
                if (item)
                    item->setVisible(false);
            } else {
                if (e.m_pRootObject)
                    e.hideTalkThinkObj();
                CBlockrunner *engine = CBlockrunnerPrivate::pageEngine(e);
                // An engine that is its own page engine must not pass the command on, or it would
                // call itself without end.
                if (engine && engine != &e)
                    engine->onRecvCommand(command);
            }
            return;
        }
        if (!e.m_pRootObject || e.m_bPageEngine)
            return;
        const QString message = command.value(QStringLiteral("MESSAGE")).toString();
        if (options)
            e.setOptionResponse(e.m_pRootObject->getObjectGUID(), message,
                                command.value(QStringLiteral("value")).toStringList());
        else
            e.setAskResponse(e.m_pRootObject->getObjectGUID(), message);
    };
    // Entered without the object flag, since run() would otherwise keep the stop from reaching the
    // page engine.
    table.insert(QStringLiteral("looks_askandwait"), Entry{ask, false});
    table.insert(QStringLiteral("looks_askandchoose"), Entry{ask, false});
    const Handler dialog = [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        if (command.value(QStringLiteral("STOP_EXEC")).toBool()) {
            if (e.m_bPageEngine) {
                if (e.m_popups.chatItem)
                    e.m_popups.chatItem->setVisible(false);
            } else {
                CBlockrunner *engine = CBlockrunnerPrivate::pageEngine(e);
                if (engine && engine != &e)
                    engine->onRecvCommand(command);
            }
            return;
        }
        // The speaker comes from the command, not from the owner, so this needs no owner and may
        // start on a page engine too.
        e.setChatDialog(command.value(QStringLiteral("WHO")).toString(),
                        command.value(QStringLiteral("MESSAGE")).toString());
    };
    table.insert(QStringLiteral("looks_newdialog"), Entry{dialog, false});
}

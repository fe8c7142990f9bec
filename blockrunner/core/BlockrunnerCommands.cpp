// The command interpreter: blocks emit command maps, carried out at once on the
// owner object, the page or the document.

#include "blockrunner/core/Blockrunner.h"

#include "blockrunner/core/SvgGeometry.h"
#include "blockrunner/core/VPResponseWidgets.h"
#include "blockrunner/core/VPChatDialogWidget.h"

#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"

#include <QDataStream>
#include <QGraphicsItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>

#include <cmath>

namespace {

constexpr int kTypeImage = 3;
constexpr int kTypeAnimated = 11300;
constexpr int kTypeSvg = 11500;
constexpr int kCostumeNext = 5001;
constexpr int kCostumePrevious = 5002;
constexpr int kCostumeIndex = 5003;
constexpr int kCostumeName = 5004;
// Restacking more steps than any page has objects changes nothing more.
constexpr int kMaxLayerSteps = 100000;

bool facesLeft(double direction)
{
    return direction > 90 && direction < 270;
}

// Program values are outside input: positions and sizes must be finite.
bool finiteValue(double value)
{
    return std::isfinite(value);
}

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

void CBlockrunner::onRecvCommand(QVariantMap command)
{
    const QString name = command.value(QStringLiteral("command")).toString();
    if (name.isEmpty())
        return;
    if (!m_bPageEngine && m_pRootObject)
        runObjectCommand(name, command);
    runSharedCommand(name, command);
}

QPointF CBlockrunner::sceneCentre() const
{
    const QPointF local = m_pRootObject->getClientRect().center();
    QGraphicsItem *item = m_pRootObject->GetGraphicsItemPtr();
    return item ? item->mapToScene(local) : local;
}

void CBlockrunner::mirrorTurn()
{
    if (m_pRootObject->GetType() == kTypeImage)
        m_pRootObject->setMirror(true, false);
    else
        m_pRootObject->setMirror(!m_pRootObject->isMirror(), false);
}

void CBlockrunner::afterMove()
{
    if (m_bPenDown && m_pPage)
        m_pPage->extendTrail(m_pRootObject, sceneCentre());
    afterResize();
}

void CBlockrunner::afterResize()
{
    CKVRootObject *bubble = talkThinkObject();
    if (bubble && bubble->isVisible())
        updateTalkThinkPos();
}

bool CBlockrunner::runObjectCommand(const QString &name, const QVariantMap &command)
{
    CKVRootObject *object = m_pRootObject;
    QGraphicsItem *item = object->GetGraphicsItemPtr();
    auto number = [&command](const char *key) {
        return command.value(QLatin1String(key)).toDouble();
    };

    if (name == QLatin1String("motion_movesteps")) {
        const double steps = number("STEPS");
        if (!finiteValue(steps))
            return true;
        if (m_bBGAnimated) {
            QPointF p = getObjectPos();
            p.rx() += steps;
            object->setPos(p, false);
            return true;
        }
        // The centre travels STEPS along the facing direction; only in style 2
        // does the object stay drawn rotated.
        const bool rotated = object->getVPRotateType() == 2;
        const double direction = rotated ? object->getRotate() : object->getVPRotateDegree();
        const double radians = direction * M_PI / 180;
        const QPointF centre = sceneCentre() + QPointF(steps * std::cos(radians),
                                                       steps * std::sin(radians));
        object->setCenterPos(centre, object->getClientRect().size(), rotated ? direction : 0, true);
        afterMove();
        return true;
    }
    if (name == QLatin1String("motion_goto")) {
        const double x = number("X");
        const double y = number("Y");
        if (!finiteValue(x) || !finiteValue(y))
            return true;
        if (m_bBGAnimated) {
            object->setPos(QPointF(x, y), false);
            return true;
        }
        const double angle = object->getVPRotateType() == 2 ? object->getRotate() : 0;
        object->setCenterPos(QPointF(x, y), object->getClientRect().size(), angle, true);
        afterMove();
        return true;
    }
    if (name == QLatin1String("motion_pointtowards")) {
        const double direction = number("DIRECTION");
        if (!finiteValue(direction))
            return true;
        if (m_bBGAnimated) {
            object->rotateObj(direction, false);
            return true;
        }
        const int style = object->getVPRotateType();
        if (style == 2) {
            QPointF centre;
            QSizeF size(-1, -1);
            if (object->GetType() == kTypeSvg) {
                double angle = 0;
                svgCentreSize(object, centre, size, angle);
            } else {
                centre = sceneCentre();
                size = object->getClientRect().size();
            }
            object->setCenterPos(centre, size, direction, true);
        } else {
            const double old = object->getVPRotateDegree();
            object->setVPRotateDegree(direction);
            if (style == 0 && facesLeft(old) != facesLeft(direction))
                mirrorTurn();
        }
        afterMove();
        return true;
    }
    if (name == QLatin1String("motion_setrotationstyle")) {
        const int style = command.value(QStringLiteral("STYLE")).toInt();
        const int old = object->getVPRotateType();
        object->setVPRotateType(style);
        if (style == old)
            return true;
        if (old == 2) {
            const double angle = object->getRotate();
            object->setVPRotateDegree(angle);
            if (style == 0 && facesLeft(angle))
                mirrorTurn();
            object->setCenterPos(sceneCentre(), object->getClientRect().size(), 0, true);
        } else {
            const double direction = object->getVPRotateDegree();
            if (style == 2)
                object->setCenterPos(sceneCentre(), object->getClientRect().size(), direction, true);
            else if (style == 0 && facesLeft(direction))
                mirrorTurn();
        }
        return true;
    }
    if (name == QLatin1String("sensing_setdragmode")) {
        object->setVPDraggable(command.value(QStringLiteral("value")).toBool());
        return true;
    }
    if (name == QLatin1String("motion_startanimated") || name == QLatin1String("motion_stopanimated")) {
        if (object->GetType() == kTypeAnimated)
            setBoolValue(object, QStringLiteral("idImagePlay"),
                         name == QLatin1String("motion_startanimated"));
        return true;
    }
    if (name == QLatin1String("looks_resizemode")) {
        m_bResizeMode = command.value(QStringLiteral("VALUE")).toBool();
        return true;
    }
    if (name == QLatin1String("looks_resizealign")) {
        object->setVPResizeAlign(command.value(QStringLiteral("value")).toString());
        return true;
    }
    if (name == QLatin1String("looks_setwidthto") || name == QLatin1String("looks_setheightto") ||
        name == QLatin1String("looks_changewidthby") || name == QLatin1String("looks_changeheightby")) {
        resizeTo(name, command);
        return true;
    }
    if (name == QLatin1String("looks_show")) {
        object->setShowContent(command.value(QStringLiteral("VALUE")).toBool(), false, false, true);
        if (item && m_pPage && m_pPage->getScene())
            m_pPage->getScene()->update(item->mapToScene(item->boundingRect()).boundingRect());
        return true;
    }
    if (name == QLatin1String("looks_gotofrontback")) {
        if (item && m_pPage) {
            if (command.value(QStringLiteral("VALUE")).toBool())
                m_pPage->bringToFront(item);
            else
                m_pPage->sendToBack(item);
        }
        return true;
    }
    if (name == QLatin1String("looks_goforwardbackwardlayers")) {
        moveLayers(command.value(QStringLiteral("VALUE")).toBool(),
                   command.value(QStringLiteral("NUM")).toInt());
        return true;
    }
    if (name == QLatin1String("looks_say") || name == QLatin1String("looks_think")) {
        if (command.value(QStringLiteral("STOP_EXEC")).toBool() ||
            !command.value(QStringLiteral("VALUE")).toBool())
            hideTalkThinkObj();
        else
            setTalkThink(name == QLatin1String("looks_say") ? 0 : 1,
                         command.value(QStringLiteral("MESSAGE")).toString());
        return true;
    }
    if (name == QLatin1String("looks_hide_saythink")) {
        hideTalkThinkObj();
        return true;
    }
    if (name == QLatin1String("looks_nextcostume")) {
        sendProperty<qint32>(object, kCostumeNext, nullptr);
        return true;
    }
    if (name == QLatin1String("looks_prevcostume")) {
        sendProperty<qint32>(object, kCostumePrevious, nullptr);
        return true;
    }
    if (name == QLatin1String("looks_switchcostumetoindex")) {
        const int value = command.value(QStringLiteral("VALUE")).toInt();
        const qint32 index = value > 1 ? qint32(value - 1) : 0;
        sendProperty(object, kCostumeIndex, &index);
        return true;
    }
    if (name == QLatin1String("looks_switchcostumeto")) {
        const QString costume = command.value(QStringLiteral("VALUE")).toString();
        sendProperty(object, kCostumeName, &costume);
        return true;
    }
    if (name == QLatin1String("looks_fadeinsec") || name == QLatin1String("looks_fadeoutsec")) {
        const double value = number("VALUE");
        if (!object->isShowContent())
            object->setShowContent(true, false, false, true);
        const double percent = finiteValue(value) ? std::max(0.0, std::min(100.0, value * 100)) : 0;
        object->setOpacity(int(percent));
        return true;
    }
    return runCloneOrPenCommand(name, command);
}

void CBlockrunner::resizeTo(const QString &name, const QVariantMap &command)
{
    CKVRootObject *object = m_pRootObject;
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
        if (m_bResizeMode && w != 0)
            nh = h * nw / w;
    } else if (name == QLatin1String("looks_setheightto")) {
        nh = command.value(QStringLiteral("HEIGHT")).toDouble();
        if (m_bResizeMode && h != 0)
            nw = w * nh / h;
    } else if (name == QLatin1String("looks_changewidthby")) {
        nw = w + command.value(QStringLiteral("DWIDTH")).toDouble();
        if (m_bResizeMode && w != 0)
            nh = nw * h / w;
    } else {
        nh = h + command.value(QStringLiteral("DHEIGHT")).toDouble();
        if (m_bResizeMode && h != 0)
            nw = nh * w / h;
    }
    // A side of 0 has no proportion: only the side asked for changes then.
    if (!finiteValue(nw) || !finiteValue(nh))
        return;
    QSizeF newSize(nw, nh);
    const QPointF centre = calculatePosAfterResize(newSize);
    object->setCenterPos(centre, newSize, angle, true);
    afterResize();
}

QPointF CBlockrunner::calculatePosAfterResize(QSizeF &size)
{
    QRectF r = m_pRootObject->getClientRect();
    const QString anchor = m_pRootObject->getVPResizeAlign();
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
    QGraphicsItem *item = m_pRootObject->GetGraphicsItemPtr();
    return item ? item->mapToScene(r.center()) : r.center();
}

QList<CKVRootObject *> CBlockrunner::getBrotherObjects()
{
    if (CKVRootObject *parent = m_pRootObject->parentObject())
        return parent->getChildObjects(3);
    if (!m_pPage)
        return {};
    QList<CKVRootObject *> result;
    for (CKVRootObject *object : m_pPage->getAllObjects(false, false)) {
        if (!object->parentObject())
            result.append(object);
    }
    return result;
}

void CBlockrunner::moveLayers(bool forward, int steps)
{
    if (steps <= 0 || !m_pPage)
        return;
    steps = std::min(steps, kMaxLayerSteps);
    CKVRootObject *target = nullptr;
    for (int step = 0; step < steps; ++step) {
        const QList<CKVRootObject *> brothers = getBrotherObjects();
        const int i = brothers.indexOf(m_pRootObject);
        const int n = brothers.size();
        if (forward) {
            if (i == n - 1)
                return;
            // Below the one two places up, or on top when nothing stands there.
            target = i >= 0 && i + 2 <= n - 1 ? brothers.at(i + 2) : nullptr;
        } else {
            if (i > 0 && i < n)
                target = brothers.at(i - 1);
            if (!target)
                return;
            if (i <= 0)
                return; // already at the back: nothing changes however often asked
        }
        m_pPage->moveObjectsInStack(m_pRootObject->parentObject(), target, {m_pRootObject}, false,
                                    QString(), true);
    }
}

void CBlockrunner::setValue(CKVRootObject *object, QString id, QString value)
{
    object->SetSettingJson(settingJson(id, value), false, false);
}

void CBlockrunner::setBoolValue(CKVRootObject *object, QString id, bool value)
{
    setValue(object, id, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void CBlockrunner::setIntValue(CKVRootObject *object, QString id, int value)
{
    setValue(object, id, QString::number(value));
}

void CBlockrunner::runSharedCommand(const QString &name, const QVariantMap &command)
{
    const bool stop = command.value(QStringLiteral("STOP_EXEC")).toBool();
    if (name == QLatin1String("looks_askandwait") || name == QLatin1String("looks_askandchoose")) {
        const bool options = name == QLatin1String("looks_askandchoose");
        if (stop) {
            if (m_bPageEngine) {
                QGraphicsProxyWidget *item = options ? m_pOptionItem.data() : m_pTextItem.data();
                if (item)
                    item->setVisible(false);
            } else {
                if (m_pRootObject)
                    hideTalkThinkObj();
                CBlockrunner *engine = pageEngine();
                if (engine && engine != this)
                    engine->onRecvCommand(command);
            }
            return;
        }
        if (!m_pRootObject || m_bPageEngine)
            return;
        const QString message = command.value(QStringLiteral("MESSAGE")).toString();
        if (options)
            setOptionResponse(m_pRootObject->getObjectGUID(), message,
                              command.value(QStringLiteral("value")).toStringList());
        else
            setAskResponse(m_pRootObject->getObjectGUID(), message);
        return;
    }
    if (name == QLatin1String("looks_newdialog")) {
        if (stop) {
            if (m_bPageEngine) {
                if (m_pChatItem)
                    m_pChatItem->setVisible(false);
            } else {
                CBlockrunner *engine = pageEngine();
                if (engine && engine != this)
                    engine->onRecvCommand(command);
            }
            return;
        }
        setChatDialog(command.value(QStringLiteral("WHO")).toString(),
                      command.value(QStringLiteral("MESSAGE")).toString());
        return;
    }
    runDataCommand(name, command);
}

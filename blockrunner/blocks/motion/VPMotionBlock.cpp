/*
 * Turns the numbers and menu targets of motion blocks into engine commands. Each send method picks
 * one of two routes: a command map through send() while commands are watched, or a direct
 * CBlockCommandTable call when they are not. A change to a command must therefore be made on both
 * routes. The target methods read one menu value three ways: as a point, as program text and as an
 * export field.
 */
#include "blockrunner/blocks/motion/VPMotionBlock.h"

#include "blockrunner/blocks/BlockValue.h"
#include "blockrunner/core/BlockCommandTable.h"
#include "blockrunner/core/Blockrunner.h"

#include "framework/KVRootObject.h"

#include <QDebug>
#include <QGraphicsItem>

CVPMotionBlock::CVPMotionBlock(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

bool CVPMotionBlock::sendGoto(double x, double y)
{
    // Checked before either route is chosen, so a NaN or infinite coordinate moves nothing.
    if (!BlockValue::finite(x, y))
        return false;
    // Watched commands go out as maps; else straight to the engine's object.
    if (m_pEngine && !m_pEngine->commandsWatched())
        CBlockCommandTable::goTo(*m_pEngine, x, y);
    else
        send(QStringLiteral("motion_goto"), {{QStringLiteral("X"), x}, {QStringLiteral("Y"), y}});
    return true;
}

void CVPMotionBlock::sendSteps(double steps)
{
    if (m_pEngine && !m_pEngine->commandsWatched())
        CBlockCommandTable::moveSteps(*m_pEngine, steps);
    else
        send(QStringLiteral("motion_movesteps"), {{QStringLiteral("STEPS"), steps}});
}

bool CVPMotionBlock::sendDirection(double degrees)
{
    if (!BlockValue::finite(degrees) || !m_pEngine)
        return false;
    // Worked out before the routes part, so both carry the same angle.
    const double direction = m_pEngine->processRotateAngle(degrees);
    if (m_pEngine->commandsWatched())
        send(QStringLiteral("motion_pointtowards"), {{QStringLiteral("DIRECTION"), direction}});
    else
        CBlockCommandTable::pointTowards(*m_pEngine, direction);
    return true;
}

bool CVPMotionBlock::targetPoint(const QString &target, TargetOf use, QPointF &point)
{
    // Set first, so that every false return leaves (0, 0).
    point = QPointF(0, 0);
    if (!m_pEngine)
        return false;
    // For Towards, "_random_" falls through and is looked up like a guid.
    if (target == QLatin1String("_random_") && use != TargetOf::Towards) {
        point = m_pEngine->getRandomPos();
        return true;
    }
    if (target == QLatin1String("_mouse_")) {
        point = m_pEngine->getMousePos();
        return true;
    }
    CKVRootObject *object = objectByGuid(target);
    if (!object) {
        qDebug() << "target object is not found!!!!!!!";
        return false;
    }
    if (use == TargetOf::GoTo) {
        const QPointF centre = object->getClientRect().center();
        QGraphicsItem *item = object->GetGraphicsItemPtr();
        // The centre is in the item's own coordinates: with an unrotated, unscaled top-level item
        // at (100, 50) and a client rectangle of 40 by 20 from (0, 0), it maps to (120, 60).
        point = item ? item->mapToScene(centre) : centre;
    } else {
        point = object->getPos();
    }
    return true;
}

QString CVPMotionBlock::targetText(const QString &target, TargetOf use) const
{
    if (target == QLatin1String("_random_") && use != TargetOf::Towards)
        return QStringLiteral("random");
    if (target == QLatin1String("_mouse_"))
        return QStringLiteral("mouse");
    bool found = false;
    const QString name = objectName(target, &found);
    // A guid with no object is shown as it stands.
    return found ? name : target;
}

QJsonValue CVPMotionBlock::targetField(const QString &target, TargetOf use) const
{
    return menuFieldText(target, use == TargetOf::Towards
                                     ? QStringList{QStringLiteral("_mouse_")}
                                     : QStringList{QStringLiteral("_random_"),
                                                   QStringLiteral("_mouse_")});
}

void CVPMotionBlock::answerStep(bool &done, bool &yield, bool &hasValue)
{
    // Done and yielding: the block is finished, and the script's turn ends with it.
    done = true;
    yield = true;
    hasValue = false;
}

void CVPMotionBlock::answerInstant(bool &done, bool &yield, bool &hasValue)
{
    done = true;
    // Unlike answerStep(), leaves the script its turn.
    yield = false;
    hasValue = false;
}

void CVPMotionBlock::writeNumbers(QJsonObject &blocks, const QString &opcode,
                                  std::initializer_list<const CVPInput *> inputs, int primitive)
{
    QJsonObject written;
    QStringList exported;
    for (const CVPInput *in : inputs)
        writeInput(written, *in, primitive, exported);
    writeBlock(blocks, opcode, written, QJsonObject(), exported);
}

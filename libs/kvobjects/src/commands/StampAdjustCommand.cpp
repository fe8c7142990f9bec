/*
 * Applies a change of stamp parameters on every redo, the first included, and undoes it by
 * restoring the full state from before. The constructor takes that state, so the command must be
 * built before the change is made.
 */
#include "StampAdjustCommand.h"

#include "kvobjects/ScribbleStampObject.h"

#include <QDataStream>

StampAdjustCommand::StampAdjustCommand(CScribbleStampObj *obj, const QVariantMap &change)
    : m_obj(obj)
{
    if (obj)
        m_before = obj->stampParameterState();
    QDataStream out(&m_change, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << change;
}

StampAdjustCommand::~StampAdjustCommand() = default;

void StampAdjustCommand::redo()
{
    if (!m_obj)
        return;
    QDataStream in(m_change);
    in.setVersion(QDataStream::Qt_5_15);
    QVariantMap change;
    in >> change; // stream-read: own, written from a map by the constructor above
    m_obj->setStampParameters(change);
}

void StampAdjustCommand::undo()
{
    if (!m_obj)
        return;
    m_obj->restoreStampParameterState(m_before);
    m_obj->updateStampImage();
    m_obj->update();
}

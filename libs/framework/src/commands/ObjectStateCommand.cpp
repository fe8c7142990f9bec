/*
 * Loads a serialized record back into an object: the one before the edit on undo, the one after it
 * on redo. Both go through apply, which then repaints the object and tells the notify sink, if
 * there is one.
 */
#include "ObjectStateCommand.h"

#include "BaseObject_p.h"

#include "framework/BaseObject.h"
#include "framework/IFrameworkNotify.h"

#include <QDataStream>

CObjectStateCommand::CObjectStateCommand(CBaseObject *obj, const QByteArray &before,
                                         const QByteArray &after, const QString &textKey)
    : m_obj(obj)
    , m_before(before)
    , m_after(after)
{
    setText(textKey);
}

void CObjectStateCommand::undo()
{
    apply(m_before);
}

void CObjectStateCommand::redo()
{
    // The push runs redo once; the edit is already on the object then.
    if (m_applied) {
        m_applied = false;
        return;
    }
    apply(m_after);
}

void CObjectStateCommand::apply(const QByteArray &record)
{
    if (!m_obj)
        return;
    // QDataStream's encoding depends on its version, so the version is fixed here and does not
    // follow the Qt library in use.
    QDataStream in(record);
    in.setVersion(QDataStream::Qt_5_15);
    if (!m_obj->load(in))
        qCWarning(lcObjectRecords) << "undo: the object's record could not be loaded back";
    m_obj->update();
    if (IFrameworkNotify *sink = frameworkSink())
        sink->notify(NC_GEOMETRY_CHANGED, 0, static_cast<CKVRootObject *>(m_obj.data()), 0);
}

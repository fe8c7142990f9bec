/*
 * Undoes an edit of an object by loading its whole saved record back. The caller takes record()
 * before the edit and gives it to push() afterwards, which compares it with a fresh record and
 * adds a step only if they differ.
 */
#include "ScribbleStateCommand.h"

#include <QDataStream>

ScribbleStateCommand::ScribbleStateCommand(CBaseObject *obj, const QByteArray &before, const QByteArray &after,
                                           const QString &textKey)
    : m_obj(obj), m_before(before), m_after(after)
{
    setText(textKey);
}

void ScribbleStateCommand::undo()
{
    apply(m_before);
}

void ScribbleStateCommand::redo()
{
    if (m_applied) {
        m_applied = false;
        return;
    }
    apply(m_after);
}

QByteArray ScribbleStateCommand::record(CBaseObject *obj)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    // An empty array marks a failed save, and push() then adds no step.
    if (!obj->save(out) || out.status() != QDataStream::Ok)
        bytes.clear();
    return bytes;
}

void ScribbleStateCommand::push(CBaseObject *obj, const QByteArray &before, const char *textKey)
{
    if (before.isEmpty())
        return;
    const QByteArray after = record(obj);
    if (after.isEmpty() || after == before)
        return;
    CUndoRedo::GetInstance()->push(
        new ScribbleStateCommand(obj, before, after, QString::fromLatin1(textKey)));
}

void ScribbleStateCommand::apply(const QByteArray &bytes)
{
    if (!m_obj)
        return;
    QDataStream in(bytes);
    // Must match the version set in record().
    in.setVersion(QDataStream::Qt_5_15);
    m_obj->load(in);
    m_obj->update();
}

/*
 * Captures an object's saved bytes before and after an edit and plays them back for undo and redo.
 * A caller takes record() before changing the object and passes those bytes to push() afterwards,
 * which records the object again and queues a command only if the bytes differ. Undo and redo both
 * end in apply(), which loads one of the two records into the object.
 */
#pragma once

#include <framework/BaseObject.h>
#include <framework/UndoRedo.h>

#include <QByteArray>
#include <QDataStream>
#include <QPointer>

// One undoable edit of a drawing object, kept as its record before and after.
class ScribbleStateCommand : public CWbUndoCmd
{
public:
    ScribbleStateCommand(CBaseObject *obj, const QByteArray &before, const QByteArray &after,
                         const QString &textKey)
        : m_obj(obj), m_before(before), m_after(after)
    {
        setText(textKey);
    }

    void undo() override { apply(m_before); }
    void redo() override
    {
        // The object already holds the after state when push() builds the command, so the first
        // call only clears the flag and later ones reload m_after.
        if (m_applied) {
            m_applied = false;
            return;
        }
        apply(m_after);
    }

    static QByteArray record(CBaseObject *obj)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        // An empty array stands for a failed save; push() then adds no step.
        if (!obj->save(out) || out.status() != QDataStream::Ok)
            bytes.clear();
        return bytes;
    }

    // Pushes the step when the record changed.
    static void push(CBaseObject *obj, const QByteArray &before, const char *textKey)
    {
        if (before.isEmpty())
            return;
        const QByteArray after = record(obj);
        if (after.isEmpty() || after == before)
            return;
        CUndoRedo::GetInstance()->push(
            new ScribbleStateCommand(obj, before, after, QString::fromLatin1(textKey)));
    }

private:
    void apply(const QByteArray &bytes)
    {
        // The QPointer turns null once the object is deleted, so a step that outlives its object
        // does nothing.
        if (!m_obj)
            return;
        QDataStream in(bytes);
        // Must match the version set in record(), or the bytes could be read back differently.
        in.setVersion(QDataStream::Qt_5_15);
        m_obj->load(in);
        m_obj->update();
    }

    QPointer<CBaseObject> m_obj;
    QByteArray m_before;
    QByteArray m_after;
    bool m_applied = true;
};

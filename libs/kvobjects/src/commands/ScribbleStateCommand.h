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
                         const QString &textKey);

    void undo() override;
    void redo() override;

    static QByteArray record(CBaseObject *obj);

    // Pushes the step when the record changed.
    static void push(CBaseObject *obj, const QByteArray &before, const char *textKey);

private:
    void apply(const QByteArray &bytes);

    QPointer<CBaseObject> m_obj;
    QByteArray m_before;
    QByteArray m_after;
    bool m_applied = true;
};

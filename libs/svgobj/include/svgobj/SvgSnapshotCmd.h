#pragma once

#include "svgobj/svgobj_export.h"

#include <framework/UndoRedo.h>

#include <QByteArray>
#include <QString>

class CKVRootObject;
class IKvPage;

// One undo step between two records of an object. It names the object by its
// key on its page, never by address, so a step whose object is gone does
// nothing. The first redo (the push) does nothing: the change is already made.
class SVGOBJ_EXPORT CSvgSnapshotCmd : public CWbUndoCmd
{
public:
    CSvgSnapshotCmd(CKVRootObject *obj, const QByteArray &before, const QByteArray &after, const QString &textKey);

    void undo() override;
    void redo() override;

    // The object's record as its save() writes it.
    static QByteArray recordOf(CKVRootObject *obj);
    // Pushes one step when the record changed since `before`, no undo or redo
    // runs and the object lies on a page; true when a step was pushed.
    static bool pushIfChanged(CKVRootObject *obj, const QByteArray &before, const QString &textKey);

private:
    void apply(const QByteArray &record);

    IKvPage *m_page;
    QString m_key;
    QByteArray m_before;
    QByteArray m_after;
    bool m_firstRedo = true;
};

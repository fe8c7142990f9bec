/*
 * Keeps one object's saved bytes from before and after a change, and loads either set back into it
 * when the undo stack steps. A caller takes the first bytes with recordOf, changes the object,
 * then calls pushIfChanged, which takes the second bytes and pushes a command only when the two
 * differ. Undo and redo share apply, which finds the object by its key and then tells the
 * framework.
 */
#include "svgobj/SvgSnapshotCmd.h"

#include "svgobj/SVGBase.h"

#include <framework/IFramework.h>
#include <framework/IFrameworkNotify.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QDataStream>

CSvgSnapshotCmd::CSvgSnapshotCmd(CKVRootObject *obj, const QByteArray &before, const QByteArray &after,
                                 const QString &textKey)
    : m_page(obj ? obj->getBelongPage() : nullptr)
    , m_key(obj ? obj->getObjectKey() : QString())
    , m_before(before)
    , m_after(after)
{
    setText(textKey);
}

QByteArray CSvgSnapshotCmd::recordOf(CKVRootObject *obj)
{
    QByteArray bytes;
    if (!obj)
        return bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A failed save gives an empty array, which pushIfChanged takes as no record.
    if (!obj->save(out))
        bytes.clear();
    return bytes;
}

bool CSvgSnapshotCmd::pushIfChanged(CKVRootObject *obj, const QByteArray &before, const QString &textKey)
{
    if (!obj || before.isEmpty() || !obj->getBelongPage())
        return false;
    CUndoRedo *undo = CUndoRedo::GetInstance();
    // A change caused by a running undo or redo must not become a step of its own.
    if (undo->isUndoRedoRunning())
        return false;
    const QByteArray after = recordOf(obj);
    if (after.isEmpty() || after == before)
        return false;
    undo->push(new CSvgSnapshotCmd(obj, before, after, textKey));
    // The layer row (its thumbnail) follows the change.
    if (IFramework *framework = GetFramework()) {
        if (IFrameworkNotify *sink = framework->getNotify())
            sink->notify(10, 0, obj, 0);
    }
    return true;
}

void CSvgSnapshotCmd::apply(const QByteArray &record)
{
    // The key is looked up at each step, as the object may be gone by then; the step then does
    // nothing.
    CKVRootObject *obj = m_page ? m_page->findObjectByKey(m_key) : nullptr;
    if (!obj)
        return;
    QDataStream in(record);
    obj->load(in);
    obj->update();
    if (IFramework *framework = GetFramework()) {
        if (IFrameworkNotify *sink = framework->getNotify()) {
            sink->notify(313, 0, obj, 0);
            sink->notify(10, 0, obj, 0);
        }
    }
    // Objects with settings tell the panel what the step restored.
    CSVGBase::notifyObjectSettings(obj);
}

void CSvgSnapshotCmd::undo()
{
    apply(m_before);
}

void CSvgSnapshotCmd::redo()
{
    // The object already holds the after state when the command is pushed, so the first call loads
    // nothing.
    if (m_firstRedo) {
        m_firstRedo = false;
        return;
    }
    apply(m_after);
}

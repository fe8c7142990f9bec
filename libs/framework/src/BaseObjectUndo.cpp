// The record-based undo of page objects: an object's record before an edit,
// and the step that takes it to its record after.

#include "commands/ObjectStateCommand.h"

#include "BaseObject_p.h"
#include "Document.h"
#include "Page.h"
#include "framework/BaseObject.h"
#include "framework/IFramework.h"
#include "framework/IFrameworkNotify.h"

#include <QDataStream>

IFrameworkNotify *frameworkSink()
{
    IFramework *framework = GetFramework();
    return framework ? framework->getNotifySink() : nullptr;
}

QByteArray objectStateBytes(CKVRootObject *obj)
{
    QByteArray bytes;
    if (!obj)
        return bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    if (!obj->save(out) || out.status() != QDataStream::Ok)
        bytes.clear();
    return bytes;
}

void recordObjectChange(CBaseObject *obj, const QByteArray &before, const char *textKey)
{
    if (!obj || before.isEmpty())
        return;
    const QByteArray after = objectStateBytes(obj);
    if (after.isEmpty() || after == before)
        return;
    CUndoRedo::GetInstance()->push(
        new CObjectStateCommand(obj, before, after, QString::fromLatin1(textKey)));
}

namespace {

// Block programs move, turn and resize their objects many times a second and
// put the page back when they stop: their edits are no undo steps, or a loop
// would keep two copies of its object for every pass.
bool ownerRunsAProgram(CBaseObject *obj)
{
    auto *page = dynamic_cast<CPage *>(obj->getBelongPage());
    return page && page->document() && page->document()->isProgramRunning();
}

} // namespace

bool recordsUndoSteps(CBaseObject *obj)
{
    // Edits made while a step is undone or redone are part of that step.
    return !CUndoRedo::GetInstance()->isUndoRedoRunning() && !ownerRunsAProgram(obj);
}

void recordUndoable(CBaseObject *obj, const char *textKey, const std::function<void()> &change)
{
    const QByteArray before = objectStateBytes(obj);
    change();
    recordObjectChange(obj, before, textKey);
}

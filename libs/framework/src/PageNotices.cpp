// CPage: the queue of notices to the window and the road of the page's own
// commands onto its undo stack.

#include "Page_p.h"

#include "Document.h"
#include "Framework.h"

#include "framework/IFrameworkNotify.h"
#include "framework/ILayerSelectionSaver.h"
#include "framework/KVRootObject.h"
#include "framework/UndoRedo.h"

#include <QUndoStack>

CPage::NoticeHold::NoticeHold(CPage *page, Kind kind) : m_page(page), m_kind(kind)
{
    ++m_page->d->noticeHold;
    if (m_kind == Command)
        ++m_page->d->commandDepth;
}

CPage::NoticeHold::~NoticeHold()
{
    --m_page->d->noticeHold;
    if (m_kind == Command)
        --m_page->d->commandDepth;
    else
        m_page->flushNotices();
}

void CPage::queueObjectAdded(CKVRootObject *obj)
{
    d->notices.emplace_back([obj](IFrameworkNotify *sink) {
        sink->objectAdded(obj, 0, nullptr);
        sink->notify(NC_OBJECT_PROPERTY, OPC_ADDED, obj, 0);
    });
}

void CPage::queueObjectRemoved(CKVRootObject *obj)
{
    // A removed object stays alive past the notice: an undo step owns it, or it
    // is released at the next event loop turn.
    d->notices.emplace_back([this, obj](IFrameworkNotify *sink) {
        sendLayerNotice(LAYER_NOTICE_OBJECTS, obj);
        sink->notify(NC_OBJECT_PROPERTY, OPC_REMOVED, obj, 0);
    });
}

void CPage::queueLayerListChanged()
{
    d->notices.emplace_back([this](IFrameworkNotify *) { sendLayerNotice(LAYER_NOTICE_LIST, nullptr); });
}

void CPage::queueGeometryChanged(CKVRootObject *obj, bool positionOnly)
{
    const QString key = obj ? obj->getObjectKey() : QString();
    d->notices.emplace_back([this, key, positionOnly](IFrameworkNotify *sink) {
        // Looked up when sent: an object removed meanwhile has nothing to report.
        if (CKVRootObject *target = findObjectByKey(key))
            sink->notify(NC_GEOMETRY_CHANGED, 0, target, positionOnly ? 1 : 0);
    });
}

void CPage::queueSelectionChanged()
{
    // One notice, after the others, carrying the selection as it is when sent.
    d->selectionNoticeQueued = true;
}

void CPage::flushNotices()
{
    if (d->noticeHold == 0)
        sendQueued();
}

void CPage::sendQueued()
{
    if (d->closing) {
        d->notices.clear();
        return;
    }
    // One at a time from the front: a sink that changes the page again queues
    // behind what is still waiting, so the order holds.
    while (!d->notices.empty() || d->selectionNoticeQueued) {
        IFramework *framework = GetFramework();
        IFrameworkNotify *sink = framework ? framework->getNotify() : nullptr;
        if (!sink) {
            d->notices.clear();
            d->selectionNoticeQueued = false;
            return;
        }
        if (!d->notices.empty()) {
            const std::function<void(IFrameworkNotify *)> notice = std::move(d->notices.front());
            d->notices.pop_front();
            notice(sink);
        } else {
            d->selectionNoticeQueued = false;
            sink->selectionChanged(d->selection);
        }
    }
}

void CPage::onStackIndexChanged()
{
    // The stack has finished an undo, redo or push (its index is final): the
    // notices of the step may go now, even inside a page operation. A step may
    // have changed any object on the page, so the rows and the page's picture
    // are refreshed after it.
    const QString key = d->selection.isEmpty() ? QString() : d->selection.first()->getObjectKey();
    d->notices.emplace_back([this, key](IFrameworkNotify *sink) {
        sink->notify(NC_OBJECT_PROPERTY, OPC_ROW_REFRESH, key.isEmpty() ? nullptr : findObjectByKey(key), 0);
    });
    if (d->commandDepth == 0)
        sendQueued();
    d->document->markModified();
}

void CPage::sendLayerNotice(int slot, CKVRootObject *obj)
{
    if (d->document->deferLayerNotice(slot))
        return;
    CFramework *framework = CFramework::instance();
    if (!framework || framework->deferLayerNotice(slot))
        return;
    IFrameworkNotify *sink = framework->getNotify();
    if (!sink)
        return;
    if (slot == LAYER_NOTICE_LIST)
        sink->layerListChanged(0);
    else if (slot == LAYER_NOTICE_OBJECTS)
        sink->objectListChanged(obj);
    else
        sink->refreshLayers();
}

void CPage::pushCommand(QUndoCommand *cmd, bool changesLayers)
{
    const QString name = d->document->takeCommandName();
    if (!name.isEmpty())
        cmd->setText(name);
    ILayerSelectionSaver *saver = changesLayers ? d->selectionSaver : nullptr;
    if (saver)
        saver->setBeforeCmdList(this);
    CUndoRedo *undo = CUndoRedo::GetInstance();
    if (undo->stack() == d->stack)
        undo->push(cmd);
    else
        d->stack->push(cmd);
    if (saver)
        saver->setAfterCmdList(this);
}

/*
 * Takes objects off a page by key and puts them back where they were. Redo records placements,
 * detaches the objects in sorted order and fills m_owned; undo empties that list from the back.
 * Whatever is in the list when the step is deleted gets released with it.
 */
#include "RemoveObjectsCommand.h"

#include "framework/KVRootObject.h"

#include <algorithm>

CRemoveObjectsCommand::CRemoveObjectsCommand(CPage *page, const QList<CKVRootObject *> &objs,
                                             const QString &textKey)
    : m_page(page)
{
    // Only keys are kept, so each redo looks the objects up anew and passes over those no longer
    // on the page.
    for (CKVRootObject *obj : objs)
        m_keys.append(obj->getObjectKey());
    setText(textKey);
}

CRemoveObjectsCommand::~CRemoveObjectsCommand()
{
    for (const Removed &removed : qAsConst(m_owned))
        removed.obj->Release();
}

void CRemoveObjectsCommand::redo()
{
    // A filled list means the removal is already in force.
    if (!m_owned.isEmpty())
        return;
    CPage::NoticeHold hold(m_page, CPage::NoticeHold::Command);
    // All placements are read before the first detach, since taking one object out would shift the
    // indexes of those above it.
    QList<Removed> found;
    for (const QString &key : qAsConst(m_keys)) {
        if (CKVRootObject *obj = m_page->findObjectByKey(key))
            found.append({obj, m_page->placementOf(obj)});
    }
    // Highest first within a container, so every remembered index still holds
    // when undo puts them back in the reverse order.
    std::sort(found.begin(), found.end(), [](const Removed &a, const Removed &b) {
        // Objects at 1 and 3 of one container come off as 3, 1 and return as 1, 3.
        if (a.placement.containerKey != b.placement.containerKey)
            return a.placement.containerKey < b.placement.containerKey;
        return a.placement.index > b.placement.index;
    });
    for (const Removed &removed : qAsConst(found)) {
        m_page->detachObject(removed.obj);
        m_owned.append(removed);
        m_page->queueObjectRemoved(removed.obj);
    }
}

void CRemoveObjectsCommand::undo()
{
    CPage::NoticeHold hold(m_page, CPage::NoticeHold::Command);
    while (!m_owned.isEmpty()) {
        const Removed removed = m_owned.takeLast();
        m_page->placeObject(removed.obj, removed.placement);
        if (m_page->isOnPage(removed.obj)) {
            m_page->queueObjectAdded(removed.obj);
        } else {
            removed.obj->Release(); // its place is gone for good; nothing else holds it
        }
    }
}

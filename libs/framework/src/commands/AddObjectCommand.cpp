#include "AddObjectCommand.h"

#include "framework/KVRootObject.h"

namespace {
constexpr char kAddText[] = "IDS_ITEM_ADD";
}

CAddObjectCommand::CAddObjectCommand(CPage *page, CKVRootObject *obj,
                                     const CPage::Placement &placement, bool notify)
    : m_page(page)
    , m_key(obj->getObjectKey())
    , m_owned(obj)
    , m_placement(placement)
    , m_notify(notify)
{
    setText(QString::fromLatin1(kAddText));
}

CAddObjectCommand::~CAddObjectCommand()
{
    if (m_owned)
        m_owned->Release();
}

void CAddObjectCommand::redo()
{
    if (!m_owned)
        return;
    CPage::NoticeHold hold(m_page, CPage::NoticeHold::Command);
    CKVRootObject *obj = m_owned;
    m_page->placeObject(obj, m_placement);
    if (!m_page->isOnPage(obj))
        return; // could not be placed: still ours
    m_owned = nullptr;
    if (m_notify)
        m_page->queueObjectAdded(obj);
    // Redone after an undo, the layer list must hear of it again.
    m_notify = true;
}

void CAddObjectCommand::undo()
{
    // Looked up by key: an object removed without undo meanwhile is gone.
    CKVRootObject *obj = m_page->findObjectByKey(m_key);
    if (!obj || m_owned)
        return;
    CPage::NoticeHold hold(m_page, CPage::NoticeHold::Command);
    m_placement = m_page->placementOf(obj);
    m_page->detachObject(obj);
    m_owned = obj;
    m_page->queueObjectRemoved(obj);
}

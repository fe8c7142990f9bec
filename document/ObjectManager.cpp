/*
 * Passes an alignment to the current page and answers false when there is no host or no page to
 * ask.
 */
#include "document/ObjectManager.h"

#include "document/ObjectManagerHost.h"

#include <framework/IKvPage.h>

CObjectManager::CObjectManager(IObjectManagerHost *host, QWidget *window)
    : m_host(host)
    , m_window(window)
{
}

bool CObjectManager::alignObjects(CKVRootObject *reference, const QString &alignment)
{
    IKvPage *page = m_host ? m_host->currentPage() : nullptr;
    return page && page->multiAlign(alignment, reference);
}

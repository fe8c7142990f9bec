#include "document/ObjectManager.h"

CObjectManager::CObjectManager(CKVMainWindow *window)
    : m_window(window)
{
}

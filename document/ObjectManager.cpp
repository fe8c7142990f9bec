#include "document/ObjectManager.h"

CObjectManager::CObjectManager(IKVMainWindow *window)
    : m_window(window)
{
}

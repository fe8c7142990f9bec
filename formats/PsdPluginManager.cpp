#include "formats/PsdPluginManager.h"

CPsdPluginManager::CPsdPluginManager(CKVMainWindow *window)
    : m_window(window)
{
}

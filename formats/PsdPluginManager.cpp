#include "formats/PsdPluginManager.h"

CPsdPluginManager::CPsdPluginManager(IKVMainWindow *window)
    : m_window(window)
{
}

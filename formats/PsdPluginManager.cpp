#include "formats/PsdPluginManager.h"

CPsdPluginManager::CPsdPluginManager(QWidget *window)
    : m_window(window)
{
}

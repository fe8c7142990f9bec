#include "document/ObjectManager.h"

CObjectManager::CObjectManager(QWidget *window)
    : m_window(window)
{
}

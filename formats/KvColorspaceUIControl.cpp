#include "formats/KvColorspaceUIControl.h"

CKvColorspaceUIControl::CKvColorspaceUIControl(CKVMainWindow *window, IFramework *framework)
    : m_window(window)
    , m_framework(framework)
{
}

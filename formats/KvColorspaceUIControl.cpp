#include "formats/KvColorspaceUIControl.h"

CKvColorspaceUIControl::CKvColorspaceUIControl(IKVMainWindow *window, IFramework *framework)
    : m_window(window)
    , m_framework(framework)
{
}

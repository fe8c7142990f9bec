#include "document/KvChooseLayer.h"

#include <QQmlContext>

CKvChooseLayer::CKvChooseLayer(IKVMainWindow *window, QQmlContext *context)
    : m_window(window)
    , m_context(context)
{
}

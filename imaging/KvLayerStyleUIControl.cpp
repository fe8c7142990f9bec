#include "imaging/KvLayerStyleUIControl.h"

#include <QQmlContext>

CKvLayerStyleUIControl::CKvLayerStyleUIControl(IKVMainWindow *window, QQmlContext *context)
    : m_window(window)
{
    initQmlContext(context);
}

void CKvLayerStyleUIControl::initQmlContext(QQmlContext *context)
{
    if (context)
        context->setContextProperty(QStringLiteral("layerStyleUIControl"), this);
}

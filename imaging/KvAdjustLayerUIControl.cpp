#include "imaging/KvAdjustLayerUIControl.h"

#include "imaging/WatermarkImageProvider.h"

#include <QQmlContext>
#include <QQmlEngine>

CKvAdjustLayerUIControl::CKvAdjustLayerUIControl(IKVMainWindow *window, QQmlContext *context)
    : m_window(window)
{
    initQmlContext(context);
}

void CKvAdjustLayerUIControl::initQmlContext(QQmlContext *context)
{
    if (context)
        context->setContextProperty(QStringLiteral("adjustLayerUIControl"), this);
}

void CKvAdjustLayerUIControl::initImageProvider(QQmlEngine *engine)
{
    if (engine)
        engine->addImageProvider(QStringLiteral("ColorLevelImage"), new WatermarkImageProvider);
}

#include "imaging/KvToningUIControl.h"

#include "imaging/WatermarkImageProvider.h"

#include <QQmlContext>
#include <QQmlEngine>

CKvToningUIControl::CKvToningUIControl(IKVMainWindow *window, QQmlContext *context)
    : m_window(window)
{
    initQmlContext(context);
}

void CKvToningUIControl::initQmlContext(QQmlContext *context)
{
    if (context)
        context->setContextProperty(QStringLiteral("toningUIControl"), this);
}

void CKvToningUIControl::registerImageProvider(QQmlEngine *engine, bool panel)
{
    if (engine)
        engine->addImageProvider(panel ? QStringLiteral("ThresholdImage")
                                       : QStringLiteral("ThresholdDialogImage"),
                                 new WatermarkImageProvider);
}

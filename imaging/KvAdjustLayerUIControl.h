#pragma once

#include <QObject>

class IKVMainWindow;
class QQmlContext;
class QQmlEngine;

// Controller of the adjustment-layer panel, published to QML as "adjustLayerUIControl". Its
// commands come with the image adjustments.
class CKvAdjustLayerUIControl : public QObject
{
    Q_OBJECT

public:
    // Publishes itself in the context.
    CKvAdjustLayerUIControl(IKVMainWindow *window, QQmlContext *context);

    void initQmlContext(QQmlContext *context);
    // Adds the levels preview "ColorLevelImage" to the engine.
    void initImageProvider(QQmlEngine *engine);

private:
    IKVMainWindow *m_window;
};
